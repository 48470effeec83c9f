/*
 * Turns a package of skin ids and fragment amounts into revealed cards and, on closing, passes
 * their icons to the main screen. TryOpen asks the gift module for a package and gives it to
 * OpenWith, which stores it before opening, because OnShow and OnClose both read it. OnShow fills
 * the cards at once and schedules their reveals on timers. Claim is the shared path of the claim
 * button and the back key, and it leads through Close to OnClose. Card parts are held as handles
 * and tested before use, so a missing part costs only itself.
 */
#include "game/seat/ChipsUI.hpp"

#include <string>

#include "engine/log/Log.hpp"
#include "engine/render/Atlas.hpp"
#include "engine/resources/Template.hpp"
#include "engine/tween/Shortcuts.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/Animator.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Particles.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "framework/audio/AudioMgr.hpp"
#include "framework/config/ConfigMgr.hpp"
#include "framework/text/DotNetFormat.hpp"
#include "framework/ui/UIMgr.hpp"
#include "framework/ui/ViewClass.hpp"
#include "framework/ui/widgets/ShapeWidgets.hpp"
#include "framework/ui/widgets/UIButton.hpp"
#include "game/bonus/RewardPay.hpp"
#include "game/board/GameDataPrefs.hpp"
#include "game/flow/AppFaceMgr.hpp"
#include "game/flow/GameMgr.hpp"
#include "game/flow/GameToPlatform.hpp"
#include "game/flow/GiftControl.hpp"
#include "game/flow/CallTrace.hpp"
#include "game/ui/MainUI.hpp"
#include "game/ui/language/LanguageMgr.hpp"
#include "gift/config/GiftTables.hpp"
#include "gift/remote/RemoteDataControl.hpp"
#include "gift/store/GameGiftPrefs.hpp"

namespace Pasture::UI {

using Common::GameCore::UIMgr;

namespace {

constexpr const char* kCardTemplate = "UI/ChipsUI_Card";
constexpr const char* kChipsAtlas = "UI/Atlas/Chips";
// Paths are relative to one card. Bind walks these two lists with the index of the effects and
// particles arrays, so the lengths must stay equal (4 and 3).
constexpr const char* kEffectPaths[4] = {"Effect_card_light/card_light (1)", "Effect_card_light/card_light (2)",
                                         "frame/card_light (3)", "Effect_card_light/Light"};
constexpr const char* kParticlePaths[3] = {"Effect_card_light/Particle (2)", "Effect_card_light/card_Streamer/Particle",
                                           "Effect_card_light/card_Streamer/Particle (1)"};

template <typename T>
Engine::Handle<T> Part(Engine::GameObject* card, const char* path) {
  return Engine::Handle<T>(Common::GameCore::MVC::BaseView::Find<T>(card, path, false));
}

// A fragment amount is a float: 7 significant digits, so 0.1 from a table reads 0.1, not the
// 0.10000000149011612 its widening to double holds.
std::string DefaultText(float value) { return Common::Text::FormatValue(value, {}, Common::Text::Culture::Invariant()); }

}  // namespace

// ---- one card

void ChipsUI::CardItem::Bind(Engine::GameObject* card) {
  cardObject = Engine::Handle<Engine::GameObject>(card);
  mark = Part<Engine::Image>(card, "frame/mark");
  icon = Part<Engine::Image>(card, "frame/Icon");
  num = Part<Engine::Text>(card, "frame/bg_num/Text");
  for (size_t i = 0; i < effects.size(); ++i) effects[i] = Part<Engine::Image>(card, kEffectPaths[i]);
  for (size_t i = 0; i < particles.size(); ++i) particles[i] = Part<Engine::UIParticles>(card, kParticlePaths[i]);
}

// The amount is written before the skin is looked up, so it shows even when the id is unknown. A
// bad quality is logged but does not stop the picture from being set.
void ChipsUI::CardItem::SetSkin(int skinId, float value) {
  if (Engine::Text* n = num.Get()) n->SetText(DefaultText(value));
  auto& config = Common::GameCore::ConfigMgr::Instance();
  const auto* skin = config.GetConfig<GameGift::Config::GameSkinCfg>(skinId);
  if (!skin) {
    Engine::Log::Error("ChipsUI: no skin {}", skinId);
    return;
  }
  const int quality = skin->quality;
  if (quality >= 1 && quality <= 3) {
    // Quality counts from 1 and the arrays from 0: quality 1 takes mark "S" and colour 255, 234,
    // 69; quality 3 takes "B" and 48, 127, 255.
    const size_t q = static_cast<size_t>(quality - 1);
    if (Engine::Image* m = mark.Get()) m->SetSprite(Engine::Resources::FindSprite(kChipsAtlas, MARK_NAMES[q]));
    // The table holds bytes while colours run from 0 to 1, so 255 becomes 1.0 and 48 about 0.19.
    // The fourth value has no effect, since the call below keeps each part's own alpha.
    const auto& c = QUALITY_COLOR[q];
    ChangeColorWithOutAlpha({c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, c[3] / 255.0f});
  } else {
    Engine::Log::Error("ChipsUI: skin {} has quality {}", skinId, quality);
  }
  const auto* assets = config.GetConfig<GameGift::Config::GameAssetsCfg>(skin->gameType);
  // The table's index counts from 1. An index of 0 wraps to a huge number here, which is why the
  // condition below tests skin->index >= 1 as well as the upper bound.
  const size_t index = static_cast<size_t>(skin->index - 1);
  if (Engine::Image* i = icon.Get(); i && assets && skin->index >= 1 && index < assets->imgCard.size()) {
    // A picture not downloaded yet leaves the card's own.
    if (Engine::SpritePtr picture = GameGift::RemoteData::RemoteDataControl::Instance().GetGameAsset(assets->id, assets->imgCard[index])) {
      Common::SetRoundedSprite(i, picture);
    }
  }
}

// Tints the card in its quality colour but keeps the alpha each image and particle system already
// has, so their differing transparency survives.
void ChipsUI::CardItem::ChangeColorWithOutAlpha(Engine::Color color) {
  for (auto& effect : effects) {
    if (Engine::Image* image = effect.Get()) image->SetColor({color.r, color.g, color.b, image->color().a});
  }
  for (auto& particle : particles) {
    if (Engine::UIParticles* p = particle.Get()) p->settings.startColor = {color.r, color.g, color.b, p->settings.startColor.a};
  }
}

void ChipsUI::CardItem::PlayParticles() {
  for (auto& particle : particles) {
    if (Engine::UIParticles* p = particle.Get()) p->Play();
  }
}

void ChipsUI::CardItem::HideParticles() {
  for (auto& particle : particles) {
    if (Engine::UIParticles* p = particle.Get()) p->Clear();
  }
}

// ---- the view

void ChipsUI::TryOpen() {
  CallTrace::Record("ChipsUI.TryOpen");
  GameGift::FragmentReward reward = GiftControl::TryRewardSkinFragmentsByTimes();
  // A refusal or an empty package opens nothing, so OnShow is not reached from here without at
  // least one entry.
  if (!reward.ok || reward.packge.empty()) return;
  if (ChipsUI* view = UIMgr::GetView<ChipsUI>()) view->OpenWith(std::move(reward.packge));
}

void ChipsUI::OpenWith(Package package) {
  // There are three cards, so further entries are dropped. This also bounds the entry count that
  // OnShow uses for clips and scale.
  if (package.size() > m_cards.size()) package.resize(m_cards.size());
  m_packge = std::move(package);
  // Starts out true and is cleared only here, so each package can be claimed once.
  claimed_ = false;
  Open();
}

void ChipsUI::Init() {
  if (auto* claim = Find<Common::GameCore::UIButton>(kClaimBt)) claim->OnClick([this](Engine::GameObject*) { Claim(); });
  Engine::GameObject* first = Find(kCard);
  m_content = Engine::Handle<Engine::GameObject>(Find(kContent));
  titleImgText = Engine::Handle<Engine::Image>(Find<Engine::Image>(kTitleImage));
  // Without the first card there is no parent for the copies. All handles then stay empty and
  // OnShow skips every card.
  if (!first) return;
  m_cards[0].Bind(first);
  Engine::TemplatePtr copy = Engine::Resources::LoadTemplate(kCardTemplate);
  // Card 0 is part of the view itself; the other two are copies placed beside it, named "card2"
  // and "card3". A copy that fails leaves its slot unbound.
  for (size_t i = 1; i < m_cards.size(); ++i) {
    Engine::GameObject* card = copy ? Engine::Instantiate(*copy, first->parent()) : nullptr;
    if (!card) continue;
    card->SetName("card" + std::to_string(i + 1));
    m_cards[i].Bind(card);
  }
}

void ChipsUI::OnLanguage() {
  Engine::Image* title = titleImgText.Get();
  if (!title) return;
  const std::string name = "CONGRATULATIONS_" + LanguageMgr::Instance().GetLanguageStr();
  std::string error;
  Engine::SpritePtr lettering = Engine::Resources::FindSprite("UI/Atlas/Language", name, &error);
  // Without the lettering of this language the title's own text stays.
  title->gameObject().SetActive(lettering != nullptr);
  if (lettering) {
    title->SetSprite(lettering);
    title->SetNativeSize();
  }
}

void ChipsUI::OnShow() {
  GameToPlatform::Upload103("all_interface_show", "", "Chips");
  const size_t entries = m_packge.size();
  // Each showing gets its own number, which the reveal timers below carry. A timer left from an
  // earlier showing finds a different number and does nothing, so it cannot reveal a card too
  // early.
  const uint64_t show = ++shows_;
  for (size_t i = 0; i < m_cards.size(); ++i) {
    Engine::GameObject* card = m_cards[i].cardObject.Get();
    if (!card) continue;
    card->SetActive(i < entries);
    if (i >= entries) continue;
    const auto [skinId, value] = m_packge[i];
    m_cards[i].SetSkin(skinId, value);
    GameToPlatform::Upload103("get_chip", DefaultNumber(GetCurStageKey(skinId)), std::to_string(skinId),
                              std::to_string(Manage::GameDataPrefs::Instance().PassLevel()));
    auto* animator = card->GetComponent<Engine::Animator>();
    // The cards are reused between showings, so the animation and particles of the last reveal are
    // reset before the new one is due.
    if (animator) animator->Play("Empty");
    m_cards[i].HideParticles();
    // Cards appear 0.5 seconds apart, the first after 0.5. With three entries the clips are 10, 11
    // and 12 (3 + 7 + k - 1); with a single entry it is clip 8.
    const int k = static_cast<int>(i) + 1;
    const int clip = static_cast<int>(entries) + kFirstClipBase + k - 1;
    WaitForRealSeconds(static_cast<float>(k) * kCardSpacing, [this, show, i, clip] {
      if (show != shows_) return;
      Engine::GameObject* c = m_cards[i].cardObject.Get();
      if (auto* a = c ? c->GetComponent<Engine::Animator>() : nullptr) a->Play("Effect_card");
      m_cards[i].PlayParticles();
      Common::GameCore::AudioMgr::Instance().PlayClipById(clip);
    });
  }
  if (Engine::GameObject* content = m_content.Get()) {
    const float s = entries == 3 ? kThreeCardScale : 1.0f;
    content->transform().SetLocalScale({s, s, 1});
  }
  if (Engine::GameObject* claim = Find(kClaimBt)) {
    // The button starts at zero size and begins to grow at 2.25 seconds, after the third card's
    // reveal at 1.5. The back key does not wait for it, because Claim checks only the flag and
    // whether the view is shown.
    claim->transform().SetLocalScale({0, 0, 1});
    Engine::DOScale(claim->transform(), 1.0f, kClaimGrow).SetDelay(kClaimDelay).SetUpdate(true);
  }
}

void ChipsUI::Claim() {
  if (claimed_ || !IsShown()) return;
  // Set before the ad and the close, so a second press or a back key during either one is ignored.
  claimed_ = true;
  GameToPlatform::Upload103("all_button_click", "", "Chip_Claim");
  AppFace::AppFaceMgr::Instance().PlayClickSound();
  Mgr::GameMgr::PlayFullAd("chips");
  Close();
}

// Positions and sprites are parallel lists: entry n of one belongs to entry n of the other. A card
// without an icon is left out of both, which keeps them matched.
void ChipsUI::OnClose() {
  std::vector<Engine::Vec3> positions;
  std::vector<Engine::SpritePtr> sprites;
  for (size_t i = 0; i < m_packge.size() && i < m_cards.size(); ++i) {
    Engine::Image* icon = m_cards[i].icon.Get();
    if (!icon) continue;
    positions.push_back(icon->gameObject().transform().position());
    sprites.push_back(icon->sprite());
  }
  if (MainUI* main = MainUI::Instance(); main && !positions.empty()) main->RewardCard(positions, sprites);
}

double ChipsUI::GetCurStageKey(int skinId) {
  auto& config = Common::GameCore::ConfigMgr::Instance();
  const auto* skin = config.GetConfig<GameGift::Config::GameSkinCfg>(skinId);
  // A skin that is unknown or has no positive chip count reports stage 0; the test also keeps the
  // division below from dividing by zero.
  if (!skin || skin->chip <= 0) return 0;
  const double f = GameGift::GameGiftPrefs::Instance().GetGameSkinFragmentsCount(skinId, false, 0) / skin->chip;
  double stage = 0;
  for (const auto* row : config.GetAllConfig<GameGift::Config::GameChipRewardCfg>()) {
    // Stopping at the first stage above the share relies on rows in ascending order. With stages
    // 0.1, 0.25 and 0.5, a share of 0.3 returns 0.25, and a share of 0.05 returns 0.
    if (row->stage > f) break;
    stage = row->stage;
  }
  return stage;
}

void RegisterChipsUI() { Common::GameCore::MVC::ViewClasses::Register<ChipsUI>(); }

}  // namespace Pasture::UI
