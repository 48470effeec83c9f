#pragma once
// A redis-server of the test's own on a free loopback port, stopped with the object.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "RawClient.hpp"
#include "support/FreePort.hpp"

namespace PastureTest {

class RedisProcess {
 public:
  RedisProcess() {
    for (int attempt = 0; attempt < 5 && pid_ <= 0; ++attempt) Launch(FreePort());
  }
  ~RedisProcess() { Stop(); }
  RedisProcess(const RedisProcess&) = delete;
  RedisProcess& operator=(const RedisProcess&) = delete;

  bool Ok() const { return pid_ > 0; }
  int Port() const { return port_; }
  std::string Url() const { return "redis://127.0.0.1:" + std::to_string(port_); }
  void Stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  // Started, and answering PING, within 5 s; else stopped again.
  void Launch(int port) {
    const std::string p = std::to_string(port);
    pid_t pid = ::fork();
    if (pid == 0) {
      ::execlp("redis-server", "redis-server", "--port", p.c_str(), "--bind", "127.0.0.1", "--save", "",
               "--appendonly", "no", "--loglevel", "warning", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    if (pid < 0) return;
    pid_ = pid;
    port_ = port;
    for (int i = 0; i < 100; ++i) {
      RawConnection c(port, 500);
      if (c.Ok() && c.Send("PING\r\n") && c.ReadLine() == "+PONG") return;
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) break;  // exited (port taken, or no redis-server)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    Stop();
  }

  pid_t pid_ = -1;
  int port_ = 0;
};

}  // namespace PastureTest
