/*
 * Drives injected pointer and text input through the event system and checks which object is hit,
 * which handler hears it and what a button then shows. The fixture lays overlapping cards on two
 * canvases; a test changes the scene, runs frames so the change takes effect, then ray-casts, taps
 * or drags at a fixed screen point. Tests that run a table of cases over the cards call Build()
 * for each case, so one case's components and flags never reach the next. Button tests read the
 * graphic's tint as the visible sign of interactivity.
 */
#include "UiFixture.hpp"

#include "engine/core/GroupFader.hpp"

using namespace UiTestSupport;

namespace {

// Counts what a control receives.
struct Probe : Behaviour, IPointerDownHandler, IPointerUpHandler, IPointerClickHandler {
  int downs = 0, ups = 0, clicks = 0;
  void OnPointerDown(PointerEventData&) override { ++downs; }
  void OnPointerUp(PointerEventData&) override { ++ups; }
  void OnPointerClick(PointerEventData&) override { ++clicks; }
};

struct EventSystems : UiTest {
  // Two canvases over the screen centre: "Low" (order 0) with a back and a front card, and "High"
  // (order 5) with a small badge over the middle.
  GameObject *low = nullptr, *high = nullptr, *back = nullptr, *front = nullptr, *badge = nullptr;
  const Vec2 centre{540, 960};
  const Vec2 offBadge{540 + 150, 960};  // on Front and Back, not on the badge
  EventSystems() { Build(); }
  // Callable again at any time: the old canvases go first, with every card and component a case
  // put under them, and all five pointers then name new objects. A reference taken before the call
  // must not be used after it. On the first call both canvas pointers are null and nothing is
  // destroyed.
  void Build() {
    if (low) Destroy(*low);
    if (high) Destroy(*high);
    low = MakeCanvas("Low", 0);
    high = MakeCanvas("High", 5);
    back = Node(low, "Back", {0, 0}, {600, 600});
    front = Node(low, "Front", {0, 0}, {400, 400});
    badge = Node(high, "Badge", {0, 0}, {100, 100});
    Img(back);
    Img(front);
    Img(badge);
    Frames();
  }
};

TEST_F(EventSystems, RaycastAllFollowsDrawOrderTopmostFirst) {
  EXPECT_EQ(HitNames(centre), (std::vector<std::string>{"Badge", "Front", "Back"}));
  EXPECT_EQ(HitNames(offBadge), (std::vector<std::string>{"Front", "Back"}));
  EXPECT_TRUE(HitNames({10, 10}).empty());
  // A higher sorting order wins even when that canvas comes first in the hierarchy.
  low->GetComponent<Canvas>()->SetSortingOrder(9);
  Frames();
  EXPECT_EQ(HitNames(centre), (std::vector<std::string>{"Front", "Back", "Badge"}));
  // Sibling order inside a canvas decides too.
  front->transform().SetAsFirstSibling();
  Frames();
  // Low still has order 9 against High's 5, so only the two cards inside Low trade places: Front,
  // now the first sibling, is drawn before Back and lies under it.
  EXPECT_EQ(HitNames(centre), (std::vector<std::string>{"Back", "Front", "Badge"}));
}

TEST_F(EventSystems, RaycastSkipsWhatCannotBeHit) {
  struct Case {
    const char* what;
    std::function<void()> change;
    std::vector<std::string> expected;
  };
  // The lambdas reach the cards through the fixture when they run, not when the table is built, so
  // each acts on the objects the Build() just before it made.
  const std::vector<Case> cases = {
      {"badge not a ray-cast target", [&] { badge->GetComponent<Image>()->SetRaycastTarget(false); }, {"Front", "Back"}},
      {"badge inactive", [&] { badge->SetActive(false); }, {"Front", "Back"}},
      {"badge graphic disabled", [&] { badge->GetComponent<Image>()->SetEnabled(false); }, {"Front", "Back"}},
      {"low canvas fader lets touches through",
       [&] { low->AddComponent<GroupFader>().SetBlocksRaycasts(false); }, {"Badge"}},
      {"fader on front only", [&] { front->AddComponent<GroupFader>().SetBlocksRaycasts(false); }, {"Badge", "Back"}},
      {"high canvas without ray caster", [&] { Destroy(high->GetComponent<GraphicRaycaster>()); }, {"Front", "Back"}},
      {"badge scaled to nothing", [&] { badge->transform().SetLocalScale({0, 0, 1}); }, {"Front", "Back"}},
      {"transparent graphics still block", [&] { badge->GetComponent<Image>()->SetColor(Color::Clear()); }, {"Badge", "Front", "Back"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Build();
    c.change();
    Frames();
    EXPECT_EQ(HitNames(centre), c.expected);
  }
}

TEST_F(EventSystems, MasksClipRaycastsToTheirRectangle) {
  // The mask reaches 100 to either side of the centre and the badge 50. So +80 is past the badge
  // but inside the mask, and +150 is outside the mask though Wide itself reaches 500.
  GameObject* window = Node(low, "Window", {0, 0}, {200, 200});
  window->AddComponent<RectMask2D>();
  GameObject* wide = Node(window, "Wide", {0, 0}, {1000, 100});
  Img(wide);
  Frames();
  EXPECT_EQ(HitNames({540 + 50, 960}).front(), "Badge");
  EXPECT_EQ(HitNames({540 + 80, 960})[0], "Wide") << "inside the mask";
  auto outside = HitNames({540 + 150, 960});
  // Counted over the whole list rather than compared with its first name, since Front and Back are
  // still hit at this point.
  EXPECT_EQ(std::count(outside.begin(), outside.end(), "Wide"), 0) << "the part outside the mask cannot be hit";
}

TEST_F(EventSystems, ClickNeedsTheReleaseOnTheSameObjectAndGoesToTheNearestHandler) {
  auto& frontProbe = front->AddComponent<Probe>();
  // The badge's child graphic has no handler: its parent handles the press.
  GameObject* star = Node(badge, "Star", {0, 0}, {50, 50});
  Img(star);
  auto& badgeProbe = badge->AddComponent<Probe>();
  Frames();

  Tap(centre);
  EXPECT_EQ(badgeProbe.downs, 1);
  EXPECT_EQ(badgeProbe.clicks, 1);
  EXPECT_EQ(frontProbe.downs, 0) << "only the topmost handler hears it";

  // Press on the badge, release on the front card: the badge gets its release, nobody a click.
  Input::InjectPointerDown(centre);
  Frames();
  Input::InjectPointerUp(offBadge);
  Frames(2);
  // One release from the tap and one from this press: the release goes to the object that took the
  // press, wherever the pointer is by then.
  EXPECT_EQ(badgeProbe.ups, 2);
  EXPECT_EQ(badgeProbe.clicks, 1);
  EXPECT_EQ(frontProbe.clicks, 0);

  // A button with no drag handler above still clicks after moving within itself.
  Drag(offBadge, {offBadge.x + 40, offBadge.y}, 4);
  // The drag ends 150 + 40 = 190 from the centre, still within Front's half-width of 200, so press
  // and release share one object.
  EXPECT_EQ(frontProbe.clicks, 1);
}

TEST_F(EventSystems, NonInteractableGroupsStillBlockButSilenceButtons) {
  auto& button = front->AddComponent<Button>();
  int clicks = 0;
  button.onClick.AddListener([&] { ++clicks; });
  auto& fader = low->AddComponent<GroupFader>();
  fader.SetInteractable(false);
  Frames();
  Tap(offBadge);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(HitNames(offBadge).front(), "Front") << "still hit: touches do not fall through";
  EXPECT_EQ(front->GetComponent<Image>()->tint(), button.colors.disabled) << "shown disabled";
  fader.SetInteractable(true);
  Tap(offBadge);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(front->GetComponent<Image>()->tint(), button.colors.normal);
  button.SetInteractable(false);
  Tap(offBadge);
  EXPECT_EQ(clicks, 1);
}

// A button rests out of the LateUpdate pass while nothing changes; whatever changes what it shows
// brings it back within the frame.
TEST_F(EventSystems, ARestingButtonShowsEveryChangeOfItsInteractivity) {
  struct Case {
    const char* name;
    bool usable;  // what the button shows after the change
    // Gets the button, the fader on Back above it, and a spare node beside Back that has no fader
    // until a case adds one.
    std::function<void(Button&, GroupFader&, GameObject* other)> act;
  };
  const std::vector<Case> cases = {
      {"own flag off", false, [](Button& b, GroupFader&, GameObject*) { b.SetInteractable(false); }},
      {"fader above off", false, [](Button&, GroupFader& f, GameObject*) { f.SetInteractable(false); }},
      {"fader above off, then disabled", true, [](Button&, GroupFader& f, GameObject*) {
         f.SetInteractable(false);
         f.SetEnabled(false);
       }},
      {"moved under a fader that is off", false, [](Button& b, GroupFader&, GameObject* other) {
         other->AddComponent<GroupFader>().SetInteractable(false);
         b.gameObject().SetParent(other);
       }},
      {"disabled, fader off meanwhile, enabled", false, [](Button& b, GroupFader& f, GameObject*) {
         // The fader changes while the button is disabled, so enabling has to read the current
         // state rather than trust the one last shown.
         b.SetEnabled(false);
         f.SetInteractable(false);
         b.SetEnabled(true);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Build();
    auto& fader = back->AddComponent<GroupFader>();
    GameObject* other = Node(low, "Other", {0, 0}, {10, 10});
    // Puts Front, and the button added to it below, under the fader on Back.
    front->SetParent(back);
    Frames(3);
    // Measured before the button exists, so an equal size later means the button itself has left
    // the list.
    const size_t resting = World::Current().lateUpdateListSize();
    auto& button = front->AddComponent<Button>();
    Frames(3);
    EXPECT_EQ(World::Current().lateUpdateListSize(), resting) << "the button rests";
    // A pooled item's fader coming and going under the same canvas leaves the button resting.
    GameObject* item = Node(low, "Item", {0, 0}, {10, 10});
    item->AddComponent<GroupFader>();
    Frames(2);
    item->SetActive(false);
    Frames(2);
    EXPECT_LE(World::Current().lateUpdateListSize(), resting);
    EXPECT_EQ(front->GetComponent<Image>()->tint(), button.colors.normal);
    c.act(button, fader, other);
    // One frame only: a change that took two to show would fail here.
    Frames();
    EXPECT_EQ(front->GetComponent<Image>()->tint(), c.usable ? button.colors.normal : button.colors.disabled);
  }
}

// A fader turned off from another component's LateUpdate reaches a resting button in its place of
// the pass: in the same frame from a component that runs before it, in the next from one after it.
TEST_F(EventSystems, AFaderChangedDuringThePassReachesARestingButtonInItsOrder) {
  // Flips the fader once per arming. Disarming in the same pass matters: a second flip in the next
  // frame would turn the fader on again and spoil the last check.
  struct Flipper : Behaviour {
    GroupFader* fader = nullptr;
    bool armed = false;
    void LateUpdate() override {
      if (armed) fader->SetInteractable(!fader->interactable());
      armed = false;
    }
  };
  for (const bool before : {true, false}) {
    SCOPED_TRACE(before ? "flipped before the button's turn" : "flipped after the button's turn");
    Build();
    auto& fader = low->AddComponent<GroupFader>();
    auto& early = back->AddComponent<Flipper>();
    auto& button = front->AddComponent<Button>();
    auto& late = badge->AddComponent<Flipper>();
    // Both flippers share one fader but only one is armed per round. They sit on either side of
    // the button, both in the tree and in the order they are added.
    early.fader = late.fader = &fader;
    Frames(3);
    (before ? early : late).armed = true;
    Frames();
    EXPECT_EQ(front->GetComponent<Image>()->tint(), before ? button.colors.disabled : button.colors.normal);
    Frames();
    EXPECT_EQ(front->GetComponent<Image>()->tint(), button.colors.disabled);
  }
}

TEST_F(EventSystems, DragPastTheThresholdInAScrollListCancelsTheClick) {
  // A list (scroll view) with a button inside it.
  GameObject* list = Node(low, "List", {0, 0}, {500, 300});
  Img(list);
  auto& scroll = list->AddComponent<ScrollRect>();
  list->AddComponent<RectMask2D>();
  // Stretched across the list's width and hung from its top edge; at 900 high in a list of 300 it
  // has 600 to scroll.
  GameObject* content = Node(list, "Content", {0, 0}, {0, 900}, {0, 1}, {1, 1}, {0.5f, 1});
  scroll.SetContent(&Rt(content));
  GameObject* item = Node(content, "Item", {0, -150}, {400, 100}, {0.5f, 1}, {0.5f, 1});
  Img(item);
  auto& button = item->AddComponent<Button>();
  int clicks = 0;
  button.onClick.AddListener([&] { ++clicks; });
  // The item lies at the screen centre, right under the badge, whose canvas has the higher order
  // and would take the press.
  badge->SetActive(false);
  Frames();
  Vec2 onItem = Rt(item).screenRect().center();
  // Against this threshold the case of 6 px stays a click and the case of 40 px becomes a drag.
  EventSystem::current()->SetPixelDragThreshold(10);

  struct Case {
    float move;
    int clicks;
    bool contentMoved;
  };
  const Case cases[] = {{0, 1, false}, {6, 1, false}, {40, 0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "moved " << c.move << " px");
    clicks = 0;
    // Stopped before the content is put back, so no leftover scrolling carries it off again and
    // onItem, worked out once above, still falls on the item.
    scroll.StopMovement();
    Rt(content).SetAnchoredPosition({0, 0});
    Frames();
    Drag(onItem, {onItem.x, onItem.y + c.move}, 4);
    EXPECT_EQ(clicks, c.clicks);
    EXPECT_EQ(Rt(content).anchoredPosition().y > 1, c.contentMoved);
    EXPECT_FALSE(button.isPressed()) << "the button never stays pressed";
  }
}

TEST_F(EventSystems, APressElsewhereTakesTheFocusFromAnInputField) {
  // Placed 500 below the centre, clear of Back, which ends at 300, so the taps reach the field.
  GameObject* field = Node(low, "Field", {0, -500}, {400, 100});
  Img(field);
  GameObject* label = Node(field, "Text", {0, 0}, {0, 0}, {0, 0}, {1, 1});
  label->AddComponent<Text>();
  auto& input = field->AddComponent<InputField>();
  std::vector<std::string> ended;
  input.onEndEdit.AddListener([&](const std::string& s) { ended.push_back(s); });
  Frames();
  Vec2 onField = Rt(field).screenRect().center();

  Tap(onField);
  ASSERT_TRUE(input.isFocused());
  EXPECT_EQ(EventSystem::current()->currentSelectedGameObject(), field);
  Input::InjectText("Hay");
  Frames();
  Tap(onField);
  EXPECT_TRUE(input.isFocused()) << "a second tap keeps the focus";
  Tap({100, 100});  // empty screen
  EXPECT_FALSE(input.isFocused());
  // Exactly one entry also shows that the second tap on the field did not end the edit.
  EXPECT_EQ(ended, (std::vector<std::string>{"Hay"}));
}

}  // namespace
