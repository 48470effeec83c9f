// The shape and effect widgets: the vertices and triangles the circle, ring and rounded meshes are
// made of, what outline-and-shadow and letter spacing do to a mesh, and what the rounded picture,
// circle and outline look like on screen.

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/log/Log.hpp"
#include "engine/render/RenderDevice.hpp"
#include "engine/ui/UiFixture.hpp"
#include "framework/ui/UIBlank.hpp"
#include "framework/ui/widgets/ShapeWidgets.hpp"
#include "framework/ui/widgets/Widgets.hpp"

namespace {

using namespace Engine;
using Common::OutlineAndShadow;
using Common::TextSpacing;
using Common::UIRoundRect;
using GameCommon::CircleImage;

// Checks the shape widgets first as bare meshes and then as pixels. The mesh tests fill a
// VertexHelper directly and compare positions, texture coordinates and triangle order, with no
// drawing involved. The pixel tests put a widget on a small drawn screen, run a frame and read
// single pixels chosen to lie clearly inside or outside a shape. The last group records the mesh a
// real text hands to its modifiers, to show that letter spacing counts characters as the text
// itself lays them out.
bool Close(Vec2 p, Vec2 q, float tol = 1e-3f) { return std::fabs(p.x - q.x) <= tol && std::fabs(p.y - q.y) <= tol; }

// Groups the flat index list by threes so that the order of corners can be compared too. Adding 2
// to the index, rather than taking 2 from the size, keeps an empty list from wrapping around.
std::vector<std::array<int, 3>> Triangles(const VertexHelper& vh) {
  std::vector<std::array<int, 3>> out;
  for (size_t i = 0; i + 2 < vh.indices().size(); i += 3)
    out.push_back({vh.indices()[i], vh.indices()[i + 1], vh.indices()[i + 2]});
  return out;
}

TEST(CircleMesh, VertexAndTriangleCounts) {
  struct Case {
    bool fill;
    float fillPercent;
    int segments;
    int vertices, triangles;
  };
  // The fill percent is taken of the segments: 0.25 of 40 leaves 10 rim points. A disk adds its
  // centre, 11 vertices, and an open fan over 10 points has 9 triangles; the whole circle has one
  // more to close it, 40 for 40. A ring has two vertices a point and two triangles a step, so a
  // quarter gives 20 and 18. At 0 only the centre is left.
  const Case cases[] = {
      {true, 1.0f, 40, 41, 40},  {true, 0.25f, 40, 11, 9}, {true, 0.5f, 8, 5, 3},
      {false, 1.0f, 40, 80, 80}, {false, 0.25f, 40, 20, 18}, {true, 0.0f, 40, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "fill " << c.fill << " percent " << c.fillPercent << " segments " << c.segments);
    VertexHelper vh;
    CircleImage::PopulateCircle(vh, {100, 100}, 0.5f, {0, 0, 1, 1}, Color::White(), c.segments, c.fillPercent, c.fill, 5);
    EXPECT_EQ(vh.currentVertCount(), c.vertices);
    EXPECT_EQ(vh.currentIndexCount(), 3 * c.triangles);
  }
}

TEST(CircleMesh, DiskIsAFanAroundThePivotClosedOnlyWhenWhole) {
  VertexHelper vh;
  // The sprite spans 0.5..0.75 across and 0.25..0.75 down its texture, so mixing up sprite and
  // texture coordinates would show in the checks below.
  const Rect uv{0.5f, 0.25f, 0.25f, 0.5f};  // a sprite in part of its atlas
  CircleImage::PopulateCircle(vh, {200, 100}, 0.5f, uv, Color::White(), 4, 1.0f, true, 5);
  // The outer radius is width x pivot; the rim starts at angle 0 and turns counter-clockwise.
  const std::vector<Vec2> expected = {{0, 0}, {100, 0}, {0, 100}, {-100, 0}, {0, -100}};
  ASSERT_EQ(vh.currentVertCount(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(Close(vh.vertices()[i].position, expected[i])) << i;
  // Each triangle is rim point, centre, next rim point; the last goes from point 4 back to point
  // 1.
  EXPECT_EQ(Triangles(vh), (std::vector<std::array<int, 3>>{{1, 0, 2}, {2, 0, 3}, {3, 0, 4}, {4, 0, 1}}));
  // Texture coordinates: the centre takes the sprite's centre, the right rim its right edge, the top
  // rim (local y up) the top of the sprite on its texture (v from the top).
  EXPECT_TRUE(Close(vh.vertices()[0].uv0, {0.625f, 0.5f}));
  EXPECT_TRUE(Close(vh.vertices()[1].uv0, {0.75f, 0.5f}));
  // The rim point lies 100 units up, one full height of the rectangle. That is 0.5 of the texture,
  // which takes v from the centre's 0.5 to 0.
  EXPECT_TRUE(Close(vh.vertices()[2].uv0, {0.625f, 0.0f}));

  // The helper is filled again without being cleared, and only the new triangles are in it:
  // filling replaces the earlier mesh. Three quarters of 4 segments are 3 rim points, hence two
  // triangles and no closing one.
  CircleImage::PopulateCircle(vh, {200, 100}, 0.5f, uv, Color::White(), 4, 0.75f, true, 5);
  EXPECT_EQ(Triangles(vh), (std::vector<std::array<int, 3>>{{1, 0, 2}, {2, 0, 3}}));
}

TEST(CircleMesh, RingAlternatesInnerAndOuterVertices) {
  VertexHelper vh;
  CircleImage::PopulateCircle(vh, {100, 100}, 0.5f, {0, 0, 1, 1}, Color::White(), 4, 1.0f, false, 10);
  ASSERT_EQ(vh.currentVertCount(), 8);
  EXPECT_TRUE(Close(vh.vertices()[0].position, {40, 0}));  // inner: radius - thickness
  EXPECT_TRUE(Close(vh.vertices()[1].position, {50, 0}));
  EXPECT_TRUE(Close(vh.vertices()[2].position, {0, 40}));
  EXPECT_TRUE(Close(vh.vertices()[3].position, {0, 50}));
  const auto tris = Triangles(vh);
  // Four segments with two triangles each. Inner vertices have even numbers and outer ones odd, so
  // the quad from one point to the next uses 0, 1, 2 and 3.
  ASSERT_EQ(tris.size(), 8u);
  EXPECT_EQ(tris[0], (std::array<int, 3>{1, 0, 3}));
  EXPECT_EQ(tris[1], (std::array<int, 3>{0, 2, 3}));
  EXPECT_EQ(tris[6], (std::array<int, 3>{7, 6, 1}));  // closing: last pair back to the first
  EXPECT_EQ(tris[7], (std::array<int, 3>{6, 0, 1}));
}

TEST(RoundRectMesh, AFanOverFourRoundedCorners) {
  struct Case {
    float radius;
    float expectedRadius;  // in local units, for a 200 x 100 rectangle
  };
  // The radius is a share of the shorter side: 0.12 of 100 is 12. Anything above one half is held
  // at one half, so 0.9 gives 50 like 0.5 does.
  for (const Case& c : {Case{0.12f, 12.0f}, Case{0.5f, 50.0f}, Case{0.9f, 50.0f}, Case{0.0f, 0.0f}}) {
    SCOPED_TRACE(c.radius);
    VertexHelper vh;
    Image::RoundRectMesh(vh, {-100, -50, 200, 100}, {0, 0, 1, 1}, c.radius, Color::White(), 4);
    // One centre plus five points for each of the four corners, as 4 segments need 5 points. The
    // 20 rim points close into 20 triangles, and the count stays the same at radius 0, where the
    // points of a corner fall together.
    ASSERT_EQ(vh.currentVertCount(), 1 + 4 * 5);
    EXPECT_EQ(vh.currentIndexCount(), 3 * 4 * 5);
    // The first corner (bottom right) starts straight below its centre and ends straight right of it.
    EXPECT_TRUE(Close(vh.vertices()[1].position, {100 - c.expectedRadius, -50}));
    EXPECT_TRUE(Close(vh.vertices()[5].position, {100, -50 + c.expectedRadius}));
    // Every rim vertex lies inside the rectangle, and its texture coordinate follows its place.
    for (const UIVertex& v : vh.vertices()) {
      EXPECT_LE(std::fabs(v.position.x), 100.001f);
      EXPECT_LE(std::fabs(v.position.y), 50.001f);
      EXPECT_NEAR(v.uv0.x, (v.position.x + 100) / 200, 1e-4f);
      // Positions go up while v goes down the texture, so the top edge at 50 gives 0 and the
      // bottom edge at -50 gives 1.
      EXPECT_NEAR(v.uv0.y, 1 - (v.position.y + 50) / 100, 1e-4f);
    }
  }
}

// For the mesh tests that need a game object to carry the effect; the plain tests above call
// static functions only.
struct MeshWorld : UiTestSupport::UiTest {};

TEST_F(MeshWorld, OutlineAndShadowMakeAQuadIntoShadowFourOutlinesAndTheQuadOnTop) {
  VertexHelper vh;
  const Color white{1, 1, 1, 0.5f};
  VertexHelper::Quad(vh, {0, 0, 10, 10}, {0, 0, 1, 1}, white);
  std::vector<UIVertex> original;
  vh.GetUIVertexStream(original);
  // The stream spells the quad out as two separate triangles, six vertices in place of four shared
  // ones.
  ASSERT_EQ(original.size(), 6u);

  GameObject* go = CreateGameObject("Outlined");
  auto& effect = go->AddComponent<OutlineAndShadow>();
  effect.shadowColor = {0, 0, 1, 1};
  effect.shadowDistance = {3, -4};
  effect.outlineColor = {1, 0, 0, 1};
  effect.outlineDistance = {1, 2};
  effect.ModifyMesh(vh);
  std::vector<UIVertex> out;
  vh.GetUIVertexStream(out);
  // Six copies of the six vertices: one shadow, four outlines and the graphic. Later triangles are
  // drawn over earlier ones, so the order in the stream is the order of the layers.
  ASSERT_EQ(out.size(), 36u);
  // The shadow's offset comes first, then the outline distance with each combination of signs.
  const Vec2 offsets[5] = {{3, -4}, {1, 2}, {1, -2}, {-1, 2}, {-1, -2}};
  for (int copy = 0; copy < 6; ++copy) {
    for (int i = 0; i < 6; ++i) {
      SCOPED_TRACE(::testing::Message() << "copy " << copy << " vertex " << i);
      const UIVertex& v = out[static_cast<size_t>(copy * 6 + i)];
      const UIVertex& o = original[static_cast<size_t>(i)];
      if (copy == 5) {
        EXPECT_EQ(v, o);  // the graphic itself, unchanged and last
        continue;
      }
      EXPECT_TRUE(Close(v.position, {o.position.x + offsets[copy].x, o.position.y + offsets[copy].y}));
      const Color want = copy == 0 ? Color{0, 0, 1, 0.5f} : Color{1, 0, 0, 0.5f};  // alpha times the graphic's
      EXPECT_EQ(v.color, want);
    }
  }
  // SetColor with one colour uses it for both.
  effect.SetColor({0, 1, 0, 1});
  EXPECT_EQ(effect.shadowColor, (Color{0, 1, 0, 1}));
  Destroy(go);
}

TEST(TextSpacingMesh, TheKthCharacterOfALineMovesByKTimesTheSpacing) {
  struct Case {
    std::string text;
    int characters;  // in the stream, line breaks included
    std::vector<float> shifts;
  };
  // The spacing is 2. A line break takes a place on its own line and the count starts again after
  // it, so in "ab\ncd" the break moves by 4 and c by 0. In the last row the string is five bytes
  // long but has three characters, and only three may be counted.
  const Case cases[] = {
      {"abc", 3, {0, 2, 4}},
      {"ab\ncd", 5, {0, 2, 4, 0, 2}},    // the break is the last character of its line
      {"a\nb\ncd", 6, {0, 2, 0, 2, 0, 2}},
      {"\xC3\xA9t\xC3\xA9", 3, {0, 2, 4}},  // characters, not bytes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<UIVertex> stream;
    // An invented stream of six vertices a character with character ch at x = 10 * ch, so that
    // whatever is left after taking this away is the shift alone.
    for (int ch = 0; ch < c.characters; ++ch)
      for (int k = 0; k < 6; ++k) stream.push_back({{static_cast<float>(ch * 10), 0}, Color::White(), {}});
    TextSpacing::Apply(stream, c.text, 2);
    for (int ch = 0; ch < c.characters; ++ch)
      for (int k = 0; k < 6; ++k)
        EXPECT_FLOAT_EQ(stream[static_cast<size_t>(ch * 6 + k)].position.x, ch * 10 + c.shifts[static_cast<size_t>(ch)])
            << "character " << ch;
  }
}

TEST_F(MeshWorld, TextSpacingWithoutATextChangesNothingAndIsLogged) {
  GameObject* go = CreateGameObject("NoText");
  // An Image gives the object a graphic that isn't a text, which is the case the effect has to
  // notice.
  go->AddComponent<Image>();
  auto& spacing = go->AddComponent<TextSpacing>();
  VertexHelper vh;
  VertexHelper::Quad(vh, {0, 0, 10, 10}, {0, 0, 1, 1}, Color::White());
  const std::vector<UIVertex> before = vh.vertices();
  // The capture has to exist before the call to catch what it logs.
  LogCapture log;
  spacing.ModifyMesh(vh);
  EXPECT_EQ(vh.vertices(), before);
  EXPECT_TRUE(log.Contains("Missing Text component", LogLevel::Error));
  Destroy(go);
}

// ---- on screen ----

bool Near(Color a, Color b, float tol = 0.05f) {
  // Compares the three colour channels and leaves alpha out. The default tolerance of 0.05 is
  // about 13 steps of 255.
  return std::fabs(a.r - b.r) <= tol && std::fabs(a.g - b.g) <= tol && std::fabs(a.b - b.b) <= tol;
}

// A 216 x 384 screen (a fifth of the reference) with a dark background; widgets 400 x 400 units
// (80 x 80 pixels) in the middle, so the square spans pixels 68..148 x 152..232.
struct ShapePixels : UiTestSupport::UiTest {
  GameObject* canvas = nullptr;
  const Color bg{0.1f, 0.1f, 0.1f, 1};
  ShapePixels() {
    // Registers the widget types by name, which the template test at the end needs to build them
    // from JSON.
    Common::GameCore::RegisterFrameworkWidgets();
    UseScreen(216, 384, /*draw=*/true);
    canvas = MakeCanvas("C");
    // Stretched over the whole canvas by its anchors. It is made first, so the widgets made later
    // are drawn over it, and a pixel that a shape leaves out shows this colour.
    Img(Node(canvas, "Background", {0, 0}, {0, 0}, {0, 0}, {1, 1}), bg);
    const uint8_t white[] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    sprite = std::make_shared<Sprite>();
    sprite->texture = Texture::FromPixels(2, 2, white);
    sprite->rect = {0, 0, 2, 2};
  }
  // Pixels count from the bottom left, so a smaller y is lower on the screen.
  Color At(int x, int y) { return front->device()->ReadPixel(x, y); }
  GameObject* Square(const std::string& name) { return Node(canvas, name, {0, 0}, {400, 400}); }
  std::shared_ptr<Sprite> sprite;
};

TEST_F(ShapePixels, ARoundedPictureLeavesItsCornersOut) {
  GameObject* go = Square("Rounded");
  Img(go).SetSprite(sprite);
  auto& round = go->AddComponent<UIRoundRect>();
  round.radius = 0.25f;
  // The radius is a plain field; this call carries it over to the material that does the drawing.
  round.UpdateMaterial();
  Frames();
  // A radius of 0.25 of the 80 pixel side is 20 pixels, which puts the corner's centre at (88,
  // 172). The pixel read here is about 25 away from it and so outside the rounding.
  EXPECT_TRUE(Near(At(70, 154), bg)) << "corner";
  EXPECT_TRUE(Near(At(108, 192), Color::White())) << "centre";
  EXPECT_TRUE(Near(At(70, 192), Color::White())) << "middle of the left edge";
  EXPECT_TRUE(Near(At(146, 230), bg)) << "opposite corner";
  ASSERT_TRUE(round.material());
  // The sprite covers its whole texture, so the range handed to the material is the full 0..1 on
  // both axes.
  const Vec4 scope = round.material()->GetColor("_uvScope");
  EXPECT_EQ(scope, (Vec4{0, 0, 1, 1}));
  EXPECT_FLOAT_EQ(round.material()->GetFloat("_RADIUSBUCE"), 0.25f);

  // Without it the same picture is square.
  go->GetComponent<Image>()->SetMaterial(Material::Default());
  // The widget is still on the object at this point; the swapped material alone brings the square
  // back, so the rounding lives in the material and not in the mesh.
  Frames();
  EXPECT_TRUE(Near(At(70, 154), Color::White()));
}

TEST_F(ShapePixels, ACircleImageIsADiskOrARingAndWithoutClipAPlainImage) {
  GameObject* go = Square("Circle");
  auto& circle = go->AddComponent<CircleImage>();
  circle.SetSprite(sprite);
  Frames();
  // About 54 pixels from the centre, while the disk's radius is 40.
  EXPECT_TRUE(Near(At(70, 154), bg)) << "corner outside the disk";
  EXPECT_TRUE(Near(At(108, 192), Color::White())) << "centre";
  circle.fill = false;
  circle.thickness = 60;  // 12 pixels
  Frames();
  // With 12 pixels of thickness the ring covers x from 68 to 80 at mid height, so 72 lies on it
  // and the centre at 108 is far inside the hole.
  EXPECT_TRUE(Near(At(108, 192), bg)) << "a ring leaves the centre out";
  EXPECT_TRUE(Near(At(72, 192), Color::White())) << "on the ring";
  circle.clip = false;
  Frames();
  EXPECT_TRUE(Near(At(70, 154), Color::White()));
  // Without the clip the ring settings no longer count: fill is still false, yet the centre is
  // drawn.
  EXPECT_TRUE(Near(At(108, 192), Color::White()));
}

TEST_F(ShapePixels, OutlineAndShadowDrawUnderTheGraphic) {
  GameObject* go = Node(canvas, "Outlined", {0, 0}, {200, 200});  // 40 x 40 pixels: 88..128 x 172..212
  Img(go, {1, 1, 1, 1});
  auto& effect = go->AddComponent<OutlineAndShadow>();
  effect.shadowColor = {0, 0, 1, 1};
  effect.shadowDistance = {50, -50};  // 10 pixels right and down
  effect.outlineColor = {1, 0, 0, 1};
  effect.outlineDistance = {10, 10};  // 2 pixels
  Frames();
  EXPECT_TRUE(Near(At(108, 192), Color::White())) << "the graphic on top";
  // The shadow covers 98..138 x 162..202. This pixel is in it but outside both the graphic and the
  // outline, which ends at 130 on the right and 170 at the bottom.
  EXPECT_TRUE(Near(At(134, 166), {0, 0, 1, 1})) << "the shadow below right";
  EXPECT_TRUE(Near(At(87, 192), {1, 0, 0, 1})) << "the outline just outside the left edge";
  // The frame after this builds the mesh again without the effect, so the shadow and the outline
  // go together.
  effect.SetEnabled(false);
  Frames();
  EXPECT_TRUE(Near(At(134, 166), bg)) << "a disabled effect adds nothing";
  EXPECT_TRUE(Near(At(87, 192), bg));
}

TEST_F(ShapePixels, ABlankTakesTouchesAndDrawsNothing) {
  GameObject* go = Square("Blank");
  go->AddComponent<Common::GameCore::MVC::UIBlank>();
  Frames();
  EXPECT_TRUE(Near(At(108, 192), bg));
  // Hits are listed from front to back. The blank comes first even though the pixel at its centre
  // shows the background.
  EXPECT_EQ(HitNames({108, 192}), (std::vector<std::string>{"Blank", "Background"}));
}

TEST_F(ShapePixels, TemplatesConfigureTheWidgets) {
  // The keys are spelled like the widgets' fields, "segements" among them, and a changed spelling
  // on either side would leave the default in place.
  const std::string tmpl = R"({"name": "Root", "rect": {"size": [400, 400]}, "components": [
      {"type": "Image", "color": "#FFFFFF"},
      {"type": "UIRoundRect", "radius": 0.3}],
    "children": [{"name": "Ring", "rect": {"size": [100, 100]}, "components": [
      {"type": "CircleImage", "fill": false, "thickness": 7, "segements": 12, "fillPercent": 0.5}]}]})";
  auto t = Template::Parse("test/Shapes", tmpl);
  ASSERT_TRUE(t);
  GameObject* root = Instantiate(*t, canvas);
  ASSERT_NE(root, nullptr);
  auto* round = root->GetComponent<UIRoundRect>();
  ASSERT_NE(round, nullptr);
  // Neither UpdateMaterial nor a frame runs in this test, so creating the widget from the template
  // must already have put the radius on the material.
  EXPECT_FLOAT_EQ(round->material()->GetFloat("_RADIUSBUCE"), 0.3f);
  EXPECT_EQ(root->GetComponent<Image>()->material()->effect(), Material::Effect::RoundRect);
  GameObject* ringNode = root->Find("Ring");
  // A missing node becomes a null ring, so the assertion below reports it instead of the test
  // crashing.
  auto* ring = ringNode ? ringNode->GetComponent<CircleImage>() : nullptr;
  ASSERT_NE(ring, nullptr);
  EXPECT_FALSE(ring->fill);
  EXPECT_FLOAT_EQ(ring->thickness, 7);
  EXPECT_EQ(ring->segements, 12);
  EXPECT_FLOAT_EQ(ring->fillPercent, 0.5f);
}

}  // namespace

namespace {

using namespace Engine;

// Keeps the mesh it is handed (after the modifiers before it).
struct MeshRecorder : Behaviour, IMeshModifier {
  // Modifiers run in the order they were added, so this must be added after the effect whose
  // result it should see. It also needs the graphic to be on the object already.
  void OnEnable() override { gameObject().GetComponent<Graphic>()->AddMeshModifier(this); }
  void ModifyMesh(VertexHelper& vh) override { vh.GetUIVertexStream(seen); }
  std::vector<UIVertex> seen;
};

struct TextMesh : UiTestSupport::UiTest {
  TextMesh() { UseScreen(1080, 1920, /*draw=*/true); }
  // Builds one text, lets a frame pass its mesh through the modifiers and returns what the
  // recorder saw. The canvas is removed again, so two calls can be compared without one disturbing
  // the other.
  std::vector<UIVertex> Mesh(const std::string& text, float spacing) {
    GameObject* canvas = MakeCanvas("C" + std::to_string(++n));
    GameObject* go = Node(canvas, "T", {0, 0}, {800, 200});
    auto& t = go->AddComponent<Text>();
    t.SetFontSize(60);
    t.SetAlignment(TextAnchor::MiddleLeft);
    t.SetText(text);
    // A spacing of 0 leaves the component off altogether, which gives the untouched mesh to
    // compare with. The recorder is added after it and so sees the moved vertices.
    if (spacing != 0) go->AddComponent<Common::TextSpacing>().SetTextSpacing(spacing);
    auto& rec = go->AddComponent<MeshRecorder>();
    Frames();
    // Copied before the canvas goes, because the recorder and its list are destroyed with it.
    std::vector<UIVertex> out = rec.seen;
    Destroy(canvas);
    Frames();
    return out;
  }
  // Numbers the canvases, so that repeated calls give them different names.
  int n = 0;
};

TEST_F(TextMesh, ATextWithModifiersIsOneQuadPerCharacterAndSpacingMovesThem) {
  const std::vector<UIVertex> plain = Mesh("ab\ncd", 0);
  ASSERT_EQ(plain.size(), 6u * 5) << "five characters, the line break among them";
  // The line break's quad has no area; 'c' starts the second line left of where 'b' ended.
  EXPECT_EQ(plain[12].position, plain[14].position);
  // Six vertices a character make 0 the first of 'a', 6 of 'b', 12 of the break and 18 of 'c'.
  EXPECT_LT(plain[18].position.x, plain[6].position.x);
  EXPECT_LT(plain[18].position.y, plain[0].position.y);
  const std::vector<UIVertex> spaced = Mesh("ab\ncd", 20);
  ASSERT_EQ(spaced.size(), plain.size());
  // The same rule as in the invented stream above, now with spacing 20 on a real text: the break
  // moves by 40 and c starts again at 0.
  const float shifts[5] = {0, 20, 40, 0, 20};  // per character, counted from each line's start
  for (int ch = 0; ch < 5; ++ch)
    for (int k = 0; k < 6; ++k)
      EXPECT_NEAR(spaced[static_cast<size_t>(ch * 6 + k)].position.x - plain[static_cast<size_t>(ch * 6 + k)].position.x,
                  shifts[ch], 1e-3)
          << "character " << ch;
}

}  // namespace
