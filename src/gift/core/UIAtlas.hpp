#pragma once
// Atlas paths of the gift module.

namespace GameGift::UIAtlas {

inline constexpr const char* GameGift = "UI/Atlas/GameExchange";
inline constexpr const char* GameIcon = "UI/Atlas/GameIcon";

}  // namespace GameGift::UIAtlas
