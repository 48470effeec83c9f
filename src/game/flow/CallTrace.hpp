#pragma once
// The calls the board makes to its dialogs and to the host, told to whoever listens: the debug log,
// and a listener that tests and benchmarks install to follow the board's side of the conversation.
// Without a listener nothing is kept.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Pasture {

class CallTrace {
 public:
  using Listener = std::function<void(const std::string& name, const std::vector<std::string>& args)>;

  // "FirstMergeUI.Open" with its arguments as text.
  static void Record(std::string name, std::vector<std::string> args = {});
  // The one listener (an empty function removes it).
  static void SetListener(Listener listener);
};

}  // namespace Pasture
