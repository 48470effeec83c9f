/*
 * Checks how the game picks its language and fills its texts, first on a three-row table written
 * for the tests, then on the table the game ships. The host face supplies the device's language,
 * LanguageMgr::GameLanguage can override it, and GetWord() reads the matching column of a row.
 * LanguageText components take their word from there when they start and again on
 * ChangeLanguage(), which also runs the language step of open views. The last two tests read the
 * shipped rows and view templates, looking for empty cells, differing placeholders and keys
 * without a row.
 */
#include <gtest/gtest.h>

#include "support/ShippedAssets.hpp"

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "engine/log/Log.hpp"
#include "engine/resources/Template.hpp"
#include "engine/ui/UI.hpp"
#include "framework/config/ConfigMgr.hpp"
#include "framework/ui/BaseView.hpp"
#include "framework/ui/UIMgr.hpp"
#include "framework/ui/widgets/WidgetFixture.hpp"
#include "game/ui/language/LanguageCfg.hpp"
#include "game/ui/language/LanguageMgr.hpp"
#include "game/ui/language/LanguageText.hpp"

using Engine::SystemLanguage;
using Pasture::LanguageMgr;
using Pasture::LanguageText;
using Pasture::Cfg::LanguageCfg;

namespace {

// Row 5 names its own column in each language; row 6 has no Thai text; row 7 is a format.
const char* kLanguageTable = R"([
  {"key": 5, "id": 5, "module": "Test", "en": "en", "jp": "jp", "de": "de", "fr": "fr", "es": "es", "pt": "pt",
   "ru": "ru", "th": "th", "tw": "tw"},
  {"key": 6, "id": 6, "module": "Test", "en": "Hello", "jp": "こんにちは", "de": "Hallo", "fr": "Bonjour", "es": "Hola",
   "pt": "Olá", "ru": "Привет", "th": "", "tw": "你好"},
  {"key": 7, "id": 7, "module": "Test", "en": "Unlocks at Lv.{0}!", "jp": "Lv.{0}で解放", "de": "Ab Lv.{0}", "fr": "Nv.{0}",
   "es": "Nv.{0}", "pt": "Nv.{0}", "ru": "ур. {0}", "th": "Lv.{0}", "tw": "Lv.{0}解鎖"}
])";

class LanguageWorld : public WidgetTest::WidgetWorld {
 protected:
  // The base world has to stand before the table is written into it, and the table has to be there
  // before the first lookup.
  void SetUp() override {
    WidgetWorld::SetUp();
    Pasture::RegisterLanguageComponents();
    WriteTable("LanguageCfg", kLanguageTable);
  }
  static LanguageMgr& Lang() { return LanguageMgr::Instance(); }
  // A text object with a LanguageText of `key` that has started.
  Engine::Text* TextWithKey(int key, const std::string& initial = "template text") {
    Engine::GameObject* go = Engine::CreateGameObject("Label" + std::to_string(key));
    Engine::Text& text = go->AddComponent<Engine::Text>();
    text.SetText(initial);
    // The key must be set before the frame below, in which the component starts and reads it. The
    // Text is added earlier because the component writes into it.
    go->AddComponent<LanguageText>().key = key;
    Frames(1);
    return &text;
  }
};

using LanguageSelection = LanguageWorld;
using LanguageTextTest = LanguageWorld;

// Counts its language steps.
class LanguageProbe : public Common::GameCore::MVC::BaseView {
 public:
  // Names the template the view is built from; the test that opens this view writes
  // UI/LanguageProbe.json to match.
  std::string Path() const override { return "UI/LanguageProbe"; }
  Common::GameCore::MVC::EViewType ViewType() const override { return Common::GameCore::MVC::EViewType::Middle; }
  void Init() override {}
  void OnShow() override {}
  void OnLanguage() override { ++languageSteps; }
  void UpdateData(int) override {}
  void OnClose() override {}
  void OnDispose() override {}
  int languageSteps = 0;
};

}  // namespace

TEST_F(LanguageSelection, EachDeviceLanguageReadsItsColumnAndCode) {
  struct Case {
    SystemLanguage device;
    const char* column;
    const char* code;
  };
  // Row 5 holds the column's own name in each cell, so the word returned tells which column was
  // read. Both Chinese settings share the tw column, and a language without a column, such as
  // Korean, falls back to English.
  const Case cases[] = {
      {SystemLanguage::English, "en", "EN"},
      {SystemLanguage::ChineseSimplified, "tw", "TW"},
      {SystemLanguage::ChineseTraditional, "tw", "TW"},
      {SystemLanguage::German, "de", "DE"},
      {SystemLanguage::French, "fr", "FR"},
      {SystemLanguage::Spanish, "es", "ES"},
      {SystemLanguage::Portuguese, "pt", "PT"},
      {SystemLanguage::Japanese, "jp", "JP"},
      {SystemLanguage::Russian, "ru", "RU"},
      {SystemLanguage::Thai, "th", "TH"},
      {SystemLanguage::Korean, "en", "EN"},
      {SystemLanguage::Italian, "en", "EN"},
      {SystemLanguage::Unknown, "en", "EN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Engine::Device::LanguageCode(c.device));
    // Changed under a running manager: each read must ask the face again, since a remembered
    // language would fail from the second case on.
    face.language = c.device;
    EXPECT_EQ(Lang().currentLanguage(), c.device) << "the device's language, through the host face";
    EXPECT_EQ(Lang().GetWord(5), c.column);
    EXPECT_EQ(Lang().GetLanguageStr(), c.code);
  }
}

TEST_F(LanguageSelection, AGameLanguageOverridesTheDevice) {
  face.language = SystemLanguage::German;
  EXPECT_EQ(Lang().GameLanguage, SystemLanguage::Unknown) << "the game starts with no language of its own";
  Lang().GameLanguage = SystemLanguage::Russian;
  EXPECT_EQ(Lang().GetWord(5), "ru");
  EXPECT_EQ(Lang().GetLanguageStr(), "RU");
  // Unknown stands for no choice by the game, so the device's German counts again.
  Lang().GameLanguage = SystemLanguage::Unknown;
  EXPECT_EQ(Lang().GetWord(5), "de");
}

TEST_F(LanguageSelection, EmptyCellsReadEnglishAndMissingRowsReadNothing) {
  face.language = SystemLanguage::Thai;
  EXPECT_EQ(Lang().GetWord(6), "Hello");
  // The capture starts after the Thai lookup, so the warning found below belongs to the missing
  // row 999. An empty cell falls back to English, while a missing row gives an empty word.
  Engine::LogCapture log;
  EXPECT_EQ(Lang().GetWord(999), "");
  EXPECT_TRUE(log.Contains("999", Engine::LogLevel::Warn)) << log.Joined();
}

TEST_F(LanguageSelection, FormatsFillTheirPlaceholders) {
  face.language = SystemLanguage::Japanese;
  EXPECT_EQ(Lang().FormatWord(7, {"12"}), "Lv.12で解放");
  Engine::LogCapture log;
  // With no argument for {0}, the raw text is returned and an error naming the row is logged, so a
  // wrong call stays visible on screen without stopping the game.
  EXPECT_EQ(Lang().FormatWord(7, {}), "Lv.{0}で解放") << "a missing argument leaves the text as it is";
  EXPECT_TRUE(log.Contains("language text 7", Engine::LogLevel::Error));
}

TEST_F(LanguageTextTest, FillsItsTextWhenItStartsAndOnEveryLanguageChange) {
  face.language = SystemLanguage::French;
  Engine::Text* a = TextWithKey(6);
  Engine::Text* b = TextWithKey(5);
  EXPECT_EQ(a->text(), "Bonjour");
  EXPECT_EQ(b->text(), "fr");
  EXPECT_EQ(a->gameObject().GetComponent<LanguageText>()->content, "Bonjour");

  Engine::Destroy(b->gameObject());
  // The frame lets the destruction take effect, so that the list has dropped the second text when
  // its size is checked.
  Frames(1);
  Lang().ChangeLanguage(SystemLanguage::Spanish);
  EXPECT_EQ(a->text(), "Hola");
  EXPECT_EQ(LanguageText::textObjList().size(), 1u) << "destroyed texts leave the list";
  // Unknown removes the game's choice; the face still says French, so row 6 goes from "Hola" back
  // to "Bonjour".
  Lang().ChangeLanguage(SystemLanguage::Unknown);
  EXPECT_EQ(a->text(), "Bonjour") << "back to the device's language";
}

TEST_F(LanguageTextTest, ALanguageChangeAlsoRunsTheLanguageStepOfOpenViews) {
  // Written before the view is fetched, as opening it needs its template. The count then goes 1 on
  // opening, 2 on the change to German, and stays 2 for the change made after closing.
  PastureTest::WriteFile(assets_.Path() / "UI" / "LanguageProbe.json", R"({"name": "LanguageProbe"})");
  auto* probe = Common::GameCore::UIMgr::GetView<LanguageProbe>();
  probe->Open();
  ASSERT_EQ(probe->languageSteps, 1) << "the first open has one";
  Lang().ChangeLanguage(SystemLanguage::German);
  EXPECT_EQ(probe->languageSteps, 2);
  probe->Close();
  Lang().ChangeLanguage(SystemLanguage::French);
  EXPECT_EQ(probe->languageSteps, 2) << "a closed view is left alone";
}

TEST_F(LanguageTextTest, AMissingKeyOrTextIsLoggedAndChangesNothing) {
  Engine::LogCapture log;
  // Key 0 counts as no key: the component logs its object's name, leaves the text alone and does
  // not join the list of texts to refresh.
  Engine::Text* zero = TextWithKey(0);
  EXPECT_EQ(zero->text(), "template text");
  EXPECT_TRUE(log.Contains("Label0 start ERROR", Engine::LogLevel::Error)) << log.Joined();
  EXPECT_TRUE(LanguageText::textObjList().empty());

  // The key is valid this time, so the error can only come from the missing Text component.
  Engine::GameObject* bare = Engine::CreateGameObject("Bare");
  bare->AddComponent<LanguageText>().key = 6;
  Frames(1);
  EXPECT_TRUE(log.Contains("Bare has ERROR", Engine::LogLevel::Error)) << log.Joined();
}

TEST_F(LanguageTextTest, TemplatesSetTheKey) {
  auto tmpl = Engine::Template::Parse("test/label", R"({"name": "Title", "rect": {"size": [400, 100]},
      "components": [{"type": "Text", "text": "?"}, {"type": "LanguageText", "key": 6}]})");
  ASSERT_TRUE(tmpl);
  // Simplified Chinese reads the tw column, so row 6 gives the expected word only if the
  // template's key reached the component before it started.
  face.language = SystemLanguage::ChineseSimplified;
  Engine::GameObject* go = Engine::Instantiate(*tmpl);
  Frames(1);
  EXPECT_EQ(go->GetComponent<Engine::Text>()->text(), "你好");
}

// ---- the table the game ships

namespace {

// Works on the real assets, so a failure here points to the table or a template and not to the
// language code.
class ShippedLanguageTable : public PastureTest::ShippedAssets {
 protected:
  static std::vector<const LanguageCfg*> Rows() {
    return Common::GameCore::ConfigMgr::Instance().GetAllConfig<LanguageCfg>();
  }
  static std::vector<std::pair<const char*, const std::string*>> Columns(const LanguageCfg& r) {
    // The pointers lead into the row itself, so the pairs are good only as long as the row is.
    return {{"en", &r.en}, {"jp", &r.jp}, {"de", &r.de}, {"fr", &r.fr}, {"es", &r.es},
            {"pt", &r.pt}, {"ru", &r.ru}, {"th", &r.th}, {"tw", &r.tw}};
  }
};

// Returns a set, so order and repetition do not matter: "{0} of {1}" and "{1}/{0}, {0}" both give
// {0} and {1}. Only digits between braces count; "{name}" is ignored.
std::set<std::string> Placeholders(const std::string& text) {
  static const std::regex kPlaceholder(R"(\{\d+\})");
  std::set<std::string> out;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), kPlaceholder); it != std::sregex_iterator(); ++it) {
    out.insert(it->str());
  }
  return out;
}

// Every LanguageText key below `node`.
void CollectKeys(const nlohmann::json& node, std::vector<int>& keys) {
  // Goes down through every value of an object or array, so nesting depth does not matter. A key
  // that is not an integer is passed over, and one used twice is added twice.
  if (node.is_object()) {
    if (node.value("type", "") == "LanguageText" && node.contains("key") && node["key"].is_number_integer()) {
      keys.push_back(node["key"].get<int>());
    }
    for (const auto& [k, v] : node.items()) CollectKeys(v, keys);
  } else if (node.is_array()) {
    for (const auto& v : node) CollectKeys(v, keys);
  }
}

}  // namespace

TEST_F(ShippedLanguageTable, EveryRowIsWrittenInEveryLanguage) {
  // The capture must exist before the rows are fetched, so that warnings raised while reading the
  // table are caught.
  Engine::LogCapture log;
  std::vector<const LanguageCfg*> rows = Rows();
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(log.Count("", Engine::LogLevel::Warn), 0) << log.Joined();
  for (const LanguageCfg* r : rows) {
    EXPECT_FALSE(r->Module().empty()) << r->Key();
    // English sets the pattern: if it holds {0}, every column must hold {0} and no other. A
    // translation without it would lose the value, and one with an extra {1} would lack an
    // argument in FormatWord().
    const std::set<std::string> expected = Placeholders(r->EN());
    for (const auto& [name, text] : Columns(*r)) {
      EXPECT_FALSE(text->empty()) << "row " << r->Key() << " column " << name;
      EXPECT_EQ(Placeholders(*text), expected) << "row " << r->Key() << " column " << name;
    }
  }
}

TEST_F(ShippedLanguageTable, HasATextForEveryKeyTheGameUses) {
  std::vector<int> used;
  // Animal names use the level itself as the key, so levels 1 to 50 need rows 1 to 50.
  for (int level = 1; level <= 50; ++level) used.push_back(level);  // the animal names
  // Keys used from code are listed by hand, so a new one must be added here to be checked; keys in
  // templates are found by the search below.
  for (int key : {10101, 10102, 10401, 10402, 10403, 10501, 10502, 10503, 11002, 11003, 11102, 11202,
                  11402, 20103, 20104, 20105, 20106, 20107, 40001, 40002, 40003, 40004, 40006, 40007, 40008}) {
    used.push_back(key);
  }
  // ... and every key a shipped view template names.
  for (const char* folder : {"UI", "Common/UI"}) {
    std::filesystem::path dir = std::filesystem::path(Engine::Assets::Root()) / folder;
    if (!std::filesystem::exists(dir)) continue;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
      if (entry.path().extension() != ".json") continue;
      std::ifstream in(entry.path());
      // The last argument turns exceptions off: a malformed file gives a discarded value, and the
      // next line then stops the test with the file's path.
      nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
      ASSERT_FALSE(doc.is_discarded()) << entry.path();
      CollectKeys(doc, used);
    }
  }
  for (int key : used) {
    EXPECT_NE(Common::GameCore::ConfigMgr::Instance().GetConfig<LanguageCfg>(key), nullptr) << "no text " << key;
  }
}
