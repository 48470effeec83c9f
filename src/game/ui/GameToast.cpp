#include "game/ui/GameToast.hpp"

#include "framework/ui/StandardViews.hpp"
#include "framework/ui/UIMgr.hpp"
#include "game/flow/GameToPlatform.hpp"
#include "game/ui/language/LanguageMgr.hpp"

namespace Pasture::UI {

void ShowToast(int textId, const std::vector<std::string>& args, bool report) {
  // The asking side's report has every field empty; the toast view reports again with its text.
  if (report) GameToPlatform::Upload103("all_toast_show", "", "");
  const LanguageMgr& words = LanguageMgr::Instance();
  const std::string text = args.empty() ? words.GetWord(textId) : words.FormatWord(textId, args);
  if (auto* toast = Common::GameCore::UIMgr::GetView<Common::GameCore::MVC::Toast>()) toast->OpenMsg(text);
}

}  // namespace Pasture::UI
