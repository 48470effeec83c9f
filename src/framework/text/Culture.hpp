#pragma once
// The culture data the formatting module reads: separators, signs, percent layout, calendar names
// and the standard date/time patterns. Two are built in; any other is a filled-in copy handed to
// SetCurrentCulture (the hook for the device language once the game wants local separators).
//
// Field meanings and pattern numbers are those of .NET's NumberFormatInfo / DateTimeFormatInfo, so
// data taken from there drops in unchanged.

#include <array>
#include <string>
#include <vector>

namespace Common::Text {

struct Culture {
  std::string name;

  // Numbers.
  std::string numberDecimalSeparator = ".";
  std::string numberGroupSeparator = ",";
  // Sizes from the decimal point leftwards; the last one repeats, a trailing 0 stops grouping.
  std::vector<int> numberGroupSizes{3};
  // Default precision of "N", "F", "P".
  int numberDecimalDigits = 2;
  // "N" with a negative value: 0 "(n)", 1 "-n", 2 "- n", 3 "n-", 4 "n -".
  int numberNegativePattern = 1;
  std::string negativeSign = "-";
  std::string positiveSign = "+";
  std::string percentSymbol = "%";
  std::string perMilleSymbol = "\u2030";
  // 0 "n %", 1 "n%", 2 "%n", 3 "% n".
  int percentPositivePattern = 0;
  // 0 "-n %", 1 "-n%", 2 "-%n", 3 "%-n", 4 "%n-", 5 "n-%", 6 "n%-", 7 "-% n", 8 "n %-", 9 "% n-",
  // 10 "% -n", 11 "n- %".
  int percentNegativePattern = 0;
  std::string nanSymbol = "NaN";
  std::string positiveInfinitySymbol = "Infinity";
  std::string negativeInfinitySymbol = "-Infinity";

  // Dates and times.
  std::string dateSeparator = "/";
  std::string timeSeparator = ":";
  std::string amDesignator = "AM";
  std::string pmDesignator = "PM";
  std::array<std::string, 12> monthNames{"January", "February", "March",     "April",   "May",      "June",
                                         "July",    "August",   "September", "October", "November", "December"};
  std::array<std::string, 12> abbreviatedMonthNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // Sunday first.
  std::array<std::string, 7> dayNames{"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  std::array<std::string, 7> abbreviatedDayNames{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  std::string shortDatePattern = "MM/dd/yyyy";
  std::string longDatePattern = "dddd, dd MMMM yyyy";
  std::string shortTimePattern = "HH:mm";
  std::string longTimePattern = "HH:mm:ss";
  std::string monthDayPattern = "MMMM dd";
  std::string yearMonthPattern = "yyyy MMMM";

  // .NET's invariant culture.
  static const Culture& Invariant();
  // English (United States): the game's default.
  static const Culture& EnglishUS();
};

// The culture Format and the parsers use when none is passed. Starts as EnglishUS.
const Culture& CurrentCulture();
void SetCurrentCulture(const Culture& culture);

}  // namespace Common::Text
