#include "codepages/code_point_byte.h"

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "codepages/code_pages.h"

namespace {

std::string spelled(uint32_t code_point, uint32_t code_page) {
  Spelling s = code_point_spelling(code_point, code_page);
  EXPECT_LE(s.size, kLongestSpelling);
  return std::string(reinterpret_cast<const char*>(s.bytes), s.size);
}

int decimal_reference(uint32_t code_page, int code) {
  return decimal_row_byte(static_cast<uint32_t>(code), table_page(code_page));
}

// The sign that each of the numeric references 146..151 gives.
constexpr uint32_t kSignOf146[] = {0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014};

TEST(CodePointByte, EveryDecimalRowAgreesWithItsCharacter) {
  for (uint32_t cp : {437u, 850u}) {
    int rows = 0;
    for (int code = 0; code < 256; ++code) {
      int byte = decimal_reference(cp, code);
      if (byte < 0) continue;
      ++rows;
      std::string want(1, static_cast<char>(byte));
      EXPECT_EQ(want, spelled(static_cast<uint32_t>(code), cp)) << "code page " << cp << ", &#" << code;
      if (code >= 146 && code <= 151) {
        EXPECT_EQ(want, spelled(kSignOf146[code - 146], cp)) << "code page " << cp << ", &#" << code;
      }
    }
    EXPECT_GT(rows, 100) << "no decimal rows found for " << cp;
  }
}

struct Case {
  uint32_t code_point;
  const char* cp437;
  const char* cp850;
};

TEST(CodePointByte, Rules) {
  const Case cases[] = {
      // 1: ASCII, control characters included.
      {'A', "A", "A"},
      {0x01, "\x01", "\x01"},
      {0x7F, "\x7F", "\x7F"},
      // 2: the decimal rows, substitutes included.
      {0xE9, "\x82", "\x82"},
      {0xA9, " ", "\xB8"},
      {0xC3, "A", "\xC7"},
      {0xAD, "-", "-"},
      {0xB6, "\x14", "\x14"},
      {0x92, "'", "'"},
      // 3: the signs of 146..151.
      {0x2014, "\xC4", "\xC4"},
      {0x2022, "\xFE", "\xFE"},
      {0x201C, "\"", "\""},
      // 4: the upper half of the chart.
      {0x0192, "\x9F", "\x9F"},
      {0x03C0, "\xE3", "?"},
      {0x2264, "\xF3", "<="},
      {0x2265, "\xF2", ">="},
      {0x0131, "i", "\xD5"},
      {0x2017, "?", "\xF2"},
      {0x2550, "\xCD", "\xCD"},
      {0x25A0, "\xFE", "\xFE"},
      // 5: transliterations.
      {0x2018, "'", "'"},
      {0x201E, "\"", "\""},
      {0x2026, "...", "..."},
      {0x20AC, "EUR", "EUR"},
      {0x2122, "TM", "TM"},
      {0x2212, "-", "-"},
      {0x0142, "l", "l"},
      {0x0150, "O", "O"},
      {0x010D, "c", "c"},
      {0x0152, "OE", "OE"},
      {0x0153, "oe", "oe"},
      {0x0133, "ij", "ij"},
      {0x0178, "Y", "Y"},
      {0x017F, "s", "s"},
      {0x2009, " ", " "},
      {0x3000, " ", " "},
      {0x200B, "", ""},
      {0xFEFF, "", ""},
      {0x2192, "->", "->"},
      {0xFB03, "ffi", "ffi"},
      // 6: everything else.
      {0x80, "?", "?"},
      {0x9F, "?", "?"},
      {0xFFFD, "?", "?"},
      {0xD800, "?", "?"},
      {0x4E2D, "?", "?"},
      {0x10FFFF, "?", "?"},
      {0x110000, "?", "?"},
      {0xFFFFFFFF, "?", "?"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.cp437, spelled(c.code_point, 437)) << std::hex << "U+" << c.code_point;
    EXPECT_EQ(c.cp850, spelled(c.code_point, 850)) << std::hex << "U+" << c.code_point;
    // Any code page but 850 is read as 437.
    EXPECT_EQ(c.cp437, spelled(c.code_point, 1252)) << std::hex << "U+" << c.code_point;
  }
}

// No code point becomes a control byte other than through ASCII or a
// decimal row, and a spelling of more than one byte is plain ASCII.
TEST(CodePointByte, NoStrayControlBytes) {
  for (uint32_t cp : {437u, 850u}) {
    for (uint32_t code_point = 0; code_point <= 0x110000; ++code_point) {
      Spelling s = code_point_spelling(code_point, cp);
      ASSERT_LE(s.size, kLongestSpelling);
      for (size_t i = 0; i < s.size; ++i) {
        unsigned char b = s.bytes[i];
        if (s.size > 1) {
          ASSERT_TRUE(b >= 0x20 && b < 0x7F) << std::hex << "U+" << code_point;
        }
        if (b >= 0x20 || code_point < 0x20) continue;
        int row = code_point < 256 ? decimal_reference(cp, static_cast<int>(code_point)) : -1;
        bool sign = false;
        for (int k = 0; k < 6; ++k) sign |= kSignOf146[k] == code_point && decimal_reference(cp, 146 + k) == b;
        ASSERT_TRUE(row == b || sign) << std::hex << "U+" << code_point << " gives 0x" << int{b};
      }
    }
  }
}

}  // namespace
