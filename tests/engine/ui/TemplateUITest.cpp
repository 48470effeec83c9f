/*
 * Builds object trees from JSON templates and checks the rects and components that come out, then
 * checks what is logged when a node holds a mistake. The fixture registers a small atlas in memory
 * under the path the JSON refers to, so Image nodes can look up a sprite by name. Build parses a
 * template under the fixed path UI/TestView and instantiates it, and the error test looks for that
 * same path in the log.
 */
#include "UiFixture.hpp"

#include "engine/log/Log.hpp"
#include "engine/render/Atlas.hpp"

using namespace UiTestSupport;

namespace {

struct UiTemplates : UiTest {
  UiTemplates() {
    // 64 x 32 pixels of four bytes, every byte 255. The tests never look at the pixels; what
    // counts is the sprite's 48 x 32 rect, which the Icon node takes as its native size.
    std::vector<uint8_t> px(64 * 32 * 4, 255);
    auto atlas = std::make_shared<Atlas>();
    atlas->path = "UI/Atlas/Test";
    atlas->texture = Texture::FromPixels(64, 32, px.data());
    auto s = std::make_shared<Sprite>();
    s->name = "btn";
    s->texture = atlas->texture;
    s->rect = {0, 0, 48, 32};
    s->border = {10, 10, 10, 10};
    atlas->sprites["btn"] = s;
    Resources::RegisterAtlas(atlas->path, atlas);
  }
  // The atlas is registered with Resources and not owned by the fixture alone, so the render cache
  // is cleared after each test.
  ~UiTemplates() override { Resources::ClearRenderCache(); }
  GameObject* Build(const std::string& json) {
    // A failed parse becomes a null root, so callers assert on the result before they use it.
    auto t = Template::Parse("UI/TestView", json);
    return t ? Instantiate(*t) : nullptr;
  }
};

TEST_F(UiTemplates, NodesGetRectTransformsAndConfiguredComponents) {
  GameObject* root = Build(R"({
    "name": "View", "components": [{"type": "Canvas", "sortingOrder": 7}, {"type": "CanvasScaler", "match": 1},
                                   {"type": "GraphicRaycaster"}],
    "children": [
      {"name": "Play", "rect": {"anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0], "pos": [0, 40], "size": [300, 120]},
       "components": [{"type": "Image", "sprite": {"atlas": "UI/Atlas/Test", "sprite": "btn"}, "imageType": "Sliced", "color": "#FF000080"},
                      {"type": "Button", "transition": "Scale", "pressedScale": 0.8}],
       "children": [{"name": "Label", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "offsetMin": [10, 5], "offsetMax": [-10, -5]},
                     "components": [{"type": "Text", "text": "Play", "fontSize": 40, "fontStyle": "Bold", "alignment": "MiddleCenter",
                                     "horizontalOverflow": "Overflow", "material": "grey"}]}]},
      {"name": "Icon", "rect": {"pos": [0, 0]},
       "components": [{"type": "Image", "sprite": {"atlas": "UI/Atlas/Test", "sprite": "btn"}, "nativeSize": true, "raycastTarget": false}]},
      {"name": "List", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1]},
       "components": [{"type": "ScrollRect", "content": "Content", "horizontal": true, "vertical": false, "movementType": "Clamped"},
                      {"type": "RectMask2D"}],
       "children": [{"name": "Content", "rect": {}, "components": [{"type": "HorizontalLayoutGroup", "spacing": 8, "padding": [1, 2, 3, 4]},
                                                                   {"type": "ContentSizeFitter", "horizontalFit": "PreferredSize"}]}]}
    ]})");
  ASSERT_TRUE(root);
  EXPECT_EQ(root->GetComponent<Canvas>()->sortingOrder(), 7);
  EXPECT_FLOAT_EQ(root->GetComponent<CanvasScaler>()->matchWidthOrHeight, 1);

  RectTransform& play = Rt(root->Find("Play"));
  EXPECT_EQ(play.anchorMin(), Vec2(0.5f, 0));
  EXPECT_EQ(play.pivot(), Vec2(0.5f, 0));
  EXPECT_EQ(play.anchoredPosition(), Vec2(0, 40));
  EXPECT_EQ(play.sizeDelta(), Vec2(300, 120));
  auto* img = root->Find("Play")->GetComponent<Image>();
  ASSERT_TRUE(img && img->sprite());
  EXPECT_EQ(img->sprite()->name, "btn");
  EXPECT_EQ(img->type(), Image::Type::Sliced);
  // The last two hex digits of #FF000080 are the alpha: 0x80 is 128, and 128 / 255 is about 0.502.
  EXPECT_NEAR(img->color().a, 128 / 255.0f, 1e-4f);
  auto* button = root->Find("Play")->GetComponent<Button>();
  ASSERT_TRUE(button);
  EXPECT_EQ(button->transition, Selectable::Transition::Scale);
  EXPECT_FLOAT_EQ(button->pressedScale, 0.8f);

  RectTransform& label = Rt(root->Find("Play/Label"));
  // The label is stretched over its parent and given offsets instead of a position and size.
  // Insets of 10 and 5 on each side leave 280 x 110 inside the 300 x 120 button.
  EXPECT_EQ(label.offsetMin(), Vec2(10, 5));
  EXPECT_EQ(label.offsetMax(), Vec2(-10, -5));
  auto* text = root->Find("Play/Label")->GetComponent<Text>();
  EXPECT_EQ(text->text(), "Play");
  EXPECT_EQ(text->fontStyle(), FontStyle::Bold);
  EXPECT_EQ(text->alignment(), TextAnchor::MiddleCenter);
  EXPECT_EQ(text->horizontalOverflow(), HorizontalWrapMode::Overflow);
  // The template's "material": "grey" ends up as a flag on the component.
  EXPECT_TRUE(text->grey());

  // The JSON gives this node no size, so 48 x 32 can only come from the sprite's rect through
  // nativeSize.
  EXPECT_EQ(Rt(root->Find("Icon")).sizeDelta(), Vec2(48, 32)) << "native size of the sprite";
  EXPECT_FALSE(root->Find("Icon")->GetComponent<Image>()->raycastTarget());
  EXPECT_EQ(Rt(root->Find("List")).sizeDelta(), Vec2(0, 0)) << "a stretched rect without size fills its anchors";

  auto* scroll = root->Find("List")->GetComponent<ScrollRect>();
  // The template names the content by a path relative to the ScrollRect's own node. The child
  // stands after the component in the JSON, so the pointer can be set only once the child exists.
  EXPECT_EQ(scroll->content(), &Rt(root->Find("List/Content"))) << "child path resolved";
  EXPECT_TRUE(scroll->horizontal);
  EXPECT_EQ(scroll->movementType, ScrollRect::MovementType::Clamped);
  auto* group = root->Find("List/Content")->GetComponent<HorizontalLayoutGroup>();
  // The four padding numbers all differ, so a 4 here shows that the bottom side is read from the
  // fourth place.
  EXPECT_FLOAT_EQ(group->padding.bottom, 4);
  EXPECT_FLOAT_EQ(group->spacing, 8);
}

TEST_F(UiTemplates, ProblemsAreLoggedWithTheTemplatePathAndTheRestStillBuilds) {
  // The JSON of one faulty node, and a fragment of the error it must cause.
  struct Case {
    const char* node;
    const char* logged;
  };
  // The first two cases are lookups that fail, in a known atlas and for an unknown one; the others
  // are values that cannot be read or are not known.
  const Case cases[] = {
      {R"({"name": "Icon", "components": [{"type": "Image", "sprite": {"atlas": "UI/Atlas/Test", "sprite": "nope"}}]})",
       "sprite 'nope' not found in atlas UI/Atlas/Test"},
      {R"({"name": "Icon", "components": [{"type": "Image", "sprite": {"atlas": "UI/Atlas/Missing", "sprite": "btn"}}]})",
       "atlas UI/Atlas/Missing not found"},
      {R"({"name": "Icon", "rect": {"pos": [1, "x"]}})", "\"pos\" must be an array of two numbers"},
      {R"({"name": "Icon", "components": [{"type": "Text", "alignment": "Centre"}]})", "\"alignment\" must be one of UpperLeft"},
      {R"({"name": "Icon", "components": [{"type": "Image", "color": "pink-ish"}]})", "\"color\" must be"},
      {R"({"name": "Icon", "components": [{"type": "Image", "material": "glow"}]})", "unknown material \"glow\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.node);
    // Made anew for each case and before Build, so it catches messages from both parsing and
    // instantiation, and an error from one case cannot satisfy the next.
    LogCapture log;
    // The faulty node gets a sound sibling after it, which shows that building goes on past the
    // mistake.
    GameObject* root = Build(std::string(R"({"name": "View", "children": [)") + c.node + R"(, {"name": "After"}]})");
    ASSERT_TRUE(root);
    EXPECT_TRUE(log.Contains("UI/TestView", LogLevel::Error)) << log.Joined();
    EXPECT_TRUE(log.Contains(c.logged, LogLevel::Error)) << log.Joined();
    EXPECT_TRUE(root->Find("Icon")) << "the node is still made";
    EXPECT_TRUE(root->Find("After")) << "and so are the ones after it";
  }
}

}  // namespace
