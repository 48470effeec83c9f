#pragma once
// The gift module's only way to the game's currencies and its click sound. Until the game installs its
// face, the holder answers with plain values of its own (0 coins, 0 gems, level 0, no sound).

#include <cstdint>

#include "engine/core/Singleton.hpp"

namespace GameGift {

class IAppFace {
 public:
  virtual ~IAppFace() = default;
  // Coins in hundredths (100 = one coin).
  virtual int64_t CoinAmount() = 0;
  virtual void SetCoinAmount(int64_t value) = 0;
  virtual float GemValue() = 0;
  virtual void SetGemValue(float value) = 0;
  virtual int LevelValue() = 0;
  virtual void PlayClickSound() = 0;
};

class AppFace : public IAppFace, public Engine::Singleton<AppFace> {
 public:
  static AppFace& Self();
  // The face in force: the installed one, or the holder's stored values.
  static IAppFace& Instance();
  // Installs `appFace` (not owned; it must outlive its use). nullptr restores the holder's values.
  static void AssembleAppFace(IAppFace* appFace);

  int64_t CoinAmount() override { return coinAmount_; }
  void SetCoinAmount(int64_t value) override { coinAmount_ = value; }
  float GemValue() override { return gemValue_; }
  void SetGemValue(float value) override { gemValue_ = value; }
  int LevelValue() override { return 0; }
  void PlayClickSound() override {}

  IAppFace* iFace = this;

 private:
  friend class Engine::Singleton<AppFace>;
  AppFace() = default;
  int64_t coinAmount_ = 0;
  float gemValue_ = 0;
};

}  // namespace GameGift
