#pragma once
// A tiny atlas drawn at start-up, so the demo needs no built art.

#include "engine/render/Atlas.hpp"

namespace UiDemo {

// Registers the atlas "UI/Atlas/Demo" (panel, field, btn_green, btn_blue, btn_orange, bar_bg,
// bar_fill, coin, heart, row, white) and returns it.
Engine::AtlasPtr MakeDemoAtlas();

}  // namespace UiDemo
