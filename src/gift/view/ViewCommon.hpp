#pragma once
// Small helpers the gift views share: texts, the click sound, messages, statistics, time stamps and
// the exchange atlas.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/Sprite.hpp"

namespace Engine {
class GameObject;
}

namespace GameGift::View {

std::string Word(int key);
std::string Word(int key, const std::vector<std::string>& args);
void ClickSound();
void ShowMessage(const std::string& text);
void Report(const std::string& operation, const std::string& entrance, const std::string& tab,
            const std::string& remark, const std::string& statisticsObject);
// The game clock's now as milliseconds since 1970.
int64_t NowMs();
Engine::SpritePtr ExchangeSprite(const std::string& name);
// Sets the text of `go` (its Text, or the first Text below it); false when there is none.
bool SetLabel(Engine::GameObject* go, const std::string& text);
void SetActive(Engine::GameObject* go, bool active);

}  // namespace GameGift::View
