#pragma once
// The test program's host-name lookup (it replaces getaddrinfo for the whole program, libcurl's resolver
// thread included), so no test ever asks a real name server:
//   numeric addresses and "localhost"  the system's lookup (no network involved)
//   "slow.pasture.test"                blocks until ReleaseSlowLookups(), then answers 127.0.0.1
//   every other name                   fails at once (EAI_NONAME)

namespace PastureTest::FakeResolver {

// Lookups of the slow name currently blocked.
int SlowLookupsInProgress();
// Lets every blocked and future slow lookup through.
void ReleaseSlowLookups();
// Slow lookups block again (call with none in progress).
void CloseSlowLookups();

}  // namespace PastureTest::FakeResolver
