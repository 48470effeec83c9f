/*
 * Registers the mask component first, then the two view classes that the tutorial's code asks
 * UIMgr for.
 */
#include "game/tutorial/Tutorial.hpp"

#include "framework/ui/ViewClass.hpp"
#include "game/tutorial/GuideMask.hpp"
#include "game/tutorial/GuideUI.hpp"
#include "game/tutorial/HandGuideUI.hpp"

namespace Pasture::UI {

void RegisterTutorial() {
  GuideMask::Register();
  Common::GameCore::MVC::ViewClasses::Register<GuideUI>();
  Common::GameCore::MVC::ViewClasses::Register<HandGuideUI>();
}

}  // namespace Pasture::UI
