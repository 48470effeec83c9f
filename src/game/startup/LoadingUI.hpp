#pragma once
// The loading view: loads the scene "Game" in the background and lets it become active only when
// the bar is full, the server time has been fetched and the gift module has initialised.
//
// The bar starts at speed 0.2 per second and slows by 0.02 per second each second (full after about
// 9.6 s); once the host has reported both a buy channel and its opening ad, the speed grows by 1 per
// second instead. Whichever of "bar full" and "time fetched" comes last runs the entry step once.

#include <memory>
#include <string>

#include "engine/core/Promise.hpp"
#include "engine/core/Handle.hpp"
#include "engine/routine/Routine.hpp"
#include "framework/ui/BaseView.hpp"

namespace Engine {
class AsyncOperation;
class Image;
class Text;
}  // namespace Engine

namespace Pasture::UI {

class LoadingUI : public Common::GameCore::MVC::BaseView {
 public:
  static constexpr const char* kFillText = "Panel/FillText";
  static constexpr const char* kText = "Panel/Text";
  static constexpr const char* kRot = "Panel/Rot";
  static constexpr const char* kBarFill = "Panel/Bar/Fill";
  static constexpr int kFirstRunText = 10101;
  static constexpr int kLaterRunText = 10102;
  static constexpr float kStartSpeed = 0.2f;
  static constexpr float kStartAcc = -0.02f;
  static constexpr float kTimeCheckDelay = 1.0f;
  // Shown in the hint label while the full bar waits for the network.
  static constexpr int kWaitingText = 10103;
  // Real seconds the full bar waits in all for the network (the server time, the gift module's
  // tables, its downloads on a later start) before the game goes on with what it has: the device
  // time, the shipped tables, pictures that come in later. A step asked for after that still gets
  // kLastStepSeconds.
  static constexpr float kNetworkWaitSeconds = 3.0f;
  static constexpr float kLastStepSeconds = 0.5f;

  std::string Path() const override { return "UI/LoadingUI"; }
  EViewType ViewType() const override { return EViewType::Middle; }
  bool NeedUpdate() const override { return true; }

  void Init() override;
  void OnLanguage() override;
  void OnShow() override;
  void FrameUpdate() override;
  void OnClose() override;
  // Never closes on the back key: the game behind it is still starting.
  void OnBack() override {}
  void OnDispose() override {}
  void UpdateData(int code) override {}

  // The buy channel the host reported this run (kept after the view is gone).
  static bool bGetBuyChannel;

  float progress() const { return m_Progress; }
  float speed() const { return m_Speed; }
  float acceleration() const { return acc1; }
  bool timeFetched() const { return bGetTime; }
  bool barFull() const { return bProgress; }
  bool entering() const { return entered_; }
  // The board was entered without the server time (it was not there in time).
  bool wentOnWithoutTime() const { return withoutTime_; }

 private:
  void OnBuyChannel(bool value);
  void OnOpenAds();
  void MaybeAccelerate();
  void TryEnter();
  void AllowGame();
  Engine::Routine SpinIE();
  Engine::Routine FirstCheckIE();
  Engine::Routine FullWaitIE();
  void ShowWaiting();
  // `source`, or `fallback` once the network wait is over without it (logged as `what`).
  template <class T>
  Engine::Promise<T> WithinWait(Engine::Promise<T> source, T fallback, const char* what);

  std::shared_ptr<Engine::AsyncOperation> m_Operation;
  float m_Speed = kStartSpeed;
  float m_Progress = 0;
  float acc1 = kStartAcc;
  // Parts of the view's tree, by handle: the spinner's routine and the frame update outlive a tree
  // that a scene change or a deleted view took away.
  Engine::Handle<Engine::Text> fillText;
  Engine::Handle<Engine::Text> text;
  Engine::Handle<Engine::GameObject> rot;
  Engine::Handle<Engine::Image> barFill;
  Engine::RoutineHandle cor;
  bool bGetOpenAds = false;
  bool bGetTime = false;
  bool bProgress = false;
  bool entered_ = false;
  bool withoutTime_ = false;
  // When the network wait ends (real time since start-up), set when the bar is full.
  double waitEnds_ = 0;
  Common::GameCore::Subscription buyChannelReceipt_;
  Common::GameCore::Subscription openAdsReceipt_;
};

}  // namespace Pasture::UI
