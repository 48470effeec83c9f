#pragma once
// A full-screen view on the Main canvas, whose record layer keeps the history of screens: closing the
// top screen re-opens the previous one. A home screen clears the history. Showing a full view also
// switches the banner advert to what the view asks for (ShowBanner).

#include "framework/ui/BaseView.hpp"

namespace Common::GameCore::MVC {

class FullView : public BaseView {
 public:
  EViewType ViewType() const override { return EViewType::Main; }
  void Show() override;
  void OnBack() override {}
  virtual bool IsHome() const { return false; }
};

}  // namespace Common::GameCore::MVC
