/*
 * Turns JSON text into checked node trees and builds live GameObject trees from them. Loading goes
 * from a path through the cache or the asset text to Parse, which refuses a malformed tree as a
 * whole, so that Build can read the node keys without checking them again. Build then calls the
 * factories and node extensions registered by name, which therefore have to be registered before a
 * template using them is instantiated. The registries and the cache are process-wide maps with no
 * lock here, while the record of the running factory is kept per thread.
 */
#include "engine/resources/Template.hpp"

#include <algorithm>
#include <filesystem>
#include <map>

#include "engine/log/Log.hpp"
#include "engine/resources/Assets.hpp"

namespace Engine {
namespace {

// Created on first call, so a registration made during static initialisation in another source
// file finds the map ready.
std::map<std::string, ComponentRegistry::Factory>& Factories() {
  static std::map<std::string, ComponentRegistry::Factory> f;
  return f;
}
std::map<std::string, ComponentRegistry::NodeExtension>& Extensions() {
  static std::map<std::string, ComponentRegistry::NodeExtension> e;
  return e;
}
std::map<std::string, TemplatePtr>& Cache() {
  static std::map<std::string, TemplatePtr> c;
  return c;
}

// Keys that Build handles itself. An extension registered under one of these names is never
// called, since Build skips them before looking for one.
const char* const kNodeKeys[] = {"name", "active", "tag", "layer", "position", "rotation", "scale", "components",
                                 "children"};

// The component entry whose factory is running, and the template it belongs to (PreparedFor).
struct Preparing {
  const Template* tmpl = nullptr;
  const nlohmann::json* entry = nullptr;
};
thread_local Preparing preparing;

bool IsNodeKey(const std::string& k) {
  return std::find(std::begin(kNodeKeys), std::end(kNodeKeys), k) != std::end(kNodeKeys);
}

// Returns an error text, or empty when the node tree is well formed.
std::string CheckNode(const nlohmann::json& node, const std::string& where) {
  // Stops at the first error and checks a node's own keys before its children. Except for a
  // component's "type", keys may be missing; only a present key of the wrong kind is an error.
  if (!node.is_object()) return where + ": node is not an object";
  auto vec3 = [&](const char* key) -> std::string {
    auto it = node.find(key);
    if (it == node.end()) return {};
    if (!it->is_array() || it->size() != 3 || !std::all_of(it->begin(), it->end(), [](const auto& v) { return v.is_number(); }))
      return where + ": \"" + key + "\" must be an array of three numbers";
    return {};
  };
  for (const char* k : {"position", "rotation", "scale"}) {
    if (auto e = vec3(k); !e.empty()) return e;
  }
  if (auto it = node.find("name"); it != node.end() && !it->is_string()) return where + ": \"name\" must be a string";
  if (auto it = node.find("tag"); it != node.end() && !it->is_string()) return where + ": \"tag\" must be a string";
  if (auto it = node.find("active"); it != node.end() && !it->is_boolean()) return where + ": \"active\" must be a boolean";
  // A number written with a fraction, even 1.0, is not an integer to the JSON library and is
  // refused.
  if (auto it = node.find("layer"); it != node.end() && !it->is_number_integer()) return where + ": \"layer\" must be an integer";
  if (auto it = node.find("components"); it != node.end()) {
    if (!it->is_array()) return where + ": \"components\" must be an array";
    for (const auto& c : *it) {
      // The order matters: indexing a const object by a key it lacks is undefined, so contains
      // comes before the lookup.
      if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
        return where + ": every component needs a string \"type\"";
    }
  }
  if (auto it = node.find("children"); it != node.end()) {
    if (!it->is_array()) return where + ": \"children\" must be an array";
    int i = 0;
    for (const auto& ch : *it) {
      // A child without a usable name goes by its position among all its siblings: under "Root",
      // the children [{"name": "A"}, {}] are reported as "Root/A" and "Root/1".
      std::string name = ch.is_object() && ch.contains("name") && ch["name"].is_string() ? ch["name"].get<std::string>()
                                                                                           : std::to_string(i);
      if (auto e = CheckNode(ch, where + "/" + name); !e.empty()) return e;
      ++i;
    }
  }
  return {};
}

Vec3 ReadVec3(const nlohmann::json& v) { return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()}; }

GameObject* Build(const nlohmann::json& node, GameObject* parent, const Template& tmpl, bool forceInactive) {
  const std::string& path = tmpl.path();
  GameObject* go = CreateGameObject(node.value("name", std::string("GameObject")), parent);
  bool active = node.value("active", true);
  // Only the root is forced inactive; children get their own flag at once, as the inactive root
  // above them already holds them back.
  if (forceInactive) go->SetActive(false);
  else go->SetActive(active);
  go->SetTag(node.value("tag", std::string("Untagged")));
  go->SetLayer(node.value("layer", 0));
  // Keys come in the JSON object's sorted order, not the file's. A key with no extension is passed
  // over without a log, unlike an unknown component.
  for (auto& [key, value] : node.items()) {
    if (IsNodeKey(key)) continue;
    if (const auto* ext = ComponentRegistry::FindNodeExtension(key)) {
      try {
        (*ext)(*go, value);
      } catch (const std::exception& e) {
        Log::Error("template {}: node '{}' key \"{}\": {}", path, go->Path(), key, e.what());
      }
    }
  }
  Transform& t = go->transform();
  // Applied after the extensions, so a position, rotation or scale in the node wins over one an
  // extension set; a missing key leaves the transform as it stands.
  if (node.contains("position")) t.SetLocalPosition(ReadVec3(node["position"]));
  if (node.contains("rotation")) t.SetLocalEulerAngles(ReadVec3(node["rotation"]));
  if (node.contains("scale")) t.SetLocalScale(ReadVec3(node["scale"]));
  if (auto it = node.find("components"); it != node.end()) {
    // Components are made in list order and before the children, so a factory cannot find child
    // objects yet. One that throws is logged and the rest still run.
    for (const auto& c : *it) {
      std::string type = c["type"].get<std::string>();
      const auto* factory = ComponentRegistry::Find(type);
      if (!factory) {
        Log::Error("template {}: unknown component \"{}\" on '{}'", path, type, go->Path());
        continue;
      }
      // A factory may instantiate another template: the outer entry comes back after it, however
      // the factory ends.
      struct Scope {
        // Copied before the assignment below replaces it, and put back at the end of each pass.
        Preparing outer = preparing;
        ~Scope() { preparing = outer; }
      } scope;
      preparing = {&tmpl, &c};
      try {
        (*factory)(*go, c);
      } catch (const std::exception& e) {
        Log::Error("template {}: component \"{}\" on '{}': {}", path, type, go->Path(), e.what());
      }
    }
  }
  if (auto it = node.find("children"); it != node.end()) {
    for (const auto& ch : *it) Build(ch, go, tmpl, false);
  }
  return go;
}

}  // namespace

std::shared_ptr<const void>* Template::PreparedFor(const nlohmann::json& entry) {
  // Entries are matched by address, so a factory must pass the very object it was given; a copy
  // yields nullptr, as does a call outside a factory.
  if (!preparing.tmpl || preparing.entry != &entry) return nullptr;
  // The first request creates an empty slot. It belongs to the template, so later instances built
  // from the same entry get what an earlier one stored.
  return &preparing.tmpl->prepared_[&entry];
}

std::string Template::name() const { return root_.value("name", std::string("GameObject")); }

std::shared_ptr<const Template> Template::Parse(const std::string& path, const std::string& text) {
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    Log::Error("template {} is not valid JSON: {}", path, e.what());
    return nullptr;
  }
  if (auto err = CheckNode(j, j.is_object() ? j.value("name", std::string("<root>")) : "<root>"); !err.empty()) {
    Log::Error("template {} is malformed: {}", path, err);
    return nullptr;
  }
  return std::make_shared<Template>(path, std::move(j));
}

// Registering a type again replaces its factory.
void ComponentRegistry::Register(const std::string& type, Factory factory) { Factories()[type] = std::move(factory); }

const ComponentRegistry::Factory* ComponentRegistry::Find(const std::string& type) {
  auto it = Factories().find(type);
  return it == Factories().end() ? nullptr : &it->second;
}

void ComponentRegistry::RegisterNodeExtension(const std::string& key, NodeExtension extension) {
  Extensions()[key] = std::move(extension);
}

const ComponentRegistry::NodeExtension* ComponentRegistry::FindNodeExtension(const std::string& key) {
  auto it = Extensions().find(key);
  return it == Extensions().end() ? nullptr : &it->second;
}

std::vector<std::string> ComponentRegistry::Types() {
  std::vector<std::string> out;
  for (auto& [k, v] : Factories()) out.push_back(k);
  return out;
}

namespace Resources {

TemplatePtr LoadTemplate(const std::string& path) {
  if (auto it = Cache().find(path); it != Cache().end()) return it->second;
  auto text = Assets::LoadText(path);
  if (!text) {
    Log::Error("template {} not found under {}", path, Assets::Root());
    return nullptr;
  }
  auto t = Template::Parse(path, *text);
  // Failures are not cached, so the next call for that path tries the file again.
  if (t) Cache()[path] = t;
  return t;
}

std::vector<TemplatePtr> LoadAllTemplates(const std::string& folder) {
  std::vector<TemplatePtr> out;
  std::filesystem::path dir = std::filesystem::path(Assets::Root()) / folder;
  std::error_code ec;
  // A missing folder gives an empty list, not an error.
  if (!std::filesystem::is_directory(dir, ec)) return out;
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
    if (e.is_regular_file() && e.path().extension() == ".json") names.push_back(e.path().stem().string());
  }
  // Directory order is unspecified; sorting makes the result the same on every run.
  std::sort(names.begin(), names.end());
  for (const auto& n : names) {
    if (auto t = LoadTemplate(folder + "/" + n)) out.push_back(t);
  }
  return out;
}

// Templates still held elsewhere live on; a later load parses the file afresh as a separate
// object.
void ClearCache() { Cache().clear(); }

}  // namespace Resources

GameObject* Instantiate(const Template& tmpl, GameObject* parent) {
  // Build under an inactive root so no Awake runs before the whole tree exists.
  GameObject* root = Build(tmpl.root(), parent, tmpl, /*forceInactive=*/true);
  // Build ignored the root's own flag, so it is applied here, last; a root with "active": false
  // stays inactive.
  root->SetActive(tmpl.root().value("active", true));
  return root;
}

}  // namespace Engine
