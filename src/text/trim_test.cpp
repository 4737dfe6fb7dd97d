#include <gtest/gtest.h>

#include <string>

#include "text/trim.h"

namespace stalewood {
namespace {

// Each text trimmed of ASCII white space alone.
TEST(Trim, RemovesAsciiWhiteSpaceAtBothEndsOnly) {
  const struct {
    std::string text;
    std::string trimmed;
  } cases[] = {
      {"", ""},
      {" \t\n\v\f\r", ""},
      {"  main \n", "main"},
      {"a b", "a b"},
      {"\xC2\xA0main\xE3\x80\x80", "\xC2\xA0main\xE3\x80\x80"},    // NBSP and ideographic space
      {"\xE2\x80\xA8x\xE2\x80\x8A", "\xE2\x80\xA8x\xE2\x80\x8A"},  // line separator, hair space
      {"\xC2\x85x\xE1\x9A\x80", "\xC2\x85x\xE1\x9A\x80"},          // NEL, ogham space mark
      {"\xE2\x80\x8Bx", "\xE2\x80\x8Bx"},                          // zero width space
      {"\xFF \n", "\xFF"},
      {" \xA0x", "\xA0x"},
      {"x \xC2", "x \xC2"},
      {"\r\nmain\r\n", "main"},
      {"main\xC2\xA0\n", "main\xC2\xA0"},  // Git's line end after a name that ends in NBSP
      {" \n\xC2\xA0 \n", "\xC2\xA0"},      // ASCII white space on both sides of a no-break space
  };
  for (const auto& c : cases) EXPECT_EQ(trimAsciiSpace(c.text), c.trimmed) << c.text;
}

// Every character with Unicode's White_Space property, and the code points
// on each side of each run of them, at both ends of a name: only ASCII's
// are removed.
TEST(Trim, EveryWhiteSpaceCharacterAndItsNeighbours) {
  const auto utf8 = [](char32_t c) {
    std::string out;
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
  };
  const char32_t spaces[] = {0x09,   0x0A,   0x0B,   0x0C,   0x0D,   0x20,   0x85,   0xA0,   0x1680, 0x2000,
                             0x2001, 0x2005, 0x2009, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000};
  const char32_t others[] = {0x08,   0x0E,   0x1F,   0x21,   0x84,   0x86,   0x9F,   0xA1,   0x167F, 0x1681, 0x1FFF,
                             0x200B, 0x2027, 0x202A, 0x202E, 0x2030, 0x205E, 0x2060, 0x2FFF, 0x3001, 0xFEFF};
  for (const char32_t c : spaces) {
    const std::string kept = c < 0x80 ? "x" : utf8(c) + "x" + utf8(c);
    EXPECT_EQ(trimAsciiSpace(utf8(c) + "x" + utf8(c)), kept) << std::hex << static_cast<unsigned>(c);
  }
  for (const char32_t c : others) {
    EXPECT_EQ(trimAsciiSpace(utf8(c) + "x" + utf8(c)), utf8(c) + "x" + utf8(c)) << std::hex << static_cast<unsigned>(c);
  }
}

}  // namespace
}  // namespace stalewood
