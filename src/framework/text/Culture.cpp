/*
 * Builds the two fixed cultures and holds the replaceable current one. Each lives in a
 * function-local static built on first use, so initialization order between source files does not
 * matter.
 */
#include "framework/text/Culture.hpp"

namespace Common::Text {
namespace {

Culture MakeInvariant() {
  Culture c;
  c.name = "";
  return c;  // the member defaults are the invariant culture's values
}

Culture MakeEnglishUS() {
  Culture c;
  c.name = "en-US";
  c.percentPositivePattern = 1;
  c.percentNegativePattern = 1;
  c.shortDatePattern = "M/d/yyyy";
  c.longDatePattern = "dddd, MMMM d, yyyy";
  c.shortTimePattern = "h:mm tt";
  c.longTimePattern = "h:mm:ss tt";
  c.monthDayPattern = "MMMM d";
  c.yearMonthPattern = "MMMM yyyy";
  return c;
}

Culture& Current() {
  static Culture current = MakeEnglishUS();
  return current;
}

}  // namespace

const Culture& Culture::Invariant() {
  static const Culture c = MakeInvariant();
  return c;
}

const Culture& Culture::EnglishUS() {
  static const Culture c = MakeEnglishUS();
  return c;
}

const Culture& CurrentCulture() { return Current(); }

// Assigns over the one stored object, so references obtained earlier from CurrentCulture see the
// new values.
void SetCurrentCulture(const Culture& culture) { Current() = culture; }

}  // namespace Common::Text
