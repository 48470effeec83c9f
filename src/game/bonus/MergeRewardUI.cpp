/*
 * Runs the dialogs that follow an opened gift box, a repeated merge and a first merge. Each has a
 * static Open that takes the level and the board object, stores them in the view and then calls
 * Dialog::Open, so the values must be in place before OnShow reads them. Board objects are held
 * through handles and looked up again when needed, because they may be gone by the time a video, a
 * timer or a close step runs. Flags and counters in the views keep late callbacks from acting
 * twice or on a newer show. A repeated merge pays when its dialog closes, and a first merge hands
 * over to the next dialog at that point.
 */
#include "game/bonus/MergeRewardUI.hpp"

#include <cmath>
#include <string>

#include "engine/core/Random.hpp"
#include "engine/log/Log.hpp"
#include "engine/ui/Animator.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/ModelImage.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "framework/audio/AudioMgr.hpp"
#include "framework/config/ConfigMgr.hpp"
#include "framework/ui/UIMgr.hpp"
#include "framework/ui/ViewClass.hpp"
#include "framework/ui/widgets/UIButton.hpp"
#include "game/board/GameControl.hpp"
#include "game/board/GameDataPrefs.hpp"
#include "game/board/GroundItem.hpp"
#include "game/board/LogicCtrl.hpp"
#include "game/board/ResGameMgr.hpp"
#include "game/board/UnitObj.hpp"
#include "game/board/UtilsUi.hpp"
#include "game/flow/GameMgr.hpp"
#include "game/flow/GameToPlatform.hpp"
#include "game/flow/Describe.hpp"
#include "game/flow/CallTrace.hpp"
#include "game/ui/language/LanguageMgr.hpp"

namespace Pasture::UI {

using Common::GameCore::AudioMgr;
using Common::GameCore::UIButton;
using Common::GameCore::UIMgr;
using Manage::GameDataPrefs;

namespace {

void Connect(Common::GameCore::MVC::BaseView& view, const char* path, std::function<void()> action) {
  UIButton* button = view.Find<UIButton>(path);
  if (!button) return;
  button->OnClick([action = std::move(action)](Engine::GameObject*) { action(); });
}

void SetText(Common::GameCore::MVC::BaseView& view, const char* path, std::string text) {
  if (auto* label = view.Find<Engine::Text>(path)) label->SetText(std::move(text));
}

// Returns the image so the caller can go on to place it, or null if the path has none.
Engine::Image* SetImage(Common::GameCore::MVC::BaseView& view, const char* path, Mgr::AtlasType atlas,
                        const std::string& sprite) {
  auto* image = view.Find<Engine::Image>(path);
  if (image) image->SetSprite(AtlasSprite(atlas, sprite));
  return image;
}

std::string AnimalSprite(int32_t level) { return "animal_" + std::to_string(level); }

// One handover for the whole program, empty until SetHandover fills it; FirstMergeUI::OnClose
// checks for that.
std::function<void(int32_t, Game::UnitObj*)>& Handover() {
  static std::function<void(int32_t, Game::UnitObj*)> handover;
  return handover;
}

}  // namespace

// ---- good chance

void GoodChanceUI::Open(Game::GroundItem* ground, int32_t level) {
  GameDataPrefs& prefs = GameDataPrefs::Instance();
  // Counts each opened box, whether it wins or not, so the event below reports wins and losses
  // with one running number.
  const int32_t count = prefs.GoodChanceUIOpenCount() + 1;
  prefs.SetGoodChanceUIOpenCount(count);
  const float r = Engine::Random::Value();
  const float threshold = Cfg::SystemCfg::GetFloat(Cfg::SystemType::_121);
  // The threshold is the chance to win: at 0.3 a roll of 0.25 wins and a roll of 0.3 does not.
  const bool wins = r < threshold;
  GameToPlatform::Upload103("giftbox_animal", wins ? "1" : "2", std::to_string(count), std::to_string(level));
  CallTrace::Record("GoodChanceUI.Open", {Describe(ground), std::to_string(level)});
  if (!wins) return;
  GoodChanceUI* view = UIMgr::GetView<GoodChanceUI>();
  if (!view) return;
  // The gift box has already placed its animal on this ground before calling Open, so WatchVideo
  // can later look for an animal of this level there.
  view->groundItem = Engine::Handle<Game::GroundItem>(ground);
  view->level = level;
  view->upgraded_ = false;
  // Marks a new offer, so a video answer for an earlier one will not close this dialog or set its
  // upgraded_ flag.
  ++view->draw_;
  // The base method is named explicitly because Open in this class is the static one that rolls
  // the chance.
  view->WaitForRealSeconds(kOpenDelay, [view] { view->Dialog::Open(); });
}

void GoodChanceUI::Init() {
  Connect(*this, kAdBt, [this] { WatchVideo(); });
  Connect(*this, kCloseBt, [this] { CloseWithoutVideo(); });
}

void GoodChanceUI::OnLanguage() {
  // OnShow relies on this value for the second icon and its label, so it calls OnLanguage before
  // using addLevel.
  addLevel = Cfg::SystemCfg::GetInt(Cfg::SystemType::_122);
  SetText(*this, kUpText, LanguageMgr::Instance().FormatWord(kUpTextId, {std::to_string(level + addLevel)}));
}

void GoodChanceUI::OnShow() {
  AudioMgr::Instance().PlayClipById(kShowClip);
  GameToPlatform::Upload103("all_interface_show", "", "GoodChance");
  OnLanguage();
  // The sprite is set first, then the icon is placed by its level's row. The current animal is
  // drawn at 0.8 and the raised one at 1.0. With level 5 and addLevel 2 the icons are animal_5 and
  // animal_7.
  if (Engine::Image* icon = SetImage(*this, kIcon1, Mgr::AtlasType::AnimlIcon, AnimalSprite(level))) {
    if (auto* rect = dynamic_cast<Engine::RectTransform*>(&icon->gameObject().transform())) UtilsUi::SetPosWh(*rect, level, 0.8f);
  }
  if (Engine::Image* icon = SetImage(*this, kIcon2, Mgr::AtlasType::AnimlIcon, AnimalSprite(level + addLevel))) {
    if (auto* rect = dynamic_cast<Engine::RectTransform*>(&icon->gameObject().transform())) UtilsUi::SetPosWh(*rect, level + addLevel, 1.0f);
  }
  SetText(*this, kLv1, "Lv" + std::to_string(level));
  SetText(*this, kLv2, "Lv" + std::to_string(level + addLevel));
}

void GoodChanceUI::WatchVideo() {
  if (upgraded_ || IsClosing() || !IsShown() || video_.Pending()) return;
  GameToPlatform::Upload103("all_button_click", "", "GoodChance_Ad");
  // Copied now, because another box may overwrite the view's fields before the video is answered.
  const int32_t from = level;
  const int32_t to = level + addLevel;
  const Engine::Handle<Game::GroundItem> ground = groundItem;
  const uint64_t draw = draw_;
  video_.Request("Good_Chance", [this, from, to, ground, draw](bool success, int32_t code) {
    if (!success) {
      ShowVideoFailed(code);
      return;
    }
    const bool current = draw == draw_;
    // Set before the board is touched, so another tap cannot ask for a second video for the same
    // animal.
    if (current) upgraded_ = true;
    Game::GameControl* board = Game::GameControl::Instance();
    if (!board) return;
    // The answer may come after the dialog closed and the board changed: the raised animal
    // replaces the box's animal only while that animal is still there, and otherwise goes to a
    // free ground.
    Game::GroundItem* target = ground.Get();
    auto* there = target ? dynamic_cast<Game::UnitObj*>(board->GetUnit(target)) : nullptr;
    // A null target makes the board choose the ground. If the box gave level 5 and that animal has
    // since merged to 6, the 6 stays and the raised animal goes elsewhere.
    if (!there || there->GetNum() != from) target = nullptr;
    // With no free ground the animal is not placed and only a warning is logged; the dialog still
    // closes.
    if (!board->AddUnitObj(to, target, true)) Engine::Log::Warn("good chance: no free ground for level {}", to);
    if (current) Close();
  });
}

void GoodChanceUI::CloseWithoutVideo() {
  // The close button and the back key can both arrive during one closing; only the first sends the
  // event and plays the ad.
  if (IsClosing() || !IsShown()) return;
  Close();
  GameToPlatform::Upload103("all_button_click", "", "GoodChance_Close");
  Mgr::GameMgr::PlayFullAd("Good_Chance");
}

// ---- repeated merge

bool BornedUI::Open(int32_t level, Game::UnitObj* unitObj) {
  CallTrace::Record("BornedUI.Open", {std::to_string(level), Describe(unitObj)});
  BornedUI* view = UIMgr::GetView<BornedUI>();
  if (!view) return false;
  // A bonus still waiting for its close step is paid before a new one is drawn.
  if (view->IsShown() || view->IsClosing()) view->CloseImmediately();
  // Does nothing if the close step above has already paid. It also covers a bonus whose dialog is
  // neither shown nor closing.
  view->PayPending();
  const LogicCtrl& logic = LogicCtrl::Instance();
  const Cfg::GemStageCfg* gem = logic.CurrentGemStage();
  const std::vector<int> weights = gem ? gem->RepeatRewardWeight() : std::vector<int>{};
  const int32_t index = LogicCtrl::RandomByWeight(weights);
  double reward = 0;
  // Index 1 draws coins from the gold stage and index 0 diamonds from the diamond stage. Any other
  // index leaves the reward at 0, which means no bonus.
  if (index == 1) {
    const Cfg::GoldStageCfg* gold = logic.CurrentGoldStage();
    reward = (gold ? gold->MergeCoefficient() : 0) * Cfg::SystemCfg::GetInt(Cfg::SystemType::_108);
  } else if (index == 0) {
    reward = (gem ? gem->MergeCoefficient() : 0) * Cfg::SystemCfg::GetInt(Cfg::SystemType::_107);
  }
  std::string text;
  for (int w : weights) text += std::to_string(w) + " ";
  Engine::Log::Info("repeat merge: weights {}", text);
  // Written as a negation so that NaN is refused as well as zero and negative amounts. False tells
  // the caller that no dialog was opened.
  if (!(reward > 0)) return false;
  view->level = level;
  view->unitObj = Engine::Handle<Game::UnitObj>(unitObj);
  view->weightIndex = index;
  view->reward = reward;
  // From here on the bonus is owed. PayPending is the only place that clears this, so level, unit,
  // goods and amount must be set first.
  view->pending_ = true;
  view->Dialog::Open();
  return true;
}

// Makes the whole dialog a close button, reusing a button already on the root. The callback keeps
// a reference to the dialog, so the dialog must outlive that button. Before the root exists the
// call has no effect.
void CloseOnTap(Common::GameCore::MVC::Dialog& dialog) {
  Engine::GameObject* root = dialog.root();
  if (!root) return;
  auto* button = root->GetComponent<Common::GameCore::UIButton>();
  if (!button) button = &root->AddComponent<Common::GameCore::UIButton>();
  // Without this the whole dialog would react visibly to a press like an ordinary button.
  button->transition = Engine::Selectable::Transition::None;
  button->OnClick([&dialog](Engine::GameObject*) {
    if (dialog.IsShown()) dialog.Close();
  });
}

void BornedUI::OnShow() {
  AudioMgr::Instance().PlayClipById(kShowClip);
  GameToPlatform::Upload103("all_interface_show", "", "BornedUI");
  SetText(*this, kRewardText, "+" + DefaultNumber(reward));
  SetImage(*this, kIcon, Mgr::AtlasType::Goods, weightIndex != 0 ? "coins_gold" : "Diamond_big");
  SetImage(*this, kAnimalIcon, Mgr::AtlasType::AnimlIcon, AnimalSprite(level));
  // Ties the timer to this show. If show 1 is closed early and show 2 opens before the first timer
  // ends, that timer still carries 1, sees 2 and leaves the dialog open.
  const uint64_t show = ++shows_;
  WaitForRealSeconds(kShowSeconds, [this, show] {
    if (show == shows_) Close();
  });
}

void BornedUI::OnClose() {
  Mgr::GameMgr::PlayFullAd("bornedMerge");
  // Paying in the close step means the timer, a tap and CloseImmediately all lead to the same
  // payment.
  PayPending();
}

void BornedUI::PayPending() {
  if (!pending_) return;
  // Cleared before paying, so a nested or repeated close cannot pay again.
  pending_ = false;
  const auto* times = Common::GameCore::ConfigMgr::Instance().GetConfig<Cfg::RewardTimesValue>(1);
  // The multiplier comes from row 1 of its table, and a missing row counts as 1. A reward of 50
  // with a multiplier of 2 pays 100.
  const double m = times ? times->Times() : 1;
  PayGoods(GoodsOfIndex(weightIndex), reward * m, "2");
  GameToPlatform::Upload103("merge_repeat_reward", std::to_string(level));
  // The merged animal may have left the board while the dialog was up; the bonus is paid either
  // way and only the effect is skipped.
  if (Game::UnitObj* unit = unitObj.Get()) unit->PlayFx(false);
}

// ---- first merge

void FirstMergeUI::SetHandover(std::function<void(int32_t, Game::UnitObj*)> handover) {
  Handover() = std::move(handover);
}

void FirstMergeUI::Open(int32_t level, Game::UnitObj* unitObj) {
  CallTrace::Record("FirstMergeUI.Open", {std::to_string(level), Describe(unitObj)});
  FirstMergeUI* view = UIMgr::GetView<FirstMergeUI>();
  if (!view) return;
  // Still showing the previous level: its close step (and handover) runs with its own level first.
  if (view->IsShown() || view->IsClosing()) view->CloseImmediately();
  view->level = level;
  view->unitObj = Engine::Handle<Game::UnitObj>(unitObj);
  view->Dialog::Open();
}

void FirstMergeUI::OnShow() {
  AudioMgr::Instance().PlayClipById(kShowClip);
  GameToPlatform::Upload103("all_interface_show", "", "FirstMerge");
  // Arms the handover for this show; OnClose uses it up.
  handoverDue_ = true;
  // An earlier show may have hidden the icon behind a model. It is switched on again before
  // ShowModel, which hides it only once a model has been built.
  if (Engine::GameObject* icon = Find(kIcon)) icon->SetActive(true);
  SetImage(*this, kIcon, Mgr::AtlasType::AnimlIcon, AnimalSprite(level));
  ShowModel();
  SetText(*this, kLvText, "LV." + std::to_string(level));
  // The level itself is the word id of the animal's name.
  SetText(*this, kNameText, LanguageMgr::Instance().GetWord(level));
  const uint64_t show = ++shows_;
  WaitForRealSeconds(kShowSeconds, [this, show] {
    if (show == shows_) Close();
  });
}

void FirstMergeUI::ShowModel() {
  // Removes a model left from an earlier show, so at most one hangs under the holder. The early
  // returns below then leave the icon as the picture.
  if (Engine::GameObject* old = game.Get()) Engine::Destroy(*old);
  game.Reset();
  Engine::GameObject* holder = Find(kModelHolder);
  Mgr::ResGameMgr* res = Mgr::ResGameMgr::Instance();
  if (!holder || !res) return;
  Engine::GameObject* model = res->GetUnitObj(level, holder);
  if (!model) return;
  game = Engine::Handle<Engine::GameObject>(model);
  // Clears whatever offset, turn or scale the model was created with, so the holder alone decides
  // where it appears.
  model->transform().SetLocalPosition({0, 0, 0});
  model->transform().SetLocalRotation({});
  model->transform().SetLocalScale({1, 1, 1});
  for (Engine::GameObject* child : model->Children()) child->SetLayer(kInterfaceLayer);
  // World sprites are not drawn in a canvas: the holder draws the model's sprites itself, moved by
  // the model's own animator, and the icon stays behind for a model that cannot be built.
  if (auto* view = holder->GetComponent<Engine::ModelImage>()) view->SetModel(model);
  if (Engine::GameObject* icon = Find(kIcon)) icon->SetActive(false);
  auto& config = Common::GameCore::ConfigMgr::Instance();
  // The level leads to the animal's row, that row to an animation row, and its name is the
  // trigger. If a link is missing, no trigger is set and the model still shows.
  const auto* row = config.GetConfig<Cfg::AnimalTypeCfg>(level);
  const auto* anim = row ? config.GetConfig<Cfg::AnimationTypeCfg>(row->AnimShow()) : nullptr;
  if (auto* animator = model->GetComponent<Engine::Animator>(); animator && anim) animator->SetTrigger(anim->Name());
}

void FirstMergeUI::OnClose() {
  if (Engine::GameObject* old = game.Get()) Engine::Destroy(*old);
  game.Reset();
  // The holder was given a plain pointer to the model, so it has to let go of it when the model is
  // destroyed.
  if (auto* view = Find<Engine::ModelImage>(kModelHolder)) view->SetModel(nullptr);
  // Whatever closed the dialog (its timer or the back key), the new-animal dialog with its reward
  // follows exactly once per show.
  if (!handoverDue_) return;
  // Cleared before the call, so a handover that closes this dialog again does not run a second
  // time.
  handoverDue_ = false;
  if (Handover()) {
    // The unit may be null by now, so an installed handover has to accept that; the level is valid
    // either way.
    Handover()(level, unitObj.Get());
  } else {
    // With no handover installed, the step is only recorded in the call trace.
    CallTrace::Record("NewAnimalUI.Open", {std::to_string(level), Describe(unitObj.Get())});
  }
}

void RegisterMergeRewardUI() {
  using Common::GameCore::MVC::ViewClasses;
  ViewClasses::Register<GoodChanceUI>();
  ViewClasses::Register<BornedUI>();
  ViewClasses::Register<FirstMergeUI>();
}

}  // namespace Pasture::UI
