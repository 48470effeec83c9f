/*
 * Shows a full-screen view: activates its object, puts it on its layer as home or ordinary screen,
 * switches the banner advert, then runs its hooks.
 */
#include "framework/ui/FullView.hpp"

#include "framework/ui/StandardViews.hpp"
#include "framework/ui/UIMgr.hpp"

namespace Common::GameCore::MVC {

void FullView::Show() {
  Engine::GameObject* go = ActivateForShow();
  if (!go) return;
  if (IsHome()) {
    UIMgr::Instance().ShowHome(*this);
  } else {
    UIMgr::Instance().ShowView(*this);
  }
  Common::GameCore::Banner::BannerMgr::Instance().ShowBanner(ShowBanner());
  ShowHooks();
}

}  // namespace Common::GameCore::MVC
