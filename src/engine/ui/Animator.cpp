/*
 * Turns clip and state data into motion: Load and the Add calls collect named parts, and Resolve
 * binds them into bound_, whose indices and pointers stepping reads. A full Step advances
 * stateTime_, fires the events passed, folds finished loops away, takes at most one transition and
 * hands the clip to ApplyOrDefer, which writes through Apply or keeps the time for
 * WriteShownValues. RestIfSettled and NoteQuiet then decide whether later frames can be skipped or
 * shortened. Parameter setters, the Add calls and Play call Rouse before their change, and a
 * changed clip, state or transition clears resolved_ so that bound_ is rebuilt.
 */
#include "engine/ui/Animator.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

#include "engine/core/GroupFader.hpp"
#include "engine/core/World.hpp"
#include "engine/log/Log.hpp"
#include "engine/resources/Assets.hpp"
#include "engine/resources/Template.hpp"
#include "engine/time/Time.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"

namespace Engine {
namespace {

// Fills clip from j and returns false with a message in error at the first bad part. The clip may
// be half filled by then, so callers drop it on failure. Both inline clips (LoadInto) and clip
// assets (LoadClip) come through here.
bool ReadClip(const std::string& name, const nlohmann::json& j, Animator::Clip& clip, std::string& error) {
  if (!j.is_object()) {
    error = "clip '" + name + "' is not an object";
    return false;
  }
  clip.name = name;
  clip.loop = j.value("loop", false);
  float longest = 0;
  if (auto it = j.find("curves"); it != j.end()) {
    if (!it->is_array()) {
      error = "clip '" + name + "': \"curves\" must be an array";
      return false;
    }
    for (const auto& c : *it) {
      Animator::Curve curve;
      if (!c.is_object() || !c.contains("property") || !c["property"].is_string()) {
        error = "clip '" + name + "': every curve needs a string \"property\"";
        return false;
      }
      curve.path = c.value("path", std::string());
      curve.property = c["property"].get<std::string>();
      for (const auto& k : c.value("keys", nlohmann::json::array())) {
        if (!k.is_array() || k.size() != 2 || !k[0].is_number() || !k[1].is_number()) {
          error = "clip '" + name + "': keys are [time, value] pairs";
          return false;
        }
        curve.keys.push_back({k[0].get<float>(), k[1].get<float>()});
      }
      // Evaluate searches the keys by halves and reads the ends as first and last, so they must be
      // in time order whatever order the data had.
      std::sort(curve.keys.begin(), curve.keys.end(), [](const auto& p, const auto& q) { return p.time < q.time; });
      if (!curve.keys.empty()) longest = std::max(longest, curve.keys.back().time);
      clip.curves.push_back(std::move(curve));
    }
  }
  for (const auto& e : j.value("events", nlohmann::json::array())) {
    if (!e.is_object() || !e.contains("name") || !e["name"].is_string()) {
      error = "clip '" + name + "': every event needs a \"name\"";
      return false;
    }
    clip.events.push_back({e.value("time", 0.0f), e["name"].get<std::string>()});
  }
  // Without a "length" the clip ends at its latest key: curves ending at 0.3 and 0.5 give 0.5.
  // Events do not stretch it, and a clip with no keys gets length 0.
  clip.length = j.value("length", longest);
  return true;
}

// Clip assets read so far, shared by the animators of the process. An empty optional records a
// failed load. Bound clips point at the entries, which a std::map leaves in place as others are
// added.
std::map<std::string, std::optional<Animator::Clip>>& ClipAssets() {
  static std::map<std::string, std::optional<Animator::Clip>> c;
  return c;
}

}  // namespace

// Holds the first value before the first key and the last value after the last, and interpolates
// between. With keys (0, 0) and (2, 10), t = 0.5 gives f = 0.25 and the value 2.5.
float Animator::Curve::Evaluate(float t) const {
  if (keys.empty()) return 0;
  if (t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  // The two returns above leave t strictly inside the key range, so hi is neither begin nor end
  // and hi - 1 is a valid key.
  auto hi = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Key& k) { return v < k.time; });
  auto lo = hi - 1;
  float span = hi->time - lo->time;
  float f = span > 0 ? (t - lo->time) / span : 1;
  return lo->value + (hi->value - lo->value) * f;
}

// A known name keeps its index and only gets a new type and value, so indices handed out by
// ParameterIndex stay good and the stamp is left alone. A new name changes the layout and takes a
// new stamp.
void Animator::AddParameter(const std::string& name, ParamType type, float defaultValue) {
  Rouse();
  if (int i = FindParam(name); i >= 0) {
    params_[static_cast<size_t>(i)].type = type;
    params_[static_cast<size_t>(i)].value = defaultValue;
    paramsChanged_ = true;
    return;
  }
  // The index is the size before the push below, so the order of these two lines matters.
  paramIndex_.emplace(name, static_cast<int>(params_.size()));
  params_.push_back({name, type, defaultValue});
  paramsStamp_ = NextParametersStamp();
  paramsChanged_ = true;
}

// Atomic and shared by all animators, so no two calls return the same number. The first stamp is
// 1.
uint64_t Animator::NextParametersStamp() {
  static std::atomic<uint64_t> next{0};
  return ++next;
}
void Animator::AddClip(Clip clip) {
  Rouse();
  // Held-back values point into the clips: written before one is replaced.
  WriteShownValues();
  // The name is copied out first because the clip is moved from in the next line.
  std::string n = clip.name;
  clips_[n] = std::move(clip);
  // Replacing a clip keeps its address but not its curves, which the bound curves point into.
  // Resolve has to run before those are read again.
  resolved_ = false;
}
void Animator::AddState(State state) {
  Rouse();
  states_.push_back(std::move(state));
  resolved_ = false;
}
void Animator::AddTransition(Transition t) {
  Rouse();
  transitions_.push_back(std::move(t));
  resolved_ = false;
}

// What one loaded copy hands to the others. Params carry the values they had when Share ran,
// straight after loading, so they serve as the defaults of every adopting animator.
struct Animator::Definition {
  std::string defaultState;
  float speed = 1;
  bool unscaledTime = false;
  std::vector<Param> params;
  std::map<std::string, int, std::less<>> paramIndex;
  std::map<std::string, Clip> clips;
  std::vector<State> states;
  std::vector<Transition> transitions;
};

// A current state counts as well: an animator already playing is not blank even if its lists are
// empty.
bool Animator::Blank() const {
  return !shared_ && params_.empty() && clips_.empty() && states_.empty() && transitions_.empty() &&
         defaultState_.empty() && current_ < 0;
}

Status Animator::Load(const nlohmann::json& j) {
  // Each animal's model reads the same animator: parsed once per template, it costs one copy of the
  // names after that. Only a blank animator takes a shared definition, as loading onto one that has
  // parts of its own merges the two.
  std::shared_ptr<const void>* slot = Blank() ? Template::PreparedFor(j) : nullptr;
  // A filled slot skips the parsing altogether. Adopt copies the small lists and binds to the
  // shared clips.
  if (slot && *slot) {
    Adopt(std::static_pointer_cast<const Definition>(*slot));
    return {};
  }
  std::string error;
  // A failure is not kept: the damaged entry is read again, and refused again, by the next copy.
  if (!LoadInto(j, error)) return Fail(error);
  if (slot) {
    *slot = Share();
    // The clips moved into the shared definition: bound again to where they are now.
    Resolve();
  }
  return {};
}

// Moves the clips into a new definition and copies the rest, since each animator changes its own
// parameter values. Afterwards LoadClip finds the clips through shared_, which also keeps them
// alive for the bound pointers.
std::shared_ptr<const Animator::Definition> Animator::Share() {
  auto d = std::make_shared<Definition>();
  d->defaultState = defaultState_;
  d->speed = speed;
  d->unscaledTime = unscaledTime;
  d->params = params_;
  d->paramIndex = paramIndex_;
  d->clips = std::move(clips_);
  // A moved-from map is only promised to be in some valid state, so it is emptied explicitly.
  clips_.clear();
  d->states = states_;
  d->transitions = transitions_;
  shared_ = d;
  return d;
}

// Rouse comes first because it settles the slept time with the speed and clock in use until now,
// both of which are replaced below.
void Animator::Adopt(std::shared_ptr<const Definition> definition) {
  Rouse();
  shared_ = std::move(definition);
  defaultState_ = shared_->defaultState;
  speed = shared_->speed;
  unscaledTime = shared_->unscaledTime;
  params_ = shared_->params;
  paramIndex_ = shared_->paramIndex;
  // The parameter list was replaced as a whole, so indices kept under the old stamp must stop
  // matching.
  paramsStamp_ = NextParametersStamp();
  states_ = shared_->states;
  transitions_ = shared_->transitions;
  paramsChanged_ = true;
  Resolve();
}

// Reads the parts in order and stops at the first bad one. States and transitions are appended and
// parameters and clips replaced by name, so loading onto an animator with parts of its own merges
// them.
bool Animator::LoadInto(const nlohmann::json& j, std::string& error) {
  defaultState_ = j.value("defaultState", std::string());
  speed = j.value("speed", 1.0f);
  unscaledTime = j.value("updateMode", std::string("normal")) == "unscaled";
  for (const auto& p : j.value("parameters", nlohmann::json::array())) {
    if (!p.is_object() || !p.contains("name") || !p["name"].is_string()) {
      error = "every parameter needs a \"name\"";
      return false;
    }
    std::string type = p.value("type", std::string("trigger"));
    // An unknown type falls through to Trigger here and is refused by the check that follows.
    ParamType t = type == "bool" ? ParamType::Bool : type == "float" ? ParamType::Float : type == "int" ? ParamType::Int : ParamType::Trigger;
    if (type != "bool" && type != "float" && type != "int" && type != "trigger") {
      error = "parameter '" + p["name"].get<std::string>() + "' has unknown type \"" + type + "\"";
      return false;
    }
    float def = 0;
    // Values are stored as floats whatever the type: true becomes 1, a number is taken as it is,
    // and a default of another kind counts as 0.
    if (auto d = p.find("default"); d != p.end()) def = d->is_boolean() ? (d->get<bool>() ? 1.0f : 0.0f) : d->is_number() ? d->get<float>() : 0.0f;
    AddParameter(p["name"].get<std::string>(), t, def);
  }
  if (auto c = j.find("clips"); c != j.end()) {
    if (!c->is_object()) {
      error = "\"clips\" must be an object of named clips";
      return false;
    }
    for (auto& [name, body] : c->items()) {
      Clip clip;
      if (!ReadClip(name, body, clip, error)) return false;
      AddClip(std::move(clip));
    }
  }
  for (const auto& s : j.value("states", nlohmann::json::array())) {
    if (!s.is_object() || !s.contains("name") || !s["name"].is_string()) {
      error = "every state needs a \"name\"";
      return false;
    }
    AddState({s["name"].get<std::string>(), s.value("clip", std::string()), s.value("speed", 1.0f)});
  }
  for (const auto& t : j.value("transitions", nlohmann::json::array())) {
    if (!t.is_object() || !t.contains("to") || !t["to"].is_string()) {
      error = "every transition needs a \"to\" state";
      return false;
    }
    Transition tr;
    tr.from = t.value("from", std::string("any"));
    // An empty source is the internal mark for "from any state", which Resolve tests with
    // from.empty().
    if (tr.from == "any") tr.from.clear();
    tr.to = t["to"].get<std::string>();
    if (auto e = t.find("exitTime"); e != t.end() && e->is_number()) tr.exitTime = e->get<float>();
    for (const auto& c : t.value("conditions", nlohmann::json::array())) {
      if (!c.is_object() || !c.contains("param") || !c["param"].is_string()) {
        error = "every condition needs a \"param\"";
        return false;
      }
      Condition cond;
      cond.param = c["param"].get<std::string>();
      std::string op = c.value("op", std::string("trigger"));
      static const std::map<std::string, Condition::Op> ops = {
          {"trigger", Condition::Op::Trigger}, {"true", Condition::Op::True}, {"false", Condition::Op::False},
          {">", Condition::Op::Greater},      {"<", Condition::Op::Less},    {"==", Condition::Op::Equals},
          {"!=", Condition::Op::NotEqual}};
      auto it = ops.find(op);
      if (it == ops.end()) {
        error = "condition on '" + cond.param + "' has unknown op \"" + op + "\"";
        return false;
      }
      cond.op = it->second;
      cond.value = c.value("value", 0.0f);
      tr.conditions.push_back(std::move(cond));
    }
    AddTransition(std::move(tr));
  }
  // Checked only after all states are read, so a transition may name any state of the definition.
  // An unknown source is not an error here; Resolve leaves such a transition out.
  for (const Transition& t : transitions_) {
    if (FindState(t.to) < 0) {
      error = "transition to unknown state '" + t.to + "'";
      return false;
    }
  }
  Resolve();
  return true;
}

int Animator::FindParam(const std::string& name) const {
  // Most animators have a handful of parameters, and their triggers are set and reset by name
  // several times a cycle: a scan of those beats the tree's string comparisons.
  if (params_.size() <= 8) {
    for (size_t i = 0; i < params_.size(); ++i) {
      if (params_[i].name == name) return static_cast<int>(i);
    }
    return -1;
  }
  // Gives the same answer as the scan, because AddParameter never stores a name twice.
  auto it = paramIndex_.find(name);
  return it == paramIndex_.end() ? -1 : it->second;
}

void Animator::SetTrigger(const std::string& name) { SetFloat(name, 1); }
// An unknown name becomes index -1, which ResetTriggerAt ignores in silence, whereas SetTrigger
// goes through SetFloat and logs a warning.
void Animator::ResetTrigger(const std::string& name) { ResetTriggerAt(FindParam(name)); }
void Animator::ResetTriggerAt(int index) {
  if (index < 0 || static_cast<size_t>(index) >= params_.size()) return;
  Rouse();
  params_[static_cast<size_t>(index)].value = 0;
  paramsChanged_ = true;
}
void Animator::SetTriggerAt(int index) {
  if (index < 0 || static_cast<size_t>(index) >= params_.size()) return;
  Rouse();
  params_[static_cast<size_t>(index)].value = 1;
  paramsChanged_ = true;
}
void Animator::SetBool(const std::string& name, bool v) { SetFloat(name, v ? 1.0f : 0.0f); }
bool Animator::GetBool(const std::string& name) const { return GetFloat(name) != 0; }
// The by-name setters for every type end here. The name is looked up before Rouse, so an unknown
// one does not wake a sleeping animator.
void Animator::SetFloat(const std::string& name, float v) {
  int i = FindParam(name);
  if (i < 0) {
    Log::Warn("Animator on '{}': no parameter '{}'", gameObject().Path(), name);
    return;
  }
  Rouse();
  params_[static_cast<size_t>(i)].value = v;
  // Set even when the value is the same as before, so the next step goes the full way and looks at
  // the conditions once more.
  paramsChanged_ = true;
}
float Animator::GetFloat(const std::string& name) const {
  int i = FindParam(name);
  return i < 0 ? 0.0f : params_[static_cast<size_t>(i)].value;
}
void Animator::SetInteger(const std::string& name, int v) { SetFloat(name, static_cast<float>(v)); }
// Rounds to the nearest integer, halves away from zero: 2.6 reads as 3 and -2.5 as -3.
int Animator::GetInteger(const std::string& name) const { return static_cast<int>(std::lround(GetFloat(name))); }

// With a repeated name the first state is found, and the index also fits bound_.states, which is
// built in the same order.
int Animator::FindState(const std::string& name) const {
  for (size_t i = 0; i < states_.size(); ++i) {
    if (states_[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

const std::string& Animator::currentStateName() const {
  static const std::string none;
  return current_ >= 0 ? states_[static_cast<size_t>(current_)].name : none;
}

// Looks among this animator's own clips, then the shared definition's, then the assets, so an own
// clip hides the others of its name. The result points into a map node or the cache, and null
// means no usable clip.
const Animator::Clip* Animator::LoadClip(const std::string& name) {
  if (name.empty()) return nullptr;
  if (auto it = clips_.find(name); it != clips_.end()) return &it->second;
  if (shared_) {
    if (auto it = shared_->clips.find(name); it != shared_->clips.end()) return &it->second;
  }
  auto& assets = ClipAssets();
  auto it = assets.find(name);
  if (it == assets.end()) {
    std::optional<Clip> loaded;
    auto text = Assets::LoadText(name);
    std::string error;
    // With exceptions turned off the parser returns a discarded value for malformed text, which is
    // tested below.
    nlohmann::json j = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    Clip c;
    if (!text) {
      Log::Error("Animator on '{}': clip {} not found", gameObject().Path(), name);
    } else if (j.is_discarded() || !ReadClip(name, j, c, error)) {
      Log::Error("Animator on '{}': clip {} is unusable: {}", gameObject().Path(), name, error.empty() ? "not JSON" : error);
    } else {
      loaded = std::move(c);
    }
    // Failures are cached too, so a missing or damaged clip is read and logged once, not at every
    // Resolve.
    it = assets.emplace(name, std::move(loaded)).first;
  }
  return it->second ? &*it->second : nullptr;
}

namespace {

// Counts the non-empty parts of a path: "A/B" and "/A//B/" both give 2 and an empty path gives 0.
// Target climbs this many parents to check a cached object.
int PathDepth(std::string_view path) {
  int depth = 0;
  bool inPart = false;
  for (char ch : path) {
    if (ch == '/') {
      inPart = false;
    } else if (!inPart) {
      inPart = true;
      ++depth;
    }
  }
  return depth;
}

}  // namespace

// Rebuilds bound_ from the named definition and resets what was concluded from the old one.
// Clearing held_ lets the new binding write its values, and setting paramsChanged_ makes the next
// step look at every condition afresh.
void Animator::Resolve() {
  // What was held back belongs to the old binding: written before it goes.
  if (pending_) Apply(pendingClip_, pendingTime_);
  quietUntil_ = -std::numeric_limits<double>::infinity();
  resolved_ = true;
  paramsChanged_ = true;
  held_ = false;
  bound_ = Bound{};
  auto readProperty = [](const std::string& p, Property& property, char& axis) {
    // The last character serves as axis or channel letter. For properties without an axis it is
    // stored but not read.
    axis = p.empty() ? '\0' : p.back();
    if (p == "scale") {
      property = Property::Scale;
    } else if (p == "scale.x" || p == "scale.y" || p == "scale.z") {
      property = Property::ScaleAxis;
    } else if (p == "position.x" || p == "position.y") {
      property = Property::PositionAxis;
    } else if (p == "rotation" || p == "rotation.z") {
      property = Property::RotationZ;
    } else if (p == "alpha") {
      property = Property::Alpha;
    } else if (p.rfind("color.", 0) == 0 && p.size() == 7) {
      property = Property::ColorChannel;
    } else if (p == "fillAmount") {
      property = Property::FillAmount;
    } else if (p == "active") {
      property = Property::Active;
    } else {
      return false;  // a property this animator does not drive: the curve is left out
    }
    return true;
  };
  std::map<const Clip*, int> clipSlots;
  auto bindClip = [&](const std::string& name) {
    const Clip* clip = LoadClip(name);
    if (!clip) return -1;
    // States that play the same clip share one slot. The slot number is taken before the push, so
    // it is the index the new entry will get.
    auto [it, added] = clipSlots.emplace(clip, static_cast<int>(bound_.clips.size()));
    if (added) {
      BoundClip b{clip, {}, false};
      // Assumed constant until a key differs from the first of its curve. A clip without bound
      // curves therefore counts as constant, and curves left out have no say.
      b.constant = true;
      for (const Curve& c : clip->curves) {
        BoundCurve curve{&c, Property::Scale, '\0', PathDepth(c.path), {}};
        if (!readProperty(c.property, curve.property, curve.axis)) continue;
        if (curve.property == Property::Active) b.onlyShown = false;
        b.curves.push_back(curve);
        for (const Key& k : c.keys) {
          if (k.value != c.keys.front().value) b.constant = false;
        }
      }
      bound_.clips.push_back(std::move(b));
    }
    return it->second;
  };
  // A state without a usable clip is still added with clip -1; skipping it would break the match
  // with the indices of states_.
  for (const State& s : states_) bound_.states.push_back({bindClip(s.clip), s.speed, {}, {}});
  for (const Transition& t : transitions_) {
    BoundTransition b{FindState(t.to), {}, t.exitTime};
    if (b.to < 0) {
      Log::Warn("Animator on '{}': transition to unknown state '{}' left out", gameObject().Path(), t.to);
      continue;
    }
    if (t.conditions.empty() && !t.exitTime) continue;  // nothing would ever take it
    for (const Condition& c : t.conditions) b.conditions.push_back({FindParam(c.param), c.op, c.value});
    if (t.from.empty()) {
      bound_.anyState.push_back(std::move(b));
    } else if (int from = FindState(t.from); from >= 0) {
      bound_.states[static_cast<size_t>(from)].transitions.push_back(std::move(b));
    }
  }
  // Done in a separate pass because timed keeps pointers into both transition lists: a later
  // push_back on either could move the elements and leave the pointers dangling.
  for (BoundState& s : bound_.states) {
    for (const BoundTransition& t : bound_.anyState) {
      if (t.exitTime) s.timed.emplace_back(&t, true);
    }
    for (const BoundTransition& t : s.transitions) {
      if (t.exitTime) s.timed.emplace_back(&t, false);
    }
  }
}

// Order matters: Rouse settles the old clock, EnsureResolved makes the index valid in bound_, and
// held-back values are written before Enter changes the state. The new state's first values are
// written at once. Events before normalizedTime are not fired.
bool Animator::Play(const std::string& state, float normalizedTime) {
  const int index = FindState(state);
  if (index < 0) {
    Log::Warn("Animator on '{}': no state '{}'", gameObject().Path(), state);
    return false;
  }
  Rouse();
  EnsureResolved();
  // The state left behind ends on what it showed last.
  WriteShownValues();
  Enter(index, normalizedTime);
  started_ = true;
  Apply(bound_.states[static_cast<size_t>(current_)].clip, stateTime_);
  return true;
}

// Restarts the clock, loop count and hold for the new state, and needs a current bound_. In a
// looping clip of length 2, a normalizedTime of 1.5 gives 3 seconds, which Wrap turns into one
// loop and 1 second. Without a loop it stays at 3 and Apply clamps it.
void Animator::Enter(int state, float normalizedTime) {
  quietUntil_ = -std::numeric_limits<double>::infinity();
  current_ = state;
  stateTime_ = 0;
  loops_ = 0;
  // Conditions of the new state's transitions have not been looked at yet, even if no parameter
  // changes.
  paramsChanged_ = true;
  held_ = false;
  const int clip = bound_.states[static_cast<size_t>(state)].clip;
  if (clip >= 0) {
    const Clip& c = *bound_.clips[static_cast<size_t>(clip)].clip;
    if (c.length > 0) stateTime_ = static_cast<double>(normalizedTime) * c.length;
    Wrap(clip);
  }
}

// With length 2, a time of 5 becomes 1 with 2 loops added. A clock run backwards to -0.5 becomes
// 1.5 with one loop taken off. Times inside the pass, and clips that do not loop or have no
// length, are left alone.
void Animator::Wrap(int clip) {
  if (clip < 0) return;
  const Clip& c = *bound_.clips[static_cast<size_t>(clip)].clip;
  if (!c.loop || !(c.length > 0)) return;
  const double length = c.length;
  if (stateTime_ >= 0 && stateTime_ < length) return;
  const double passes = std::floor(stateTime_ / length);
  stateTime_ -= passes * length;
  // Rounding can leave the remainder a hair outside [0, length).
  if (stateTime_ >= length) stateTime_ -= length, loops_ += 1;
  if (stateTime_ < 0) stateTime_ = 0;
  loops_ += static_cast<int64_t>(passes);
}

// Whole loops plus the fraction of the current pass: 2 loops and 1 second into a clip of length 2
// give 2.5. Without a clip or length it stays 0, so a positive exit time is never reached there.
double Animator::NormalizedTime(int clip, double stateTime) const {
  if (clip < 0) return 0;
  const Clip& c = *bound_.clips[static_cast<size_t>(clip)].clip;
  return c.length > 0 ? static_cast<double>(loops_) + stateTime / c.length : 0;
}

float Animator::GetCurrentStateNormalizedTime() const {
  if (current_ < 0) return 0;
  // Binding may still be due although the query is const; it changes how the definition is held,
  // not which state is current.
  auto* self = const_cast<Animator*>(this);
  self->EnsureResolved();
  // Asleep, the state's time still runs: the clock since it fell asleep counts.
  const int clip = bound_.states[static_cast<size_t>(current_)].clip;
  if (asleep_ && clip >= 0) {
    const Clip& c = *bound_.clips[static_cast<size_t>(clip)].clip;
    const double slept = (Now() - sleptAt_) * speed * bound_.states[static_cast<size_t>(current_)].speed;
    if (c.length > 0) return static_cast<float>(NormalizedTime(clip) + slept / c.length);
  }
  return static_cast<float>(NormalizedTime(clip));
}

double Animator::Now() const { return unscaledTime ? Time::unscaledTime() : Time::time(); }

// Catches up the clock as if the steps had run: asleep from 10 to 13 at speed 1 in a state of
// speed 2 adds 6 seconds. It does nothing when awake, so callers need not check.
void Animator::Rouse() {
  if (!asleep_) return;
  asleep_ = false;
  quietUntil_ = -std::numeric_limits<double>::infinity();
  if (current_ >= 0 && current_ < static_cast<int>(bound_.states.size())) {
    stateTime_ += (Now() - sleptAt_) * speed * bound_.states[static_cast<size_t>(current_)].speed;
    Wrap(bound_.states[static_cast<size_t>(current_)].clip);
  }
  SetWantsUpdate(true);
}

void Animator::RestIfSettled(int clip) {
  // paramsChanged_ is true after a transition just taken, so the new state gets at least one full
  // step before it may sleep.
  if (paramsChanged_ || !resolved_ || current_ < 0) return;
  if (clip >= 0) {
    const Clip& c = *bound_.clips[static_cast<size_t>(clip)].clip;
    if (!held_) return;
    // A clip of constant values can be held long before its end, so an event still ahead keeps the
    // animator awake.
    for (const Event& e : c.events) {
      if (e.time > stateTime_) return;
    }
  }
  for (const BoundTransition& t : bound_.anyState) {
    if (t.exitTime) return;
  }
  for (const BoundTransition& t : bound_.states[static_cast<size_t>(current_)].transitions) {
    if (t.exitTime) return;
  }
  asleep_ = true;
  sleptAt_ = Now();
  SetWantsUpdate(false);
}

// A trigger holds while its value is not 0, just like a true bool. It differs only in being
// cleared when a transition uses it.
bool Animator::Holds(const BoundCondition& c) const {
  if (c.param < 0) return false;
  float v = params_[static_cast<size_t>(c.param)].value;
  switch (c.op) {
    case Condition::Op::Trigger:
    case Condition::Op::True: return v != 0;
    case Condition::Op::False: return v == 0;
    case Condition::Op::Greater: return v > c.value;
    case Condition::Op::Less: return v < c.value;
    case Condition::Op::Equals: return v == c.value;
    case Condition::Op::NotEqual: return v != c.value;
  }
  return false;
}

void Animator::Start() {
  if (!started_ && !defaultState_.empty()) Play(defaultState_);
}

void Animator::Update() { Step(unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime()); }

void Animator::Step(float dt) {
  // Short of every event, exit time, loop end and clip end the last full step saw ahead, with no
  // parameter changed since: only the clip's values can come of this step. (A clock run backwards
  // below 0 takes the full way, which wraps a loop.)
  if (!asleep_ && started_ && resolved_ && current_ >= 0 && !paramsChanged_) {
    const BoundState& state = bound_.states[static_cast<size_t>(current_)];
    const double t = stateTime_ + dt * speed * state.speed;
    if (t >= 0 && t < quietUntil_ && NormalizedTime(state.clip, t) < quietNormalized_) {
      stateTime_ = t;
      ApplyOrDefer(state.clip, t);
      return;
    }
  }
  Rouse();
  // Step may be called before Start has run, so it begins the default state itself. With no
  // default state, or one that does not exist, there is nothing to advance.
  if (!started_) {
    if (defaultState_.empty() || !Play(defaultState_)) return;
  }
  EnsureResolved();
  if (current_ < 0) return;
  int clip = bound_.states[static_cast<size_t>(current_)].clip;
  const double before = stateTime_;
  stateTime_ += dt * speed * bound_.states[static_cast<size_t>(current_)].speed;
  if (clip >= 0) {
    // An event handler may change the definition; the clip of this step stays the one it began with.
    const Clip* playing = bound_.clips[static_cast<size_t>(clip)].clip;
    // Events come before Wrap because they need the unwrapped end time to see which loops were
    // passed.
    FireEvents(*playing, before, stateTime_);
    if (!resolved_) {
      Resolve();
      clip = -1;
      // The rebuilt slots may be numbered differently, so the clip is found again by address. If
      // it is no longer bound, clip stays -1.
      for (size_t i = 0; i < bound_.clips.size(); ++i) {
        if (bound_.clips[i].clip == playing) clip = static_cast<int>(i);
      }
    }
  }

  Wrap(clip);

  // "Any state" transitions first, then the current state's, in the order given; the first that
  // holds is taken. Those without an exit time wait on conditions alone, which cannot have come to
  // hold while no parameter changed: then only the timed ones are looked at.
  const bool conditionsMayHold = paramsChanged_;
  // Cleared before any transition is tried, so that the flag Enter sets for a new state lasts
  // until the next step.
  paramsChanged_ = false;
  auto take = [&](const BoundTransition& t, bool fromAny) {
    // Otherwise a state reached from any state by exit time would restart itself whenever that
    // time came round. Condition-only transitions may re-enter the current state.
    if (fromAny && t.to == current_ && t.exitTime) return false;
    if (t.exitTime && NormalizedTime(bound_.states[static_cast<size_t>(current_)].clip) < *t.exitTime) return false;
    if (!std::all_of(t.conditions.begin(), t.conditions.end(), [&](const BoundCondition& c) { return Holds(c); })) return false;
    // Only triggers of the transition taken are used up. One that no transition used stays set
    // until a transition takes it or it is reset.
    for (const BoundCondition& c : t.conditions) {
      if (c.param >= 0 && params_[static_cast<size_t>(c.param)].type == ParamType::Trigger) params_[static_cast<size_t>(c.param)].value = 0;
    }
    // The old clip ends on its last values; the new state starts with what the old one overran.
    Apply(clip, stateTime_);
    // With exit time 1, length 2 and a normalised time of 1.1, the new state starts 0.2 seconds
    // in. A transition without an exit time carries nothing over.
    double carry = 0;
    if (clip >= 0) {
      const Clip& c = *bound_.clips[static_cast<size_t>(clip)].clip;
      if (t.exitTime && c.length > 0) carry = std::max(0.0, (NormalizedTime(clip) - *t.exitTime) * c.length);
    }
    Enter(t.to, 0);
    stateTime_ = carry;
    clip = bound_.states[static_cast<size_t>(current_)].clip;
    Wrap(clip);
    return true;
  };
  const BoundState& state = bound_.states[static_cast<size_t>(current_)];
  if (conditionsMayHold) {
    bool taken = false;
    for (const BoundTransition& t : bound_.anyState) {
      if ((taken = take(t, true))) break;
    }
    if (!taken) {
      for (const BoundTransition& t : state.transitions) {
        if (take(t, false)) break;
      }
    }
  } else if (!state.timed.empty()) {
    const double normalized = NormalizedTime(clip);
    for (const auto& [t, fromAny] : state.timed) {
      // Most steps of a timed state end here, before its exit time.
      if (normalized < *t->exitTime) continue;
      if (take(*t, fromAny)) break;
    }
  }
  // Apply may set held_, which RestIfSettled tests, and RestIfSettled may set asleep_, which
  // NoteQuiet tests, so these three keep this order.
  ApplyOrDefer(clip, stateTime_);
  RestIfSettled(clip);
  NoteQuiet(clip);
}

// Sets the two limits the short way in Step compares against. At 0.3 in a clip of length 2 with an
// event at 0.5 and an exit time of 0.9, steps below 0.5 seconds take the short way. Step tests
// with "less than", so the one reaching 0.5 goes the full way and fires the event.
void Animator::NoteQuiet(int clip) {
  constexpr double kNever = std::numeric_limits<double>::infinity();
  quietUntil_ = -kNever;
  quietNormalized_ = kNever;
  if (asleep_ || paramsChanged_ || !resolved_ || current_ < 0) return;
  const BoundState& state = bound_.states[static_cast<size_t>(current_)];
  double exit = kNever;
  for (const auto& [t, fromAny] : state.timed) exit = std::min(exit, static_cast<double>(*t->exitTime));
  double until = kNever;
  if (clip >= 0) {
    const BoundClip& bound = bound_.clips[static_cast<size_t>(clip)];
    const Clip& c = *bound.clip;
    if (!(c.length > 0)) return;
    // Its first application holds it; with no event or exit time ahead RestIfSettled then puts it
    // to sleep, so that step goes the full way.
    bool ahead = !state.timed.empty();
    for (const Event& e : c.events) ahead = ahead || e.time > stateTime_;
    if (bound.constant && !held_ && !ahead) return;
    if (c.loop || !held_) until = c.length;
    for (const Event& e : c.events) {
      if (e.time > stateTime_) until = std::min(until, static_cast<double>(e.time));
    }
    // Held, with nothing ahead: the full step puts it to sleep.
    if (until == kNever && state.timed.empty()) return;
  } else if (state.timed.empty() || exit <= 0) {
    return;
  }
  quietUntil_ = until;
  quietNormalized_ = exit;
}

void Animator::ApplyOrDefer(int clipIndex, double t) {
  if (clipIndex < 0 || held_) return;
  if (ShownValues::deferred()) {
    const BoundClip& bound = bound_.clips[static_cast<size_t>(clipIndex)];
    const Clip& clip = *bound.clip;
    // Such a step must reach Apply, since only Apply sets held_, and without that the animator
    // would never settle.
    const bool ends = bound.constant || (!clip.loop && clip.length > 0 && t >= clip.length);
    if (bound.onlyShown && !ends) {
      pending_ = true;
      pendingClip_ = clipIndex;
      // Only the latest time is kept: each value depends on the time alone, so the steps between
      // need not be written.
      pendingTime_ = t;
      ShownValues::Defer(*this, *this, shownQueued_);
      return;
    }
  }
  Apply(clipIndex, t);
}

void Animator::WriteShownValues() {
  if (!pending_) return;
  if (pendingClip_ >= 0 && static_cast<size_t>(pendingClip_) < bound_.clips.size()) Apply(pendingClip_, pendingTime_);
  // Apply clears the flag itself; this covers a clip index that no longer fits bound_.
  pending_ = false;
}

// Fires the events after from and up to and including to, so one lying on a step boundary fires in
// one step only. A step that stands still or runs backwards fires none.
void Animator::FireEvents(const Clip& clip, double from, double to) {
  if (clip.events.empty() || to <= from) return;
  // The names are copied first because a handler may change the clip whose events are being read.
  std::vector<std::string> fired;
  if (clip.loop && clip.length > 0) {
    // Every loop passed in this step counts.
    double loops0 = std::floor(from / clip.length), loops1 = std::floor(to / clip.length);
    // With length 2 and an event at 0.2, a step from 1.8 to 2.3 tries 0.2 and 2.2, and the second
    // one fires.
    for (double k = loops0; k <= loops1; k += 1) {
      const double base = k * clip.length;
      for (const Event& e : clip.events) {
        const double at = base + e.time;
        if (at > from && at <= to) fired.push_back(e.name);
      }
    }
  } else {
    for (const Event& e : clip.events) {
      // An event at time 0 would fail the test for "after from" in the first step, so it is let in
      // when the step starts at exactly 0.
      if ((e.time > from || (from == 0 && e.time == 0)) && e.time <= to) fired.push_back(e.name);
    }
  }
  for (const std::string& name : fired) {
    // Which components take events is looked up again only when the object's components changed
    // (compared in place: no copy of the list per event).
    size_t live = 0;
    bool same = true;
    gameObject().ForEachComponent([&](Component* c) {
      same = same && live < handlerScan_.size() && handlerScan_[live] == Handle<Component>(c);
      ++live;
    });
    if (!same || live != handlerScan_.size()) {
      handlerScan_.clear();
      handlers_.clear();
      gameObject().ForEachComponent([&](Component* c) {
        handlerScan_.emplace_back(c);
        handlers_.push_back(dynamic_cast<IAnimationEventHandler*>(c));
      });
    }
    // By index, each handle checked before its call: a handler may add or remove components (and
    // a later event of this step looks them up again).
    for (size_t i = 0; i < handlerScan_.size() && i < handlers_.size(); ++i) {
      Component* c = handlerScan_[i].Get();
      IAnimationEventHandler* h = handlers_[i];
      if (h && c && c->isActiveAndEnabled()) World::Guard(c, "animation event", [&] { h->OnAnimationEvent(name); });
    }
  }
}

// A cached target is kept only if climbing depth parents ends at the animator's object. Otherwise
// the path is looked up again, and a null result is tried anew at the next call.
GameObject* Animator::Target(BoundCurve& curve) {
  if (curve.depth == 0) return &gameObject();
  if (GameObject* t = curve.target.Get()) {
    const GameObject* up = t;
    for (int i = 0; i < curve.depth && up; ++i) up = up->parent();
    if (up == &gameObject()) return t;
  }
  GameObject* t = gameObject().Find(curve.curve->path);
  curve.target = Handle<GameObject>(t);
  return t;
}

void Animator::Apply(int clipIndex, double t) {
  // Written now: whatever was held back is older than this.
  pending_ = false;
  if (clipIndex < 0 || held_) return;
  BoundClip& bound = bound_.clips[static_cast<size_t>(clipIndex)];
  const Clip& clip = *bound.clip;
  // A looping clip's time is wrapped already (Wrap).
  float local = static_cast<float>(t);
  if (!clip.loop && clip.length > 0 && t >= clip.length) {
    local = clip.length;
    // Only while every curve's target is there: one that turns up later still gets its values.
    held_ = true;
  }
  // A clip of constant curves, once applied, holds too.
  if (bound.constant) held_ = true;
  for (BoundCurve& c : bound.curves) {
    GameObject* target = Target(c);
    if (!target) {
      held_ = false;
      continue;
    }
    float v = c.curve->Evaluate(local);
    Transform& tr = target->transform();
    switch (c.property) {
      case Property::Scale:
        tr.SetLocalScale({v, v, v});
        break;
      case Property::ScaleAxis: {
        // Only one axis is driven: the vector is read, changed and written back so that the others
        // keep what other curves or code gave them.
        Vec3 s = tr.localScale();
        (c.axis == 'x' ? s.x : c.axis == 'y' ? s.y : s.z) = v;
        tr.SetLocalScale(s);
        break;
      }
      case Property::PositionAxis:
        if (c.castFrom != &tr) {
          c.castFrom = &tr;
          c.rect = dynamic_cast<RectTransform*>(&tr);
        }
        if (RectTransform* rt = c.rect) {
          Vec2 a = rt->anchoredPosition();
          (c.axis == 'x' ? a.x : a.y) = v;
          rt->SetAnchoredPosition(a);
        } else {
          Vec3 lp = tr.localPosition();
          (c.axis == 'x' ? lp.x : lp.y) = v;
          tr.SetLocalPosition(lp);
        }
        break;
      case Property::RotationZ: {
        Vec3 e = tr.localEulerAngles();
        tr.SetLocalEulerAngles({e.x, e.y, v});
        break;
      }
      case Property::Alpha:
        if (auto* f = target->GetComponent<GroupFader>()) {
          f->SetAlpha(v);
        } else if (auto* g = target->GetComponent<Graphic>()) {
          Color col = g->color();
          col.a = v;
          g->SetColor(col);
        }
        break;
      case Property::ColorChannel:
        if (auto* g = target->GetComponent<Graphic>()) {
          Color col = g->color();
          (c.axis == 'r' ? col.r : c.axis == 'g' ? col.g : c.axis == 'b' ? col.b : col.a) = v;
          g->SetColor(col);
        }
        break;
      case Property::FillAmount:
        if (auto* img = target->GetComponent<Image>()) img->SetFillAmount(v);
        break;
      case Property::Active:
        // Interpolated values count as on from 0.5: a curve from 0 at time 0 to 1 at time 1
        // switches on halfway.
        target->SetActive(v >= 0.5f);
        break;
    }
  }
}

}  // namespace Engine
