// The animals' models, their atlas and their animators damaged on the device: the grounds whose
// animals cannot be built stay empty on screen, keep what the store says, take nothing new in (free
// production, purchases), and the animals come back once the files are whole again. (A damaged
// board template is BrokenAssetsTest's.)

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "BoardFixture.hpp"
#include "engine/log/Log.hpp"
#include "engine/resources/Assets.hpp"
#include "engine/render/Atlas.hpp"
#include "engine/resources/Template.hpp"

namespace BoardTest {
namespace {

namespace fs = std::filesystem;
using Engine::LogCapture;
using Engine::LogLevel;

constexpr int kObj = 1;

// The shipped assets seen through links, but for one file replaced by the test: the damage of a
// half-finished install or a bad disk, without touching the build's own files.
class AssetsOverlay {
 public:
  explicit AssetsOverlay(const fs::path& file) : shipped_(Engine::Assets::Root()), file_(file) {
    // Every folder on the way to the file is made, the rest of the tree linked.
    fs::path folder;
    for (const fs::path& part : file.parent_path()) {
      const fs::path shippedFolder = fs::path(shipped_) / folder;
      for (const auto& entry : fs::directory_iterator(shippedFolder)) {
        if (entry.path().filename() == part) continue;
        fs::create_symlink(entry.path(), dir_.Path() / folder / entry.path().filename());
      }
      folder /= part;
      fs::create_directory(dir_.Path() / folder);
    }
    for (const auto& entry : fs::directory_iterator(fs::path(shipped_) / folder)) {
      if (entry.path().filename() != file.filename()) fs::create_symlink(entry.path(), dir_.Path() / folder / entry.path().filename());
    }
    Use();
  }
  ~AssetsOverlay() { Restore(); }

  std::string Shipped() const { return Engine::Assets::ReadFile((fs::path(shipped_) / file_).string()).value_or(""); }
  void Write(const std::string& text) {
    PastureTest::WriteFile(dir_.Path() / file_, text);
    Engine::Resources::ClearCache();
    Engine::Resources::ClearRenderCache();
  }
  void Restore() {
    Engine::Assets::SetRoot(shipped_);
    Engine::Resources::ClearCache();
    Engine::Resources::ClearRenderCache();
  }
  void Use() {
    Engine::Assets::SetRoot(dir_.Path().string());
    Engine::Resources::ClearCache();
    Engine::Resources::ClearRenderCache();
  }

 private:
  std::string shipped_;
  fs::path file_;
  PastureTest::TempDir dir_;
};

std::string Edited(const std::string& text, const std::function<void(nlohmann::json&)>& edit) {
  nlohmann::json j = nlohmann::json::parse(text);
  edit(j);
  return j.dump();
}

struct Damage {
  const char* name;
  const char* file;
  std::function<std::string(const std::string& shipped)> text;
  // Levels whose animals can no longer be built.
  bool allLevels;
};

const Damage kDamages[] = {
    {"model in the wrong shape", "Animl/animal_5.json",
     [](const std::string&) { return std::string(R"({"name": "animal_5", "components": {"type": "RestingAnimator"}})"); },
     false},
    {"model cut short", "Animl/animal_5.json", [](const std::string& s) { return s.substr(0, s.size() / 2); }, false},
    {"animator with a transition to no state", "Animl/animal_5.json",
     [](const std::string& s) {
       return Edited(s, [](nlohmann::json& j) { j["components"][0]["transitions"][0]["to"] = "no-such-state"; });
     },
     false},
    {"animator of an unknown kind", "Animl/animal_5.json",
     [](const std::string& s) { return Edited(s, [](nlohmann::json& j) { j["components"][0]["type"] = "NoSuchAnimator"; }); },
     false},
    {"animator with clips of the wrong type", "Animl/animal_5.json",
     [](const std::string& s) { return Edited(s, [](nlohmann::json& j) { j["components"][0]["clips"] = 7; }); }, false},
    {"atlas without the animal's sprite", "UI/Atlas/AnimlIcon.json",
     [](const std::string& s) { return Edited(s, [](nlohmann::json& j) { j["sprites"].erase("animal_5"); }); }, false},
    {"atlas table that is no JSON", "UI/Atlas/AnimlIcon.json", [](const std::string&) { return std::string("{\"sprites\": ["); },
     true},
    {"atlas picture that is no PNG", "UI/Atlas/AnimlIcon.png", [](const std::string&) { return std::string(4096, 'P'); }, true},
};

class BrokenModels : public BoardFixture {};

TEST_F(BrokenModels, AnimalsWhoseModelCannotBeBuiltKeepTheirGroundsAndComeBackWhenTheFilesAreWhole) {
  for (const Damage& damage : kDamages) {
    SCOPED_TRACE(damage.name);
    AssetsOverlay assets(damage.file);
    assets.Write(damage.text(assets.Shipped()));
    LogCapture log;
    Launch([] { StoreAnimals({5, 5, 3, 0}); });
    EXPECT_TRUE(log.Contains("ground 0 cannot be built", LogLevel::Error)) << log.Joined();
    EXPECT_TRUE(log.Contains("ground 1 cannot be built", LogLevel::Error));
    EXPECT_EQ(LiveBoard()[0], std::make_pair(0, 0));
    EXPECT_EQ(LiveBoard()[1], std::make_pair(0, 0));
    EXPECT_EQ(LiveBoard()[2], damage.allLevels ? std::make_pair(0, 0) : std::make_pair(kObj, 3));

    // Free production and purchases for a while: the kept grounds take nothing in.
    for (int i = 0; i < 4; ++i) Board()->AddUnitObj(1, nullptr, false);
    EXPECT_FALSE(Board()->AddGiftObj(1, Board()->GetGround(0)));
    Run(60);
    EXPECT_EQ(LiveBoard()[0], std::make_pair(0, 0));
    EXPECT_EQ(LiveBoard()[1], std::make_pair(0, 0));
    EXPECT_EQ(StoredBoard()[0], std::make_pair(kObj, 5));
    EXPECT_EQ(StoredBoard()[1], std::make_pair(kObj, 5));
    EXPECT_EQ(StoredBoard()[2], std::make_pair(kObj, 3));
    if (!damage.allLevels) EXPECT_EQ(LiveBoard()[3], std::make_pair(kObj, 1)) << "free production stopped altogether";

    assets.Restore();
    Restart();
    EXPECT_EQ(LiveBoard()[0], std::make_pair(kObj, 5));
    EXPECT_EQ(LiveBoard()[1], std::make_pair(kObj, 5));
    EXPECT_EQ(LiveBoard()[2], std::make_pair(kObj, 3));
    NextCase();
  }
}

}  // namespace
}  // namespace BoardTest
