// The write set of the preference store inside a running engine: what commits when, that a commit
// is all or nothing, and that a refused commit is kept until the store takes it.

#include <gtest/gtest.h>

#include "PrefsFixture.hpp"
#include "engine/Runtime.hpp"
#include "engine/core/World.hpp"
#include "engine/crypto/Crypto.hpp"
#include "engine/log/Log.hpp"
#include "engine/store/MemoryStore.hpp"
#include "engine/time/Clock.hpp"

namespace {

using Common::GameCore::CommonPrefsMgr;
using Common::GameCore::WriteRate;

// A memory store that counts commits and refuses them while told to.
class CountingStore : public Engine::MemoryStore {
 public:
  bool Commit(std::span<const Engine::StoreChange> changes) override {
    if (refuse) return false;
    sizes.push_back(changes.size());
    return MemoryStore::Commit(changes);
  }
  bool refuse = false;
  std::vector<size_t> sizes;
};

class PrefsCommits : public PastureTest::PrefsTest {
 protected:
  void SetUp() override {
    PrefsTest::SetUp();
    auto store = std::make_unique<CountingStore>();
    store_ = store.get();
    Engine::PlayerStore::UseForTests(std::move(store));
    runtime_ = std::make_unique<Engine::Runtime>(std::make_unique<Engine::VirtualClock>());
  }
  void TearDown() override {
    runtime_.reset();
    PrefsTest::TearDown();
  }
  bool Stored(const std::string& key) { return store_->Has(CommonPrefsMgr::GetHash(key)); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) runtime_->Frame();
  }

  CountingStore* store_ = nullptr;
  std::unique_ptr<Engine::Runtime> runtime_;
};

TEST_F(PrefsCommits, AFramesWritesCommitTogetherAtItsEndAndReadsSeeThemBefore) {
  Prefs().SetInt("ground0", 0);
  Prefs().SetInt("ground1", 11);
  Prefs().SetLong("coins", 77);
  Prefs().DeleteKey("never");
  EXPECT_EQ(Prefs().GetInt("ground1", -1), 11);
  EXPECT_TRUE(Prefs().HasKey("coins"));
  EXPECT_FALSE(Prefs().HasKey("never"));
  EXPECT_FALSE(Stored("coins")) << "written before the frame ended";
  Frames(1);
  EXPECT_EQ(store_->sizes, (std::vector<size_t>{4}));
  EXPECT_TRUE(Stored("ground0") && Stored("ground1") && Stored("coins"));
  Frames(5);
  EXPECT_EQ(store_->sizes.size(), 1u) << "frames without writes commit nothing";
}

TEST_F(PrefsCommits, BoundedRateWritesCommitOncePerIntervalOrWithTheNextAction) {
  const int framesPerInterval = static_cast<int>(CommonPrefsMgr::kBoundedCommitSeconds * 60);
  Frames(1);
  // A counter written every frame for three intervals commits about once per interval.
  for (int i = 0; i < 3 * framesPerInterval; ++i) {
    Prefs().SetString("likes", std::to_string(i), WriteRate::Bounded);
    Frames(1);
  }
  EXPECT_GE(store_->sizes.size(), 2u);
  EXPECT_LE(store_->sizes.size(), 3u);
  // An action write takes the waiting counter along at once, in the same commit.
  Prefs().SetString("likes", "released", WriteRate::Bounded);
  Prefs().SetInt("ground0", 0);
  const size_t before = store_->sizes.size();
  Frames(1);
  ASSERT_EQ(store_->sizes.size(), before + 1);
  EXPECT_EQ(store_->sizes.back(), 2u);
  // Pause and quit do not wait for the interval.
  Prefs().SetString("likes", "paused", WriteRate::Bounded);
  runtime_->world().BroadcastPause(true);
  EXPECT_EQ(Prefs().PendingCount(), 0u);
  Prefs().SetString("likes", "quit", WriteRate::Bounded);
  runtime_->world().BroadcastQuit();
  EXPECT_EQ(Prefs().PendingCount(), 0u);
  EXPECT_EQ(Prefs().Decrypt(*store_->Get(CommonPrefsMgr::GetHash("likes"))), "quit");
}

TEST_F(PrefsCommits, ARefusedCommitIsKeptWholeAndLandsWithTheNextOne) {
  Engine::LogCapture log;
  store_->refuse = true;
  Prefs().SetInt("a", 1);
  Frames(3);
  Prefs().SetInt("b", 2);
  Frames(3);
  EXPECT_EQ(Prefs().PendingCount(), 2u);
  EXPECT_EQ(log.Count("did not commit", Engine::LogLevel::Error), 1) << log.Joined();
  store_->refuse = false;
  // Refused commits are tried again a second after the refusal, not every frame.
  Frames(50);
  EXPECT_TRUE(store_->sizes.empty());
  Frames(10);
  EXPECT_EQ(store_->sizes, (std::vector<size_t>{2}));
  EXPECT_TRUE(Stored("a") && Stored("b"));
}

TEST_F(PrefsCommits, WhatIsLeftCommitsWhenTheManagerGoesAndAWipeDropsTheWriteSet) {
  Prefs().SetInt("kept", 1, WriteRate::Bounded);
  Engine::SingletonRegistry::ResetAll();
  EXPECT_TRUE(Stored("kept"));
  Prefs().SetInt("dropped", 1);
  Prefs().CleanRecord();
  Prefs().SetInt("after", 2);
  Frames(1);
  EXPECT_FALSE(Stored("kept") || Stored("dropped"));
  EXPECT_TRUE(Stored("after"));
}

TEST_F(PrefsCommits, WaitingWritesLandAsTheirLastValueUnderTheKeyMaterialTheyWereWrittenWith) {
  Frames(1);
  // Many writes of a counter within one interval store its last value only, in its stored form.
  for (int i = 0; i < 50; ++i) Prefs().SetString("likes", std::to_string(i), WriteRate::Bounded);
  Prefs().DeleteKey("gone");
  EXPECT_EQ(Prefs().PeekString("likes"), "49");
  EXPECT_FALSE(Prefs().HasKey("gone"));
  Prefs().SaveRecord();
  EXPECT_EQ(store_->Get(CommonPrefsMgr::GetHash("likes")), EncryptedByTest("49"));
  EXPECT_EQ(store_->sizes.back(), 2u) << "the counter once and the delete";

  // Key material read again while writes wait: they are stored under the material they were
  // written with, and later writes under the new one.
  const auto before = keys_;
  Prefs().SetString("likes", "before", WriteRate::Bounded);
  const auto rotated = PastureTest::MakeTestKeys("rotated while waiting");
  Engine::Settings::Instance().Merge(PastureTest::PrefsSettings(rotated.key, rotated.ivB64));
  Prefs().Init();
  EXPECT_EQ(store_->Get(CommonPrefsMgr::GetHash("likes")),
            Engine::Crypto::Base64Encode(*Engine::Crypto::AesCbcZeroEncrypt(before.key, before.iv, "before")));
  Prefs().SetString("likes", "after", WriteRate::Bounded);
  Prefs().SaveRecord();
  EXPECT_EQ(store_->Get(CommonPrefsMgr::GetHash("likes")),
            Engine::Crypto::Base64Encode(*Engine::Crypto::AesCbcZeroEncrypt(rotated.key, rotated.iv, "after")));
}

}  // namespace
