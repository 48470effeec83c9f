#pragma once
// The skin fragments a chip on the board granted: one card per skin (up to three), revealed one
// after another, then the claim button; closing flies the cards' icons to the main screen.

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/Handle.hpp"
#include "engine/render/Sprite.hpp"
#include "framework/ui/FullView.hpp"

namespace Engine {
class Animator;
class Image;
class Text;
class UIParticles;
}  // namespace Engine

namespace Pasture::UI {

class ChipsUI : public Common::GameCore::MVC::FullView {
 public:
  using Package = std::vector<std::pair<int, float>>;
  static constexpr const char* kCard = "Panel/Content/card";
  static constexpr const char* kContent = "Panel/Content";
  static constexpr const char* kTitleImage = "Panel/Title/Image";
  static constexpr const char* kClaimBt = "Panel/btn_claim";
  static constexpr float kThreeCardScale = 0.85f;
  static constexpr float kCardSpacing = 0.5f;
  static constexpr float kClaimDelay = 2.25f;
  static constexpr float kClaimGrow = 0.5f;
  // The first card's clip is the number of entries plus this; each further card's is one higher.
  static constexpr int kFirstClipBase = 7;

  struct CardItem {
    static constexpr std::array<const char*, 3> MARK_NAMES{"S", "A", "B"};
    static constexpr std::array<std::array<uint8_t, 4>, 3> QUALITY_COLOR{{{255, 234, 69, 255}, {176, 55, 255, 255}, {48, 127, 255, 255}}};

    void Bind(Engine::GameObject* card);
    void SetSkin(int skinId, float value);
    void ChangeColorWithOutAlpha(Engine::Color color);
    // The card's reveal: its particles start a run (Play) or vanish with the card (Hide).
    void PlayParticles();
    void HideParticles();

    Engine::Handle<Engine::GameObject> cardObject;
    Engine::Handle<Engine::Image> mark, icon;
    Engine::Handle<Engine::Text> num;
    std::array<Engine::Handle<Engine::Image>, 4> effects;
    std::array<Engine::Handle<Engine::UIParticles>, 3> particles;
  };

  std::string Path() const override { return "UI/ChipsUI"; }
  EViewType ViewType() const override { return EViewType::Middle; }

  // Asks the gift module for fragments; opens with the package when it grants some.
  static void TryOpen();
  // Opens with `package` (1 to 3 entries of skin id and amount).
  void OpenWith(Package package);

  void Init() override;
  void OnLanguage() override;
  void OnShow() override;
  void OnClose() override;
  void OnDispose() override {}
  void OnBack() override { Claim(); }
  void UpdateData(int) override {}

  void Claim();
  // The fragments stage of a skin: the last chip-reward stage its progress has reached.
  static double GetCurStageKey(int skinId);

  const Package& packge() const { return m_packge; }
  CardItem& card(size_t i) { return m_cards[i]; }

 private:
  Package m_packge;
  std::array<CardItem, 3> m_cards;
  Engine::Handle<Engine::GameObject> m_content;
  Engine::Handle<Engine::Image> titleImgText;
  bool claimed_ = true;
  uint64_t shows_ = 0;
};

void RegisterChipsUI();

}  // namespace Pasture::UI
