#include "framework/ui/FullView.hpp"

#include "framework/ui/StandardViews.hpp"
#include "framework/ui/UIMgr.hpp"

namespace Common::GameCore::MVC {

void FullView::Show() {
  Engine::GameObject* go = m_ViewObject.Get();
  if (!go) {
    Engine::Log::Error("请使用Open()");
    return;
  }
  go->SetActive(true);
  go->transform().SetAsLastSibling();
  if (IsHome()) {
    UIMgr::Instance().ShowHome(*this);
  } else {
    UIMgr::Instance().ShowView(*this);
  }
  Common::GameCore::Banner::BannerMgr::Instance().ShowBanner(ShowBanner());
  OnShow();
}

}  // namespace Common::GameCore::MVC
