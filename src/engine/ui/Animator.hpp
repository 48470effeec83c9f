#pragma once
// A small state machine that plays keyframed clips on an object and its children.
//
// Parameters (triggers, bools, floats, ints) drive transitions between named states; each state plays
// a clip, and clips are data: curves of float keys on a property of the object or of a child (by path),
// linearly interpolated, optionally looping, with named events. Properties: "scale" (all axes),
// "scale.x|y|z", "position.x|y" (the anchored position of a RectTransform, else the local position),
// "rotation" (degrees about z), "alpha" (the object's GroupFader, else its graphic's colour),
// "color.r|g|b|a", "fillAmount" (an Image), "active" (on at 0.5 or more).
//
// Template JSON (component "Animator"):
//   { "type": "Animator", "defaultState": "Idle", "updateMode": "normal" | "unscaled", "speed": 1,
//     "parameters": [ {"name": "Open", "type": "trigger"}, {"name": "On", "type": "bool", "default": false} ],
//     "clips": { "pop": { "length": 0.3, "loop": false,
//                         "curves": [ {"path": "Frame", "property": "scale", "keys": [[0, 0.5], [0.3, 1]]} ],
//                         "events": [ {"time": 0.3, "name": "Shown"} ] } },
//     "states": [ {"name": "Idle"}, {"name": "Pop", "clip": "pop", "speed": 1} ],
//     "transitions": [ {"from": "any", "to": "Pop", "conditions": [ {"param": "Open"} ]},
//                      {"from": "Pop", "to": "Idle", "exitTime": 1},
//                      {"from": "Idle", "to": "Pop", "conditions": [ {"param": "On", "op": "true"} ]} ] }
// A state's "clip" that is not in "clips" is loaded as a clip asset by that resource path.
// Condition ops: trigger (default for triggers), "true", "false", ">", "<", "==", "!=" (with "value").
// Names (states, clips, parameters, properties) are resolved to indices when the definition is
// loaded, so a step compares no strings. A step costs what can change: transitions that wait on
// conditions alone are looked at only after a parameter or the state changed, and a clip that does
// not loop writes its last values once at its end and then leaves its properties alone. An animator
// whose state can change only through a parameter (no clip playing, no exit time to wait for) leaves
// the frame loop until a parameter, the definition or Play moves it. While frames go unseen
// (ShownValues::deferred), a step inside a clip holds its values back until someone looks; a step
// that ends a clip, a transition and Play still write at once.

#include <cstdint>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Result.hpp"
#include "engine/core/ShownValues.hpp"

namespace Engine {

class RectTransform;

// Components on the animator's object that implement this receive the clips' events.
struct IAnimationEventHandler {
  virtual ~IAnimationEventHandler() = default;
  virtual void OnAnimationEvent(const std::string& name) = 0;
};

class Animator : public Behaviour, public IShownValues {
 public:
  struct Key {
    float time = 0;
    float value = 0;
  };
  struct Curve {
    std::string path;
    std::string property;
    std::vector<Key> keys;  // by time
    float Evaluate(float t) const;
  };
  struct Event {
    float time = 0;
    std::string name;
  };
  struct Clip {
    std::string name;
    float length = 0;
    bool loop = false;
    std::vector<Curve> curves;
    std::vector<Event> events;
  };
  enum class ParamType { Trigger, Bool, Float, Int };
  struct Condition {
    enum class Op { Trigger, True, False, Greater, Less, Equals, NotEqual };
    std::string param;
    Op op = Op::Trigger;
    float value = 0;
  };
  struct Transition {
    std::string from;  // empty: any state
    std::string to;
    std::vector<Condition> conditions;
    std::optional<float> exitTime;  // normalised time of the source state
  };
  struct State {
    std::string name;
    std::string clip;
    float speed = 1;
  };

  // ---- definition
  void AddParameter(const std::string& name, ParamType type, float defaultValue = 0);
  void AddClip(Clip clip);
  void AddState(State state);
  void AddTransition(Transition t);
  void SetDefaultState(const std::string& name) { defaultState_ = name; }
  // Reads the template form above; a failure names the part at fault (the parts read so far stay).
  // An animator loaded from a template's entry while that template is instantiated shares what
  // the first copy read with every later one (each keeps its own parameters, state and targets);
  // a damaged entry is read, and refused, every time.
  Status Load(const nlohmann::json& j);

  // ---- control
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  void SetBool(const std::string& name, bool v);
  bool GetBool(const std::string& name) const;
  void SetFloat(const std::string& name, float v);
  float GetFloat(const std::string& name) const;
  void SetInteger(const std::string& name, int v);
  int GetInteger(const std::string& name) const;
  bool HasParameter(const std::string& name) const { return FindParam(name) >= 0; }
  // For callers that reset the same triggers many times a second: the index of a parameter (-1:
  // none), valid while ParametersStamp() stays the same. The stamp is unique to each layout of the
  // parameters across all animators, so a stamp kept from an animator since destroyed never matches.
  int ParameterIndex(const std::string& name) const { return FindParam(name); }
  uint64_t ParametersStamp() const { return paramsStamp_; }
  void ResetTriggerAt(int index);
  void SetTriggerAt(int index);

  // Jumps to a state (false when there is none of that name).
  bool Play(const std::string& state, float normalizedTime = 0);
  const std::string& currentStateName() const;
  bool IsInState(const std::string& name) const { return currentStateName() == name; }
  // Time in the current state over its clip's length: 0.5 halfway through, 1.5 halfway through the
  // second loop. 0 for a state without a clip.
  float GetCurrentStateNormalizedTime() const;

  float speed = 1;
  bool unscaledTime = false;

  // Advances by `dt` seconds, takes transitions and applies the clip (Update does this each frame).
  void Step(float dt);

  void WriteShownValues() override;

 protected:
  void Start() override;
  void Update() override;

 private:
  bool LoadInto(const nlohmann::json& j, std::string& error);
  // A definition read whole from one template entry, shared by the animators built from it.
  struct Definition;
  // Nothing defined yet: a shared definition can be taken as it stands.
  bool Blank() const;
  std::shared_ptr<const Definition> Share();
  void Adopt(std::shared_ptr<const Definition> definition);
  struct Param {
    std::string name;
    ParamType type;
    float value;
  };
  // The definition resolved to indices (Resolve, at Load and before the first step after a change):
  // a step reads only these.
  enum class Property : uint8_t { Scale, ScaleAxis, PositionAxis, RotationZ, Alpha, ColorChannel, FillAmount, Active };
  struct BoundCurve {
    const Curve* curve;
    Property property;
    char axis;  // x, y, z for the axis properties; r, g, b, a for a colour channel
    int depth;  // steps of the curve's path; 0: the animator's own object
    // Looked up by path once, and again only when it is gone or no longer sits under the animator.
    Handle<GameObject> target;
    // The target's transform as a RectTransform (null for a plain one), cast again only when the
    // target has another transform.
    const Transform* castFrom = nullptr;
    RectTransform* rect = nullptr;
  };
  struct BoundClip {
    const Clip* clip;
    std::vector<BoundCurve> curves;
    bool constant = false;  // every curve keeps one value: applied once, it has nothing more to write
    // No curve switches objects on or off: its values only show, so they may wait (ShownValues).
    bool onlyShown = true;
  };
  struct BoundCondition {
    int param;  // -1: no such parameter, never holds
    Condition::Op op;
    float value;
  };
  struct BoundTransition {
    int to;
    std::vector<BoundCondition> conditions;
    std::optional<float> exitTime;
  };
  struct BoundState {
    int clip;  // into bound_.clips, -1 without a clip
    float speed;
    std::vector<BoundTransition> transitions;  // from this state, in the order given
    // The transitions with an exit time that apply here, any state's first: all a step needs to look
    // at while no parameter changed. True with those from any state.
    std::vector<std::pair<const BoundTransition*, bool>> timed;
  };
  struct Bound {
    std::vector<BoundClip> clips;
    std::vector<BoundState> states;  // parallel to states_
    std::vector<BoundTransition> anyState;
  };

  int FindState(const std::string& name) const;
  int FindParam(const std::string& name) const;
  const Clip* LoadClip(const std::string& name);
  void EnsureResolved() {
    if (!resolved_) Resolve();
  }
  void Resolve();
  bool Holds(const BoundCondition& c) const;
  double NormalizedTime(int clip) const { return NormalizedTime(clip, stateTime_); }
  double NormalizedTime(int clip, double stateTime) const;
  void Enter(int state, float normalizedTime);
  // Folds whole passes of a looping clip out of stateTime_ into loops_.
  void Wrap(int clip);
  void Apply(int clip, double t);
  // Apply, or, while frames go unseen, the values kept for the next look when they change nothing
  // but the picture and this step does not end the clip.
  void ApplyOrDefer(int clip, double t);
  double Now() const;
  // Back into the frame loop, with the time slept added to the state's clock.
  void Rouse();
  // After a step: sleeps when no transition, event or clip value can come of the frames to follow.
  void RestIfSettled(int clip);
  // After a full step: how far the state's clock may run before a step can do more than write the
  // clip's values (an event, an exit time, the clip's end or the end of a loop).
  void NoteQuiet(int clip);
  GameObject* Target(BoundCurve& curve);
  void FireEvents(const Clip& clip, double from, double to);

  std::vector<Param> params_;
  std::map<std::string, int, std::less<>> paramIndex_;
  uint64_t paramsStamp_ = NextParametersStamp();
  static uint64_t NextParametersStamp();
  std::map<std::string, Clip> clips_;
  // The clips of the definition this animator was loaded from, shared with its other copies and
  // looked up after clips_ (which holds those added to this animator alone).
  std::shared_ptr<const Definition> shared_;
  std::vector<State> states_;
  std::vector<Transition> transitions_;
  std::string defaultState_;
  Bound bound_;
  bool resolved_ = false;
  int current_ = -1;  // into states_
  // The state's clock, in seconds times its speed. In a looping clip it holds only the time into the
  // current pass and loops_ counts the passes, so a state held for weeks keeps its phase as exact as
  // in its first second and a step costs the same at any age.
  double stateTime_ = 0;
  int64_t loops_ = 0;
  // A parameter changed, or the state did, since the transitions were last looked at: only then can
  // a transition without an exit time start to hold.
  bool paramsChanged_ = true;
  // A clip that does not loop and has been applied at its end holds its last values: later steps
  // of the state write nothing.
  bool held_ = false;
  // Nothing can change until a parameter or the definition does, or Play jumps: the animator leaves
  // the frame loop and counts the state's time from the clock when it is roused.
  bool asleep_ = false;
  double sleptAt_ = 0;
  bool started_ = false;
  // Values held back for the next look: the clip and its time at the last step.
  bool pending_ = false;
  int pendingClip_ = -1;
  double pendingTime_ = 0;
  bool shownQueued_ = false;
  // The object's components when their event handlers were last looked up, and those handlers
  // (null for a component that takes no events), in the same order.
  std::vector<Handle<Component>> handlerScan_;
  std::vector<IAnimationEventHandler*> handlers_;
  // Steps below both (state time, normalised time) only write the clip's values; -inf: the next
  // step goes the full way.
  double quietUntil_ = -1;
  double quietNormalized_ = 0;
};

}  // namespace Engine
