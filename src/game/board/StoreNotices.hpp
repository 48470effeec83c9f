#pragma once
// What the player is told about their saved game: a damaged store kept aside (and whether its last
// good copy came back), a store that can only be read, and commits that fail (a full disk) and
// succeed again.

namespace Pasture::Game::StoreNotices {

// At the start of the board: the notices of the store's opening, once each.
void ShowAtStart();
// Toasts for commits that begin to fail and that succeed again (once per process is enough; doing
// it again replaces the hook).
void InstallTroubleToasts();

}  // namespace Pasture::Game::StoreNotices
