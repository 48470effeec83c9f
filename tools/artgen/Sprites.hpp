#pragma once
// The game's atlases, each a list of sprite recipes.

#include <vector>

#include "Atlas.hpp"

namespace Art {

// "AnimlIcon": animal_1 ... animal_50, 256 x 256.
AtlasDef AnimalAtlas();
// "Main", "Shop", "Goods", "Chips", "GameExchange": the interface kit, board tiles and icons.
std::vector<AtlasDef> UiAtlases();
// "Board": the game background.
AtlasDef BoardAtlas();
// "Guide": the tutorial's hand (hand, hand_press), its tap ring and the cover that darkens the
// screen around the tutorial's hole (transparent inside, opaque border).
AtlasDef GuideAtlas();

}  // namespace Art
