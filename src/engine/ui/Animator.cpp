#include "engine/ui/Animator.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/GroupFader.hpp"
#include "engine/core/World.hpp"
#include "engine/log/Log.hpp"
#include "engine/resources/Assets.hpp"
#include "engine/time/Time.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"

namespace Engine {
namespace {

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
  clip.length = j.value("length", longest);
  return true;
}

std::map<std::string, std::optional<Animator::Clip>>& ClipAssets() {
  static std::map<std::string, std::optional<Animator::Clip>> c;
  return c;
}

}  // namespace

float Animator::Curve::Evaluate(float t) const {
  if (keys.empty()) return 0;
  if (t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  auto hi = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Key& k) { return v < k.time; });
  auto lo = hi - 1;
  float span = hi->time - lo->time;
  float f = span > 0 ? (t - lo->time) / span : 1;
  return lo->value + (hi->value - lo->value) * f;
}

void Animator::AddParameter(const std::string& name, ParamType type, float defaultValue) {
  params_[name] = {type, defaultValue};
}
void Animator::AddClip(Clip clip) {
  std::string n = clip.name;
  clips_[n] = std::move(clip);
}
void Animator::AddState(State state) { states_.push_back(std::move(state)); }
void Animator::AddTransition(Transition t) { transitions_.push_back(std::move(t)); }

bool Animator::Load(const nlohmann::json& j, std::string& error) {
  defaultState_ = j.value("defaultState", std::string());
  speed = j.value("speed", 1.0f);
  unscaledTime = j.value("updateMode", std::string("normal")) == "unscaled";
  for (const auto& p : j.value("parameters", nlohmann::json::array())) {
    if (!p.is_object() || !p.contains("name") || !p["name"].is_string()) {
      error = "every parameter needs a \"name\"";
      return false;
    }
    std::string type = p.value("type", std::string("trigger"));
    ParamType t = type == "bool" ? ParamType::Bool : type == "float" ? ParamType::Float : type == "int" ? ParamType::Int : ParamType::Trigger;
    if (type != "bool" && type != "float" && type != "int" && type != "trigger") {
      error = "parameter '" + p["name"].get<std::string>() + "' has unknown type \"" + type + "\"";
      return false;
    }
    float def = 0;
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
  for (const Transition& t : transitions_) {
    if (!FindState(t.to)) {
      error = "transition to unknown state '" + t.to + "'";
      return false;
    }
  }
  return true;
}

void Animator::SetTrigger(const std::string& name) {
  auto it = params_.find(name);
  if (it == params_.end()) {
    Log::Warn("Animator on '{}': no parameter '{}'", gameObject().Path(), name);
    return;
  }
  it->second.value = 1;
}
void Animator::ResetTrigger(const std::string& name) {
  if (auto it = params_.find(name); it != params_.end()) it->second.value = 0;
}
void Animator::SetBool(const std::string& name, bool v) { SetFloat(name, v ? 1.0f : 0.0f); }
bool Animator::GetBool(const std::string& name) const { return GetFloat(name) != 0; }
void Animator::SetFloat(const std::string& name, float v) {
  auto it = params_.find(name);
  if (it == params_.end()) {
    Log::Warn("Animator on '{}': no parameter '{}'", gameObject().Path(), name);
    return;
  }
  it->second.value = v;
}
float Animator::GetFloat(const std::string& name) const {
  auto it = params_.find(name);
  return it == params_.end() ? 0.0f : it->second.value;
}
void Animator::SetInteger(const std::string& name, int v) { SetFloat(name, static_cast<float>(v)); }
int Animator::GetInteger(const std::string& name) const { return static_cast<int>(std::lround(GetFloat(name))); }

const Animator::State* Animator::FindState(const std::string& name) const {
  for (const State& s : states_) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

const Animator::Clip* Animator::ClipOf(const State& s) {
  if (s.clip.empty()) return nullptr;
  if (auto it = clips_.find(s.clip); it != clips_.end()) return &it->second;
  auto& assets = ClipAssets();
  auto it = assets.find(s.clip);
  if (it == assets.end()) {
    std::optional<Clip> loaded;
    auto text = Assets::LoadText(s.clip);
    std::string error;
    nlohmann::json j = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    Clip c;
    if (!text) {
      Log::Error("Animator on '{}': clip {} not found", gameObject().Path(), s.clip);
    } else if (j.is_discarded() || !ReadClip(s.clip, j, c, error)) {
      Log::Error("Animator on '{}': clip {} is unusable: {}", gameObject().Path(), s.clip, error.empty() ? "not JSON" : error);
    } else {
      loaded = std::move(c);
    }
    it = assets.emplace(s.clip, std::move(loaded)).first;
  }
  return it->second ? &*it->second : nullptr;
}

bool Animator::Play(const std::string& state, float normalizedTime) {
  if (!FindState(state)) {
    Log::Warn("Animator on '{}': no state '{}'", gameObject().Path(), state);
    return false;
  }
  Enter(state, normalizedTime);
  started_ = true;
  if (const State* s = FindState(current_)) {
    if (const Clip* c = ClipOf(*s)) Apply(*c, stateTime_);
  }
  return true;
}

void Animator::Enter(const std::string& state, float normalizedTime) {
  current_ = state;
  stateTime_ = 0;
  if (const State* s = FindState(state)) {
    if (const Clip* c = ClipOf(*s); c && c->length > 0) stateTime_ = normalizedTime * c->length;
  }
}

float Animator::GetCurrentStateNormalizedTime() const {
  const State* s = FindState(current_);
  if (!s) return 0;
  const Clip* c = const_cast<Animator*>(this)->ClipOf(*s);
  if (!c || c->length <= 0) return 0;
  return stateTime_ / c->length;
}

bool Animator::Holds(const Condition& c) const {
  auto it = params_.find(c.param);
  if (it == params_.end()) return false;
  float v = it->second.value;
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
  if (!started_) {
    if (defaultState_.empty() || !Play(defaultState_)) return;
  }
  const State* s = FindState(current_);
  if (!s) return;
  const Clip* clip = ClipOf(*s);
  float before = stateTime_;
  stateTime_ += dt * speed * s->speed;
  if (clip) FireEvents(*clip, before, stateTime_);

  // "Any state" transitions first, then the current state's, in the order given.
  for (int pass = 0; pass < 2; ++pass) {
    for (const Transition& t : transitions_) {
      bool anyState = t.from.empty();
      if ((pass == 0) != anyState || (!anyState && t.from != current_)) continue;
      if (anyState && t.to == current_ && t.exitTime) continue;
      if (t.exitTime && GetCurrentStateNormalizedTime() < *t.exitTime) continue;
      if (t.conditions.empty() && !t.exitTime) continue;
      if (!std::all_of(t.conditions.begin(), t.conditions.end(), [&](const Condition& c) { return Holds(c); })) continue;
      for (const Condition& c : t.conditions) {
        if (auto it = params_.find(c.param); it != params_.end() && it->second.type == ParamType::Trigger) it->second.value = 0;
      }
      // The old clip ends on its last values; the new state starts with what the old one overran.
      if (clip) Apply(*clip, stateTime_);
      float carry = 0;
      if (t.exitTime && clip && clip->length > 0) carry = std::max(0.0f, stateTime_ - *t.exitTime * clip->length);
      Enter(t.to, 0);
      stateTime_ = carry;
      s = FindState(current_);
      clip = s ? ClipOf(*s) : nullptr;
      pass = 2;
      break;
    }
  }
  if (clip) Apply(*clip, stateTime_);
}

void Animator::FireEvents(const Clip& clip, float from, float to) {
  if (clip.events.empty() || to <= from) return;
  std::vector<std::string> fired;
  if (clip.loop && clip.length > 0) {
    // Every loop passed in this step counts.
    double loops0 = std::floor(from / clip.length), loops1 = std::floor(to / clip.length);
    for (double k = loops0; k <= loops1; k += 1) {
      float base = static_cast<float>(k) * clip.length;
      for (const Event& e : clip.events) {
        float at = base + e.time;
        if (at > from && at <= to) fired.push_back(e.name);
      }
    }
  } else {
    for (const Event& e : clip.events) {
      if ((e.time > from || (from == 0 && e.time == 0)) && e.time <= to) fired.push_back(e.name);
    }
  }
  for (const std::string& name : fired) {
    for (Component* c : gameObject().Components()) {
      if (auto* h = dynamic_cast<IAnimationEventHandler*>(c); h && c->isActiveAndEnabled())
        World::Guard(c, "animation event", [&] { h->OnAnimationEvent(name); });
    }
  }
}

void Animator::Apply(const Clip& clip, float t) {
  float local = t;
  if (clip.length > 0) local = clip.loop ? std::fmod(t, clip.length) : std::min(t, clip.length);
  for (const Curve& c : clip.curves) {
    GameObject* target = c.path.empty() ? &gameObject() : gameObject().Find(c.path);
    if (!target) continue;
    float v = c.Evaluate(local);
    Transform& tr = target->transform();
    const std::string& p = c.property;
    if (p == "scale") {
      tr.SetLocalScale({v, v, v});
    } else if (p == "scale.x" || p == "scale.y" || p == "scale.z") {
      Vec3 s = tr.localScale();
      (p.back() == 'x' ? s.x : p.back() == 'y' ? s.y : s.z) = v;
      tr.SetLocalScale(s);
    } else if (p == "position.x" || p == "position.y") {
      if (auto* rt = dynamic_cast<RectTransform*>(&tr)) {
        Vec2 a = rt->anchoredPosition();
        (p.back() == 'x' ? a.x : a.y) = v;
        rt->SetAnchoredPosition(a);
      } else {
        Vec3 lp = tr.localPosition();
        (p.back() == 'x' ? lp.x : lp.y) = v;
        tr.SetLocalPosition(lp);
      }
    } else if (p == "rotation" || p == "rotation.z") {
      Vec3 e = tr.localEulerAngles();
      tr.SetLocalEulerAngles({e.x, e.y, v});
    } else if (p == "alpha") {
      if (auto* f = target->GetComponent<GroupFader>()) {
        f->SetAlpha(v);
      } else if (auto* g = target->GetComponent<Graphic>()) {
        Color col = g->color();
        col.a = v;
        g->SetColor(col);
      }
    } else if (p.rfind("color.", 0) == 0 && p.size() == 7) {
      if (auto* g = target->GetComponent<Graphic>()) {
        Color col = g->color();
        char ch = p.back();
        (ch == 'r' ? col.r : ch == 'g' ? col.g : ch == 'b' ? col.b : col.a) = v;
        g->SetColor(col);
      }
    } else if (p == "fillAmount") {
      if (auto* img = target->GetComponent<Image>()) img->SetFillAmount(v);
    } else if (p == "active") {
      target->SetActive(v >= 0.5f);
    }
  }
}

}  // namespace Engine
