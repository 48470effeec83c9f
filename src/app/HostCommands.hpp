#pragma once

namespace Pasture::App {

// The automation driver's host and start-up commands:
//   host METHOD [PAYLOAD]       a host message to the game (Response 103:1, NotifyBuyChannel 1, ...),
//                               delivered in the frame the command runs
//   ads ok|fail|CODE|manual     how the desktop host's next videos and interstitials end
//   wait-for NAME [SECONDS]     runs frames until the scene NAME is active, or the view of class NAME
//                               is open; fails after SECONDS of game time (default 30)
//   video ENTRANCE              asks for a rewarded video as a dialog's button does
//   background / foreground     the app paused / resumed (a phone's home button, the window's focus)
// Board commands sent while the start-up road is still running answer "loading: ...".
void RegisterHostCommands();

}  // namespace Pasture::App
