#pragma once
// The in-game log viewer (a developer tool): an overlay over the top of the game with the recent log
// lines and a filter bar. FilterBlock is that bar: a "Filter" label, a text field holding the filter
// (an RE2 pattern, matched anywhere in a line) and a "Clear" button.
//
// The viewer opens only while the developer switch is on (Engine::Developer::Enabled): a player's
// build never shows it, whatever the host sends.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Handle.hpp"
#include "engine/core/Math.hpp"
#include "engine/log/Log.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/Text.hpp"

namespace Common {

class FilterBlock : public Engine::Behaviour {
 public:
  static constexpr float kHeight = 60;
  static constexpr float kFontSize = 48;

  // The current filter text.
  std::string FilterRegex;
  // Told the new filter whenever the field's text differs from FilterRegex.
  std::function<void(const std::string&)> onFilterChanged;

  // Lays the bar out at `pos` (top-left, canvas units from the top-left of the canvas) across
  // `width` with `style` behind it, taking in what the field holds; the bar's size (width, 60).
  Engine::Vec2 DrawFilter(Engine::Color style, Engine::Vec2 pos, float width = 1080);
  // A label as wide as its text; its width.
  float LabelClamped(const std::string& text, Engine::Color style);
  // Whether the "Clear" button was pressed since the last call.
  bool ButtonClamped(const std::string& text, Engine::Color style);

  Engine::InputField* field() const { return field_.Get(); }
  Engine::Button* clearButton() const { return clear_.Get(); }

 private:
  void Build();
  Engine::Handle<Engine::Text> label_;
  Engine::Handle<Engine::InputField> field_;
  Engine::Handle<Engine::Button> clear_;
  Engine::Handle<Engine::Text> clearText_;
  bool clicked_ = false;
};

class LogViewer : public Engine::Behaviour {
 public:
  // Few enough that wrapped lines still fit: the text keeps its first lines when it overflows.
  static constexpr size_t kShownLines = 16;
  static constexpr float kPanelHeight = 760;

  // Opens the overlay (once) when the developer switch is on; false when it stays closed.
  static bool Open();
  static void Close();
  static LogViewer* Current();

  // The kept lines that match `filter` (all when it is empty or not a valid pattern), oldest first,
  // at most `most`; `error` tells why a pattern was not used.
  static std::vector<std::string> Matching(const std::deque<Engine::LogHistory::Line>& lines, const std::string& filter,
                                           size_t most, std::string* error = nullptr);

  void SetFilter(const std::string& filter);
  // The text the overlay shows.
  std::string ShownText() const;
  FilterBlock* filterBlock() const { return filter_.Get(); }

  void Awake() override;
  void Update() override;

 private:
  void Refresh();
  Engine::Handle<FilterBlock> filter_;
  Engine::Handle<Engine::Text> lines_;
  std::string pattern_;
  uint64_t shownVersion_ = ~uint64_t{0};
  bool dirty_ = true;
};

}  // namespace Common
