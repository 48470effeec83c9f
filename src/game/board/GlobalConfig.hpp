#pragma once
// The game's fixed web addresses: the privacy policy and terms of service pages opened from the
// settings dialog. The host is the installation setting "pages.base" (for example
// "https://pages.example.org"); the paths are the game's own.

#include <string>
#include <string_view>

namespace Pasture {

class GlobalConfig {
 public:
  static constexpr std::string_view kPolicyPath = "/pasture_android/privacy.html";
  static constexpr std::string_view kTermsPath = "/pasture_android/service.html";

  // Full addresses; empty (logged) when the settings name no host.
  static std::string policyLink();
  static std::string termsUseLink();
};

}  // namespace Pasture
