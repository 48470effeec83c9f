#include "server/HttpFront.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <limits>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

#include "server/RequestText.hpp"

namespace Pasture::Server {
namespace {

using Clock = std::chrono::steady_clock;

// Bytes read from a socket per call; a head larger than the limit is refused after one more read.
constexpr size_t kReadChunk = 16 * 1024;
// After the answer, what the peer still sends is read and dropped for a short while, so closing
// does not reset the connection before the peer has read the answer (a refused upload).
constexpr int kDrainMs = 500;
// Drain reads up to 4096 bytes at a time, so 64 full reads just reach this bound and the next byte
// drops the connection.
constexpr size_t kMaxDrainBytes = 256 * 1024;
// The longest single poll wait, used when no deadline is nearer.
constexpr int kMaxPollWaitMs = 1000;
// Also the sleep after a failed poll, so a lasting error does not spin the thread.
constexpr int kAcceptPauseMs = 10;

// Covers the statuses of refused requests; the 500 for a failed worker gets the default phrase.
const char* ReasonPhrase(int status) {
  switch (status) {
    case 400: return "Bad Request";
    case 408: return "Request Timeout";
    case 413: return "Payload Too Large";
    case 431: return "Request Header Fields Too Large";
    case 501: return "Not Implemented";
    case 503: return "Service Unavailable";
    default: return "Error";
  }
}

std::string ErrorJson(const std::string& reason) {
  nlohmann::json j;
  j["error"] = reason;
  return j.dump();
}

// Setting the descriptor to -1 makes a second call harmless; closing the same number twice could
// hit a descriptor opened in between.
void CloseFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// The text is also the key of the per-peer counts. A family other than IPv4 and IPv6 gives an
// empty text and port 0.
std::string AddressText(const sockaddr_storage& addr, int& port) {
  char text[INET6_ADDRSTRLEN] = {0};
  port = 0;
  if (addr.ss_family == AF_INET) {
    const auto& a = reinterpret_cast<const sockaddr_in&>(addr);
    inet_ntop(AF_INET, &a.sin_addr, text, sizeof text);
    port = ntohs(a.sin_port);
  } else if (addr.ss_family == AF_INET6) {
    const auto& a = reinterpret_cast<const sockaddr_in6&>(addr);
    inet_ntop(AF_INET6, &a.sin6_addr, text, sizeof text);
    port = ntohs(a.sin6_port);
  }
  return text;
}

}  // namespace

HeadFacts InspectHead(std::string_view head, const FrontLimits& limits) {
  HeadFacts facts;
  auto refuse = [&](int status, std::string reason) {
    facts.status = status;
    facts.reason = std::move(reason);
    return facts;
  };
  if (head.size() > limits.maxHeadBytes) return refuse(431, "request headers too large");
  size_t lineEnd = head.find("\r\n");
  if (lineEnd == std::string_view::npos || lineEnd == 0) return refuse(400, "bad request line");
  const std::string_view requestLine = head.substr(0, lineEnd);
  const bool http11 = requestLine.ends_with(" HTTP/1.1");
  std::optional<bool> connectionSays;
  std::string_view rest = head.substr(lineEnd + 2);
  size_t lines = 0;
  std::optional<size_t> length;
  bool hasLength = false;
  while (!rest.empty()) {
    size_t end = rest.find("\r\n");
    if (end == std::string_view::npos) return refuse(400, "bad header line");
    std::string_view line = rest.substr(0, end);
    rest = rest.substr(end + 2);
    if (line.empty()) break;  // the blank line ends the block
    if (++lines > limits.maxHeaderLines) return refuse(431, "too many header lines");
    size_t colon = line.find(':');
    if (colon == std::string_view::npos || colon == 0) continue;  // the parser behind skips these too
    std::string_view name = line.substr(0, colon);
    std::string_view value = Trim(line.substr(colon + 1));
    if (SameNoCase(name, "Transfer-Encoding")) return refuse(501, "transfer encodings are not accepted");
    if (SameNoCase(name, "Content-Length")) {
      std::optional<size_t> v = ParseSize(value, std::numeric_limits<size_t>::max());
      if (!v || (hasLength && length != v)) return refuse(400, "bad content length");
      hasLength = true;
      length = v;
    } else if (SameNoCase(name, "Expect") && SameNoCase(value, "100-continue")) {
      facts.expectContinue = true;
    } else if (SameNoCase(name, "Connection")) {
      // A list of tokens; "close" wins over anything else.
      for (size_t at = 0; at <= value.size();) {
        size_t comma = value.find(',', at);
        std::string_view token = Trim(value.substr(at, comma == std::string_view::npos ? std::string_view::npos : comma - at));
        if (SameNoCase(token, "close")) connectionSays = false;
        else if (SameNoCase(token, "keep-alive") && connectionSays != false) connectionSays = true;
        if (comma == std::string_view::npos) break;
        at = comma + 1;
      }
    }
  }
  if (length && *length > limits.maxBodyBytes) return refuse(413, "request too large");
  facts.contentLength = length.value_or(0);
  facts.keepAlive = connectionSays.value_or(http11);
  return facts;
}

std::string HttpFront::PlainAnswer(int status, const std::string& jsonBody, bool retryLater) {
  std::string out = "HTTP/1.1 " + std::to_string(status) + " " + ReasonPhrase(status) + "\r\n";
  out += "Content-Type: application/json\r\n";
  out += "Content-Length: " + std::to_string(jsonBody.size()) + "\r\n";
  if (retryLater) out += "Retry-After: 1\r\n";
  out += "Connection: close\r\n\r\n";
  out += jsonBody;
  return out;
}

struct HttpFront::Impl {
  // The usual path is Reading, Working, Writing, Draining; a request the front refuses goes from
  // Reading straight to Writing. Working has neither a poll entry nor a deadline: the connection
  // waits there for its worker.
  enum class State { Reading, Working, Writing, Draining };

  struct Connection {
    int fd = -1;
    State state = State::Reading;
    std::string peer;
    int peerPort = 0;
    std::string local;
    int localPort = 0;
    Clock::time_point accepted;
    Clock::time_point deadline;
    std::string in;
    size_t headEnd = 0;     // 0 while the blank line has not arrived
    size_t needed = 0;      // head + body bytes, once the head is known
    size_t scanned = 0;     // bytes of `in` searched for the blank line
    size_t lineEnds = 0;    // line ends seen before the blank line
    std::string out;
    size_t outSent = 0;
    size_t drained = 0;
    bool keepAllowed = false;  // the request in hand allows the connection to stay open
    bool keep = false;         // the answer being written keeps it open
    size_t served = 0;         // requests answered on this connection
  };

  // Names its connection by id, since the workers must not touch the connection map.
  struct Job {
    uint64_t id;
    FrontRequest request;
  };

  Impl(FrontLimits l, Answerer a, Logger g, QuickAnswerer q)
      : limits(l), answer(std::move(a)), quick(std::move(q)), log(std::move(g)) {}

  FrontLimits limits;
  Answerer answer;
  QuickAnswerer quick;
  // Called from the polling thread and, when an answer throws, from a worker, so it must cope with
  // concurrent calls.
  Logger log;

  int listenFd = -1;
  // An eventfd in the poll set: a worker or Stop writes to it to end the poll wait early.
  int wakeFd = -1;
  std::thread poller;
  std::vector<std::thread> workerThreads;
  std::atomic<bool> running{false};
  std::atomic<bool> stopping{false};
  // A copy of connections.size() for OpenConnections, which other threads may call while the map
  // belongs to the poller.
  std::atomic<size_t> openCount{0};

  // Owned by the polling thread.
  std::unordered_map<uint64_t, Connection> connections;
  std::unordered_map<std::string, size_t> perPeer;
  uint64_t nextId = 1;
  size_t working = 0;  // connections whose request is with the workers (waiting or running)
  size_t pendingAnswerBytes = 0;  // of answers being written
  Clock::time_point acceptPausedUntil{};
  std::vector<uint64_t> sentAhead;  // kept connections whose next request is already in `in`

  // Shared with the workers.
  std::mutex jobsMutex;
  std::condition_variable jobsReady;
  std::deque<Job> jobs;
  std::mutex doneMutex;
  std::vector<std::pair<uint64_t, std::string>> done;

  // The write only has to make wakeFd readable. Several wakes may merge into one, because
  // CollectAnswers takes the whole list.
  void Wake() const {
    uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(wakeFd, &one, sizeof one);
  }

  void Say(const std::string& line) const {
    if (log) log(line);
  }

  // ---- connections

  void Drop(uint64_t id) {
    auto it = connections.find(id);
    if (it == connections.end()) return;
    Connection& c = it->second;
    int fd = c.fd;
    auto peer = perPeer.find(c.peer);
    if (peer != perPeer.end() && --peer->second == 0) perPeer.erase(peer);
    if (c.state == State::Working) --working;
    pendingAnswerBytes -= c.out.size() - c.outSent;
    connections.erase(it);
    // Counted before the close, so a peer that sees the close also sees the count without it.
    openCount = connections.size();
    CloseFd(fd);
  }

  // The oldest connection that has not finished its request (or is only being drained), of `peer`
  // when given; it may be closed to make room.
  std::optional<uint64_t> OldestEvictable(const std::string* peer) const {
    // Ids grow in accept order. Draining connections have had their answer: they go first.
    std::optional<std::pair<bool, uint64_t>> best;
    for (const auto& [id, c] : connections) {
      if (c.state != State::Reading && c.state != State::Draining) continue;
      if (peer && c.peer != *peer) continue;
      // Answered connections (draining, or kept and idle) before those still sending a request.
      const bool answered = c.state == State::Draining || (c.served > 0 && c.in.empty());
      std::pair<bool, uint64_t> rank{!answered, id};
      if (!best || rank < *best) best = rank;
    }
    if (!best) return std::nullopt;
    return best->second;
  }

  void Answer(Connection& c, int status, const std::string& reason, bool retryLater = false) {
    Say("pasture-server: " + EscapeForLog(c.peer) + " " + std::to_string(status) + " (" + reason + ")");
    StartWriting(c, PlainAnswer(status, ErrorJson(reason), retryLater), false);
  }

  // `keep`: the connection reads its next request after this answer; else it closes, and what the
  // peer sent ahead is dropped.
  void StartWriting(Connection& c, std::string bytes, bool keep) {
    if (c.state == State::Working) --working;
    c.state = State::Writing;
    c.keep = keep;
    pendingAnswerBytes -= c.out.size() - c.outSent;
    c.out = std::move(bytes);
    c.outSent = 0;
    pendingAnswerBytes += c.out.size();
    if (!keep) {
      c.in.clear();
      c.in.shrink_to_fit();
    }
    c.deadline = Clock::now() + std::chrono::milliseconds(limits.answerDeadlineMs);
  }

  // Back to reading on a kept connection: the next request may already be here, sent ahead.
  void NextRequest(uint64_t id, Connection& c) {
    c.state = State::Reading;
    c.headEnd = c.needed = c.scanned = c.lineEnds = 0;
    c.keep = c.keepAllowed = false;
    c.deadline = Clock::now() + std::chrono::milliseconds(std::min(limits.keepAliveIdleMs, limits.requestDeadlineMs));
    // A request sent ahead is taken up by the polling loop, not from here: a client pipelining many
    // cheap requests must not deepen the stack with each answer.
    if (!c.in.empty()) sentAhead.push_back(id);
  }

  // The requests of kept connections that were already read while the answer before them went out.
  void TakeUpSentAhead() {
    while (!sentAhead.empty()) {
      std::vector<uint64_t> ids;
      ids.swap(sentAhead);
      for (uint64_t id : ids) {
        auto it = connections.find(id);
        if (it == connections.end() || it->second.state != State::Reading) continue;
        Connection& c = it->second;
        if (!ScanHead(c)) {
          Write(id, c);
          continue;
        }
        if (c.headEnd && c.in.size() >= c.needed) Dispatch(id, c);
      }
    }
  }

  void Accept() {
    const Clock::time_point now = Clock::now();
    // At most 64 accepts a round, so a rush of new peers cannot keep the open connections waiting.
    for (int i = 0; i < 64; ++i) {
      sockaddr_storage addr{};
      socklen_t len = sizeof addr;
      int fd = ::accept4(listenFd, reinterpret_cast<sockaddr*>(&addr), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (fd < 0) {
        if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
          // Out of descriptors: give one back and let the kernel queue the rest for a moment.
          if (auto victim = OldestEvictable(nullptr)) Drop(*victim);
          // The listening socket stays readable while peers are queued, so without the pause poll
          // would return at once, over and over.
          acceptPausedUntil = now + std::chrono::milliseconds(kAcceptPauseMs);
        }
        return;
      }
      Connection c;
      c.fd = fd;
      c.peer = AddressText(addr, c.peerPort);
      sockaddr_storage local{};
      socklen_t localLen = sizeof local;
      if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localLen) == 0) c.local = AddressText(local, c.localPort);
      int yes = 1;
      ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
      c.accepted = now;
      c.deadline = now + std::chrono::milliseconds(limits.requestDeadlineMs);

      // The peer's own limit comes first: a peer that has reached it gives up one of its own
      // connections, and that may also make the room the total limit needs. The look-up creates a
      // zero entry for a new address, which is counted or erased below.
      if (perPeer[c.peer] >= limits.maxConnectionsPerPeer) {
        if (auto victim = OldestEvictable(&c.peer)) Drop(*victim);
      }
      if (connections.size() >= limits.maxConnections) {
        if (auto victim = OldestEvictable(nullptr)) Drop(*victim);
      }
      if (perPeer[c.peer] >= limits.maxConnectionsPerPeer || connections.size() >= limits.maxConnections) {
        // Every held connection is being answered: this one has to wait for another try.
        ::close(fd);
        if (perPeer[c.peer] == 0) perPeer.erase(c.peer);
        continue;
      }
      ++perPeer[c.peer];
      connections.emplace(nextId++, std::move(c));
      openCount = connections.size();
    }
  }

  void Dispatch(uint64_t id, Connection& c) {
    Job job{id, {}};
    job.request.head = c.in.substr(0, c.headEnd);
    job.request.body = c.in.substr(c.headEnd, c.needed - c.headEnd);
    job.request.peerAddress = c.peer;
    job.request.peerPort = c.peerPort;
    job.request.localAddress = c.local;
    job.request.localPort = c.localPort;
    job.request.keepAlive = c.keepAllowed && c.served + 1 < limits.maxRequestsPerConnection && !stopping;
    c.keep = job.request.keepAlive;
    // Bytes past this request are the next one, sent ahead: they wait for this answer.
    c.in.erase(0, c.needed);
    if (c.in.empty()) c.in.shrink_to_fit();
    if (quick) {
      std::optional<std::string> now;
      try {
        now = quick(job.request);
      } catch (const std::exception& e) {
        Say("pasture-server: quick answer failed: " + EscapeForLog(e.what()));
      }
      if (now) {
        StartWriting(c, std::move(*now), c.keep);
        Write(id, c);
        return;
      }
    }
    if (working >= limits.maxWaiting + limits.workers || pendingAnswerBytes >= limits.maxPendingAnswerBytes) {
      Answer(c, 503, "server busy", true);
      return;
    }
    c.state = State::Working;
    ++working;
    {
      std::lock_guard lock(jobsMutex);
      jobs.push_back(std::move(job));
    }
    jobsReady.notify_one();
  }

  // Reads what the peer sent; returns false when the connection was dropped.
  bool Read(uint64_t id, Connection& c) {
    while (true) {
      size_t want = kReadChunk;
      // Until the head is complete a read asks for a full chunk, afterwards for no more than the
      // missing body bytes: with 1000 needed and 900 received, want is 100.
      if (c.headEnd) want = c.in.size() < c.needed ? std::min(want, c.needed - c.in.size()) : 0;
      if (want == 0) break;
      size_t old = c.in.size();
      c.in.resize(old + want);
      ssize_t n = ::recv(c.fd, c.in.data() + old, want, 0);
      if (n <= 0) {
        c.in.resize(old);
        // Nothing more for now. Poll reports the socket again while it has data, so an interrupted
        // call needs no retry here.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) break;
        Drop(id);  // closed or broken before the request was whole
        return false;
      }
      c.in.resize(old + static_cast<size_t>(n));
      if (!c.headEnd && !ScanHead(c)) return true;  // answered
      if (c.headEnd && c.in.size() >= c.needed) break;
    }
    if (c.headEnd && c.in.size() >= c.needed) Dispatch(id, c);
    return true;
  }

  // Looks for the end of the header block in the new bytes; false when the request was refused.
  bool ScanHead(Connection& c) {
    size_t from = c.scanned;
    for (size_t i = from; i < c.in.size(); ++i) {
      if (c.in[i] != '\n') continue;
      if (i >= 3 && c.in.compare(i - 3, 4, "\r\n\r\n") == 0) {
        c.headEnd = i + 1;
        break;
      }
      // The request line and the header lines; refused as soon as one too many has arrived.
      if (++c.lineEnds > limits.maxHeaderLines + 1) {
        Answer(c, 431, "too many header lines");
        return false;
      }
    }
    c.scanned = c.headEnd ? c.headEnd : c.in.size();
    if (!c.headEnd) {
      if (c.in.size() > limits.maxHeadBytes) {
        Answer(c, 431, "request headers too large");
        return false;
      }
      return true;
    }
    HeadFacts facts = InspectHead(std::string_view(c.in).substr(0, c.headEnd), limits);
    if (facts.status) {
      Answer(c, facts.status, facts.reason);
      return false;
    }
    c.needed = c.headEnd + facts.contentLength;
    c.keepAllowed = facts.keepAlive;
    if (facts.expectContinue && c.in.size() < c.needed) {
      static constexpr char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";
      [[maybe_unused]] ssize_t n = ::send(c.fd, kContinue, sizeof kContinue - 1, MSG_NOSIGNAL);
    }
    return true;
  }

  void Write(uint64_t id, Connection& c) {
    while (c.outSent < c.out.size()) {
      ssize_t n = ::send(c.fd, c.out.data() + c.outSent, c.out.size() - c.outSent, MSG_NOSIGNAL);
      if (n < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return;
        Drop(id);
        return;
      }
      c.outSent += static_cast<size_t>(n);
      pendingAnswerBytes -= static_cast<size_t>(n);
    }
    if (c.keep) {
      ++c.served;
      c.out.clear();
      c.outSent = 0;
      NextRequest(id, c);
      return;
    }
    ::shutdown(c.fd, SHUT_WR);
    c.out.clear();
    c.out.shrink_to_fit();
    c.outSent = 0;
    c.state = State::Draining;
    c.deadline = Clock::now() + std::chrono::milliseconds(kDrainMs);
  }

  void Drain(uint64_t id, Connection& c) {
    char sink[4096];
    while (true) {
      ssize_t n = ::recv(c.fd, sink, sizeof sink, 0);
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
      // A read of 0 bytes means the peer has closed its side, the normal end of a connection.
      if (n <= 0 || (c.drained += static_cast<size_t>(n)) > kMaxDrainBytes) {
        Drop(id);
        return;
      }
    }
  }

  void CollectAnswers() {
    std::vector<std::pair<uint64_t, std::string>> ready;
    {
      std::lock_guard lock(doneMutex);
      ready.swap(done);
    }
    for (auto& [id, bytes] : ready) {
      auto it = connections.find(id);
      if (it == connections.end()) continue;
      StartWriting(it->second, std::move(bytes), it->second.keep);
      Write(id, it->second);
    }
  }

  void ExpireDeadlines(Clock::time_point now) {
    // Collected first, because Drop erases from the map that is being walked.
    std::vector<uint64_t> late;
    for (auto& [id, c] : connections) {
      if (c.state != State::Working && c.deadline <= now) late.push_back(id);
    }
    for (uint64_t id : late) {
      Connection& c = connections.at(id);
      // A peer that has sent part of a request is told 408; one that sent nothing is closed
      // without an answer.
      if (c.state == State::Reading && !c.in.empty()) {
        Answer(c, 408, "request not complete in time");
        Write(id, c);
      } else {
        Drop(id);  // idle, or the peer does not read its answer
      }
    }
  }

  void PollLoop() {
    std::vector<pollfd> fds;
    std::vector<uint64_t> ids;
    while (!stopping) {
      const Clock::time_point now = Clock::now();
      fds.clear();
      ids.clear();
      fds.push_back({wakeFd, POLLIN, 0});
      ids.push_back(0);
      const bool acceptOpen = now >= acceptPausedUntil;
      fds.push_back({listenFd, static_cast<short>(acceptOpen ? POLLIN : 0), 0});
      ids.push_back(0);
      Clock::time_point next = now + std::chrono::milliseconds(kMaxPollWaitMs);
      if (!acceptOpen) next = std::min(next, acceptPausedUntil);
      for (const auto& [id, c] : connections) {
        if (c.state == State::Working) continue;
        short events = c.state == State::Writing ? POLLOUT : POLLIN;
        fds.push_back({c.fd, events, 0});
        ids.push_back(id);
        next = std::min(next, c.deadline);
      }
      int waitMs = static_cast<int>(
          std::clamp<int64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count() + 1, 0,
                              kMaxPollWaitMs));
      int ready = ::poll(fds.data(), fds.size(), waitMs);
      if (ready < 0 && errno != EINTR) {
        Say("pasture-server: poll failed: " + std::string(std::strerror(errno)));
        std::this_thread::sleep_for(std::chrono::milliseconds(kAcceptPauseMs));
        continue;
      }
      if (fds[0].revents & POLLIN) {
        uint64_t count;
        [[maybe_unused]] ssize_t n = ::read(wakeFd, &count, sizeof count);
      }
      CollectAnswers();
      for (size_t i = 2; i < fds.size(); ++i) {
        if (!fds[i].revents) continue;
        auto it = connections.find(ids[i]);
        if (it == connections.end()) continue;
        Connection& c = it->second;
        switch (c.state) {
          case State::Reading:
            if (Read(ids[i], c)) {
              auto again = connections.find(ids[i]);
              if (again != connections.end() && again->second.state == State::Writing) Write(ids[i], again->second);
            }
            break;
          case State::Writing: Write(ids[i], c); break;
          case State::Draining: Drain(ids[i], c); break;
          case State::Working: break;
        }
      }
      TakeUpSentAhead();
      if (fds[1].revents & POLLIN) Accept();
      ExpireDeadlines(Clock::now());
    }
    std::vector<uint64_t> all;
    for (const auto& [id, c] : connections) all.push_back(id);
    for (uint64_t id : all) Drop(id);
  }

  void WorkerLoop() {
    while (true) {
      Job job;
      {
        std::unique_lock lock(jobsMutex);
        jobsReady.wait(lock, [&] { return stopping || !jobs.empty(); });
        // Tested before the queue is looked at, so jobs still waiting at a stop are left
        // unanswered.
        if (stopping) return;
        job = std::move(jobs.front());
        jobs.pop_front();
      }
      std::string bytes;
      try {
        bytes = answer(job.request);
      } catch (const std::exception& e) {
        // The connection needs some answer: Working has no deadline, so without one it would stay
        // there until Stop.
        Say("pasture-server: answer failed: " + EscapeForLog(e.what()));
        bytes = PlainAnswer(500, ErrorJson("internal error"));
      }
      {
        std::lock_guard lock(doneMutex);
        done.emplace_back(job.id, std::move(bytes));
      }
      Wake();
    }
  }
};

HttpFront::HttpFront(FrontLimits limits, Answerer answer, Logger log, QuickAnswerer quick)
    : impl_(std::make_unique<Impl>(limits, std::move(answer), std::move(log), std::move(quick))) {}

// Stop returns at once if Start was not called, so a socket that is only bound is closed here.
HttpFront::~HttpFront() {
  Stop();
  CloseFd(impl_->listenFd);
}

int HttpFront::Bind(const std::string& host, int port, std::string& error) {
  Impl& s = *impl_;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(port);
  if (int rc = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found); rc != 0) {
    error = gai_strerror(rc);
    return -1;
  }
  // Stays in place when no socket can be made for the addresses found; a failed bind or listen
  // replaces it with its own error.
  error = "no usable address";
  for (addrinfo* a = found; a; a = a->ai_next) {
    int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) continue;
    // Address reuse for a quick restart on the same port, but no port sharing: a second server on
    // a taken port must fail instead of splitting the requests with the first.
    int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    if (::bind(fd, a->ai_addr, a->ai_addrlen) != 0 || ::listen(fd, SOMAXCONN) != 0) {
      error = std::strerror(errno);
      ::close(fd);
      continue;
    }
    // With port 0 the system chooses, so the real port is read back from the socket.
    sockaddr_storage bound{};
    socklen_t len = sizeof bound;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &len);
    int boundPort = 0;
    AddressText(bound, boundPort);
    ::freeaddrinfo(found);
    // Closes the socket of an earlier Bind, but not before the new one is listening.
    CloseFd(s.listenFd);
    s.listenFd = fd;
    error.clear();
    return boundPort;
  }
  ::freeaddrinfo(found);
  return -1;
}

void HttpFront::Start() {
  Impl& s = *impl_;
  if (s.running || s.listenFd < 0) return;
  s.wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  s.stopping = false;
  s.running = true;
  // A worker count of 0 still gives one thread; otherwise requests would be queued and not
  // answered.
  for (size_t i = 0; i < std::max<size_t>(1, s.limits.workers); ++i) s.workerThreads.emplace_back([&s] { s.WorkerLoop(); });
  s.poller = std::thread([&s] { s.PollLoop(); });
}

void HttpFront::Stop() {
  Impl& s = *impl_;
  if (!s.running) return;
  {
    // The flag changes under the jobs mutex, so a worker cannot test it, miss the notice and then
    // wait for ever.
    std::lock_guard lock(s.jobsMutex);
    s.stopping = true;
  }
  s.jobsReady.notify_all();
  s.Wake();
  if (s.poller.joinable()) s.poller.join();
  for (std::thread& t : s.workerThreads) t.join();
  s.workerThreads.clear();
  // The threads have been joined, so the lists and the counter need no lock here.
  s.jobs.clear();
  s.done.clear();
  s.working = 0;
  // Closed after the workers are gone, because they write to it through Wake when an answer is
  // done.
  CloseFd(s.wakeFd);
  CloseFd(s.listenFd);
  s.running = false;
}

bool HttpFront::IsRunning() const { return impl_->running; }

size_t HttpFront::OpenConnections() const { return impl_->openCount; }

}  // namespace Pasture::Server
