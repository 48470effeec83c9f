#pragma once
// Stand-in for the welcome-back dialog: records that it opened (HookLog) and shows nothing. The
// amount it will pay is TimeControl::GetWelcomeBackAward().

namespace Pasture::UI {

class WelcomeBackUI {
 public:
  static void Open();
};

}  // namespace Pasture::UI
