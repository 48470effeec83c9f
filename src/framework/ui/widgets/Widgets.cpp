/*
 * Makes the widgets creatable by name from view templates and copies template keys into the fields
 * of each new component. A configuring callback receives the component and its JSON object and
 * reads the keys through two strict helpers, which throw std::runtime_error on a value of the
 * wrong kind. The child paths of the banner and the panel row are only stored here, while the
 * banner's pictures are loaded at once.
 */
#include "framework/ui/widgets/Widgets.hpp"

#include "engine/ui/UI.hpp"

#include <stdexcept>
#include <string>

#include "engine/render/Atlas.hpp"
#include "engine/resources/Template.hpp"
#include "engine/ui/RichText.hpp"
#include "framework/audio/AudioMgr.hpp"
#include "framework/ui/widgets/ShapeWidgets.hpp"

namespace Common::GameCore {

namespace {

using json = nlohmann::json;

[[noreturn]] void Bad(const std::string& what) { throw std::runtime_error(what); }

// A missing or null key gives `fallback`. The callers pass the member's current value, so the
// defaults stay in the widget classes.
template <typename T>
T Read(const json& j, const char* key, T fallback) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return fallback;
  // bool is tested first because std::is_integral_v<bool> is also true; in the integer branch a
  // JSON true would be rejected.
  if constexpr (std::is_same_v<T, bool>) {
    if (!it->is_boolean()) Bad(std::string("\"") + key + "\" must be true or false");
  } else if constexpr (std::is_integral_v<T>) {
    // The test looks at how the number is written: 3 passes, 3.0 is held as a floating-point value
    // and throws. Floating-point fields accept both.
    if (!it->is_number_integer()) Bad(std::string("\"") + key + "\" must be an integer");
  } else if constexpr (std::is_floating_point_v<T>) {
    if (!it->is_number()) Bad(std::string("\"") + key + "\" must be a number");
  } else {
    if (!it->is_string()) Bad(std::string("\"") + key + "\" must be a string");
  }
  return it->get<T>();
}

std::vector<std::string> ReadStrings(const json& j, const char* key) {
  std::vector<std::string> out;
  auto it = j.find(key);
  // Unlike Read, this does not treat null as missing: it fails the array test below and throws.
  if (it == j.end()) return out;
  if (!it->is_array()) Bad(std::string("\"") + key + "\" must be an array of strings");
  for (const json& e : *it) {
    if (!e.is_string()) Bad(std::string("\"") + key + "\" must be an array of strings");
    out.push_back(e.get<std::string>());
  }
  return out;
}

}  // namespace

void RegisterFrameworkWidgets() {
  using Engine::ComponentRegistry;
  ComponentRegistry::Register<UIButton>("UIButton", [](UIButton& b, const json& j) {
    Engine::UI::ConfigureSelectable(b, j);
    b.SoundId = Read(j, "SoundId", b.SoundId);
    b.Key = Read(j, "Key", b.Key);
    b.CDTime = Read(j, "CDTime", b.CDTime);
  });
  ComponentRegistry::Register<UIEventFilter>("UIEventFilter");
  ComponentRegistry::Register<UIScrollBanner>("UIScrollBanner", [](UIScrollBanner& s, const json& j) {
    s.bannerAPath = Read(j, "bannerA", s.bannerAPath);
    s.bannerBPath = Read(j, "bannerB", s.bannerBPath);
    s.ScrollToLeft = Read(j, "scrollToLeft", s.ScrollToLeft);
    for (const std::string& path : ReadStrings(j, "textures")) {
      Engine::TexturePtr t = Engine::Resources::LoadTexture(path);
      // Stops at the first path that gives no texture, so no null entry gets into TextureArray
      // from here.
      if (!t) Bad("texture " + path + " not found");
      s.TextureArray.push_back(std::move(t));
    }
  });
  ComponentRegistry::Register<UIScrollPanel>("UIScrollPanel", [](UIScrollPanel& s, const json& j) {
    s.panelPaths = ReadStrings(j, "panels");
    s.ScrollToLeft = Read(j, "scrollToLeft", s.ScrollToLeft);
  });
  ComponentRegistry::Register<CameraAdapter>("CameraAdapter", [](CameraAdapter& c, const json& j) {
    c.backgroundPath = Read(j, "background", c.backgroundPath);
    c.isFixX = Read(j, "isFixX", c.isFixX);
  });
  ComponentRegistry::Register<AnimationEventListener>("AnimationEventListener");
  ComponentRegistry::Register<AudioMgr>("AudioMgr");
  RegisterShapeWidgets();
}

}  // namespace Common::GameCore
