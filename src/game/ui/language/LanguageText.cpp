/*
 * Components with a valid key enlist in a shared list when they start and take their word from
 * LanguageMgr. ResetAll walks that list after a language change. Entries are handles that read as
 * null once their component is gone; they are dropped in ResetAll and skipped in textObjList.
 */
#include "game/ui/language/LanguageText.hpp"

#include <stdexcept>

#include "engine/log/Log.hpp"
#include "engine/resources/Template.hpp"
#include "engine/ui/Text.hpp"
#include "game/ui/language/LanguageMgr.hpp"

namespace Pasture {

std::vector<Engine::Handle<LanguageText>>& LanguageText::List() {
  static std::vector<Engine::Handle<LanguageText>> list;
  return list;
}

void LanguageText::Start() {
  if (key <= 0) {
    Engine::Log::Error("{} start ERROR (no text key)", gameObject().name());
    return;
  }
  List().emplace_back(this);
  ResetText();
}

void LanguageText::ResetText() {
  content = LanguageMgr::Instance().GetWord(key);
  if (Engine::Text* text = gameObject().GetComponent<Engine::Text>()) {
    text->SetText(content);
  } else {
    Engine::Log::Error("{} has ERROR (no Text for text key {})", gameObject().name(), key);
  }
}

void LanguageText::ResetAll() {
  auto& list = List();
  // Counting down keeps erase from shifting entries not yet checked; a list of three is visited as
  // 2, 1, 0.
  for (size_t i = list.size(); i-- > 0;) {
    if (!list[i]) list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
  }
  // A copy: a text change may start or destroy other components.
  std::vector<Engine::Handle<LanguageText>> snapshot = list;
  for (size_t i = snapshot.size(); i-- > 0;) {
    // Checked again because an earlier reset in this loop may have destroyed the component.
    if (LanguageText* t = snapshot[i].Get()) t->ResetText();
  }
}

std::vector<LanguageText*> LanguageText::textObjList() {
  std::vector<LanguageText*> out;
  for (const auto& h : List()) {
    if (LanguageText* t = h.Get()) out.push_back(t);
  }
  return out;
}

void RegisterLanguageComponents() {
  Engine::ComponentRegistry::Register<LanguageText>("LanguageText", [](LanguageText& t, const nlohmann::json& j) {
    auto it = j.find("key");
    // Without a "key" the field stays 0, which Start logs as an error.
    if (it == j.end()) return;
    if (!it->is_number_integer()) throw std::runtime_error("\"key\" must be an integer text key");
    t.key = it->get<int>();
  });
}

}  // namespace Pasture
