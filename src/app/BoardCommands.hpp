#pragma once

namespace Pasture::App {

// The automation driver's board commands:
//   state                  likes, coins, diamonds, player level, grounds, open views, tutorial step,
//                          like speed
//   drag ground:I ground:J press on the animal of ground I, move over several frames to ground J,
//                          release (the pointer path a player's finger takes)
//   tap ground:I           (the driver's tap) presses and releases on the unit of ground I
void RegisterBoardCommands();

}  // namespace Pasture::App
