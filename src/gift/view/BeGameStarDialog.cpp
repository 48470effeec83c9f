#include "gift/view/BeGameStarDialog.hpp"

#include "engine/core/Object.hpp"
#include "engine/core/Random.hpp"
#include "engine/input/Input.hpp"
#include "engine/log/Log.hpp"
#include "engine/settings/Developer.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "framework/config/ConfigMgr.hpp"
#include "framework/ui/StandardViews.hpp"
#include "framework/ui/UIMgr.hpp"
#include "framework/ui/widgets/ShapeWidgets.hpp"
#include "framework/ui/widgets/UIButton.hpp"
#include "gift/config/GiftTables.hpp"
#include "gift/remote/RemoteDataControl.hpp"
#include "gift/store/GameGiftPrefs.hpp"
#include "gift/view/GameExchangeFullView.hpp"
#include "gift/view/ViewCommon.hpp"

namespace GameGift::View {
namespace {

using Common::GameCore::ConfigMgr;
using Common::GameCore::UIButton;
using Common::GameCore::UIMgr;
using Common::GameCore::MVC::BaseView;
using RemoteData::RemoteDataControl;

GameGiftPrefs& Prefs() { return GameGiftPrefs::Instance(); }

// A key without a config row gives an empty name, so labels stay blank instead of failing.
std::string GameName(int key) {
  const auto* g = ConfigMgr::Instance().GetConfig<Config::GameListCfg>(key);
  return g ? g->name : "";
}

// The slot that shows the first pick's place among the others.
constexpr size_t kFirstPickSlot = 4;

}  // namespace

// ---- BeGameStarItem

void BeGameStarItem::Bind(Engine::GameObject* entry, int gameKey) {
  entry_ = Engine::Handle<Engine::GameObject>(entry);
  key = gameKey;
  if (!entry) return;
  if (auto* icon = BaseView::Find<Engine::Image>(entry, "icon", true)) {
    Common::SetRoundedSprite(icon, RemoteDataControl::Instance().GetGameIcon(gameKey));
  }
  SetLabel(BaseView::Find(entry, "Text", true), GameName(gameKey));
}

// The click handler captures this item, so the item must keep its address while its button can be
// clicked. The dialog therefore holds items by unique_ptr in its map.
void BeGameStarItem::Init(Engine::GameObject* entry, BeGameStarDialog* dialog, int gameKey) {
  dialog_ = dialog;
  Bind(entry, gameKey);
  CloseChoose();
  if (auto* b = entry ? entry->GetComponent<UIButton>() : nullptr) {
    b->SetOnClick([this](Engine::GameObject*) {
      ClickSound();
      if (dialog_) dialog_->ItemClick(key);
    });
  }
}

// The handler is replaced by null because the same object may have been clickable before; the
// first pick cannot be unselected through this entry.
void BeGameStarItem::InitShow(Engine::GameObject* entry, int gameKey) {
  dialog_ = nullptr;
  Bind(entry, gameKey);
  if (auto* b = entry ? entry->GetComponent<UIButton>() : nullptr) b->SetOnClick(nullptr);
  ShowChoose();
}

void BeGameStarItem::ShowChoose() {
  // The flag changes even when the object is gone, so IsChoose follows the selection and not the
  // picture.
  isChoose = true;
  if (Engine::GameObject* e = entry_.Get()) {
    SetActive(BaseView::Find(e, "chooseObj", true), true);
    SetActive(BaseView::Find(e, "ChooseImg/chooseObj1", true), true);
  }
}

void BeGameStarItem::CloseChoose() {
  isChoose = false;
  if (Engine::GameObject* e = entry_.Get()) {
    SetActive(BaseView::Find(e, "chooseObj", true), false);
    SetActive(BaseView::Find(e, "ChooseImg/chooseObj1", true), false);
  }
}

// ---- BeGameStarDialog

int BeGameStarDialog::BeGameStarChoose(int count, int key, bool isSave) {
  if (isSave) {
    Engine::Log::Info("BeGameStarChoose: slot {} = game {}", count, key);
    Prefs().SetBeGameStarChoose(count, key);
  }
  // Reads back after the optional write, so the caller gets the stored value in both modes. Being
  // static, it also serves WarningDialog without a choice dialog at hand.
  return Prefs().GetBeGameStarChoose(count);
}

bool BeGameStarDialog::BeGameStarEnd(bool isSave, bool value) {
  if (isSave) Prefs().SetBeGameStarEnd(value);
  return Prefs().BeGameStarEnd();
}

int BeGameStarDialog::BeGameStarChooseCount() { return Prefs().BeGameStarChooseCount(); }

void BeGameStarDialog::Init() {
  if (auto* b = Find<UIButton>("Panel/Bg/SubmitBt")) {
    submitBt = Engine::Handle<UIButton>(b);
    b->SetOnClick([this](Engine::GameObject*) {
      ClickSound();
      SubmitClick();
    });
  }
  submitText = Engine::Handle<Engine::Text>(Find<Engine::Text>("Panel/Bg/SubmitBt/Text"));
  contentText = Engine::Handle<Engine::Text>(Find<Engine::Text>("Panel/Bg/ContentText"));
  if (auto* b = Find<UIButton>("Panel/NoBt")) {
    b->SetOnClick([this](Engine::GameObject*) {
      ClickSound();
      NoThanksBtClick();
    });
  }
  if (auto* b = Find<UIButton>("Panel/Bg/btn_close")) {
    btn_close = Engine::Handle<Engine::GameObject>(&b->gameObject());
    b->SetOnClick([this](Engine::GameObject*) {
      ClickSound();
      Close();
    });
  }
  itemsTr = Engine::Handle<Engine::GameObject>(Find("Panel/Bg/Items"));
}

void BeGameStarDialog::OnLanguage() {
  SetLabel(Find("Panel/Bg/Text (1)"), Word(20601));
  SetPrompt(20602);
  if (Engine::Text* t = submitText.Get()) t->SetText(Word(30004));
  SetLabel(Find("Panel/NoBt/Text"), Word(30008));
}

// The close control shows only when a game is being replaced; a first choice has changeKey 0 and
// hides it. Open must therefore set changeKey before it shows the dialog.
void BeGameStarDialog::OnShow() { SetActive(btn_close.Get(), changeKey != 0); }

void BeGameStarDialog::SetPrompt(int wordKey) {
  if (Engine::Text* t = contentText.Get()) t->SetText(Word(wordKey));
}

void BeGameStarDialog::SetSubmitEnabled(bool on) {
  UIButton* b = submitBt.Get();
  if (!b) return;
  if (on) {
    b->SetEnabled();
  } else {
    b->SetDisabled("", false, true);
  }
}

bool BeGameStarDialog::SubmitEnabled() const { return submitBt.Get() && submitBt.Get()->GetEnabled(); }

// Keeps two records in step: selection_ knows which keys can be chosen or drawn, beGameStarDic
// holds the entry that shows each key. Adding to just one of them would leave a game that is drawn
// but not shown, or the reverse.
void BeGameStarDialog::Register(Engine::GameObject* slot, int key) {
  auto item = std::make_unique<BeGameStarItem>();
  item->Init(slot, this, key);
  selection_.Register(key);
  beGameStarDic[key] = std::move(item);
}

void BeGameStarDialog::Open(bool change, int changeGame, std::function<void()> cb) {
  // Mode and game go in before Dialog::Open because OnShow reads changeKey.
  isChange = change;
  changeKey = changeGame;
  callback = std::move(cb);
  finishing_ = false;
  Dialog::Open();
  if (!root()) return;
  // All choice state is rebuilt, since the same dialog object can be opened again after an earlier
  // choice.
  getDataKeys.clear();
  for (int k = 1; k <= kGames; ++k) getDataKeys.push_back(k);
  beGameStarDic.clear();
  selection_.Reset();
  lastKey = 0;
  oneKey = 0;
  autoDict.clear();
  items.clear();
  if (Engine::GameObject* tr = itemsTr.Get()) {
    // Slots are taken in child order, so the layout positions used below depend on the order of
    // the children under Items.
    for (Engine::GameObject* c : tr->Children()) items.emplace_back(c);
  }
  Engine::GameObject* choose1 = Find("Panel/Bg/BeGameStarItem_Choose1");
  SetActive(choose1, false);
  if (!isChange) {
    // The step count lives in GameGiftPrefs and outlasts this dialog, so it is reset here. 0 means
    // no first game yet, 1 means the first game is held in oneKey, and 3 means finished.
    Prefs().SetBeGameStarChooseCount(0);
    for (size_t i = 0; i < items.size() && i < getDataKeys.size(); ++i) {
      SetActive(items[i].Get(), true);
      Register(items[i].Get(), getDataKeys[i]);
    }
    const int first = Prefs().GetBeGameStarChoose(0);
    // A game already stored in slot 0 skips the first step. A stored 0 is no registered game, as
    // keys run from 1 to kGames, so the player starts at step 0. The test must come before
    // PlayChoose1Anim, which resets the selection.
    if (selection_.IsRegistered(first)) {
      PlayChoose1Anim(first);
      oneKey = first;
      Prefs().SetBeGameStarChooseCount(1);
      SetSubmitEnabled(true);
    } else {
      SetSubmitEnabled(false);
      SetPrompt(20602);
    }
    return;
  }
  // Games on offer for a change are those in none of the three slots. With 2, 5 and 9 stored, the
  // list is 1, 3, 4, 6, 7, 8, which fills the six slots used here.
  std::vector<int> list;
  for (int k : getDataKeys) {
    bool chosen = false;
    for (int s = 0; s < 3; ++s) chosen = chosen || Prefs().GetBeGameStarChoose(s) == k;
    if (!chosen) list.push_back(k);
  }
  for (size_t i = 0; i < items.size(); ++i) {
    Engine::GameObject* slot = items[i].Get();
    if (i > 5 || i >= list.size()) {
      SetActive(slot, false);
      continue;
    }
    SetActive(slot, true);
    if (auto* rt = slot ? dynamic_cast<Engine::RectTransform*>(&slot->transform()) : nullptr) {
      // Slots 0 to 2 form the upper row at 185 and slots 3 to 5 the lower row at -185; x stays as
      // laid out.
      rt->SetAnchoredPosition({rt->anchoredPosition().x, i <= 2 ? kChangeRowY : -kChangeRowY});
    }
    Register(slot, list[i]);
  }
  SetActive(Find("Panel/ChooseImgBg"), false);
  if (auto* bg = dynamic_cast<Engine::RectTransform*>(Find("Panel/Bg") ? &Find("Panel/Bg")->transform() : nullptr)) {
    bg->SetAnchoredPosition({6, -8});
    // Two rows instead of three: the frame closes in around them.
    bg->SetSizeDelta({bg->sizeDelta().x, kChangeFrameHeight});
  }
  SetActive(Find("Panel/NoBt"), false);
  // Submit is enabled before anything is selected: submitting an empty selection in a change just
  // closes the dialog.
  SetSubmitEnabled(true);
  SetPrompt(20602);
}

// Moves the picked game to its own display entry and deals the others out again. With key 3 and
// nine slots, games 1, 2, 4, 5 go to slots 0 to 3, slot 4 is skipped, and 6, 7, 8, 9 go to slots 5
// to 8.
void BeGameStarDialog::PlayChoose1Anim(int key) {
  Engine::GameObject* choose1 = Find("Panel/Bg/BeGameStarItem_Choose1");
  SetActive(choose1, true);
  showItem1 = std::make_unique<BeGameStarItem>();
  showItem1->InitShow(choose1, key);
  // Entries and selection are emptied before registering again, so the first game is no longer
  // among the keys and can be neither picked nor drawn a second time.
  beGameStarDic.clear();
  selection_.Reset();
  lastKey = 0;
  size_t slot = 0;
  for (int k : getDataKeys) {
    if (k == key) continue;
    if (slot == kFirstPickSlot) ++slot;
    if (slot >= items.size()) break;
    SetActive(items[slot].Get(), true);
    Register(items[slot].Get(), k);
    ++slot;
  }
  if (kFirstPickSlot < items.size()) SetActive(items[kFirstPickSlot].Get(), false);
  SetPrompt(20603);
}

void BeGameStarDialog::RefreshMarks() {
  // Every entry is repainted, not just the clicked one, so an entry that the selection has dropped
  // loses its marks too.
  for (auto& [k, item] : beGameStarDic) {
    if (selection_.IsChosen(k)) {
      item->ShowChoose();
    } else {
      item->CloseChoose();
    }
  }
  lastKey = selection_.LastKey();
}

void BeGameStarDialog::ItemClick(int key) {
  const int step = Prefs().BeGameStarChooseCount();
  if (!selection_.Click(key, isChange, step)) return;
  RefreshMarks();
  // Only the first step ties submit to the selection. Later it stays enabled, because Click2 can
  // finish with fewer than two picks and have the rest drawn.
  if (!isChange && step == 0) SetSubmitEnabled(!selection_.Chosen().empty());
}

void BeGameStarDialog::SubmitClick() {
  if (finishing_) return;
  // A copy is needed: PlayChoose1Anim resets selection_, and the picked key is still read
  // afterwards for oneKey.
  const std::vector<int> chosen = selection_.Chosen();
  if (isChange) {
    if (!chosen.empty() && chosen.front() != 0) {
      if (auto* w = UIMgr::GetView<WarningDialog>()) w->OpenData(changeKey, chosen.front());
    }
    Close();
    return;
  }
  if (Prefs().BeGameStarChooseCount() == 0) {
    if (chosen.empty()) return;
    PlayChoose1Anim(chosen.front());
    oneKey = chosen.front();
    Prefs().SetBeGameStarChooseCount(Prefs().BeGameStarChooseCount() + 1);
    return;
  }
  Click2();
}

// In a change this is a plain close. In the second step it finishes like submit, and games already
// marked are kept as picks.
void BeGameStarDialog::NoThanksBtClick() {
  if (isChange) {
    Close();
    return;
  }
  // Before a first game is picked there is nothing to finish: a choice without it would store game 0.
  if (Prefs().BeGameStarChooseCount() == 0 || oneKey == 0) return;
  Click2();
}

void BeGameStarDialog::Click2() {
  if (finishing_) return;
  // Blocks a second click from storing and reporting the choice again. It is cleared when the
  // choice cannot be completed, and otherwise by the next Open.
  finishing_ = true;
  std::function<int(int)> draw = draw_ ? draw_ : [](int n) { return Engine::Random::Range(0, n); };
  const Rules::FinishedChoice done = Rules::FinishChoice(selection_.Chosen(), selection_.Keys(), draw);
  if (done.picks.size() < 2) {
    Engine::Log::Error("BeGameStarDialog: fewer than three games to choose from");
    finishing_ = false;
    return;
  }
  for (size_t i = 0; i < done.picks.size(); ++i) autoDict[done.picks[i]] = done.automatic[i];
  BeGameStarChoose(0, oneKey, true);
  BeGameStarChoose(1, done.picks[0], true);
  BeGameStarChoose(2, done.picks[1], true);
  Prefs().SetBeGameStarChooseCount(3);
  // The end flag is written after the three slots, so it is not set while a slot still lacks its
  // game.
  BeGameStarEnd(true, true);
  // The prefix tells how a game was chosen: a drawn game 7 is reported as "20007", a game 4 picked
  // by the player as "10004".
  auto tag = [&](size_t i) { return std::string(done.automatic[i] ? "2000" : "1000") + std::to_string(done.picks[i]); };
  Report("choose_game_type", std::to_string(oneKey), tag(0), tag(1), std::to_string(oneKey));
  Close();
  // The callback is copied because it runs after the asset reload, when this closed dialog may no
  // longer exist. The continuation touches nothing of the dialog.
  std::function<void()> cb = callback;
  RemoteDataControl::Instance().RefreshLoadGameAssets().Then([cb] {
    if (cb) cb();
  });
}

void BeGameStarDialog::FrameUpdate() {
  if (Engine::Developer::Enabled() && Engine::Input::GetKeyDown("d")) PlayChoose1Anim(Prefs().GetBeGameStarChoose(0));
}

// ---- WarningDialog

void WarningDialog::Init() {
  if (auto* b = Find<UIButton>("Panel/Bg/CONFIRMBt")) {
    b->SetOnClick([this](Engine::GameObject*) {
      ClickSound();
      ChangeClick();
    });
  }
  if (auto* b = Find<UIButton>("Panel/Bg/CloseBt")) {
    b->SetOnClick([this](Engine::GameObject*) {
      ClickSound();
      Close();
    });
  }
}

void WarningDialog::OnLanguage() {
  SetLabel(Find("Panel/Bg/Text (1)"), Word(20604));
  SetLabel(Find("Panel/Bg/CONFIRMBt/Text"), Word(30007));
}

void WarningDialog::OpenData(int oldGame, int newGame) {
  Open();
  oldKey = oldGame;
  newKey = newGame;
  std::string text = Word(20605, {"<color=#22AEFF>" + GameName(oldGame) + "</color>"});
  // Keep the phrase on one line where the layout can: no-break spaces.
  std::string nbsp;
  // Going byte by byte suits UTF-8: bytes of multi-byte characters are 0x80 or above, so none is
  // mistaken for a space. The colour tag has no spaces and stays intact.
  for (char c : text) {
    if (c == ' ') {
      nbsp += "\xC2\xA0";
    } else {
      nbsp += c;
    }
  }
  SetLabel(Find("Panel/Bg/ContentText"), nbsp);
}

void WarningDialog::ChangeClick() {
  // One confirmation per showing: OnShow arms the flag and the first click clears it, so a double
  // click cannot repeat the change.
  if (!isClick) return;
  isClick = false;
  // Progress on every skin of the old game is dropped, so choosing that game again later starts
  // from zero fragments.
  for (const auto* skin : ConfigMgr::Instance().GetAllConfig<Config::GameSkinCfg>()) {
    if (skin->gameType == oldKey) Prefs().ClearGameExchangeSkinFragments(skin->id, false);
  }
  // The new game takes over the old one's slot and the others keep theirs: 2, 5, 9 with 5 replaced
  // by 7 becomes 2, 7, 9. If no slot holds the old game, nothing is stored.
  for (int s = 0; s < 3; ++s) {
    if (Prefs().GetBeGameStarChoose(s) == oldKey) {
      BeGameStarDialog::BeGameStarChoose(s, newKey, true);
      break;
    }
  }
  Report("change_game_type", std::to_string(oldKey), "", "", std::to_string(newKey));
  if (auto* w = UIMgr::GetView<Common::GameCore::MVC::WaitingView>()) w->Open();
  // The continuation captures a raw this, so the handle to the root object is what tells it
  // whether the dialog still exists.
  Engine::Handle<Engine::GameObject> self(root());
  RemoteDataControl::Instance().RefreshLoadGameAssets().Then([this, self] {
    if (!self.Get()) return;  // the dialog was deleted meanwhile
    Close();
    // The exchange screen opens only after the reload, when the new game's assets have been
    // requested and the slot already names it.
    if (auto* v = UIMgr::GetView<GameExchangeFullView>()) v->Open(false, true);
    if (auto* w = UIMgr::GetView<Common::GameCore::MVC::WaitingView>()) w->Close();
  });
}

}  // namespace GameGift::View
