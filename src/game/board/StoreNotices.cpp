#include "game/board/StoreNotices.hpp"

#include <filesystem>
#include <string>
#include <utility>

#include "engine/store/PlayerStore.hpp"
#include "framework/store/CommonPrefsMgr.hpp"
#include "game/board/GameDataPrefs.hpp"
#include "game/board/Utils.hpp"
#include "game/ui/GameToast.hpp"

namespace Pasture::Game::StoreNotices {
namespace {

// "Your saved game could not be read. It was kept as {0} and a new game has started.\nFolder: {1}"
constexpr int kTextSaveUnreadable = 40008;
// "... restored from its last good copy, {2}. The last {1} of play are not in it. ... kept as {3}.
// Folder: {0}"
constexpr int kTextSaveRestored = 40021;
// "Your saved game, {1}, can only be read ... Folder: {0}"
constexpr int kTextSaveReadOnly = 40022;

// The files are named in their folder, given once: a path is one long word the toast cannot break.
std::pair<std::string, std::string> FolderAndName(const std::string& path) {
  const std::filesystem::path p(path);
  return {p.parent_path().string(), p.filename().string()};
}
// "Your progress cannot be saved right now ..."
constexpr int kTextSaveFailing = 40023;
// "Your progress is being saved again."
constexpr int kTextSaveAgain = 40024;

}  // namespace

void ShowAtStart() {
  Manage::GameDataPrefs& prefs = Manage::GameDataPrefs::Instance();
  const Engine::PlayerStore::OpenReport report = Engine::PlayerStore::Report();
  // Read before anything is taken: in a read-only run the notices could not be cleared anyway.
  const std::optional<Manage::GameDataPrefs::StoreRestore> restored = prefs.TakeStore_Restored();
  const std::string kept = prefs.TakeStore_MovedAside();
  if (report.readOnly) {
    const auto [folder, name] = FolderAndName(Engine::PlayerStore::Path());
    UI::ShowToast(kTextSaveReadOnly, {folder, name});
  } else if (restored && !kept.empty()) {
    const auto [folder, copy] = FolderAndName(restored->copy);
    UI::ShowToast(kTextSaveRestored, {folder, Utils::GetTimeText(static_cast<double>(restored->lacksSeconds)), copy,
                                      FolderAndName(kept).second});
  } else if (!kept.empty()) {
    const auto [folder, name] = FolderAndName(kept);
    UI::ShowToast(kTextSaveUnreadable, {name, folder});
  }
}

void InstallTroubleToasts() {
  using Common::GameCore::CommonPrefsMgr;
  CommonPrefsMgr::SetTroubleHook([](CommonPrefsMgr::Trouble trouble) {
    // A read-only store was announced at the start; its refusals are no news.
    if (Engine::PlayerStore::Report().readOnly) return;
    UI::ShowToast(trouble == CommonPrefsMgr::Trouble::CommitsFailing ? kTextSaveFailing : kTextSaveAgain);
  });
}

}  // namespace Pasture::Game::StoreNotices
