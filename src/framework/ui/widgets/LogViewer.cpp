/*
 * Builds the log overlay from code, node by node, and keeps its text up to date. Update lays the
 * filter bar out on each call, and that layout is also where typed text and a pressed Clear button
 * are noticed. A changed filter goes from the bar through onFilterChanged to SetFilter, which only
 * marks the text stale. Refresh then runs Matching over the log history when the text is stale or
 * the history's version has moved. Open, Close and Current share a single handle, so at most one
 * viewer is tracked at a time.
 */
#include "framework/ui/widgets/LogViewer.hpp"

#include <re2/re2.h>

#include <algorithm>

#include "engine/core/Object.hpp"
#include "engine/settings/Developer.hpp"
#include "engine/ui/UI.hpp"

namespace Common {

namespace {

Engine::GameObject* Node(Engine::GameObject* parent, const std::string& name) {
  Engine::GameObject* go = Engine::CreateGameObject(name, parent);
  Engine::EnsureRectTransform(*go);
  return go;
}

Engine::RectTransform& Rt(Engine::GameObject& go) { return Engine::EnsureRectTransform(go); }

// A rectangle from the top-left corner of its parent: x, y to the right and down, in canvas units.
void PlaceTopLeft(Engine::GameObject& go, float x, float y, float w, float h) {
  Engine::RectTransform& rt = Rt(go);
  rt.SetAnchors({0, 1}, {0, 1});
  rt.SetPivot({0, 1});
  rt.SetSizeDelta({w, h});
  // Anchored positions run upwards, so y changes sign: 4 units down from the parent's top is -4
  // here.
  rt.SetAnchoredPosition({x, -y});
}

Engine::Text& AddText(Engine::GameObject& go, float size, Engine::Color color, Engine::TextAnchor alignment) {
  auto& t = go.AddComponent<Engine::Text>();
  t.SetFontSize(size);
  t.SetColor(color);
  t.SetAlignment(alignment);
  // Tags inside a log line are shown as written, and labels leave pointer events to the button or
  // field behind them.
  t.SetSupportRichText(false);
  t.SetRaycastTarget(false);
  return t;
}

Engine::Handle<LogViewer>& Opened() {
  static Engine::Handle<LogViewer> viewer;
  return viewer;
}

}  // namespace

// ---- FilterBlock ----

void FilterBlock::Build() {
  // The public layout methods all call Build first, so they work in whatever order they are
  // called; a set label_ marks the nodes as made.
  if (label_) return;
  Engine::GameObject* label = Node(&gameObject(), "Label");
  label_ = Engine::Handle<Engine::Text>(&AddText(*label, kFontSize, {0, 0, 0, 1}, Engine::TextAnchor::MiddleLeft));
  label_->SetHorizontalOverflow(Engine::HorizontalWrapMode::Overflow);

  Engine::GameObject* field = Node(&gameObject(), "Field");
  field->AddComponent<Engine::Image>().SetColor({1, 1, 1, 1});
  Engine::GameObject* fieldText = Node(field, "Text");
  Rt(*fieldText).SetAnchors({0, 0}, {1, 1});
  Rt(*fieldText).SetSizeDelta({-16, 0});
  Engine::Text& shown = AddText(*fieldText, kFontSize, {0, 0, 0, 1}, Engine::TextAnchor::MiddleLeft);
  shown.SetHorizontalOverflow(Engine::HorizontalWrapMode::Overflow);
  auto& input = field->AddComponent<Engine::InputField>();
  input.SetTextComponent(&shown);
  // Starting from FilterRegex keeps the first comparison in DrawFilter from reporting a change
  // that did not happen.
  input.SetTextWithoutNotify(FilterRegex);
  field_ = Engine::Handle<Engine::InputField>(&input);

  Engine::GameObject* clear = Node(&gameObject(), "Clear");
  clear->AddComponent<Engine::Image>().SetColor({0.85f, 0.85f, 0.85f, 1});
  Engine::GameObject* clearText = Node(clear, "Text");
  Rt(*clearText).SetAnchors({0, 0}, {1, 1});
  Rt(*clearText).SetSizeDelta({0, 0});
  clearText_ = Engine::Handle<Engine::Text>(&AddText(*clearText, kFontSize, {0, 0, 0, 1}, Engine::TextAnchor::MiddleCenter));
  clearText_->SetHorizontalOverflow(Engine::HorizontalWrapMode::Overflow);
  auto& button = clear->AddComponent<Engine::Button>();
  // The click only leaves a mark; ButtonClamped picks it up during the next DrawFilter.
  button.onClick.AddListener([this] { clicked_ = true; });
  clear_ = Engine::Handle<Engine::Button>(&button);
}

float FilterBlock::LabelClamped(const std::string& text, Engine::Color) {
  Build();
  label_->SetText(text);
  return label_->preferredWidth();
}

bool FilterBlock::ButtonClamped(const std::string& text, Engine::Color) {
  Build();
  clearText_->SetText(text);
  // Reading resets the mark, so a press is reported once, and several clicks between two calls
  // count as one.
  const bool was = clicked_;
  clicked_ = false;
  return was;
}

Engine::Vec2 FilterBlock::DrawFilter(Engine::Color style, Engine::Vec2 pos, float width) {
  Build();
  PlaceTopLeft(gameObject(), pos.x, pos.y, width, kHeight);
  if (auto* bg = gameObject().GetComponent<Engine::Image>()) {
    bg->SetColor(style);
  } else {
    gameObject().AddComponent<Engine::Image>().SetColor(style);
  }
  // The label and the Clear button are measured first and the field gets what is left. With width
  // 1080, a label of 100 and a Clear text of 110, the button is 126 wide at x 946 and the field
  // runs from 116 for 822 units, ending 8 before the button. On a very narrow bar the field still
  // keeps 40.
  const float pad = 8;
  const float labelWidth = LabelClamped("Filter", style);
  const bool clearPressed = ButtonClamped("Clear", style);
  const float clearWidth = clearText_->preferredWidth() + 2 * pad;
  PlaceTopLeft(label_->gameObject(), pad, 0, labelWidth, kHeight);
  const float fieldX = 2 * pad + labelWidth;
  PlaceTopLeft(field_->gameObject(), fieldX, 4, std::max(width - fieldX - clearWidth - 2 * pad, 40.0f), kHeight - 8);
  PlaceTopLeft(clear_->gameObject(), width - clearWidth - pad, 4, clearWidth, kHeight - 8);
  // Handled before the comparison below, so that the change made by Clear goes out in this same
  // call.
  if (clearPressed) {
    field_->SetText("");
    field_->DeactivateInputField();
  }
  if (field_->text() != FilterRegex) {
    // Stored before the callback runs, so a listener that reads FilterRegex sees the new value and
    // the next call finds no difference.
    FilterRegex = field_->text();
    if (onFilterChanged) onFilterChanged(FilterRegex);
  }
  return {width, kHeight};
}

// ---- LogViewer ----

bool LogViewer::Open() {
  // Tested before the handle, so with the switch off the answer is false even if a viewer is
  // already open.
  if (!Engine::Developer::Enabled()) {
    Engine::Log::Warn("the log viewer needs the developer switch (--dev)");
    return false;
  }
  if (Opened()) return true;
  Engine::GameObject* root = Node(nullptr, "LogViewer");
  Engine::DontDestroyOnLoad(root);
  auto& canvas = root->AddComponent<Engine::Canvas>();
  canvas.SetSortingOrder(32000);
  root->AddComponent<Engine::CanvasScaler>();
  root->AddComponent<Engine::GraphicRaycaster>();
  Opened() = Engine::Handle<LogViewer>(&root->AddComponent<LogViewer>());
  return true;
}

void LogViewer::Close() {
  if (LogViewer* v = Opened().Get()) Engine::Destroy(&v->gameObject());
  // Cleared here as well, so that an Open straight after Close builds a new viewer instead of
  // finding the old one.
  Opened() = {};
}

LogViewer* LogViewer::Current() { return Opened().Get(); }

void LogViewer::Awake() {
  // The top of the screen: a dark panel that lets touches through to the game (only the bar takes
  // them), the bar, the lines.
  Engine::GameObject* panel = Node(&gameObject(), "Panel");
  PlaceTopLeft(*panel, 0, 0, 1080, kPanelHeight);
  // With the anchors spread over the parent's width the size delta is an addition to that width,
  // so the 0 below replaces the 1080 given above.
  Rt(*panel).SetAnchors({0, 1}, {1, 1});
  Rt(*panel).SetSizeDelta({0, kPanelHeight});
  auto& shade = panel->AddComponent<Engine::Image>();
  shade.SetColor({0, 0, 0, 0.75f});
  shade.SetRaycastTarget(false);
  Engine::GameObject* bar = Node(panel, "FilterBlock");
  auto& block = bar->AddComponent<FilterBlock>();
  block.onFilterChanged = [this](const std::string& f) { SetFilter(f); };
  filter_ = Engine::Handle<FilterBlock>(&block);
  Engine::GameObject* lines = Node(panel, "Lines");
  Rt(*lines).SetAnchors({0, 0}, {1, 1});
  Rt(*lines).SetPivot({0.5f, 1});
  // Leaves room for the bar: the lines start 68 below the panel's top and are 760 - 76 = 684 high,
  // which leaves 8 free at the bottom.
  Rt(*lines).SetSizeDelta({-24, -FilterBlock::kHeight - 16});
  Rt(*lines).SetAnchoredPosition({0, -FilterBlock::kHeight - 8});
  Engine::Text& text = AddText(*lines, 26, {0.9f, 0.95f, 0.9f, 1}, Engine::TextAnchor::LowerLeft);
  text.SetVerticalOverflow(Engine::VerticalWrapMode::Truncate);
  lines_ = Engine::Handle<Engine::Text>(&text);
  block.DrawFilter({1, 1, 1, 0.9f}, {0, 0});
}

void LogViewer::Update() {
  // Runs before the check below: an edited filter sets dirty_ through the callback, so the lines
  // follow in the same Update.
  if (FilterBlock* block = filter_.Get()) block->DrawFilter({1, 1, 1, 0.9f}, {0, 0});
  if (dirty_ || Engine::Log::Recent().Version() != shownVersion_) Refresh();
}

void LogViewer::SetFilter(const std::string& filter) {
  // The lines are not rebuilt here; ShownText keeps the former text until the next Update, and
  // several changes before it cost one rebuild.
  pattern_ = filter;
  dirty_ = true;
}

std::vector<std::string> LogViewer::Matching(const std::deque<Engine::LogHistory::Line>& lines, const std::string& filter,
                                             size_t most, std::string* error) {
  // Stays empty for an empty or invalid filter, and then each line passes. `error` is written only
  // when the pattern fails, so the caller should pass in an empty string.
  std::optional<RE2> re;
  if (!filter.empty()) {
    RE2::Options options;
    options.set_log_errors(false);
    re.emplace(filter, options);
    if (!re->ok()) {
      if (error) *error = re->error();
      re.reset();
    }
  }
  std::vector<std::string> out;
  // Walks from the newest line back, so the limit drops the oldest matches: for lines a, b, c and
  // a limit of 2 it collects c, b, which the reverse below turns into b, c.
  for (auto it = lines.rbegin(); it != lines.rend() && out.size() < most; ++it) {
    if (!re || RE2::PartialMatch(it->text, *re)) out.push_back(it->text);
  }
  std::reverse(out.begin(), out.end());
  return out;
}

std::string LogViewer::ShownText() const { return lines_ ? lines_->text() : std::string(); }

void LogViewer::Refresh() {
  dirty_ = false;
  // Taken before the lines are read, so a line logged in between leads to one more refresh instead
  // of being missed.
  shownVersion_ = Engine::Log::Recent().Version();
  std::string error;
  std::string text;
  for (const std::string& line : Matching(Engine::Log::Recent().Lines(), pattern_, kShownLines, &error)) {
    if (!text.empty()) text += '\n';
    text += line;
  }
  // The reason goes above the unfiltered lines that Matching returns for a bad pattern, so the log
  // stays readable while a pattern is half typed.
  if (!error.empty()) text = "filter not used: " + error + (text.empty() ? "" : "\n" + text);
  if (Engine::Text* t = lines_.Get()) t->SetText(std::move(text));
}

}  // namespace Common
