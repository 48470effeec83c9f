#include "game/board/UnitObj.hpp"

#include <string>

#include "engine/log/Log.hpp"
#include "engine/tween/Shortcuts.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/world/Collider.hpp"
#include "engine/world/Layers.hpp"
#include "engine/world/SpriteRenderer.hpp"
#include "framework/config/ConfigMgr.hpp"
#include "game/board/RestingAnimator.hpp"
#include "game/board/FxMergePool.hpp"
#include "game/board/GameControl.hpp"
#include "game/board/GameDataPrefs.hpp"
#include "game/board/ResGameMgr.hpp"
#include "framework/audio/AudioMgr.hpp"
#include "game/bonus/MergeRewardUI.hpp"
#include "game/flow/GameToPlatform.hpp"
#include "game/tutorial/GuideUI.hpp"
#include "game/ui/MainUI.hpp"

namespace Pasture::Game {

using Cfg::ObjAnimType;
using Manage::GameDataPrefs;

namespace {

constexpr int kClipFirstMerge = 7;
constexpr int kClipMerge = 8;
constexpr int kMergeVibration = 50;
// When the two merging animals meet in the "Merge" clip of Board/UnitObj; they go at a third of their
// size, under the burst's flash, so no frame shows an empty tile.
constexpr double kMergeMeetSeconds = 0.24;
// How big the merged animal starts and how soon it peaks.
constexpr float kMergePopFrom = 0.6f;
constexpr float kMergePopSeconds = 0.12f;

void ForEachObject(Engine::GameObject& go, const std::function<void(Engine::GameObject&)>& fn) {
  fn(go);
  for (Engine::GameObject* child : go.Children()) ForEachObject(*child, fn);
}

}  // namespace

void UnitObj::Des() {
  if (UI::MainUI* main = UI::MainUI::Instance()) main->HideLevelItem(this);
  UnitBase::Des();
}

void UnitObj::SetPos(GroundItem* ground, bool isAnim) {
  UnitBase::SetPos(ground, isAnim);
  if (badgeHeld_) return;
  if (UI::MainUI* main = UI::MainUI::Instance()) main->ShowlevelItem(this);
}

bool UnitObj::Init(int32_t num) {
  if (Engine::GameObject* old = unitObjGame.Get()) Engine::Destroy(*old);
  unitObjGame.Reset();
  objAnimator.Reset();
  // A new model arrives on the normal layer; the flag and the layers must not disagree.
  isHightLayer = false;
  ApplyLayer(false);
  obj_Num = num;

  triggers_ = {};
  triggerStamp_ = 0;
  auto& config = Common::GameCore::ConfigMgr::Instance();
  const auto* row = config.GetConfig<Cfg::AnimalTypeCfg>(num);
  if (row) {
    for (int t = 0; t < static_cast<int>(triggers_.size()); ++t) {
      if (const auto* anim = config.GetConfig<Cfg::AnimationTypeCfg>(row->AnimKey(static_cast<ObjAnimType>(t)))) {
        triggers_[static_cast<size_t>(t)] = anim->Name();
      }
    }
  }

  Mgr::ResGameMgr* res = Mgr::ResGameMgr::Instance();
  Engine::GameObject* model = res ? res->GetUnitObj(num, &gameObject()) : nullptr;
  if (model) {
    unitObjGame = Engine::Handle<Engine::GameObject>(model);
    objAnimator = Engine::Handle<Engine::Animator>(model->GetComponent<Engine::Animator>());
    model->SetParent(&gameObject());
    model->transform().SetLocalEulerAngles({0, 0, 0});
    model->transform().SetLocalPosition(objLocalDefPos);
    ForEachObject(*model, [](Engine::GameObject& go) { go.SetLayer(kNormalLayer); });
    PopIn(model->transform(), 0.0f, 0.2f);
  } else {
    Engine::Log::Error("UnitObj: no model for level {}; the animal stays without one", num);
  }
  const bool whole = model || !row;

  Engine::GameObject* obj1 = gameObject().Find("Obj1");
  Engine::GameObject* obj2 = gameObject().Find("Obj2");
  mergeParents = {Engine::Handle<Engine::GameObject>(obj1), Engine::Handle<Engine::GameObject>(obj2)};
  animator = Engine::Handle<Engine::Animator>(gameObject().GetComponent<Engine::Animator>());
  PlayerObjAnim(ObjAnimType::Idle);
  return whole;
}

void UnitObj::PopIn(Engine::Transform& model, float from, float seconds) {
  Engine::DOKill(model);
  model.SetLocalScale({from, from, from});
  Engine::Tweens::Sequence().Append(Engine::DOScale(model, 1.2f, seconds)).Append(Engine::DOScale(model, 1.0f, 0.1f));
}

void UnitObj::Merge(UnitObj* unitObj, bool IsFirstMerge, bool& isOpenUIReward) {
  if (obj_Num >= GameDataPrefs::MaxLevel || !unitObj) return;
  GameDataPrefs& prefs = GameDataPrefs::Instance();
  unitObj->SetHightLayer(false);
  Common::GameCore::AudioMgr::Instance().Vibrate(kMergeVibration);

  isFirstMerge = IsFirstMerge;
  unitObj->isFirstMerge = IsFirstMerge;
  obj_Num += 1;
  const int32_t level = obj_Num;
  GameToPlatform::Upload103("merge_count", std::to_string(level));

  const bool guidedMerge = UI::GuideUI::guideType() == UI::GuideType::_10;
  if (IsFirstMerge || guidedMerge) {
    Common::GameCore::AudioMgr::Instance().PlayClipById(kClipFirstMerge);
    if (prefs.PassLevel() < level) GameControl::AddUpPassLevel(level);
    prefs.IsFirstMerge(level, true);
    UI::FirstMergeUI::Open(level, this);
    isOpenUIReward = true;
    if (guidedMerge) UI::GuideUI::ClearGuide(false);
  } else {
    if (UI::BornedUI::Open(level, this)) isOpenUIReward = true;
    Common::GameCore::AudioMgr::Instance().PlayClipById(kClipMerge);
  }

  badgeHeld_ = true;
  MergeAnim(unitObj, isOpenUIReward);
  if (const GroundItem* ground = groundItem.Get()) prefs.Ground_AnimlLevel(ground->index, true, obj_Num);
  // The badge changes when the new animal pops in (MergeAnimEnd), not while the old pair is on show.
}

void UnitObj::MergeAnim(UnitObj* unitObj, bool isOpenUIReward) {
  // The consumed animal no longer takes presses, and its collider must not catch them either.
  unitObj->SetEnabled(false);
  if (auto* collider = unitObj->gameObject().GetComponent<Engine::Collider>()) collider->SetEnabled(false);
  unitObj->tweener.Kill();
  Engine::Handle<Engine::GameObject> game1 = unitObjGame;

  if (Engine::GameObject* anchor = mergeParents[0].Get()) unitObj->gameObject().SetParent(anchor, true);
  if (Engine::GameObject* model = game1.Get()) {
    if (Engine::GameObject* anchor = mergeParents[1].Get()) model->SetParent(anchor, true);
    Engine::DOLocalMove(model->transform(), objLocalDefPos, 0.1f);
  }
  Engine::DOLocalMove(unitObj->transform(), {0, 0, 0}, 0.1f);
  FireUnitTrigger("Merge");
  StartRoutine(MergeAnimEnd(Engine::Handle<UnitObj>(unitObj), game1, isOpenUIReward));
}

Engine::Routine UnitObj::MergeAnimEnd(Engine::Handle<UnitObj> unitObj, Engine::Handle<Engine::GameObject> game1,
                                      bool isOpenUIReward) {
  if (UI::MainUI* main = UI::MainUI::Instance()) {
    if (UnitObj* consumed = unitObj.Get()) main->HideLevelItem(consumed);
    // The old level's badge goes with the pair; the new one comes with the new animal.
    main->HideLevelItem(this);
  }
  if (GameControl* board = GameControl::Instance()) {
    board->DieMergeWarn_Obj(this);
    board->DieMergeWarn_Obj(unitObj.Get());
  }
  // The pair meets and shrinks away in the unit's "Merge" clip; at that instant the burst plays and
  // the new animal pops in with its badge, so the tile is never empty.
  // The burst plays here even under a reward dialog: the merge happened now, and the dialog replays it
  // (PlayFx) when it closes.
  co_await Engine::WaitForSeconds(kMergeMeetSeconds);
  if (FxMergePool* pool = FxMergePool::instance()) pool->PlayerAnim(GetGroundPos(), isFirstMerge);
  if (UnitObj* consumed = unitObj.Get()) consumed->Des();
  if (Engine::GameObject* model = game1.Get()) Engine::Destroy(*model);
  FireUnitTrigger("Idle");
  Init(obj_Num);
  // The new animal takes the pair's place at once, already half grown under the burst's flash; from
  // nothing it would leave the tile looking empty for several frames.
  if (Engine::GameObject* model = unitObjGame.Get()) PopIn(model->transform(), kMergePopFrom, kMergePopSeconds);
  PlayerObjAnim(ObjAnimType::Show);
  badgeHeld_ = false;
  if (UI::MainUI* main = UI::MainUI::Instance()) main->ShowlevelItem(this);
  if (isFirstMerge) {
    co_await Engine::WaitForSeconds(1.2);
    isFirstMerge = false;
  }
}

void UnitObj::PlayerObjAnim(ObjAnimType type) {
  auto trigger = [&](ObjAnimType t) -> const std::string& { return triggers_[static_cast<size_t>(t)]; };
  switch (type) {
    case ObjAnimType::Gain:
      // A gain only decorates an idle animal; it never holds up a later animation.
      if (objAnimType != ObjAnimType::Idle) return;
      FireObjTrigger(trigger(ObjAnimType::Gain));
      return;
    case ObjAnimType::Drag:
      FireObjTrigger(trigger(ObjAnimType::Drag));
      objAnimType = type;
      return;
    case ObjAnimType::Merge:
    case ObjAnimType::Show:
      FireObjTrigger(trigger(type));
      objAnimType = type;
      SetObjIdle(1);
      return;
    case ObjAnimType::Idle:
    default:
      FireObjTrigger(trigger(ObjAnimType::Idle));
      objAnimType = ObjAnimType::Idle;
      return;
  }
}

void UnitObj::SetObjIdle(float f) {
  if (objIdleCor) StopRoutine(objIdleCor);
  objIdleCor = StartRoutine(SetObjIdleType(f));
}

Engine::Routine UnitObj::SetObjIdleType(float f) {
  co_await Engine::WaitForSeconds(f);
  objAnimType = ObjAnimType::Idle;
}

void UnitObj::SetHightLayer(bool isHight) {
  if (isHight == isHightLayer) return;
  ApplyLayer(isHight);
  isHightLayer = isHight;
}

void UnitObj::ApplyLayer(bool high) {
  const int layer = high ? kHighLayer : kNormalLayer;
  const int sorting = Engine::SortingLayer::Add(high ? kHighSortingLayer : kNormalSortingLayer);
  ForEachObject(gameObject(), [&](Engine::GameObject& go) {
    go.SetLayer(layer);
    if (auto* r = go.GetComponent<Engine::SpriteRenderer>()) r->SetSortingLayerID(sorting);
  });
}

void UnitObj::PlayFx(bool IsFirstMerge) {
  PlayerObjAnim(ObjAnimType::Show);
  if (FxMergePool* pool = FxMergePool::instance()) pool->PlayerAnim(GetGroundPos(), IsFirstMerge);
}

void UnitObj::OnPressDown() {
  isDown = true;
  if (GameControl* board = GameControl::Instance()) board->OnPressDown_Obj(this);
  PlayerObjAnim(ObjAnimType::Drag);
  SetHightLayer(true);
}

void UnitObj::OnPressUp() {
  if (!isDown) return;
  isDown = false;
  if (GameControl* board = GameControl::Instance()) board->OnPressUp_Obj(this);
  PlayerObjAnim(ObjAnimType::Idle);
  if (!isFirstMerge) SetHightLayer(false);
}

void UnitObj::FireUnitTrigger(const std::string& name) {
  lastUnitTrigger_ = name;
  FireTrigger(animator.Get(), name);
}

void UnitObj::FireObjTrigger(const std::string& name) {
  if (name.empty()) return;
  lastObjTrigger_ = name;
  Engine::Animator* model = objAnimator.Get();
  // The newest state wins: a trigger of the same frame that the animator has not taken yet goes.
  if (model) {
    // Looked up once per layout of the animator's parameters, not by name on every fire.
    if (triggerStamp_ != model->ParametersStamp()) {
      for (size_t k = 0; k < triggers_.size(); ++k) {
        triggerParams_[k] = triggers_[k].empty() ? -1 : model->ParameterIndex(triggers_[k]);
      }
      triggerStamp_ = model->ParametersStamp();
    }
    int fired = -2;  // -2: the name is none of this animal's triggers
    for (size_t k = 0; k < triggers_.size(); ++k) {
      if (triggers_[k].empty()) continue;
      // A trigger the animator does not know (index -1) is ignored.
      if (triggers_[k] != name) {
        model->ResetTriggerAt(triggerParams_[k]);
      } else if (fired == -2) {
        fired = triggerParams_[k];
      }
    }
    if (fired != -2) {
      FireTriggerAt(model, fired);
      return;
    }
  }
  FireTrigger(model, name);
}

}  // namespace Pasture::Game
