// The balance bots find a dialog's buttons as values instead of walking a `dump` answer: both must name
// the same controls in the same order, or a bot would press another button than before.

#include <string>
#include <vector>

#include "app/UiDriver.hpp"
#include "app/views/GameFixture.hpp"

namespace {

using nlohmann::json;
using Pasture::App::UiDriver::NamedControl;

// The "...Bt" controls of a `dump` tree that are active with all their parents, in its order.
void FromDump(const json& node, const std::string& path, std::vector<NamedControl>& out) {
  if (!node.value("active", false)) return;
  for (const json& child : node.value("children", json::array())) {
    const std::string name = child.value("name", "");
    const std::string childPath = path.empty() ? name : path + "/" + name;
    if (child.value("active", false) && name.size() >= 2 && name.ends_with("Bt")) out.push_back({childPath, name});
    FromDump(child, childPath, out);
  }
}

class TypedReads : public AppTest::GameFixture {
 protected:
  void SetUp() override { Start(); }
};

TEST_F(TypedReads, ButtonsOfAViewAreThoseItsDumpLists) {
  size_t seen = 0;
  for (const char* view : {"MainUI", "SettingUI", "ShopUI", "AutoMergeUI", "DoubelLikesUI", "OnlineBounsUI", "WelcomeBackUI",
                           "MoreSeatUI"}) {
    SCOPED_TRACE(view);
    if (std::string(view) != "MainUI") Do(std::string("open ") + view);
    Do("wait 1");
    std::vector<NamedControl> expected;
    FromDump(Do(std::string("dump ") + view).value("tree", json::object()), "", expected);
    std::string error;
    auto buttons = Pasture::App::UiDriver::ButtonsOf(view, error);
    ASSERT_TRUE(buttons) << error;
    ASSERT_EQ(buttons->size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ((*buttons)[i].path, expected[i].path);
      EXPECT_EQ((*buttons)[i].name, expected[i].name);
    }
    seen += expected.size();
    if (std::string(view) != "MainUI") Do("key Escape");
  }
  EXPECT_GT(seen, 10u) << "the views hold buttons to compare";
  std::string error;
  EXPECT_FALSE(Pasture::App::UiDriver::ButtonsOf("NoSuchView", error));
  EXPECT_NE(error.find("unknown view class"), std::string::npos) << error;
}

}  // namespace
