#pragma once
// Plain loopback sockets for what an HTTP client library will not send: header floods, drips, idle
// connections, bodies on GET requests. Every call is bounded by the socket time-outs given here.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <string_view>

namespace PastureTest {

class RawConnection {
 public:
  // Connects to 127.0.0.1:`port`; reads and writes give up after `timeoutMs`.
  explicit RawConnection(int port, int timeoutMs = 10000) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return;
    timeval tv{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) Close();
  }
  ~RawConnection() { Close(); }
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  bool Ok() const { return fd_ >= 0; }
  // False once the peer has closed or the time-out passed.
  bool Send(std::string_view bytes) {
    while (fd_ >= 0 && !bytes.empty()) {
      ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (n <= 0) return false;
      bytes.remove_prefix(static_cast<size_t>(n));
    }
    return fd_ >= 0;
  }
  // Everything until the peer closes (or the time-out passes).
  std::string ReadAll() {
    std::string out;
    char buf[4096];
    while (fd_ >= 0) {
      ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
      if (n <= 0) break;
      out.append(buf, static_cast<size_t>(n));
    }
    return out;
  }
  // One answer of a kept connection: the head, then as many body bytes as it announces ("" when the
  // peer closes or the time-out passes first). Bytes past it stay for the next call.
  std::string ReadAnswer() {
    char buf[4096];
    while (fd_ >= 0) {
      const size_t headEnd = pending_.find("\r\n\r\n");
      if (headEnd != std::string::npos) {
        size_t length = 0;
        const size_t at = pending_.find("Content-Length: ");
        if (at != std::string::npos && at < headEnd) length = std::stoul(pending_.substr(at + 16));
        if (pending_.size() >= headEnd + 4 + length) {
          std::string answer = pending_.substr(0, headEnd + 4 + length);
          pending_.erase(0, answer.size());
          return answer;
        }
      }
      ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
      if (n <= 0) break;
      pending_.append(buf, static_cast<size_t>(n));
    }
    return {};
  }
  // One line without its CR LF ("" on a close or time-out first).
  std::string ReadLine() {
    char buf[512];
    while (fd_ >= 0) {
      const size_t end = pending_.find("\r\n");
      if (end != std::string::npos) {
        std::string line = pending_.substr(0, end);
        pending_.erase(0, end + 2);
        return line;
      }
      ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
      if (n <= 0) break;
      pending_.append(buf, static_cast<size_t>(n));
    }
    return {};
  }
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
  std::string pending_;
};

// "HTTP/1.1 431 ..." -> 431; 0 when the text is no status line.
inline int StatusOf(const std::string& answer) {
  if (answer.rfind("HTTP/1.", 0) != 0 || answer.size() < 12) return 0;
  return std::atoi(answer.c_str() + 9);
}

}  // namespace PastureTest
