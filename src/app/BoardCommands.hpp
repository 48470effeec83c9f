#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Pasture::App {

// What `state` answers, as values: for in-process players (the balance bots) that read it every step.
struct BoardState {
  std::string likes;  // decimal
  int64_t coins = 0;
  float diamonds = 0;
  int passLevel = 1;
  int groundCount = 0;
  struct Ground {
    int type = 0;
    int level = 0;
  };
  std::vector<Ground> grounds;
  std::vector<std::string> views;
  int guideStep = 0;
  std::string likeSpeed;
  int likeFactor = 1;
};
BoardState ReadBoardState();

// The automation driver's board commands:
//   state                  likes, coins, diamonds, player level, grounds, open views, tutorial step,
//                          like speed
//   drag ground:I ground:J press on the animal of ground I, move over several frames to ground J,
//                          release (the pointer path a player's finger takes)
//   tap ground:I           (the driver's tap) presses and releases on the unit of ground I
void RegisterBoardCommands();

}  // namespace Pasture::App
