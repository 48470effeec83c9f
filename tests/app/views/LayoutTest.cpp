// The main screen at the sizes a player meets (9:16 to 3:4, and landscape) and the board's three
// widths: no control of the main screen lies over a ground, the gift entries cover nothing, and a
// toast covers neither a ground nor a button of the main screen or of an open dialog, nor one of the
// exchange screen, whose backdrop hides the main screen's controls.

#include <algorithm>
#include <string>
#include <vector>

#include "app/views/GameFixture.hpp"

namespace {

using nlohmann::json;

struct Box {
  float x = 0, y = 0, w = 0, h = 0;
  bool Overlaps(const Box& o) const { return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h; }
  std::string Text() const {
    return "[" + std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(w) + ", " + std::to_string(h) + "]";
  }
};

Box BoxOf(const json& rect) { return {rect[0].get<float>(), rect[1].get<float>(), rect[2].get<float>(), rect[3].get<float>()}; }

// The node at `path` ("Panel/RedeemBt") of a `dump` tree, or null.
const json* Node(const json& tree, const std::string& path) {
  const json* node = &tree;
  size_t start = 0;
  while (start < path.size()) {
    const size_t slash = path.find('/', start);
    const std::string name = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    const json* next = nullptr;
    if (auto kids = node->find("children"); kids != node->end()) {
      for (const json& c : *kids) {
        if (c.value("name", "") == name) next = &c;
      }
    }
    if (!next) return nullptr;
    node = next;
    start = slash == std::string::npos ? path.size() : slash + 1;
  }
  return node;
}

// What a node draws: its rectangle and those of its shown descendants.
struct Parts {
  std::vector<Box> boxes;
  bool Overlaps(const Box& o) const {
    return std::any_of(boxes.begin(), boxes.end(), [&](const Box& b) { return b.Overlaps(o); });
  }
  bool Overlaps(const Parts& o) const {
    return std::any_of(o.boxes.begin(), o.boxes.end(), [&](const Box& b) { return Overlaps(b); });
  }
  std::string Text() const { return boxes.empty() ? "[]" : boxes.front().Text(); }
};

void Collect(const json& node, Parts& out) {
  out.boxes.push_back(BoxOf(node["rect"]));
  if (auto kids = node.find("children"); kids != node.end()) {
    for (const json& c : *kids) {
      if (c.value("active", false) && c.contains("rect")) Collect(c, out);
    }
  }
}

Parts Footprint(const json& node) {
  Parts p;
  Collect(node, p);
  return p;
}

struct Size {
  int w, h;
};

class Layout : public AppTest::GameFixture {
 protected:
  void SetUp() override { Start(); }

  std::vector<Box> Grounds(int columns) {
    const json g = Do("grounds");
    EXPECT_EQ(g.value("columns", 0), columns);
    std::vector<Box> out;
    for (const json& r : g["rects"]) {
      if (!r.is_null()) out.push_back(BoxOf(r));
    }
    return out;
  }
  json Tree(const std::string& view) { return Do("dump " + view)["tree"]; }
};

TEST_F(Layout, NothingOfTheMainScreenOrAToastLiesOverAGroundOrADialogsButtons) {
  const Size sizes[] = {{1080, 1920}, {1080, 1728}, {1080, 1620}, {1080, 1440}, {1920, 1080}};
  const char* const mainControls[] = {"Panel/RedeemBt", "Panel/WithdrawalBt", "Panel/SettingBt", "Panel/OnLineBt",
                                      "Panel/Like", "Panel/Coin", "Panel/Diamond", "Panel/Bottom"};
  struct Board {
    int passGrounds;
    int columns;
  };
  for (const Board board : {Board{8, 3}, Board{14, 4}, Board{24, 5}}) {
    Do("prefs-set PassGroundCount " + std::to_string(board.passGrounds));
    Do("restart");
    Do("wait-for Game 120");
    Do("wait-for MainUI 60");
    for (const Size size : sizes) {
      SCOPED_TRACE(std::to_string(board.columns) + " columns at " + std::to_string(size.w) + "x" + std::to_string(size.h));
      Do("resize " + std::to_string(size.w) + " " + std::to_string(size.h));
      Do("wait 1");
      const std::vector<Box> grounds = Grounds(board.columns);
      ASSERT_EQ(grounds.size(), static_cast<size_t>(board.passGrounds + 1));
      const json main = Tree("MainUI");
      std::vector<std::pair<std::string, Parts>> controls;
      for (const char* path : mainControls) {
        const json* node = Node(main, path);
        ASSERT_TRUE(node) << path;
        ASSERT_TRUE(node->value("active", false)) << path << " hidden";
        controls.emplace_back(path, Footprint(*node));
      }
      for (const auto& [path, box] : controls) {
        for (const Box& g : grounds) EXPECT_FALSE(box.Overlaps(g)) << path << " " << box.Text() << " over ground " << g.Text();
      }
      // The two entries cover none of the other controls.
      for (size_t i = 0; i < 2; ++i) {
        for (size_t j = 0; j < controls.size(); ++j) {
          if (i != j) EXPECT_FALSE(controls[i].second.Overlaps(controls[j].second)) << controls[i].first << " over " << controls[j].first;
        }
      }

      // A toast on the main screen, then over the settings dialog.
      Do("open Toast Unlocks at Lv.5!");
      const Box toast = BoxOf((*Node(Tree("Toast"), "Content"))["rect"]);
      for (const Box& g : grounds) EXPECT_FALSE(toast.Overlaps(g)) << "toast " << toast.Text() << " over ground " << g.Text();
      // (It may pass over the counters, which are no controls.)
      for (size_t i = 0; i < controls.size(); ++i) {
        if (controls[i].first.rfind("Panel/Like", 0) == 0 || controls[i].first == "Panel/Coin" || controls[i].first == "Panel/Diamond") continue;
        EXPECT_FALSE(controls[i].second.Overlaps(toast)) << "toast over " << controls[i].first;
      }
      Do("open SettingUI");
      Do("wait 1");
      Do("open Toast Unlocks at Lv.5!");
      const Box over = BoxOf((*Node(Tree("Toast"), "Content"))["rect"]);
      const json settings = Tree("SettingUI");
      for (const char* button : {"Panel/Bg/CloseBt", "Panel/Bg/Ter", "Panel/Bg/Pri", "Panel/Bg/layout/Music/Bt",
                                 "Panel/Bg/layout/Sound/Bt", "Panel/Bg/layout/Vibrate/Bt"}) {
        const json* node = Node(settings, button);
        ASSERT_TRUE(node) << button;
        EXPECT_FALSE(over.Overlaps(BoxOf((*node)["rect"]))) << "toast " << over.Text() << " over " << button;
      }
      Do("key Escape");
      Do("wait 3");
    }
  }
}

// The controls of a `dump` tree: every shown node that takes a tap, by the names the exchange screen
// gives them (its tabs, their switch buttons, the top bar's two and each row's button).
void Controls(const json& node, const std::string& path, std::vector<std::pair<std::string, Box>>& out) {
  const std::string name = node.value("name", "");
  if (name == "Close" || name == "Hint" || name == "ChangeBt" || name == "Bt" || name.rfind("GameTypeBt", 0) == 0) {
    out.emplace_back(path, BoxOf(node["rect"]));
  }
  if (auto kids = node.find("children"); kids != node.end()) {
    for (const json& c : *kids) {
      if (c.value("active", false) && c.contains("rect")) Controls(c, path + "/" + c.value("name", ""), out);
    }
  }
}

TEST_F(Layout, AToastOnTheExchangeScreenCoversNoneOfItsControls) {
  Do("tap MainUI:Panel/WithdrawalBt");
  Do("wait 1");
  ASSERT_EQ(State("GameExchangeFullView"), "Open");
  const char* const messages[] = {"Enter your player ID in the partner game", "Delivered! Check your partner game.",
                                  "Unlocks at Lv.5!"};
  for (const Size size : {Size{1080, 1920}, Size{1080, 1440}, Size{1920, 1080}}) {
    Do("resize " + std::to_string(size.w) + " " + std::to_string(size.h));
    Do("wait 1");
    std::vector<std::pair<std::string, Box>> controls;
    Controls(Tree("GameExchangeFullView"), "", controls);
    const Box screen{0, 0, static_cast<float>(size.w), static_cast<float>(size.h)};
    // Rows scrolled out of sight do not count.
    controls.erase(std::remove_if(controls.begin(), controls.end(), [&](const auto& c) { return !c.second.Overlaps(screen); }),
                   controls.end());
    // The three tabs, the top bar's two and at least the first rows' buttons.
    ASSERT_GE(controls.size(), 10u);
    for (const char* message : messages) {
      SCOPED_TRACE(std::string(message) + " at " + std::to_string(size.w) + "x" + std::to_string(size.h));
      Do(std::string("open Toast ") + message);
      const Box toast = BoxOf((*Node(Tree("Toast"), "Content"))["rect"]);
      EXPECT_TRUE(toast.x >= 0 && toast.y >= 0 && toast.x + toast.w <= size.w && toast.y + toast.h <= size.h) << toast.Text();
      for (const auto& [path, box] : controls) {
        EXPECT_FALSE(toast.Overlaps(box)) << "toast " << toast.Text() << " over " << path << " " << box.Text();
      }
      Do("wait 3");
    }
  }
}

// Every like pop-up shown now, by its rectangle.
void LikeItems(const json& node, std::vector<Box>& out) {
  if (node.value("name", "") == "LikeItem" && node.value("active", false)) out.push_back(BoxOf(node["rect"]));
  if (auto kids = node.find("children"); kids != node.end()) {
    for (const json& c : *kids) LikeItems(c, out);
  }
}

TEST_F(Layout, ALikePopUpRisesWithinItsOwnGroundAndNeverOverTheAnimalAbove) {
  struct Board {
    int passGrounds;
    int columns;
  };
  for (const Board board : {Board{8, 3}, Board{14, 4}, Board{24, 5}}) {
    Do("prefs-set PassGroundCount " + std::to_string(board.passGrounds));
    Do("restart");
    Do("wait-for Game 120");
    Do("wait-for MainUI 60");
    // An animal on the second row's second ground, under the first row's: its pop-ups rise towards it.
    const int target = board.columns + 1;
    const json grounds = Do("state")["grounds"];
    if (grounds[target].value("type", 0) != 1) {
      int from = -1;
      for (int i = 0; i < static_cast<int>(grounds.size()) && from < 0; ++i) {
        if (i != target && i != 1 && grounds[i].value("type", 0) == 1) from = i;
      }
      ASSERT_GE(from, 0) << grounds.dump();
      Do("drag ground:" + std::to_string(from) + " ground:" + std::to_string(target));
    }
    for (const Size size : {Size{1080, 1920}, Size{1080, 1440}, Size{1920, 1080}}) {
      SCOPED_TRACE(std::to_string(board.columns) + " columns at " + std::to_string(size.w) + "x" + std::to_string(size.h));
      Do("resize " + std::to_string(size.w) + " " + std::to_string(size.h));
      Do("wait 1");
      const std::vector<Box> grounds = Grounds(board.columns);
      const Box own = grounds[static_cast<size_t>(board.columns + 1)];
      const Box above = grounds[1];
      int seen = 0, seenLower = 0;
      // Two production cycles, every pop-up looked at every few frames of its rise.
      for (int step = 0; step < 80; ++step) {
        Do("frames 3");
        std::vector<Box> items;
        LikeItems(Tree("MainUI"), items);
        for (const Box& item : items) {
          const float cx = item.x + item.w / 2, cy = item.y + item.h / 2;
          const Box* home = nullptr;
          for (const Box& g : grounds) {
            if (cx >= g.x && cx <= g.x + g.w && cy >= g.y && cy <= g.y + g.h && (!home || g.y > home->y)) home = &g;
          }
          ASSERT_TRUE(home) << "a pop-up off the board " << item.Text();
          ++seen;
          EXPECT_GE(item.y, home->y - 0.5f) << "pop-up " << item.Text() << " above its ground " << home->Text();
          EXPECT_LE(item.y + item.h, home->y + home->h + 0.5f) << "pop-up " << item.Text() << " below its ground " << home->Text();
          if (home->y == own.y && home->x == own.x) {
            ++seenLower;
            // The animal above stands at its ground's middle: the pop-up stays clear of its lower half.
            EXPECT_GT(item.y, above.y + above.h * 0.75f) << "pop-up " << item.Text() << " over the animal of " << above.Text();
          }
        }
      }
      EXPECT_GT(seen, 0);
      EXPECT_GT(seenLower, 0) << "no pop-up rose over the moved animal";
    }
  }
}

}  // namespace
