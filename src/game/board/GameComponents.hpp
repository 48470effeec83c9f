#pragma once

namespace Pasture {

// Makes the board's components known to the template loader (with the engine's and the UI
// toolkit's, which the board templates use as well), adds the board's sorting layers and lets
// templates name sprites of the shipped atlases. Idempotent; called on every boot.
void RegisterGameComponents();

}  // namespace Pasture
