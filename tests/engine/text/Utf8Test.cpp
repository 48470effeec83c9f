// The one strict UTF-8 check that the store, the network answers and the pack unpacker share.

#include <gtest/gtest.h>

#include <string>

#include "engine/text/Utf8.hpp"

namespace {

TEST(Utf8Validity, AcceptsWellFormedTextAndRefusesEveryMalformedShape) {
  struct Case {
    std::string text;
    bool valid;
    const char* what;
  };
  const Case cases[] = {
      {"", true, "empty"},
      {"plain ascii", true, "ascii"},
      {"Привет ひよこ ฟรี", true, "two-, three-byte letters"},
      {"\xF0\x9F\x90\xA3", true, "four bytes (U+1F423)"},
      {"\xC3", false, "cut off after the lead byte"},
      {"\xE3\x81", false, "three-byte form cut off"},
      {"\xC0\xAF", false, "overlong two bytes"},
      {"\xE0\x80\xAF", false, "overlong three bytes"},
      {"\xED\xA0\x80", false, "surrogate"},
      {"\xF4\x90\x80\x80", false, "above U+10FFFF"},
      {"\x80", false, "lone continuation byte"},
      {"\xFF", false, "never a lead byte"},
      {std::string("a\0b", 3), true, "NUL is a code point"},
  };
  for (const Case& c : cases) EXPECT_EQ(Engine::Utf8::IsValid(c.text), c.valid) << c.what;
}

}  // namespace
