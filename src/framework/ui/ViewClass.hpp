#pragma once
// View class identities. A view class is known by its C++ type; the manager keys its instances by
// the class's simple name ("MainUI" for Pasture::UI::MainUI) and creates them from the type through
// one factory per class, so a class name typed by a person (the automation's `open MainUI`) or a
// type id pushed on the full-screen history can both bring a view to life.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "framework/ui/IView.hpp"

namespace Common::GameCore::MVC {

using ViewClass = std::type_index;

// The unqualified class name of a view type: "Common::GameCore::Toast" -> "Toast".
std::string SimpleClassName(ViewClass type);

class ViewClasses {
 public:
  using Factory = std::function<std::unique_ptr<IView>()>;

  // Idempotent. A second, different class with an already used simple name is refused with a logged
  // error, since instances are found by that name.
  template <typename T>
  static bool Register() {
    return Register(ViewClass(typeid(T)), [] { return std::unique_ptr<IView>(std::make_unique<T>()); });
  }
  static bool Register(ViewClass type, Factory factory);

  static const Factory* FindFactory(ViewClass type);
  static std::optional<ViewClass> FindByName(const std::string& simpleName);
  // Every registered simple name, sorted.
  static std::vector<std::string> Names();
};

}  // namespace Common::GameCore::MVC
