#include "app/BoardCommands.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>

#include "app/Driver.hpp"
#include "app/UiDriver.hpp"
#include "engine/Runtime.hpp"
#include "engine/input/Input.hpp"
#include "engine/world/Collider.hpp"
#include "game/board/GameControl.hpp"
#include "game/board/GameDataPrefs.hpp"
#include "game/board/GroundItem.hpp"
#include "game/flow/ViewState.hpp"
#include "game/tutorial/GuideUI.hpp"
#include "game/ui/MainUI.hpp"

namespace Pasture::App {
namespace {

using App::Driver;
using Manage::GameDataPrefs;
using nlohmann::json;

// Frames of a drag: the finger moves over kMoveFrames, then rests until the animal has caught up
// with it (it follows at 30 x the frame time per frame, about half the way each frame).
constexpr int kMoveFrames = 8;
constexpr int kRestFrames = 12;

std::optional<int> GroundArg(const std::string& arg) {
  constexpr std::string_view prefix = "ground:";
  if (arg.rfind(prefix, 0) != 0) return std::nullopt;
  int index = -1;
  const char* b = arg.data() + prefix.size();
  const char* e = arg.data() + arg.size();
  auto r = std::from_chars(b, e, index);
  if (r.ec != std::errc() || r.ptr != e || index < 0) return std::nullopt;
  return index;
}

// Where a finger presses a unit: the middle of its collider, else its feet.
Engine::Vec2 PressPoint(const Engine::Camera& cam, Game::UnitBase& unit) {
  Engine::Vec3 world = unit.transform().position();
  if (auto* collider = unit.gameObject().GetComponent<Engine::Collider>(); collider && collider->enabled()) {
    world = collider->bounds().center;
  }
  const Engine::Vec3 s = cam.WorldToScreenPoint(world);
  return {s.x, s.y};
}

Engine::Vec2 ScreenOf(const Engine::Camera& cam, Engine::Vec3 world) {
  const Engine::Vec3 s = cam.WorldToScreenPoint(world);
  return {s.x, s.y};
}

// The tile's rectangle on screen [x, y, width, height] (driver points, top-left origin), as `dump`
// gives those of interface nodes; null when it cannot be seen.
json GroundRect(const Game::GameControl& board, const Game::GroundItem* ground) {
  const Engine::Camera* cam = board.objCam.Get();
  const Engine::SpriteRenderer* sprite = ground ? ground->sprite.Get() : nullptr;
  if (!cam || !sprite) return nullptr;
  const Engine::Camera::ScreenExtent e = cam->WorldToScreenExtent(sprite->bounds());
  // The driver's y runs down: the screen's highest corner is its top.
  const Engine::Vec2 topLeft = UiDriver::ToDriver({e.min.x, e.max.y});
  const Engine::Vec2 bottomRight = UiDriver::ToDriver({e.max.x, e.min.y});
  const float x0 = topLeft.x, y0 = topLeft.y, x1 = bottomRight.x, y1 = bottomRight.y;
  auto round1 = [](float v) { return std::round(v * 10) / 10; };
  return json::array({round1(x0), round1(y0), round1(x1 - x0), round1(y1 - y0)});
}

std::vector<BoardState::Ground> GroundsOf(const Game::GameControl* board) {
  std::vector<BoardState::Ground> grounds;
  if (board) {
    for (const auto& entry : board->groundDic) {
      const Game::UnitBase* unit = entry.unit.Get();
      const int type = unit ? static_cast<int>(unit->UnitType()) : 0;
      const int level = unit && unit->UnitType() == Game::UnitType::Obj ? unit->obj_Num : 0;
      grounds.push_back({type, level});
    }
    return grounds;
  }
  // Outside the game scene: the stored board.
  GameDataPrefs& prefs = GameDataPrefs::Instance();
  const int count = std::min(prefs.PassGroundCount() + 1, GameDataPrefs::MaxCount);
  for (int i = 0; i < count; ++i) grounds.push_back({prefs.Ground_UnitType(i, false), prefs.Ground_AnimlLevel(i, false)});
  return grounds;
}

json State(const std::vector<std::string>& args) {
  if (!args.empty()) return Driver::Fail("usage: state");
  const BoardState s = ReadBoardState();
  json grounds = json::array();
  for (const BoardState::Ground& g : s.grounds) grounds.push_back({{"type", g.type}, {"level", g.level}});
  return Driver::Ok({
      {"likes", s.likes},
      {"coins", s.coins},
      {"diamonds", s.diamonds},
      {"passLevel", s.passLevel},
      {"groundCount", s.groundCount},
      {"grounds", std::move(grounds)},
      {"views", s.views},
      {"guideStep", s.guideStep},
      {"likeSpeed", s.likeSpeed},
      {"likeFactor", s.likeFactor},
  });
}

// `grounds`: every ground's tile rectangle on screen, to lay against `dump` rectangles.
json Grounds(const std::vector<std::string>& args) {
  if (!args.empty()) return Driver::Fail("usage: grounds");
  const Game::GameControl* board = Game::GameControl::Instance();
  if (!board) return Driver::Fail("not available");
  json rects = json::array();
  for (const auto& entry : board->groundDic) rects.push_back(GroundRect(*board, entry.ground.Get()));
  return Driver::Ok({{"columns", board->rcCount()}, {"rects", rects}});
}

// `drag ground:I ground:J` carries the animal of ground I onto ground J; `drag ground:I VIEW:PATH`
// carries it onto a control of an open view (the main screen's release button, which shows only
// once the animal is picked up, so the control is looked up after the press).
json Drag(const std::vector<std::string>& args) {
  constexpr const char* kUsage = "usage: drag ground:I ground:J | drag ground:I VIEW:PATH";
  auto from = args.size() == 2 ? GroundArg(args[0]) : std::nullopt;
  if (!from) return Driver::Fail(kUsage);
  const std::optional<int> to = GroundArg(args[1]);
  if (!to && (args[1].rfind("ground:", 0) == 0 || args[1].find(':') == std::string::npos)) return Driver::Fail(kUsage);
  Game::GameControl* board = Game::GameControl::Instance();
  if (!board || !board->objCam) return Driver::Fail("not available");
  Game::GroundItem* target = to ? board->GetGround(*to) : nullptr;
  if (!board->GetGround(*from) || (to && !target)) return Driver::Fail("no such ground");
  auto* animal = dynamic_cast<Game::UnitObj*>(board->GetUnit(*from));
  if (!animal) return Driver::Fail("no animal on ground " + std::to_string(*from));

  const Engine::Camera& cam = *board->objCam;
  const Engine::Vec2 press = PressPoint(cam, *animal);
  // The finger keeps its distance to the animal's feet, so the feet end on the target ground.
  const Engine::Vec2 grip = press - ScreenOf(cam, animal->transform().position());

  Engine::Runtime& rt = Engine::Runtime::Current();
  int frames = 0;
  Engine::Input::InjectPointerDown(press);
  rt.Frame(), ++frames;
  Engine::Vec2 release;
  if (target) {
    release = ScreenOf(cam, target->transform().position()) + grip;
  } else {
    std::string error;
    auto centre = UiDriver::ControlCentre(args[1], error);
    if (!centre) {
      // Put the animal back before answering, so a failed command leaves the board as it was.
      Engine::Input::InjectPointerUp(press);
      rt.Frame();
      return Driver::Fail(error);
    }
    release = *centre;
  }
  for (int k = 1; k <= kMoveFrames; ++k) {
    const float t = static_cast<float>(k) / kMoveFrames;
    Engine::Input::InjectPointerMove(press + (release - press) * t);
    rt.Frame(), ++frames;
  }
  for (int k = 0; k < kRestFrames; ++k) rt.Frame(), ++frames;
  Engine::Input::InjectPointerUp(release);
  rt.Frame(), ++frames;
  return Driver::Ok({{"frames", frames}});
}

// `tap ground:I` (the driver's tap command) presses where a finger would press the unit of ground I.
std::optional<Engine::Vec2> GroundPoint(const std::string& arg, std::string& error) {
  auto index = GroundArg("ground:" + arg);
  if (!index) {
    error = "usage: tap ground:I";
    return std::nullopt;
  }
  Game::GameControl* board = Game::GameControl::Instance();
  if (!board || !board->objCam) {
    error = "not available";
    return std::nullopt;
  }
  if (!board->GetGround(*index)) {
    error = "no such ground";
    return std::nullopt;
  }
  Game::UnitBase* unit = board->GetUnit(*index);
  if (!unit) {
    error = "nothing on ground " + std::to_string(*index);
    return std::nullopt;
  }
  return PressPoint(*board->objCam, *unit);
}

}  // namespace

BoardState ReadBoardState() {
  GameDataPrefs& prefs = GameDataPrefs::Instance();
  const Game::GameControl* board = Game::GameControl::Instance();
  const UI::MainUI* main = UI::MainUI::Instance();
  // In the order `state` always read them: some reads bring stored values up to date.
  BoardState s;
  s.likes = prefs.LikeCount();
  s.coins = prefs.CoinCount();
  s.diamonds = prefs.DiamondCount();
  s.passLevel = prefs.PassLevel();
  s.groundCount = board ? board->GroundCount() : std::min(prefs.PassGroundCount() + 1, GameDataPrefs::MaxCount);
  s.grounds = GroundsOf(board);
  s.views = ViewState::OpenViews();
  s.guideStep = static_cast<int>(UI::GuideUI::guideType());
  s.likeSpeed = main ? main->GetLikeSpeed().ToString() : std::string("0");
  s.likeFactor = main ? main->likeSpeed : 1;
  return s;
}

void RegisterBoardCommands() {
  Driver::AddCommand("state", State);
  Driver::AddCommand("grounds", Grounds);
  Driver::AddCommand("drag", Drag);
  App::UiDriver::SetPointResolver("ground", GroundPoint);
}

}  // namespace Pasture::App
