/*
 * Builds the board scene from code, in one pass. Shared services come first: component
 * registration, the host bridge and the manager. Then come three stacked cameras, the background,
 * the plane for the drag ray, the templates, the merge effects and last the board with its child
 * objects. Objects are tied together through handles written after the component is added, and a
 * background or effect template that does not load leaves its object out while the rest is still
 * built.
 */
#include "game/flow/GameScene.hpp"

#include "engine/log/Log.hpp"
#include "engine/resources/Template.hpp"
#include "engine/world/Camera.hpp"
#include "engine/world/Collider.hpp"
#include "engine/world/Layers.hpp"
#include "framework/resources/ResMgr.hpp"
#include "game/board/RestingAnimator.hpp"
#include "game/board/BgAdaptation.hpp"
#include "game/board/CameraMgr.hpp"
#include "game/board/DefaultLocation.hpp"
#include "game/board/FxMergePool.hpp"
#include "game/board/GameComponents.hpp"
#include "game/board/GameControl.hpp"
#include "game/board/ResGameMgr.hpp"
#include "game/board/TimeControl.hpp"
#include "game/flow/AppFaceMgr.hpp"
#include "game/flow/GameMgr.hpp"
#include "game/flow/PlatformToGame.hpp"

namespace Pasture::Flow {
namespace {

constexpr int kBackgroundLayer = 0;
// The drag ray hits this plane (GameControl::kLandMask takes layers 0 and 3).
constexpr int kGroundPlaneLayer = 3;
constexpr int kMergeEffects = 4;
// The cameras look at the board from its front (+z towards -z), so ground 0, at the largest x, is
// on the left of the screen.
constexpr Engine::Vec3 kCameraPosition{0, 0, 20};
constexpr Engine::Vec3 kCameraAngles{0, 180, 0};

// The three cameras share position, angles and size, so a point of the board falls on the same
// screen spot in each; they differ only in name, depth, mask and clear flags. The scene's object
// owns the camera that is returned.
Engine::Camera* MakeCamera(Engine::GameObject* parent, const char* name, float depth, uint32_t mask,
                           Engine::CameraClearFlags clear) {
  Engine::GameObject* go = Engine::CreateGameObject(name, parent);
  go->transform().SetPosition(kCameraPosition);
  go->transform().SetLocalEulerAngles(kCameraAngles);
  auto& cam = go->AddComponent<Engine::Camera>();
  cam.SetOrthographic(true);
  cam.SetOrthographicSize(11);
  cam.SetDepth(depth);
  cam.SetCullingMask(mask);
  cam.SetClearFlags(clear);
  cam.SetBackgroundColor({0.55f, 0.8f, 0.45f, 1});
  return &cam;
}

// Gives null when the template does not load, so callers test the result before using it.
Engine::GameObject* FromTemplate(const std::string& path, Engine::GameObject* parent) {
  Engine::TemplatePtr tmpl = Common::GameCore::ResMgr::Instance().LoadTemplate(path);
  return tmpl ? Engine::Instantiate(*tmpl, parent) : nullptr;
}

}  // namespace

void BuildGameScene() {
  RegisterGameComponents();
  // Started straight into this scene (tests, --scene Game): the host bridge is put in place here, so
  // the board's videos never reach the framework's built-in face.
  PlatformToGame::Ensure();
  // A face that is already installed is kept.
  if (!AppFace::AppFaceMgr::Installed()) AppFace::AppFaceMgr::Install();
  Engine::CreateGameObject("GameMgr")->AddComponent<Mgr::GameMgr>();

  Engine::GameObject* cameras = Engine::CreateGameObject("Cameras");
  auto& cameraMgr = cameras->AddComponent<CameraMgr>();
  Engine::Camera* main = MakeCamera(cameras, "Main Camera", 0, Engine::LayerMask::Of({kBackgroundLayer}),
                                    Engine::CameraClearFlags::SolidColor);
  main->gameObject().SetTag("MainCamera");
  // Depths 0, 1 and 2 set the drawing order. Only the main camera clears the colour; the other two
  // clear depth alone, so the picture below stays and high-layer objects cover normal ones
  // whatever their z.
  Engine::Camera* obj = MakeCamera(cameras, "ObjCamera", 1, Engine::LayerMask::Of({Game::UnitObj::kNormalLayer}),
                                   Engine::CameraClearFlags::Depth);
  Engine::Camera* high = MakeCamera(cameras, "ObjHightCamera", 2, Engine::LayerMask::Of({Game::UnitObj::kHighLayer}),
                                    Engine::CameraClearFlags::Depth);
  cameraMgr.cam_Main = Engine::Handle<Engine::Camera>(main);
  cameraMgr.cam_Obj = Engine::Handle<Engine::Camera>(obj);
  cameraMgr.cam_Obj_Hight = Engine::Handle<Engine::Camera>(high);

  if (Engine::GameObject* bg = FromTemplate("Board/Background", nullptr)) {
    auto& fit = bg->AddComponent<Manage::BgAdaptation>();
    fit.game = Engine::Handle<Engine::GameObject>(bg);
  }

  Engine::GameObject* plane = Engine::CreateGameObject("GroundPlane");
  plane->SetLayer(kGroundPlaneLayer);
  // With no extent in z, the plane meets the drag ray at a single depth wherever it lands.
  plane->AddComponent<Engine::BoxCollider>().SetSize({200, 200, 0});

  Engine::GameObject* resources = Engine::CreateGameObject("ResGameMgr");
  resources->AddComponent<Mgr::ResGameMgr>().LoadTemplates();
  Engine::CreateGameObject("TimeControl")->AddComponent<Mgr::TimeControl>();

  Engine::GameObject* effects = Engine::CreateGameObject("FxMergePool");
  auto& pool = effects->AddComponent<FxMergePool>();
  for (int i = 0; i < kMergeEffects; ++i) {
    Engine::GameObject* fx = FromTemplate("Board/FxMerge", effects);
    // One test covers both a template that did not load and an effect without an Animator. The
    // pool can therefore hold anything from 0 to 4 entries; its size, not kMergeEffects, tells how
    // many there are.
    if (auto* animator = fx ? fx->GetComponent<Engine::Animator>() : nullptr) pool.animators.emplace_back(animator);
  }

  Engine::GameObject* board = Engine::CreateGameObject("GameControl");
  Engine::GameObject* grounds = Engine::CreateGameObject("Grounds", board);
  Engine::GameObject* units = Engine::CreateGameObject("Objs", board);
  Engine::GameObject* markers = Engine::CreateGameObject("MergeWarns", board);
  Engine::GameObject* ghost = Engine::CreateGameObject("DefaultLocation", board);
  auto& location = ghost->AddComponent<Game::DefaultLocation>();
  auto& control = board->AddComponent<Game::GameControl>();
  // AddComponent comes before these assignments, so code that runs inside that call does not see
  // the four handles yet.
  control.parent_Ground = Engine::Handle<Engine::GameObject>(grounds);
  control.parent_Obj = Engine::Handle<Engine::GameObject>(units);
  control.parent_mergeWarn = Engine::Handle<Engine::GameObject>(markers);
  control.defaultLocation = Engine::Handle<Game::DefaultLocation>(&location);
}

}  // namespace Pasture::Flow
