#include <gtest/gtest.h>

#include <string>

#include "UiFixture.hpp"
#include "engine/core/GroupFader.hpp"
#include "engine/ui/Layout.hpp"
#include "engine/ui/Mask.hpp"

using namespace UiTestSupport;

namespace {

using ComponentKinds_ = UiTest;

// A behaviour of the game's own, of no kind.
class Plain : public Behaviour {};

// The kinds a component is given when it is attached: its class's bit and those of its bases, so
// a subclass (Text, a vertical group) is found as its kind class.
TEST_F(ComponentKinds_, AreTheBitsOfTheKindClassesAComponentDerivesFrom) {
  GameObject* go = CreateGameObject("node");
  struct Case {
    const char* name;
    Component* component;
    ComponentKinds expected;
  };
  const Case cases[] = {
      {"Text", &go->AddComponent<Text>(), ComponentKind::Graphic},
      {"Image", &go->AddComponent<Image>(), ComponentKind::Graphic},
      {"Canvas", &go->AddComponent<Canvas>(), ComponentKind::Canvas},
      {"GroupFader", &go->AddComponent<GroupFader>(), ComponentKind::GroupFader},
      {"Mask", &go->AddComponent<Mask>(), ComponentKind::Mask},
      {"RectMask2D", &go->AddComponent<RectMask2D>(), ComponentKind::RectMask2D},
      {"VerticalLayoutGroup", &go->AddComponent<VerticalLayoutGroup>(), ComponentKind::LayoutGroup},
      {"ContentSizeFitter", &go->AddComponent<ContentSizeFitter>(), ComponentKind::ContentSizeFitter},
      {"Plain", &go->AddComponent<Plain>(), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.component->kinds(), c.expected) << c.name;
}

// GetComponent by a kind class finds the first live component of that kind; by a subclass of one it
// still asks the type, so a Text is never taken for an Image.
TEST_F(ComponentKinds_, GetComponentTellsSubclassesOfOneKindApart) {
  GameObject* go = CreateGameObject("node");
  Text& text = go->AddComponent<Text>();
  Image& image = go->AddComponent<Image>();
  EXPECT_EQ(go->GetComponent<Graphic>(), &text);
  EXPECT_EQ(go->GetComponent<Image>(), &image);
  EXPECT_EQ(go->GetComponent<Text>(), &text);
  EXPECT_EQ(go->GetComponent<LayoutGroup>(), nullptr);

  Destroy(&text);
  EXPECT_EQ(go->GetComponent<Graphic>(), &image) << "a destroyed component is passed over at once";

  GameObject* child = CreateGameObject("child", go);
  HorizontalLayoutGroup& row = child->AddComponent<HorizontalLayoutGroup>();
  EXPECT_EQ(go->GetComponentInChildren<LayoutGroup>(), &row);
  EXPECT_EQ(go->GetComponentsInChildren<Graphic>().size(), 1u);
}

}  // namespace
