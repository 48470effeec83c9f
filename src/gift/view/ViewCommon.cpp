/*
 * Gives the gift views short calls into the managers for words, sound, toasts, statistics, clock
 * and atlas sprites. Nothing is cached here: each call asks its manager again, so the result
 * follows what that manager returns at the moment. The two scene helpers accept a null object, so
 * a lookup that found nothing can be passed straight in.
 */
#include "gift/view/ViewCommon.hpp"

#include "engine/core/Object.hpp"
#include "engine/ui/Text.hpp"
#include "framework/core/AppFace.hpp"
#include "framework/core/TimeMgr.hpp"
#include "framework/resources/ResMgr.hpp"
#include "framework/ui/StandardViews.hpp"
#include "framework/ui/UIMgr.hpp"
#include "gift/core/AppFace.hpp"
#include "gift/core/LanguageMgr.hpp"
#include "gift/core/UIAtlas.hpp"
#include "gift/view/ExchangeRules.hpp"

namespace GameGift::View {

std::string Word(int key) { return LanguageMgr::Instance().GetWord(key); }

// The looked-up word is itself the pattern, so the placeholders for args live in the language
// entry.
std::string Word(int key, const std::vector<std::string>& args) { return Rules::Format(Word(key), args); }

void ClickSound() { AppFace::Instance().PlayClickSound(); }

void ShowMessage(const std::string& text) {
  // When GetView gives no toast, the message is dropped without an error.
  if (auto* toast = Common::GameCore::UIMgr::GetView<Common::GameCore::MVC::Toast>()) toast->OpenMsg(text);
}

void Report(const std::string& operation, const std::string& entrance, const std::string& tab,
            const std::string& remark, const std::string& statisticsObject) {
  Common::AppFace::Instance().Upload(operation, entrance, tab, remark, statisticsObject);
}

int64_t NowMs() {
  return Common::GameCore::TimeUtil::ToTimeStamp(Common::GameCore::TimeMgr::Instance().NowTime());
}

Engine::SpritePtr ExchangeSprite(const std::string& name) {
  return Common::GameCore::ResMgr::Instance().LoadSpriteWithAtlas(UIAtlas::GameGift, name);
}

bool SetLabel(Engine::GameObject* go, const std::string& text) {
  if (!go) return false;
  Engine::Text* t = go->GetComponent<Engine::Text>();
  if (!t) t = go->GetComponentInChildren<Engine::Text>(true);
  if (!t) return false;
  t->SetText(text);
  return true;
}

void SetActive(Engine::GameObject* go, bool active) {
  if (go) go->SetActive(active);
}

}  // namespace GameGift::View
