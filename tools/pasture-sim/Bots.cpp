#include "Bots.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <stdexcept>

#include "game/board/GameDataPrefs.hpp"
#include "game/board/Tables.hpp"
#include "game/shop/ShopUI.hpp"
#include "game/ui/MainUI.hpp"

namespace Sim {

namespace {

using nlohmann::json;

constexpr int kMaxLevel = 50;
constexpr double kTick = 1.0;               // seconds between a bot's looks at the board
constexpr double kCasualVisit = 300;        // a casual visit: five minutes
constexpr double kCasualDay = 86400.0 / 4;  // four visits a day, evenly spread
constexpr int kDialogPatience = 40;         // looks at one dialog (20 s) before the bot presses Back

enum class Kind { Empty = 0, Animal = 1, Seat = 2, GiftPack = 3, Chip = 4 };

struct Ground {
  Kind kind = Kind::Empty;
  int level = 0;
};

struct Look {
  int level = 1;
  std::vector<Ground> grounds;
  long double likes = 0;
  int64_t coins = 0;
  double diamonds = 0;
  std::vector<std::string> dialogs;  // open views other than the main screen
  int guideStep = 0;                 // the tutorial's step, 0 when none runs
};

Look Read(const Pasture::App::BoardState& s) {
  Look l;
  l.level = s.passLevel;
  l.grounds.reserve(s.grounds.size());
  for (const auto& g : s.grounds) l.grounds.push_back({static_cast<Kind>(g.type), g.level});
  l.likes = std::strtold(s.likes.c_str(), nullptr);
  l.coins = s.coins;
  l.guideStep = s.guideStep;
  l.diamonds = static_cast<double>(s.diamonds);
  for (const std::string& name : s.views) {
    // A toast informs and goes by itself, the idle hint points at a pair: neither holds up play.
    if (name != "MainUI" && name != "Toast" && name != "HandGuideUI") l.dialogs.push_back(name);
  }
  return l;
}

using Button = Pasture::App::UiDriver::NamedControl;

class Player {
 public:
  Player(const BotOptions& options, LiveGame& game) : o_(options), game_(game) {
    run_.kind = options.kind;
  }

  BotRun Play() {
    // The desktop host plays every video and interstitial to its end, as a patient player would.
    game_.Must("ads ok");
    const double end = o_.hours * 3600;
    double nextSample = 0;
    double nextProgress = 0;
    while (game_.played() < end) {
      if (game_.played() >= nextSample) {
        Sample();
        nextSample += o_.sampleSeconds;
      }
      if (o_.progress && game_.played() >= nextProgress) {
        o_.progress(game_.played() / end);
        nextProgress += end / 200;
      }
      if (o_.kind == BotKind::Casual && game_.played() >= visitEnd_) {
        // Away until the next visit of the day's four.
        const double away = std::max(0.0, kCasualDay - kCasualVisit);
        game_.Leave(away);
        game_.Must("ads ok");  // each launch's host starts over
        visitEnd_ = game_.played() + kCasualVisit;
        look_.reset();
      }
      Step();
    }
    Sample();
    if (o_.progress) o_.progress(1);
    return std::move(run_);
  }

 private:
  bool Videos() const { return o_.kind == BotKind::Video; }

  Look& See() {
    if (!look_) {
      look_ = Read(game_.State());
    }
    return *look_;
  }

  // Acting changes what the board shows: the next look reads it again.
  json Act(const std::string& line) {
    look_.reset();
    return game_.Do(line);
  }

  void Wait(double seconds) {
    look_.reset();
    game_.Play(seconds);
  }

  void Step() {
    Look& l = See();
    if (std::find(l.dialogs.begin(), l.dialogs.end(), "GuideUI") != l.dialogs.end()) {
      FollowGuide(l);
      return;
    }
    if (!l.dialogs.empty()) {
      // The host's ad and the network wait lie over everything and end by themselves.
      for (const char* self : {"AdOverlay", "WaitingView"}) {
        if (std::find(l.dialogs.begin(), l.dialogs.end(), self) != l.dialogs.end()) {
          Wait(kTick);
          return;
        }
      }
      Dialog(l.dialogs.back());
      return;
    }
    dialogTaps_ = 0;
    if (TapItems() || Merge() || Boost() || Buy() || Release()) {
      Wait(kTick / 2);
      return;
    }
    Wait(kTick);
  }

  // The tutorial lets touches through its hole only: the bot does what its bubble asks, there. The
  // drag step (the guide's fifth) drags the hole's left animal onto its right one.
  void FollowGuide(const Look& l) {
    const json dump = game_.Do("dump GuideUI");
    std::optional<json> hole;
    if (dump.contains("tree")) {
      for (const json& panel : dump["tree"].value("children", json::array())) {
        if (panel.value("name", "") != "Panel") continue;
        for (const json& child : panel.value("children", json::array())) {
          if (child.value("name", "") == "Cilp" && child.contains("rect") && child["rect"].size() == 4) hole = child["rect"];
        }
      }
    }
    if (!hole) {
      Wait(kTick);
      return;
    }
    const double x = (*hole)[0].get<double>(), y = (*hole)[1].get<double>();
    const double w = (*hole)[2].get<double>(), h = (*hole)[3].get<double>();
    constexpr int kDragStep = 5;
    const bool pair = l.grounds.size() > 1 && l.grounds[0].kind == Kind::Animal && l.grounds[1].kind == Kind::Animal &&
                      l.grounds[0].level == l.grounds[1].level;
    if (l.guideStep == kDragStep) {
      if (pair) {
        Act(fmt::format("dragxy {:.0f} {:.0f} {:.0f} {:.0f}", x + w * 0.22, y + h / 2, x + w * 0.78, y + h / 2));
        ++run_.merges;
      }
    } else {
      Act(fmt::format("tapxy {:.0f} {:.0f}", x + w / 2, y + h / 2));
    }
    Wait(kTick);
  }

  // Gift boxes and chips on the board open with a tap; a seat opens a ground for a video.
  bool TapItems() {
    const Look& l = See();
    for (size_t i = 0; i < l.grounds.size(); ++i) {
      const Kind k = l.grounds[i].kind;
      if (k == Kind::GiftPack || k == Kind::Chip || (k == Kind::Seat && Videos() && !HasFree(l))) {
        Act(fmt::format("tap ground:{}", i));
        return true;
      }
    }
    return false;
  }

  static bool HasFree(const Look& l) {
    return std::any_of(l.grounds.begin(), l.grounds.end(), [](const Ground& g) { return g.kind == Kind::Empty; });
  }

  // The lowest pair first, as a tidy player keeps the board open.
  bool Merge() {
    const Look& l = See();
    std::map<int, int> first;
    for (size_t i = 0; i < l.grounds.size(); ++i) {
      if (l.grounds[i].kind != Kind::Animal) continue;
      const int level = l.grounds[i].level;
      if (level >= kMaxLevel) continue;
      auto [it, fresh] = first.emplace(level, static_cast<int>(i));
      if (!fresh) {
        pairs_[level] = {it->second, static_cast<int>(i)};
      }
    }
    if (pairs_.empty()) return false;
    const auto [a, b] = pairs_.begin()->second;
    pairs_.clear();
    const json answer = Act(fmt::format("drag ground:{} ground:{}", a, b));
    if (answer.value("ok", false)) ++run_.merges;
    return true;
  }

  // Boosts: bought whenever one has run out and the player can pay, or (video bot) through a video.
  bool Boost() {
    const Look& l = See();
    const double now = game_.played();
    using Pasture::Cfg::SystemCfg;
    using Pasture::Cfg::SystemType;
    if (now >= doubleUntil_ && l.level >= SystemCfg::GetInt(SystemType::_3) &&
        (Videos() || l.diamonds >= SystemCfg::GetInt(SystemType::_117))) {
      wanted_ = Videos() ? "AdBt" : "DiamondBt";
      doubleUntil_ = now + SystemCfg::GetInt(SystemType::_116);
      Act("tap MainUI:Panel/Bottom/LikeDoubledBt");
      return true;
    }
    if (now >= autoUntil_ && l.level >= SystemCfg::GetInt(SystemType::_2) &&
        (Videos() || l.coins >= SystemCfg::GetInt(SystemType::_115))) {
      wanted_ = Videos() ? "AdBt" : "Bt";
      autoUntil_ = now + SystemCfg::GetInt(SystemType::_114);
      Act("tap MainUI:Panel/Bottom/AutoMergeBt");
      return true;
    }
    if (now >= nextOnline_) {
      nextOnline_ = now + 30;
      Act("tap MainUI:Panel/OnLineBt");
      return true;
    }
    return false;
  }

  // The price the quick-purchase button shows.
  static long double QuickPrice() {
    using namespace Pasture;
    const int level = UI::MainUI::QuickPurchaseLevel(Manage::GameDataPrefs::Instance().PassLevel(),
                                                     Cfg::SystemCfg::GetInt(Cfg::SystemType::_103));
    return static_cast<long double>(UI::ShopUI::GetTargetValue(level).ToDouble());
  }

  bool Buy() {
    const Look& l = See();
    if (!HasFree(l)) return false;
    if (l.likes >= QuickPrice()) {
      const long double before = l.likes;
      Act("tap MainUI:Panel/Bottom/QuickPurchaseBt");
      if (See().likes < before) ++run_.purchases;
      return true;
    }
    // Free production speeds up with every tap while there is room for what it brings; a quick player manages about a
    // tap a second.
    if (game_.played() < nextOutputTap_) return false;
    nextOutputTap_ = game_.played() + 2;
    Act("tap MainUI:Panel/Bottom/OutputBt");
    return true;
  }

  // A full board with no pair: the lowest animal goes for likes, when that pays for a purchase or the board has stood
  // still for a while.
  bool Release() {
    const Look& l = See();
    int low = -1;
    for (size_t i = 0; i < l.grounds.size(); ++i) {
      if (l.grounds[i].kind == Kind::Animal && (low < 0 || l.grounds[i].level < l.grounds[low].level)) {
        low = static_cast<int>(i);
      }
    }
    if (low < 0) return false;
    ++stuckTicks_;
    if (l.likes < QuickPrice() && stuckTicks_ < 40) return false;
    stuckTicks_ = 0;
    const json answer = Act(fmt::format("drag ground:{} MainUI:Panel/Bottom/ReleaseBt", low));
    if (answer.value("ok", false)) ++run_.releases;
    return true;
  }

  void Dialog(const std::string& view) {
    if (++dialogTaps_ > kDialogPatience) {
      ++run_.stuckDialogs[view];
      dialogTaps_ = 0;
      Act("key Escape");
      Wait(kTick);
      return;
    }
    const std::vector<Button> buttons = game_.Buttons(view);
    auto find = [&](std::string_view name) -> const Button* {
      for (const Button& b : buttons) {
        if (b.name == name) return &b;
      }
      return nullptr;
    };
    std::vector<std::string> order;
    if (!wanted_.empty()) order.push_back(wanted_);
    if (Videos()) order.push_back("AdBt");
    for (const char* name : {"ClaimBt", "OkBt", "SubmitBt", "NoBt", "CloseBt", "retryBt"}) order.emplace_back(name);
    for (const std::string& name : order) {
      if (const Button* b = find(name)) {
        if (name == wanted_) wanted_.clear();
        Act(fmt::format("tap {}:{}", view, b->path));
        Wait(kTick);
        return;
      }
    }
    // A dialog without buttons continues with a tap on it (or closes by itself).
    wanted_.clear();
    const json dump = game_.Must("dump " + view);
    std::optional<json> rect;
    if (dump.contains("tree") && dump["tree"].contains("children")) {
      for (const json& child : dump["tree"]["children"]) {
        if (child.value("name", "") == "Panel" && child.contains("rect") && child["rect"].size() == 4)
          rect = child["rect"];
      }
    }
    if (rect) {
      const json& r = *rect;
      Act(fmt::format("tapxy {:.0f} {:.0f}", r[0].get<double>() + r[2].get<double>() / 2,
                      r[1].get<double>() + r[3].get<double>() / 2));
    }
    Wait(kTick);
  }

  void Sample() {
    const Look& l = See();
    Sim::Sample s;
    s.played = game_.played();
    s.wall = game_.wall();
    s.level = l.level;
    s.grounds = static_cast<int>(
        std::count_if(l.grounds.begin(), l.grounds.end(), [](const Ground& g) { return g.kind != Kind::Seat; }));
    s.likes = l.likes;
    s.quickPrice = QuickPrice();
    s.coins = l.coins;
    s.diamonds = l.diamonds;
    s.purchases = run_.purchases;
    s.videos = game_.HostCalls("WatchVideoBridge");
    s.interstitials = game_.InterstitialsShown();
    s.dialog = l.dialogs.empty() ? std::string() : l.dialogs.back();
    run_.samples.push_back(std::move(s));
  }

  const BotOptions& o_;
  LiveGame& game_;
  BotRun run_;
  std::optional<Look> look_;
  std::map<int, std::pair<int, int>> pairs_;
  std::string wanted_;  // the button of the dialog the bot opened on purpose
  double doubleUntil_ = 0;
  double autoUntil_ = 0;
  double nextOnline_ = 0;
  double nextOutputTap_ = 0;
  double visitEnd_ = kCasualVisit;
  int dialogTaps_ = 0;
  int stuckTicks_ = 0;
};

}  // namespace

bool ParseBotKind(const std::string& name, BotKind& kind) {
  if (name == "greedy")
    kind = BotKind::Greedy;
  else if (name == "casual")
    kind = BotKind::Casual;
  else if (name == "video")
    kind = BotKind::Video;
  else
    return false;
  return true;
}

std::string BotName(BotKind kind) {
  switch (kind) {
    case BotKind::Greedy:
      return "greedy";
    case BotKind::Casual:
      return "casual";
    case BotKind::Video:
      return "video";
  }
  return "?";
}

BotRun PlayBot(const BotOptions& options) {
  LiveOptions live;
  live.seed = options.seed;
  live.assetsRoot = options.assetsRoot;
  LiveGame game(live);
  std::string error;
  if (!game.Start(error)) throw std::runtime_error(error);
  Player player(options, game);
  return player.Play();
}

std::string ToCsv(const BotRun& run) {
  std::string out =
      "played_s,wall_s,level,grounds,likes,quick_price,coins,"
      "diamonds,purchases,videos,interstitials,dialog\n";
  for (const Sample& s : run.samples) {
    out += fmt::format("{:.0f},{:.0f},{},{},{:.4g},{:.4g},{},{:.1f},{},{},{},{}\n", s.played, s.wall, s.level,
                       s.grounds, static_cast<double>(s.likes), static_cast<double>(s.quickPrice), s.coins, s.diamonds,
                       s.purchases, s.videos, s.interstitials, s.dialog);
  }
  return out;
}

}  // namespace Sim
