/*
 * Checks the UTF-8 encoder against byte strings written out by hand, and checks that it leaves the
 * rest of the output buffer alone.
 */
#include "codepages/unicode.h"

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

namespace {

struct Utf8Case {
  uint32_t code_point;
  // A std::string, not a C string, because U+0000 is expected as one NUL byte.
  std::string bytes;
};

// Each length at both of its ends, and a few between.
TEST(Utf8Encode, WritesTheBytesOfEachLength) {
  // U+20AC takes three bytes: 0xE0 | 2, 0x80 | 0x02 and 0x80 | 0x2C, so E2 82 AC.
  const Utf8Case cases[] = {
      {0x00, std::string(1, '\0')},
      {'A', "A"},
      {0x7F, "\x7F"},
      {0x80, "\xC2\x80"},
      {0xE9, "\xC3\xA9"},
      {0x7FF, "\xDF\xBF"},
      {0x800, "\xE0\xA0\x80"},
      {0x20AC, "\xE2\x82\xAC"},
      {0xD800, "\xED\xA0\x80"},
      {kReplacementCharacter, "\xEF\xBF\xBD"},
      {0xFFFF, "\xEF\xBF\xBF"},
      {0x10000, "\xF0\x90\x80\x80"},
      {0x1F600, "\xF0\x9F\x98\x80"},
      {0x10FFFF, "\xF4\x8F\xBF\xBF"},
  };
  for (const Utf8Case& c : cases) {
    // Bytes past those written stay as they were.
    unsigned char out[kLongestUtf8 + 1] = {0xAA, 0xAA, 0xAA, 0xAA, 0xAA};
    size_t n = utf8_encode(c.code_point, out);
    EXPECT_EQ(c.bytes, std::string(reinterpret_cast<const char*>(out), n)) << std::hex << "U+" << c.code_point;
    for (size_t i = n; i < sizeof out; ++i) EXPECT_EQ(0xAA, out[i]) << std::hex << "U+" << c.code_point;
  }
}

}  // namespace
