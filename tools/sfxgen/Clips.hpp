#pragma once
// The game's clips, by the names the audio table uses ("Audio/" + name + ".wav").

#include <functional>
#include <string>
#include <vector>

#include "Synth.hpp"

namespace Sfx {

struct ClipRecipe {
  std::string name;
  std::string what;  // one line for --list
  std::function<Buffer()> make;
};

const std::vector<ClipRecipe>& Recipes();
const ClipRecipe* FindRecipe(const std::string& name);

// The background loop's length in frames (a whole number of bars, so it repeats on the beat).
size_t BgmLoopFrames();

}  // namespace Sfx
