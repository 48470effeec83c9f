#include "game/board/StoreNotices.hpp"

#include <string>

#include "engine/store/PlayerStore.hpp"
#include "framework/store/CommonPrefsMgr.hpp"
#include "game/board/GameDataPrefs.hpp"
#include "game/board/Utils.hpp"
#include "game/ui/GameToast.hpp"

namespace Pasture::Game::StoreNotices {
namespace {

// "Your saved game could not be read. It was kept as {0} and a new game has started."
constexpr int kTextSaveUnreadable = 40008;
// "... restored from its last good copy ({0}); the last {1} of play are not in it. ... kept as {2}."
constexpr int kTextSaveRestored = 40021;
// "Your saved game ({0}) can only be read ..."
constexpr int kTextSaveReadOnly = 40022;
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
    UI::ShowToast(kTextSaveReadOnly, {Engine::PlayerStore::Path()});
  } else if (restored && !kept.empty()) {
    UI::ShowToast(kTextSaveRestored, {restored->copy, Utils::GetTimeText(static_cast<double>(restored->lacksSeconds)), kept});
  } else if (!kept.empty()) {
    UI::ShowToast(kTextSaveUnreadable, {kept});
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
