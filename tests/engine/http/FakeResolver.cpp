/*
 * Defines getaddrinfo in the test program and either passes a lookup on to the C library or
 * settles the outcome itself. Lookups of the slow name wait on a condition variable until a flag,
 * shared under one mutex with the release and close functions, is set. A separate counter lets a
 * test see that a lookup has really arrived before it goes on.
 */
#include "engine/http/FakeResolver.hpp"

#include <arpa/inet.h>
#include <dlfcn.h>
#include <netdb.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string_view>

namespace PastureTest::FakeResolver {
namespace {
std::mutex g_mutex;
std::condition_variable g_cv;
bool g_open = false;
// Atomic because resolver threads change it while the test thread reads it without g_mutex.
std::atomic<int> g_blocked{0};

using LookupFn = int (*)(const char*, const char*, const struct addrinfo*, struct addrinfo**);

LookupFn SystemLookup() {
  // RTLD_NEXT skips this program's own definition; calling getaddrinfo by name would recurse.
  static LookupFn fn = reinterpret_cast<LookupFn>(dlsym(RTLD_NEXT, "getaddrinfo"));
  return fn;
}

bool IsNumericOrLocal(const char* name) {
  unsigned char buf[sizeof(struct in6_addr)];
  return std::strcmp(name, "localhost") == 0 || inet_pton(AF_INET, name, buf) == 1 ||
         inet_pton(AF_INET6, name, buf) == 1;
}
}  // namespace

int SlowLookupsInProgress() { return g_blocked.load(); }

void ReleaseSlowLookups() {
  std::lock_guard lock(g_mutex);
  g_open = true;
  g_cv.notify_all();
}

void CloseSlowLookups() {
  std::lock_guard lock(g_mutex);
  g_open = false;
}

}  // namespace PastureTest::FakeResolver

extern "C" int getaddrinfo(const char* __restrict node, const char* __restrict service,
                           const struct addrinfo* __restrict hints, struct addrinfo** __restrict res) {
  using namespace PastureTest::FakeResolver;
  std::string_view name = node ? node : "";
  if (!node || IsNumericOrLocal(node)) return SystemLookup()(node, service, hints, res);
  if (name == "slow.pasture.test") {
    ++g_blocked;
    {
      std::unique_lock lock(g_mutex);
      // Bounded, so a test that forgets to release cannot keep the program alive for ever.
      g_cv.wait_for(lock, std::chrono::seconds(30), [] { return g_open; });
    }
    // Counted down before the system lookup, so zero means past the gate, not answered.
    --g_blocked;
    return SystemLookup()("127.0.0.1", service, hints, res);
  }
  return EAI_NONAME;
}
