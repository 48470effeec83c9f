// pasture-server: the local network-time and configuration server.
//
//   pasture-server                       loopback, a free port, the shipped sample content
//   pasture-server --port 8480 --content ./my-content --settings ./keys.json

#include <CLI/CLI.hpp>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <functional>
#include <iostream>
#include <mutex>
#include <thread>

#include "engine/resources/Assets.hpp"
#include "engine/settings/Settings.hpp"
#include "server/LocalServer.hpp"

namespace {

// The signal handler does no more than set this flag; main's loop polls it, so the stopping itself
// runs on the main thread and not inside a handler.
std::atomic<bool> g_stop{false};

void OnSignal(int) { g_stop = true; }

// The lock covers std::gmtime, whose result sits in a shared static buffer, as well as the print,
// so calls from different threads cannot mix up each other's stamps. Lines go to stderr, which
// leaves stdout to the address main prints.
void PrintLine(const std::string& line) {
  static std::mutex mutex;
  std::lock_guard lock(mutex);
  std::time_t now = std::time(nullptr);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", std::gmtime(&now));
  std::fprintf(stderr, "[%s] %s\n", stamp, line.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  Pasture::Server::ServerOptions options;
  std::string settingsFile;
  // Set before the options are declared, because capture_default_str() copies the value held at
  // that moment into the help text.
  options.contentDir = Engine::Assets::Root() + "/server-content";
  CLI::App cli{"pasture-server - the network-time and configuration server of Pasture"};
  cli.add_option("--host", options.host, "address to listen on; anything but loopback is reachable from other machines")
      ->capture_default_str();
  cli.add_option("--port", options.port, "port to listen on; 0 picks a free port (printed at start)")
      ->capture_default_str()
      ->check(CLI::Range(0, 65535));
  cli.add_option("--content", options.contentDir,
                 "content folder: configs/<name>.json (v4), files/<name> (v5), static/<name> (public files)")
      ->capture_default_str();
  cli.add_option("--settings", settingsFile,
                 "settings JSON merged over the shipped settings; its \"servers\" rows give the app keys, secrets and DES keys");
  cli.add_option("--max-request-bytes", options.maxRequestBytes, "largest request body accepted (larger: 413)")
      ->capture_default_str()
      ->check(CLI::PositiveNumber);
  cli.add_option("--max-answer-bytes", options.maxAnswerBytes, "largest answer served (larger: 500)")
      ->capture_default_str()
      ->check(CLI::PositiveNumber);
  // A reference into options, so the parsed limits land in the struct that is handed to the
  // server.
  Pasture::Server::FrontLimits& limits = options.limits;
  cli.add_option("--max-connections", limits.maxConnections, "connections held at once; a new one replaces the oldest unfinished")
      ->capture_default_str()
      ->check(CLI::PositiveNumber);
  cli.add_option("--max-connections-per-peer", limits.maxConnectionsPerPeer, "connections held at once from one address")
      ->capture_default_str()
      ->check(CLI::PositiveNumber);
  cli.add_option("--request-deadline-ms", limits.requestDeadlineMs, "time for a whole request to arrive (later: 408)")
      ->capture_default_str()
      ->check(CLI::PositiveNumber);
  cli.add_option("--workers", limits.workers, "threads that answer complete requests")
      ->capture_default_str()
      ->check(CLI::Range(1, 64));
  cli.add_option("--replay-store", options.replayStore,
                 "where accepted signatures are kept: memory, or redis://HOST:PORT to share them between instances "
                 "(several joined by commas: shards, listed alike by every instance)")
      ->capture_default_str();
  bool quiet = false;
  cli.add_flag("--quiet", quiet, "no line per request (the server's own notices stay)");
  bool services = false;
  std::string serviceDir;
  cli.add_flag("--services", services,
               "also run the account and lottery services, with the keys of the settings' \"servers\" rows 7 and 8");
  cli.add_option("--service-dir", serviceDir,
                 "folder for the services' databases (accounts.db, lottery.db); empty keeps them in memory");
  // The macro returns from main by itself on a bad argument and on --help; nothing below runs
  // then.
  CLI11_PARSE(cli, argc, argv);

  options.onLog = PrintLine;
  options.accessLog = !quiet;
  Engine::Settings& settings = Engine::Settings::Instance();
  // Missing shipped settings are reported but do not end the run, since the --settings file may
  // still bring the rows needed.
  if (!settings.Load(Engine::Assets::Root() + "/settings.json")) {
    PrintLine("pasture-server: no shipped settings in " + Engine::Assets::Root());
  }
  if (!settingsFile.empty()) {
    std::optional<std::string> text = Engine::Assets::ReadFile(settingsFile);
    // Parsing with exceptions off turns bad JSON into a discarded value, and a missing file
    // becomes null. Neither is an object, so the one check below catches both, along with valid
    // JSON such as an array.
    nlohmann::json patch = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    if (!patch.is_object()) {
      std::cerr << "pasture-server: cannot read settings file " << settingsFile << " (missing or not a JSON object)\n";
      return 1;
    }
    // Has to come after Load, so that the user's values lie over the shipped ones, and before
    // Find, so that the keys are taken from the merged rows.
    settings.Merge(patch);
  }
  // Null when the settings have no "servers" entry; the key readers then get a null JSON value
  // instead.
  const nlohmann::json* servers = settings.Find("servers");
  options.keys = Pasture::Server::KeysFromSettings(servers ? *servers : nlohmann::json());
  if (options.keys.empty()) PrintLine("pasture-server: no server row has keys; every signed request will be refused");

  if (services) {
    const nlohmann::json rows = servers ? *servers : nlohmann::json();
    // emplace() comes first because the optional must hold a value before its fields can be set. A
    // row that yields no keys leaves the optional empty.
    if (auto keys = Pasture::Server::ServiceKeysFromSettings(rows, Pasture::Server::kAccountRow)) {
      options.accounts.emplace();
      options.accounts->keys = *keys;
      if (!serviceDir.empty()) options.accounts->dbPath = serviceDir + "/accounts.db";
    }
    if (auto keys = Pasture::Server::ServiceKeysFromSettings(rows, Pasture::Server::kLotteryRow)) {
      options.lottery.emplace();
      options.lottery->keys = *keys;
      if (!serviceDir.empty()) options.lottery->dbPath = serviceDir + "/lottery.db";
    }
  }

  // Installed before Start, so a signal that arrives during the start is remembered and the loop
  // below ends on its first test.
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  // Without this, writing to a connection the client has already closed could end the whole
  // process; ignored, the write fails with an error instead.
  std::signal(SIGPIPE, SIG_IGN);
  // The options are moved away here and must not be read afterwards.
  Pasture::Server::LocalServer server(std::move(options));
  if (!server.Start()) return 1;
  // std::endl flushes, so a script reading the output through a pipe gets the address at once;
  // with port 0 this is how it learns the port.
  std::cout << server.BaseUrl() << std::endl;
  while (!g_stop && server.IsRunning()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // Reached within about 100 ms of a signal, or when the server has stopped running by itself; the
  // exit code is 0 in both cases.
  server.Stop();
  return 0;
}
