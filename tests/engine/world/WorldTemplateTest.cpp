/*
 * Checks that JSON templates turn into configured world components, and that bad properties are
 * reported without stopping the build. Build parses a template and instantiates it, and the tests
 * then read the result back through component getters or look for messages in a captured log.
 * Sprites come from a resolver that the fixture installs and that knows a single sprite. Sorting
 * layers named in a template must be registered before it is built.
 */
#include <gtest/gtest.h>

#include <string>

#include "WorldFixture.hpp"
#include "engine/log/Log.hpp"
#include "engine/resources/Template.hpp"
#include "engine/world/Collider.hpp"
#include "engine/world/WorldComponents.hpp"

using namespace Engine;

namespace {

struct WorldTemplates : WorldTest::World {
  // Initialised before the constructor body, so it is ready when the resolver hands it out. The
  // test compares pointers, so the renderer must hold this very sprite.
  SpritePtr tile = MakeSprite(100, 100, {0.5f, 0.5f}, {}, "base_green");
  WorldTemplates() {
    RegisterWorldComponents();
    // The resolver captures this fixture; the base destructor clears it again.
    SpriteRenderer::SetSpriteResolver([this](const std::string& atlas, const std::string& name) -> SpritePtr {
      // Both atlas and name have to match. A null result is how a resolver says the sprite does
      // not exist.
      return atlas == "UI/Atlas/Main" && name == "base_green" ? tile : nullptr;
    });
  }
  // Returns null when the JSON does not parse, so callers assert on the result before using it.
  GameObject* Build(const std::string& path, const std::string& json) {
    auto t = Template::Parse(path, json);
    return t ? Instantiate(*t) : nullptr;
  }
};

TEST_F(WorldTemplates, PropertiesReachTheComponents) {
  // Has to come before Build, since a renderer refuses a layer name that is not registered.
  int high = SortingLayer::Add("high");
  GameObject* go = Build("Scene/Board", R"({"name": "Board", "children": [
    {"name": "Cam", "components": [{"type": "Camera", "orthographic": false, "fieldOfView": 45,
      "orthographicSize": 9, "nearClipPlane": 1, "farClipPlane": 300, "depth": 2, "cullingMask": [8, 10],
      "clearFlags": "Depth", "backgroundColor": [0.1, 0.2, 0.3], "rect": [0, 0.5, 1, 0.5]}]},
    {"name": "Ground", "layer": 3, "components": [{"type": "BoxCollider", "center": [0, -0.5, 0],
      "size": [30, 0, 30], "isTrigger": true}]},
    {"name": "Ball", "components": [{"type": "SphereCollider", "center": [1, 2, 3], "radius": 2, "enabled": false}]},
    {"name": "Tile", "components": [{"type": "SpriteRenderer",
      "sprite": {"atlas": "UI/Atlas/Main", "sprite": "base_green"}, "color": [1, 1, 1, 0.5], "flipX": true,
      "sortingLayer": "high", "sortingOrder": 3, "drawMode": "Sliced", "size": [2, 1.5]}]}]})");
  ASSERT_TRUE(go);

  // Each component is looked up by its child's name and asserted before its getters are used, so a
  // missing one ends the test instead of crashing it.
  auto* cam = go->Find("Cam")->GetComponent<Camera>();
  ASSERT_TRUE(cam);
  EXPECT_FALSE(cam->orthographic());
  EXPECT_FLOAT_EQ(cam->fieldOfView(), 45);
  EXPECT_FLOAT_EQ(cam->orthographicSize(), 9);
  EXPECT_FLOAT_EQ(cam->nearClipPlane(), 1);
  EXPECT_FLOAT_EQ(cam->farClipPlane(), 300);
  EXPECT_FLOAT_EQ(cam->depth(), 2);
  // An array lists layer indices, not mask values: [8, 10] sets bits 8 and 10, which is 256 + 1024
  // = 1280.
  EXPECT_EQ(cam->cullingMask(), LayerMask::Of({8, 10}));
  EXPECT_EQ(cam->clearFlags(), CameraClearFlags::Depth);
  // The template gives three numbers, and the missing alpha becomes 1.
  EXPECT_EQ(cam->backgroundColor(), (Color{0.1f, 0.2f, 0.3f, 1}));
  EXPECT_EQ(cam->rect(), (Rect{0, 0.5f, 1, 0.5f}));
  EXPECT_EQ(Camera::allCameras(), std::vector<Camera*>{cam});

  auto* box = go->Find("Ground")->GetComponent<BoxCollider>();
  ASSERT_TRUE(box);
  EXPECT_EQ(box->center(), (Vec3{0, -0.5f, 0}));
  // A height of 0 is kept as given; flat boxes are valid and can be hit by rays.
  EXPECT_EQ(box->size(), (Vec3{30, 0, 30}));
  EXPECT_TRUE(box->isTrigger());

  auto* ball = go->Find("Ball")->GetComponent<SphereCollider>();
  ASSERT_TRUE(ball);
  EXPECT_EQ(ball->center(), (Vec3{1, 2, 3}));
  EXPECT_FLOAT_EQ(ball->radius(), 2);
  EXPECT_FALSE(ball->enabled());

  auto* tileRenderer = go->Find("Tile")->GetComponent<SpriteRenderer>();
  ASSERT_TRUE(tileRenderer);
  EXPECT_EQ(tileRenderer->sprite(), tile);
  EXPECT_FLOAT_EQ(tileRenderer->color().a, 0.5f);
  EXPECT_TRUE(tileRenderer->flipX());
  // The template sets only flipX, so this one keeps its default.
  EXPECT_FALSE(tileRenderer->flipY());
  EXPECT_EQ(tileRenderer->sortingLayerID(), high);
  EXPECT_EQ(tileRenderer->sortingOrder(), 3);
  EXPECT_EQ(tileRenderer->drawMode(), SpriteDrawMode::Sliced);
  EXPECT_EQ(tileRenderer->size(), (Vec2{2, 1.5f}));

  // A numeric mask and a sorting layer by id work as well.
  GameObject* other = Build("Scene/Other", R"({"name": "O", "components": [
    {"type": "Camera", "cullingMask": 4294967295}, {"type": "SpriteRenderer", "sortingLayer": 1}]})");
  ASSERT_TRUE(other && other->GetComponent<Camera>() && other->GetComponent<SpriteRenderer>());
  // 4294967295 is 2^32 - 1, all 32 bits set. It does not fit a signed 32-bit integer, so the
  // number must be read in a wider or unsigned type.
  EXPECT_EQ(other->GetComponent<Camera>()->cullingMask(), LayerMask::kEverything);
  // An id is accepted only if such a layer exists, and "high" is the only layer this test
  // registers.
  EXPECT_EQ(other->GetComponent<SpriteRenderer>()->sortingLayerID(), 1);
}

// A bad value is logged as an error and the object is still built. The message must name the
// template, the object's path and the property, so that the faulty entry can be found from the log
// alone.
TEST_F(WorldTemplates, BadPropertiesAreLoggedWithTemplateObjectAndProperty) {
  struct Case {
    const char* component;  // one component entry
    const char* expect;     // besides the template path and the object
  };
  // The two mask cases guard the edges: layer 32 is one past the last bit, and -1 is refused
  // rather than wrapped round to all layers. No sorting layer is added in this test, so both
  // "missing" and 12 are unknown.
  const Case cases[] = {
      {R"({"type": "SpriteRenderer", "sprite": {"atlas": "UI/Atlas/Main", "sprite": "nope"}})",
       "sprite \"nope\" not found in atlas \"UI/Atlas/Main\""},
      {R"({"type": "SpriteRenderer", "sprite": "base_green"})", "\"sprite\" must be an object"},
      {R"({"type": "SpriteRenderer", "sortingLayer": "missing"})", "unknown sorting layer \"missing\""},
      {R"({"type": "SpriteRenderer", "sortingLayer": 12})", "\"sortingLayer\" must be"},
      {R"({"type": "SpriteRenderer", "drawMode": "Tiled"})", "\"drawMode\" must be \"Simple\" or \"Sliced\""},
      {R"({"type": "SpriteRenderer", "color": [1, 1]})", "\"color\" must be an array of 3 or 4 numbers"},
      {R"({"type": "BoxCollider", "size": [1, 2]})", "\"size\" must be an array of 3 numbers"},
      {R"({"type": "BoxCollider", "center": [1, "a", 2]})", "\"center\" must be an array of 3 numbers"},
      {R"({"type": "SphereCollider", "radius": "big"})", "\"radius\" must be a number"},
      {R"({"type": "Camera", "cullingMask": [3, 32]})", "\"cullingMask\" must be an array of layers 0..31"},
      {R"({"type": "Camera", "cullingMask": -1})", "\"cullingMask\" must be a mask"},
      {R"({"type": "Camera", "clearFlags": 1})", "\"clearFlags\" must be"},
      {R"({"type": "Camera", "orthographic": "yes"})", "\"orthographic\" must be true or false"},
  };
  for (const Case& c : cases) {
    // A fresh capture per case, so a message from an earlier entry cannot satisfy this one.
    LogCapture log;
    // The component sits on a child, which makes the object path "Cow/Body" differ from the
    // template path "Units/Cow"; the checks below can then tell the two apart.
    GameObject* go =
        Build("Units/Cow",
              std::string(R"({"name": "Cow", "children": [{"name": "Body", "components": [)") + c.component + "]}]}");
    ASSERT_TRUE(go) << c.component;
    EXPECT_TRUE(log.Contains(c.expect, LogLevel::Error)) << c.component << "\n" << log.Joined();
    EXPECT_TRUE(log.Contains("Units/Cow", LogLevel::Error)) << c.component;
    EXPECT_TRUE(log.Contains("Cow/Body", LogLevel::Error)) << c.component;
  }
}

// One failed property must not end the reading of the component: the values listed after the
// sprite still have to arrive.
TEST_F(WorldTemplates, AMissingSpriteLeavesTheRestOfTheRendererSet) {
  // Replaces the resolver that the fixture's constructor installed, so even the sprite it knows is
  // not found.
  SpriteRenderer::SetSpriteResolver({});  // no atlas loader yet: every sprite is missing
  LogCapture log;
  GameObject* go = Build("Units/Cow", R"({"name": "Cow", "components": [{"type": "SpriteRenderer",
    "sprite": {"atlas": "UI/Atlas/Main", "sprite": "base_green"}, "sortingOrder": 4, "flipY": true}]})");
  ASSERT_TRUE(go);
  EXPECT_TRUE(log.Contains("sprite \"base_green\" not found", LogLevel::Error));
  auto* r = go->GetComponent<SpriteRenderer>();
  ASSERT_TRUE(r);
  EXPECT_EQ(r->sprite(), nullptr);
  EXPECT_EQ(r->sortingOrder(), 4);
  EXPECT_TRUE(r->flipY());
}

}  // namespace
