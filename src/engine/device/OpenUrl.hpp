#pragma once
// Opening a web page in the system's browser.
//
// Only absolute http and https addresses are accepted: a host is required, and whitespace, control
// characters, quotes, backslashes and non-ASCII bytes are refused, so the address cannot be read as
// an option or as more than one word by the opener. In Browser mode the address is handed to
// `xdg-open` as its single argument through fork/execvp - there is no shell anywhere in between - and
// the opener's standard streams go to /dev/null (stdout belongs to the automation driver). In Record
// mode (the default: headless runs, automation and tests) the address is only logged and remembered.
//
// Main thread only.

#include <string>
#include <string_view>
#include <vector>

namespace Engine::Device {

enum class OpenUrlMode {
  Record,   // log and remember the address, open nothing
  Browser,  // start the system browser
};

void SetOpenUrlMode(OpenUrlMode mode);
OpenUrlMode GetOpenUrlMode();

// Whether `url` is an address OpenUrl accepts (see above).
bool IsOpenableUrl(std::string_view url);

// Opens (or records) `url`. False, with a logged error, for an address that is not accepted or when
// the opener cannot be started; a refused address is never recorded.
bool OpenUrl(const std::string& url);

// The addresses accepted so far in this process, oldest first (both modes).
const std::vector<std::string>& OpenedUrls();
void ClearOpenedUrls();

}  // namespace Engine::Device
