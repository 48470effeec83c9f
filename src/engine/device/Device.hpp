#pragma once
// The device facade: data folder, unique identifier, system language, screen and safe area.
// Everything is settable so headless runs and tests describe the device they want.

#include <cstdint>
#include <optional>
#include <string>

namespace Engine {

enum class SystemLanguage {
  English, ChineseSimplified, ChineseTraditional, German, French, Spanish, Portuguese, Japanese, Russian,
  Thai, Korean, Italian, Unknown
};

struct SafeArea {
  // Insets in screen pixels from each edge.
  float left = 0, top = 0, right = 0, bottom = 0;
};

namespace Device {

// The app's writable data folder (created on first use). Default: $XDG_DATA_HOME/pasture or
// ~/.local/share/pasture.
const std::string& DataPath();
void SetDataPath(std::string path);
// Why `path` cannot be the data folder, in words for the player: an empty name, something other
// than a folder in its place, a folder that cannot be made, or one that cannot be written to
// (checked by making and removing a small file). nullopt when it can; a missing folder is made.
std::optional<std::string> DataFolderProblem(const std::string& path);

// A stable identifier of this installation, kept in "<data>/device-id" (made on first use).
// SetUniqueIdentifier overrides it for the run (tests, automation of "another device").
const std::string& UniqueIdentifier();
void SetUniqueIdentifier(std::string id);

// From --lang or LANG/LC_ALL (ja_JP.UTF-8 -> Japanese); English when unknown.
SystemLanguage Language();
void SetLanguage(SystemLanguage language);
SystemLanguage LanguageFromCode(const std::string& code);
std::string LanguageCode(SystemLanguage language);

int ScreenWidth();
int ScreenHeight();
void SetScreenSize(int width, int height);
// Counts the changes of the screen size: whoever fits itself to the screen compares it with the
// value it saw last (one integer per frame) instead of asking for the size again.
uint64_t ScreenSizeSerial();
const SafeArea& GetSafeArea();
void SetSafeArea(SafeArea area);

// Forgets every override (tests).
void Reset();

}  // namespace Device
}  // namespace Engine
