#pragma once

namespace Pasture::App {

// The automation driver's gift-module commands:
//   gift-screen goods|skins  opens the exchange screen the way the main screen's entries do
//   gift-row KEY             the row of goods or skin KEY on the open exchange screen: display,
//                            progress text, target, queue number, fragments, cool-down, videos
//   gift-chips               the fragment reward a board chip hands out (the chips dialog's call)
//   gift-choice              the three chosen games and whether the first choice ended
void RegisterGiftCommands();

}  // namespace Pasture::App
