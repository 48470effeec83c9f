/*
 * Joins the host from the settings with a fixed path on every call, so both links share one helper
 * and one failure result, the empty string.
 */
#include "game/board/GlobalConfig.hpp"

#include "engine/log/Log.hpp"
#include "engine/settings/Settings.hpp"

namespace Pasture {

namespace {

std::string Link(std::string_view path) {
  std::optional<std::string> base = Engine::Settings::Instance().String("pages.base");
  if (!base || base->empty()) {
    Engine::Log::Error("GlobalConfig: no \"pages.base\" in the settings; the page {} cannot be opened", path);
    return {};
  }
  // "https://host/" and "https://host" both work.
  while (!base->empty() && base->back() == '/') base->pop_back();
  // Each path constant brings its own leading slash.
  return *base + std::string(path);
}

}  // namespace

std::string GlobalConfig::policyLink() { return Link(kPolicyPath); }
std::string GlobalConfig::termsUseLink() { return Link(kTermsPath); }

}  // namespace Pasture
