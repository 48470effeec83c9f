#pragma once
// Object templates: JSON node trees loaded by resource path and instantiated into GameObjects.
//
//   { "name": "Coin", "active": true, "tag": "Untagged", "layer": 0,
//     "position": [0, 0, 0], "rotation": [0, 0, 90], "scale": [1, 1, 1],
//     "components": [ { "type": "GroupFader", "alpha": 0.5 } ],
//     "children": [ { "name": "Icon" } ] }
//
// Components are created by name through the ComponentRegistry, so templates can name engine,
// framework and game components alike. Extra per-node keys (such as a UI rect) are handled by
// registered node extensions.

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Object.hpp"

namespace Engine {

class Template {
 public:
  Template(std::string path, nlohmann::json root) : path_(std::move(path)), root_(std::move(root)) {}
  const std::string& path() const { return path_; }
  const nlohmann::json& root() const { return root_; }
  std::string name() const;

  // Parses and checks the node tree. nullptr with a logged error naming `path` when the text is not
  // JSON or a node is malformed (not an object, children not an array, ...).
  static std::shared_ptr<const Template> Parse(const std::string& path, const std::string& text);

  // What a component's factory made of its entry in the template being instantiated, kept with that
  // template: every copy of it shares the result, and the result goes with the template (ClearCache,
  // a relaunch that reads the files again). Only while the factory runs for that very entry, since a
  // node address from anywhere else could be reused by other JSON later; null otherwise. The slot is
  // empty the first time: the factory fills it.
  static std::shared_ptr<const void>* PreparedFor(const nlohmann::json& entry);

 private:
  std::string path_;
  nlohmann::json root_;
  mutable std::map<const nlohmann::json*, std::shared_ptr<const void>> prepared_;
};

using TemplatePtr = std::shared_ptr<const Template>;

class ComponentRegistry {
 public:
  // Creates the component on the object and applies the JSON properties of its entry.
  using Factory = std::function<Component*(GameObject& owner, const nlohmann::json& props)>;
  // Handles an extra key of a node (e.g. "rect") after the node's object exists.
  using NodeExtension = std::function<void(GameObject& owner, const nlohmann::json& value)>;

  static void Register(const std::string& type, Factory factory);
  // A component with a default constructor; `configure` (optional) reads its properties.
  template <typename T>
  static void Register(const std::string& type, std::function<void(T&, const nlohmann::json&)> configure = {}) {
    Register(type, [configure](GameObject& owner, const nlohmann::json& props) -> Component* {
      T& c = owner.AddComponent<T>();
      if (configure) configure(c, props);
      return &c;
    });
  }
  static const Factory* Find(const std::string& type);
  static void RegisterNodeExtension(const std::string& key, NodeExtension extension);
  static const NodeExtension* FindNodeExtension(const std::string& key);
  static std::vector<std::string> Types();
};

namespace Resources {

// The template at `path` (below the assets root, without extension). Parsed once and cached; nullptr
// with a logged error naming the path when missing or malformed.
TemplatePtr LoadTemplate(const std::string& path);
// Every template directly in the folder `path`, by file name order.
std::vector<TemplatePtr> LoadAllTemplates(const std::string& folder);
// Forgets cached templates (tests, or after the assets changed on disk).
void ClearCache();

}  // namespace Resources

// Builds the template's tree under `parent` (nullptr: a root of the current scene). Awake and OnEnable
// run once the whole tree exists. Unknown component types are logged with the template path and left out.
GameObject* Instantiate(const Template& tmpl, GameObject* parent = nullptr);

}  // namespace Engine
