#pragma once
// The server's front door: it owns the listening socket and every connection, and reads each request
// whole before any worker sees it. One thread polls all sockets, so a peer that connects and sends
// nothing, or drips its header lines, costs a socket and a small buffer, never a worker; the workers
// only turn complete requests into complete answers, which the front writes back.
//
// Every resource a peer can hold is bounded: the bytes and lines of the header block, the body, the
// time from connecting to the last request byte, the time to write the answer, the connections of
// one peer address and of all, the requests waiting for a worker and the bytes of answers that peers
// have not read yet. A connection that breaks a
// limit is answered (431, 413, 408, 501, 503) or, when nothing useful can be said, closed. When the
// connection limits are reached a new connection takes the place of the oldest one that has not
// finished sending its request: a client that sends its request at once is never the oldest.
//
// Connections are kept alive (HTTP/1.1 unless the client says "Connection: close", HTTP/1.0 when it
// asks for keep-alive), for at most maxRequestsPerConnection requests, and idle between requests at
// most keepAliveIdleMs. Requests of one connection are answered one at a time and in order: bytes a
// client sends ahead (pipelining) wait until the answer before them is written. An idle kept
// connection is the first to make room when the connection limits are reached. Answers the front
// writes itself (refusals) close the connection.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Pasture::Server {

struct FrontLimits {
  size_t maxHeadBytes = 16 * 1024;      // request line and header lines, with their line ends
  size_t maxHeaderLines = 64;           // header lines after the request line
  size_t maxBodyBytes = 64 * 1024;
  int requestDeadlineMs = 5000;         // from the accept to the last byte of the request
  int answerDeadlineMs = 10000;         // to write the answer
  size_t maxConnections = 512;          // held at once, in every state
  size_t maxConnectionsPerPeer = 256;   // of one peer address
  size_t maxWaiting = 512;              // complete requests waiting for a worker (at most 40 MB of heads and bodies)
  size_t maxPendingAnswerBytes = size_t{64} << 20;  // answers not yet written, all connections together
  size_t workers = 4;
  size_t maxRequestsPerConnection = 1000;
  int keepAliveIdleMs = 5000;           // between the answer and the next request's first byte
};

// One complete request as read from the wire.
struct FrontRequest {
  std::string head;  // request line and headers, up to and including the blank line
  std::string body;  // exactly the announced Content-Length bytes
  std::string peerAddress;
  int peerPort = 0;
  std::string localAddress;
  int localPort = 0;
  // The connection stays open after this answer: the answer must say "Connection: keep-alive" when
  // true and "Connection: close" when false.
  bool keepAlive = false;
};

// What the front makes of a complete header block (request line and headers, up to and including the
// blank line): status 0 when it may go on, with the body length it announces; else the status to
// answer (400, 413, 431, 501) and why.
struct HeadFacts {
  int status = 0;
  std::string reason;
  size_t contentLength = 0;
  bool expectContinue = false;
  bool keepAlive = false;  // what the request allows (its version and "Connection" header)
};
HeadFacts InspectHead(std::string_view head, const FrontLimits& limits);

class HttpFront {
 public:
  // Runs on a worker thread; returns the raw answer bytes (status line, headers, body).
  using Answerer = std::function<std::string(const FrontRequest&)>;
  // Runs on the polling thread before a request goes to the workers: the answer when it can be made
  // at once from memory (no disk, no waiting), else nullopt. A cheap answer then costs no thread
  // switch at all, which is most of what a worker's answer costs.
  using QuickAnswerer = std::function<std::optional<std::string>(const FrontRequest&)>;
  // One line per request the front answers itself, and its own notices; called from its thread.
  using Logger = std::function<void(const std::string&)>;

  HttpFront(FrontLimits limits, Answerer answer, Logger log, QuickAnswerer quick = {});
  ~HttpFront();
  HttpFront(const HttpFront&) = delete;
  HttpFront& operator=(const HttpFront&) = delete;

  // Binds `host`:`port` (0: any free port); the bound port, or -1 with `error` set.
  int Bind(const std::string& host, int port, std::string& error);
  // Starts the polling thread and the workers (after a successful Bind).
  void Start();
  // Closes every connection and the listening socket; waits for the workers' running answers.
  void Stop();
  bool IsRunning() const;

  // Connections held at this moment (for tests and diagnostics).
  size_t OpenConnections() const;

  // The answer the front writes itself for a refused request.
  static std::string PlainAnswer(int status, const std::string& jsonBody, bool retryLater = false);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace Pasture::Server
