// The cluster of scripts/cluster.sh on loopback: haproxy in front of two server instances that share
// one Redis. A signed request accepted through the front is a replay for every instance, and the
// front keeps answering while an instance dies under traffic.

#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "engine/crypto/Crypto.hpp"
#include "engine/resources/Assets.hpp"
#include "engine/settings/Settings.hpp"
#include "server/LocalServer.hpp"
#include "support/FreePort.hpp"
#include "support/TempDir.hpp"

namespace {

namespace Crypto = Engine::Crypto;

// Every test gets a cluster of its own, in its own temporary directory. The front listens on base_
// and instance i on base_ + i, counted from 1.
class Cluster : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Engine::Settings::Instance().Load(Engine::Assets::Root() + "/settings.json"));
    keys_ = Pasture::Server::KeysFromSettings(*Engine::Settings::Instance().Find("servers"));
    ASSERT_FALSE(keys_.empty());
    // A free block of ports: the front, two instances and Redis. Taken meanwhile: another block.
    for (int attempt = 0; attempt < 5 && !started_; ++attempt) {
      base_ = PastureTest::FreePort();
      // Leaves room for the whole block below the highest port, 65535. A skipped draw still uses
      // up one of the five attempts.
      if (base_ > 65000) continue;
      // Error output is merged into the pipe, so that a failed start can be printed with its
      // reason.
      const std::string cmd = "PASTURE_SERVER=" PASTURE_SERVER_BIN " bash " PASTURE_SOURCE_DIR
                              "/scripts/cluster.sh start 2 --port " + std::to_string(base_) + " --dir " +
                              dir_.Path().string() + " 2>&1";
      std::string out;
      if (FILE* p = ::popen(cmd.c_str(), "r")) {
        char buf[256];
        while (std::fgets(buf, sizeof buf, p)) out += buf;
        // pclose waits for the script and returns its status; 0 means that it exited normally with
        // code 0.
        started_ = ::pclose(p) == 0;
      }
      if (!started_) std::printf("cluster start failed on %d: %s\n", base_, out.c_str());
    }
    ASSERT_TRUE(started_);
  }
  // GoogleTest calls this even when SetUp failed, so a partly started cluster is stopped too. The
  // directory tells the script which cluster is meant, and it is removed only later, with the
  // fixture.
  void TearDown() override {
    const std::string cmd = "bash " PASTURE_SOURCE_DIR "/scripts/cluster.sh stop --dir " + dir_.Path().string();
    [[maybe_unused]] int rc = std::system(cmd.c_str());
    Engine::Settings::Instance().Reset();
  }

  // Builds a target that is valid at this moment. The parameters in own come first and must not be
  // empty, because the common ones are joined with '&'. The returned target has to be sent byte
  // for byte, since the signature covers its path and query.
  std::string SignedTarget(const std::string& path, const std::string& own, std::string& signature) const {
    const auto& k = keys_.front();
    const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    const std::string device = Crypto::Base64UrlEncode(*Crypto::DesEcbEncrypt(k.desKey, R"({"did":"c","dtype":1})"));
    const std::string q = own + "&app_key=" + k.apiKey + "&device=" + device + "&timestamp=" + std::to_string(now);
    signature = Crypto::Base64UrlEncode(Crypto::HmacSha256(k.apiSecret, "GET\n" + path + "\n" + q + "\n"));
    return path + "?" + q;
  }
  // The number i is the same one that selects the instance's port.
  int InstancePid(int i) const {
    std::ifstream in(dir_.Path() / ("server" + std::to_string(i) + ".pid"));
    int pid = 0;
    in >> pid;
    return pid;
  }

  PastureTest::TempDir dir_;
  std::vector<Pasture::Server::ServerKeys> keys_;
  int base_ = 0;
  bool started_ = false;
};

}  // namespace

TEST_F(Cluster, ASignedRequestAcceptedThroughTheFrontIsAReplayForEveryInstance) {
  std::string signature;
  const std::string target = SignedTarget("/api/v4/configurations", "config_names=gift_game_list", signature);
  const httplib::Headers h{{"X-Auth-Token", signature}};
  httplib::Client front("127.0.0.1", base_);
  // The client must not encode the target again: a changed character would no longer match the
  // signature.
  front.set_url_encode(false);
  auto accepted = front.Get(target.c_str(), h);
  ASSERT_TRUE(accepted) << httplib::to_string(accepted.error());
  ASSERT_EQ(accepted->status, 200) << accepted->body;
  // Goes past the front to each instance. At least one of them did not handle the accepted request
  // itself, so it can recognise the replay only through the shared Redis.
  for (int i = 1; i <= 2; ++i) {
    httplib::Client direct("127.0.0.1", base_ + i);
    direct.set_url_encode(false);
    auto replay = direct.Get(target.c_str(), h);
    ASSERT_TRUE(replay) << i;
    EXPECT_EQ(replay->status, 401) << "instance " << i << ": " << replay->body;
    // A 401 has other causes too, such as a bad signature; the text shows that this one is about
    // the replay.
    EXPECT_NE(replay->body.find("replayed request"), std::string::npos) << replay->body;
  }
}

TEST_F(Cluster, TheFrontKeepsAnsweringWhileAnInstanceDies) {
  httplib::Client front("127.0.0.1", base_);
  front.set_keep_alive(true);
  front.set_read_timeout(5, 0);
  int answered = 0, failed = 0;
  for (int n = 0; n < 600; ++n) {
    // SIGKILL cannot be caught, so the instance gets no chance to finish or sign off. 200 requests
    // come before it and 400 after, all of which the front must answer.
    if (n == 200) ::kill(InstancePid(1), SIGKILL);
    auto r = front.Get("/adv_time/time/getCurrentTime");
    if (r && r->status == 200) {
      ++answered;
    } else {
      ++failed;
      // A missing result means that the transfer itself failed, so its error is printed in place
      // of a status.
      std::printf("request %d: %s\n", n, r ? std::to_string(r->status).c_str() : httplib::to_string(r.error()).c_str());
    }
  }
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(answered, 600);
}
