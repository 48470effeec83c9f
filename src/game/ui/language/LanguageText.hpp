#pragma once
// Fills the Text on its object with the game text `key` (set in the view template) when it starts,
// and again whenever the language changes (ResetAll).
//
//   {"type": "LanguageText", "key": 12301}

#include <string>
#include <vector>

#include "engine/core/Behaviour.hpp"

namespace Pasture {

class LanguageText : public Engine::Behaviour {
 public:
  int key = 0;
  // The text last applied.
  std::string content;

  // Applies GetWord(key) to the object's Text (an object without one is logged).
  void ResetText();
  // Forgets the components of destroyed objects, then applies the text of every remaining one.
  static void ResetAll();
  // Every started component that still exists, oldest first.
  static std::vector<LanguageText*> textObjList();

 protected:
  void Start() override;

 private:
  static std::vector<Engine::Handle<LanguageText>>& List();
};

// Registers "LanguageText" for templates. Idempotent.
void RegisterLanguageComponents();

}  // namespace Pasture
