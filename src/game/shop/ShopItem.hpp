#pragma once
// One row of the shop: an animal level with its icon, name, level and buy button, in one of three
// states (for sale, seen but not yet for sale, hidden behind question marks).

#include <cstdint>

#include "engine/core/Handle.hpp"
#include "engine/math/BigInt.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "framework/ui/widgets/UIButton.hpp"
#include "game/board/Tables.hpp"

namespace Pasture::UI {

class ShopItem {
 public:
  // Child paths of a row.
  static constexpr const char* kIcon = "Point/Icon";
  static constexpr const char* kLike = "Bt/Image";
  static constexpr const char* kBt = "Bt";
  static constexpr const char* kNameText = "NameText";
  static constexpr const char* kLvText = "Lv/LvText";
  static constexpr const char* kBtText = "Bt/Text";
  // The icon is laid out at this share of the animal's model size.
  static constexpr float kIconScale = 0.5f;

  // The state of the row of `level` at player level passLevel, when the shop sells levels up to
  // passLevel - saleGap.
  static CustomEnum StateFor(int32_t level, int32_t passLevel, int32_t saleGap);

  // Takes the row copy `object` for `level`: finds its parts, lays out and sets the icon, connects
  // the buy button.
  void Init(Engine::GameObject& object, int32_t level);
  // The state for the player level.
  void Show(int32_t passLevel);
  // Pictures, colours and texts of state i (0 for sale, 1 seen, 2 hidden).
  void SetColor(int i);
  // value = the current price, shown on the button.
  void RefreshCost();
  // The buy button's press.
  void Click(Common::GameCore::UIButton* uIButton);

  int32_t level = 0;
  Engine::BigInt value;
  CustomEnum state = CustomEnum::Enum3;
  // The value of the icon material's "_CustomEnum" (the state number).
  float customEnum = 2;

  Engine::GameObject* row() const { return row_.Get(); }
  Engine::Image* icon() const { return icon_.Get(); }
  Engine::Image* like() const { return like_.Get(); }
  Engine::Image* btImage() const { return btImage_.Get(); }
  Engine::Text* nameText() const { return nameText_.Get(); }
  Engine::Text* lvText() const { return lvText_.Get(); }
  Engine::Text* btText() const { return btText_.Get(); }

 private:
  Engine::Handle<Engine::GameObject> row_;
  Engine::Handle<Engine::Image> icon_, like_, btImage_;
  Engine::Handle<Common::GameCore::UIButton> bt_;
  Engine::Handle<Engine::Text> nameText_, lvText_, btText_;
};

}  // namespace Pasture::UI
