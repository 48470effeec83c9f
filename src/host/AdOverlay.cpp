/*
 * Runs one ad showing from Play to a single answer through the stored callback. A set finished_
 * marks a showing as running: the buttons, the countdown, a new Play and a close from outside all
 * clear it before calling it, so no showing is answered twice. Without an autoCode the countdown
 * stops at zero and waits for the player.
 */
#include "host/AdOverlay.hpp"

#include <cmath>

#include <fmt/format.h>

#include "engine/time/Time.hpp"
#include "engine/ui/Text.hpp"
#include "framework/ui/widgets/UIButton.hpp"

namespace Pasture::Host {

void AdOverlay::Play(std::string title, std::optional<int> autoCode, Finished finished) {
  if (finished_) End(0);
  title_ = std::move(title);
  autoCode_ = autoCode;
  finished_ = std::move(finished);
  remaining_ = kSeconds;
  Open();
}

void AdOverlay::Init() {
  if (auto* skip = Find<Common::GameCore::UIButton>(kSkipBt)) {
    skip->OnClick([this](Engine::GameObject*) { End(0); });
  }
  if (auto* close = Find<Common::GameCore::UIButton>(kCloseBt)) {
    close->OnClick([this](Engine::GameObject*) {
      if (remaining_ <= 0) End(1);
    });
  }
}

void AdOverlay::OnShow() {
  if (auto* title = Find<Engine::Text>(kTitle)) title->SetText(title_);
  ShowCountdown();
}

void AdOverlay::FrameUpdate() {
  if (!finished_ || remaining_ <= 0) return;
  remaining_ = std::max(0.0f, remaining_ - Engine::Time::unscaledDeltaTime());
  ShowCountdown();
  if (remaining_ <= 0 && autoCode_) End(*autoCode_);
}

void AdOverlay::ShowCountdown() {
  const bool done = remaining_ <= 0;
  if (auto* text = Find<Engine::Text>(kCountdown)) {
    // Rounding up keeps the number above zero while time is left: 2.1 s shows 3, 0.2 s shows 1.
    text->SetText(done ? std::string("Reward earned") : fmt::format("Reward in {}", static_cast<int>(std::ceil(remaining_))));
  }
  if (Engine::GameObject* close = Find(kCloseBt)) close->SetActive(done);
  if (Engine::GameObject* skip = Find(kSkipBt)) skip->SetActive(!done);
}

void AdOverlay::End(int code) {
  if (!finished_) return;
  // Emptied before Close so that OnClose finds nothing to answer with 0; called last, from a
  // local, so the callback may start the next Play.
  Finished finished = std::move(finished_);
  finished_ = nullptr;
  Close();
  finished(code);
}

void AdOverlay::OnClose() {
  // Closed from outside (a view reset) while an ad was on: the ad was not watched.
  if (!finished_) return;
  Finished finished = std::move(finished_);
  finished_ = nullptr;
  finished(0);
}

}  // namespace Pasture::Host
