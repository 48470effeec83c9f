#pragma once
// The developer switch: developer keys, top-ups and the log viewer act only when it is on. It is on when
// the game was started with --dev or when the installation settings say `"developer": {"enabled": true}`;
// the shipped settings never do, so a player's build has it off. Lives in the engine so that the
// framework, the gift module, the game and the host can all ask the same question.

namespace Engine::Developer {

// True when developer tools may act. Cheap enough to call every frame.
bool Enabled();

// The --dev flag of this run (the application sets it at every boot; tests set and clear it).
void SetCommandLineSwitch(bool on);

}  // namespace Engine::Developer
