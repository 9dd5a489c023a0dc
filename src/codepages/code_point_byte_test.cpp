#include "codepages/code_point_byte.h"

#include <cstdint>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "codepages/code_pages.h"

namespace {

std::string text_of(const Spelling& s) {
  EXPECT_LE(s.size, kLongestSpelling);
  return std::string(reinterpret_cast<const char*>(s.bytes), s.size);
}

std::string spelled(uint32_t code_point, uint32_t code_page, bool web = false) {
  return text_of(code_point_spelling(code_point, code_page, web));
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
      Spelling s = code_point_spelling(code_point, cp, false);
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

// Under --web: the chart's byte, printable ASCII, a transliteration or '?';
// never a control byte but TAB, LF and CR, never a space for a sign.
TEST(CodePointByte, WebRules) {
  const Case cases[] = {
      // ASCII: printable, TAB, LF, CR; the form feed is white space.
      {'A', "A", "A"},
      {'\t', "\t", "\t"},
      {'\n', "\n", "\n"},
      {'\r', "\r", "\r"},
      {'\f', " ", " "},
      {0x01, "?", "?"},
      {0x1B, "?", "?"},
      {0x7F, "?", "?"},
      // Rows with a control byte or a stand-in space: the chart, else a
      // transliteration, else '?'.
      {0xB6, "P", "\xF4"},
      {0xA7, "S", "\xF5"},
      {0xA9, "(c)", "\xB8"},
      {0xAE, "(R)", "\xA9"},
      {0xB3, "^3", "\xFC"},
      {0xB9, "^1", "\xFB"},
      {0xBE, "3/4", "\xF3"},
      {0xA8, "\"", "\xF9"},
      {0xAF, "-", "\xEE"},
      {0xB8, ",", "\xF7"},
      {0xDE, "TH", "\xE8"},
      {0xFE, "th", "\xE7"},
      {0xA4, "?", "\xCF"},
      // Printable rows stay, substitutes included; so does the no-break
      // space's space.
      {0xA0, " ", " "},
      {0xAD, "-", "-"},
      {0xBD, "\xAB", "\xAB"},
      {0xD7, "x", "\x9E"},
      {0xC0, "\x85", "\xB7"},
      {0xB4, "'", "\xEF"},
      {0xE9, "\x82", "\x82"},
      // From U+0100 up as ever.
      {0x2014, "\xC4", "\xC4"},
      {0x2026, "...", "..."},
      {0x20AC, "EUR", "EUR"},
      {0x2009, " ", " "},
      {0x0152, "OE", "OE"},
      {0x263A, "?", "?"},
      {0x4E2D, "?", "?"},
      {0x110000, "?", "?"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.cp437, spelled(c.code_point, 437, true)) << std::hex << "U+" << c.code_point;
    EXPECT_EQ(c.cp850, spelled(c.code_point, 850, true)) << std::hex << "U+" << c.code_point;
  }
}

// What --web changes, over every code point: only a spelling that was a
// control byte (but TAB, LF, CR), DEL or a space standing for a sign that
// is no space; what it writes then is printable.
TEST(CodePointByte, WebChangesOnlyUnprintableAndBlankSigns) {
  auto kept_control = [](unsigned char b) { return b == '\t' || b == '\n' || b == '\r'; };
  auto space_sign = [](uint32_t c) {
    return c == ' ' || c == '\f' || c == 0xA0 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F || c == 0x205F ||
           c == 0x3000;
  };
  for (uint32_t cp : {437u, 850u}) {
    int changed = 0;
    for (uint32_t code_point = 0; code_point <= 0x110000; ++code_point) {
      std::string classic = spelled(code_point, cp), web = spelled(code_point, cp, true);
      for (char ch : web) {
        unsigned char b = static_cast<unsigned char>(ch);
        ASSERT_TRUE((b >= 0x20 && b != 0x7F) || kept_control(b)) << std::hex << "U+" << code_point;
      }
      if (!space_sign(code_point)) {
        ASSERT_NE(" ", web) << std::hex << "U+" << code_point;
      }
      bool unprintable = false;
      for (char ch : classic) {
        unsigned char b = static_cast<unsigned char>(ch);
        unprintable |= (b < 0x20 && !kept_control(b)) || b == 0x7F;
      }
      bool blank = classic == " " && !space_sign(code_point);
      if (!unprintable && !blank) {
        ASSERT_EQ(classic, web) << std::hex << "U+" << code_point;
      }
      changed += classic != web;
    }
    EXPECT_GT(changed, 30) << "code page " << cp;
  }
}

std::string utf8_of(uint32_t code_point, bool web) { return text_of(utf8_spelling(code_point, web)); }

// --to=utf-8: a character as itself; a byte order mark as nothing; what is
// no character as U+FFFD; under --web a control character as '?'.
TEST(CodePointByte, Utf8Spelling) {
  struct Utf8Case {
    uint32_t code_point;
    const char* classic;
    const char* web;
  } const cases[] = {
      {'A', "A", "A"},
      {'\t', "\t", "\t"},
      {'\n', "\n", "\n"},
      {0x01, "\x01", "?"},
      {'\f', "\f", " "},
      {0x7F, "\x7F", "?"},
      {0x85, "\xC2\x85", "?"},
      {0x9F, "\xC2\x9F", "?"},
      {0xA0, "\xC2\xA0", "\xC2\xA0"},
      {0xA9, "\xC2\xA9", "\xC2\xA9"},
      {0xE9, "\xC3\xA9", "\xC3\xA9"},
      {0x07FF, "\xDF\xBF", "\xDF\xBF"},
      {0x0800, "\xE0\xA0\x80", "\xE0\xA0\x80"},
      {0x20AC, "\xE2\x82\xAC", "\xE2\x82\xAC"},
      {0xFEFF, "", ""},
      {0xFFFD, "\xEF\xBF\xBD", "\xEF\xBF\xBD"},
      {0x1F600, "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
      {0x10FFFF, "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
      {0xD800, "\xEF\xBF\xBD", "\xEF\xBF\xBD"},
      {0xDFFF, "\xEF\xBF\xBD", "\xEF\xBF\xBD"},
      {0x110000, "\xEF\xBF\xBD", "\xEF\xBF\xBD"},
      {0xFFFFFFFF, "\xEF\xBF\xBD", "\xEF\xBF\xBD"},
  };
  for (const Utf8Case& c : cases) {
    EXPECT_EQ(c.classic, utf8_of(c.code_point, false)) << std::hex << "U+" << c.code_point;
    EXPECT_EQ(c.web, utf8_of(c.code_point, true)) << std::hex << "U+" << c.code_point;
  }
}

// --to=utf-8 without --web: a byte of the 437 tables as the sign it shows
// in code page 437; TAB, LF and CR stay controls.
TEST(CodePointByte, Utf8Of437Bytes) {
  const std::pair<unsigned char, const char*> cases[] = {
      {'\t', "\t"},          {'\n', "\n"},          {'\r', "\r"},
      {0x14, "\xC2\xB6"},     {0x15, "\xC2\xA7"},     {0x01, "\xE2\x98\xBA"},
      {' ', " "},            {'~', "~"},            {0x82, "\xC3\xA9"},
      {0x9E, "\xE2\x82\xA7"}, {0xC4, "\xE2\x94\x80"}, {0xFF, "\xC2\xA0"},
  };
  for (const auto& [byte, want] : cases)
    EXPECT_EQ(want, text_of(utf8_of_437_byte(byte))) << std::hex << "byte 0x" << int{byte};
}

}  // namespace
