/*
 * Answers what lies under the pointer, flies pooled reward icons to a target, and lays out animal
 * icons from their table row. FlyAnim picks the main canvas as parent and hands the work to
 * FlyAnimSequence, which builds one tween sequence per icon and returns the last. FlyAnim hangs
 * the caller's callback on that sequence, so the callback depends on the last icon being the
 * latest to land.
 */
#include "game/board/UtilsUi.hpp"

#include <cmath>

#include "engine/core/Object.hpp"
#include "engine/core/Random.hpp"
#include "engine/input/Input.hpp"
#include "engine/log/Log.hpp"
#include "engine/tween/Shortcuts.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "framework/config/ConfigMgr.hpp"
#include "framework/resources/ResMgr.hpp"
#include "framework/ui/UIMgr.hpp"
#include "game/board/Tables.hpp"

namespace Pasture {

namespace {
// In canvas units; at a canvas scale of 2 the burst reaches up to 220 pixels.
constexpr float kFlySpread = 110.0f;
}  // namespace

std::vector<Engine::RaycastResult> UtilsUi::IsPointerOverUI(Engine::Vec2 mousePosition) {
  return Engine::EventSystem::RaycastAll(mousePosition);
}

bool UtilsUi::IsPointerOverUITag(std::string_view tag) {
  for (const auto& hit : IsPointerOverUI(Engine::Input::mousePosition())) {
    // Any hit in the stack counts, not just the topmost, so an element covered by another one
    // still matches.
    if (auto* go = hit.gameObject.Get(); go && go->tag() == tag) return true;
  }
  return false;
}

bool UtilsUi::IsPointerOverUIName(std::string_view name) {
  for (const auto& hit : IsPointerOverUI(Engine::Input::mousePosition())) {
    if (auto* go = hit.gameObject.Get(); go && go->name() == name) return true;
  }
  return false;
}

Engine::SequenceHandle UtilsUi::FlyAnimSequence(const std::string& iconPath, Engine::GameObject* parent,
                                                Engine::Vec3 start, Engine::Vec3 end, int count, float hold) {
  Engine::SequenceHandle last = Engine::Tweens::Sequence();
  auto& res = Common::GameCore::ResMgr::Instance();
  // Icons burst out up to about an icon's width around the start before they fly, in screen pixels
  // (canvas units times the canvas's scale), so a reward never sits as one stack over what paid it.
  const Engine::Canvas* canvas = parent ? parent->GetComponent<Engine::Canvas>() : nullptr;
  const float reach = kFlySpread * (canvas ? canvas->scaleFactor() : 1.0f);
  for (int i = 0; i < count; ++i) {
    Engine::GameObject* icon = res.GetObjectFromPool(iconPath, parent);
    if (!icon) break;  // the pool logged the missing template
    Engine::Transform& t = icon->transform();
    t.SetPosition(start);
    const float r = Engine::Random::Range(0.1f, 1.0f);
    // 30 radians is four full turns plus about 279 degrees, so consecutive icons land well apart
    // around the start instead of side by side.
    const double angle = 30.0 * i;  // radians, as the spread has always been drawn
    Engine::Vec3 spread = start + Engine::Vec3(static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle)), 0) *
                                      (reach * r);
    // The callbacks run later, when the icon may already be destroyed, so they keep a handle and
    // test it before use.
    Engine::Handle<Engine::GameObject> h(icon);
    auto seq = Engine::Tweens::Sequence();
    seq.Join(Engine::DOMove(t, spread, 0.5f).SetEase(Engine::Ease::OutSine).SetDelay(hold + Engine::Random::Value() * 0.01f));
    seq.Join(Engine::DOMove(t, end, 0.5f)
                 .SetEase(Engine::Ease::InQuad)
                 .SetDelay(hold + 0.5f + 0.01f * static_cast<float>(i))
                 .OnComplete([h] {
                   if (auto* g = h.Get()) Common::GameCore::ResMgr::Instance().RecycleObject(g);
                 }));
    // Placed after the joins, which start where the last insert did.
    if (hold > 0) {
      icon->SetActive(false);
      seq.InsertCallback(hold, [h] {
        if (auto* g = h.Get()) g->SetActive(true);
      });
    }
    last = seq;
  }
  return last;
}

void UtilsUi::FlyAnim(Engine::Vec3 start, Engine::Vec3 end, const std::string& iconPath, int count,
                      std::function<void()> complete, float hold) {
  Engine::GameObject* parent = nullptr;
  if (auto* ui = Common::GameCore::UIMgr::Get()) parent = ui->MainCanvas();
  // Without icons there is no flight to wait for, so the callback runs here, before FlyAnim
  // returns.
  if (count <= 0) {
    if (complete) complete();
    return;
  }
  FlyAnimSequence(iconPath, parent, start, end, count, hold).OnComplete([complete] {
    if (complete) complete();
  });
}

// The factor scales offset and size alike, so the icon keeps its place in a frame of another size:
// with 0.5, an offset of 10 becomes 5 and a width of 80 becomes 40. A missing level leaves the
// rect as it was.
void UtilsUi::SetPosWh(Engine::RectTransform& rect, int level, float f) {
  const auto* row = Common::GameCore::ConfigMgr::Instance().GetConfig<Cfg::AnimalTypeCfg>(level);
  if (!row) return;  // the registry logged the missing level
  rect.SetAnchoredPosition({row->ImgPosX() * f, row->ImgPosY() * f});
  rect.SetSizeDelta({row->ImgWidth() * f, row->ImgHeight() * f});
}

}  // namespace Pasture
