// The charts of the upper halves against an independent source: glibc's
// iconv, which converts between Unicode and code pages 437 and 850.
#include <iconv.h>

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "codepages/code_pages.h"
#include "codepages/code_point_byte.h"

namespace {

// Converts `in` from one charset to another; false when iconv cannot.
bool convert(const char* to, const char* from, std::string in, std::string* out) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    ADD_FAILURE() << "iconv cannot convert from " << from << " to " << to;
    return false;
  }
  char buffer[16];
  char* in_p = in.data();
  char* out_p = buffer;
  size_t in_left = in.size(), out_left = sizeof buffer;
  size_t rc = iconv(cd, &in_p, &in_left, &out_p, &out_left);
  iconv_close(cd);
  if (rc == static_cast<size_t>(-1)) return false;
  out->assign(buffer, static_cast<size_t>(out_p - buffer));
  return true;
}

std::string utf32le(uint32_t cp) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(cp >> (8 * i));
  return s;
}

struct CodePage {
  uint32_t number;
  const char* charset;
};

constexpr CodePage kCodePages[] = {{437, "CP437"}, {850, "IBM850"}};

// The code points of 146..151 and those with a decimal row take their byte
// from the tables, whatever the chart says.
bool taken_from_the_tables(uint32_t cp, uint32_t code_point) {
  static constexpr uint32_t kSigns[] = {0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014};
  for (uint32_t s : kSigns)
    if (s == code_point) return true;
  return decimal_row_byte(code_point, table_page(cp)) >= 0;
}

// Every byte of the upper half that iconv reads as a character without a
// table row is what that character becomes.
TEST(CodePointByteAgainstIconv, EveryChartByteIsFound) {
  for (const CodePage& page : kCodePages) {
    int checked = 0;
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
      std::string decoded;
      ASSERT_TRUE(convert("UTF-32LE", page.charset, std::string(1, static_cast<char>(byte)), &decoded));
      ASSERT_EQ(4u, decoded.size());
      uint32_t code_point = 0;
      for (int i = 3; i >= 0; --i) code_point = code_point << 8 | static_cast<unsigned char>(decoded[i]);
      if (taken_from_the_tables(page.number, code_point)) continue;
      ++checked;
      Spelling s = code_point_spelling(code_point, page.number, false);
      EXPECT_TRUE(s.size == 1 && s.bytes[0] == byte)
          << page.charset << ": U+" << std::hex << code_point << " should give 0x" << byte;
    }
    EXPECT_GT(checked, 20) << page.charset;
  }
}

// And every single byte from 0x80 up that a character without a table row
// becomes is the byte iconv gives it: no wrong chart entry.
TEST(CodePointByteAgainstIconv, EveryChartByteIsRight) {
  for (const CodePage& page : kCodePages) {
    for (uint32_t code_point = 0x100; code_point <= 0xFFFF; ++code_point) {
      Spelling s = code_point_spelling(code_point, page.number, false);
      if (s.size != 1 || s.bytes[0] < 0x80 || taken_from_the_tables(page.number, code_point)) continue;
      std::string encoded;
      EXPECT_TRUE(convert(page.charset, "UTF-32LE", utf32le(code_point), &encoded) && encoded.size() == 1 &&
                  static_cast<unsigned char>(encoded[0]) == s.bytes[0])
          << page.charset << ": U+" << std::hex << code_point << " gives 0x" << int{s.bytes[0]};
    }
  }
}

// Under --web every sign that the chart shows in the upper half is written
// as its byte there (but the soft hyphen and the no-break space, which the
// rows give as '-' and a space), the rows' control bytes and stand-in
// spaces included: every byte that iconv reads as a character.
TEST(CodePointByteAgainstIconv, WebWritesEveryChartSignAsItsByte) {
  for (const CodePage& page : kCodePages) {
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
      std::string decoded;
      ASSERT_TRUE(convert("UTF-32LE", page.charset, std::string(1, static_cast<char>(byte)), &decoded));
      ASSERT_EQ(4u, decoded.size());
      uint32_t code_point = 0;
      for (int i = 3; i >= 0; --i) code_point = code_point << 8 | static_cast<unsigned char>(decoded[i]);
      if (code_point == 0xA0 || code_point == 0xAD) continue;
      Spelling s = code_point_spelling(code_point, page.number, true);
      EXPECT_TRUE(s.size == 1 && s.bytes[0] == byte)
          << page.charset << ": U+" << std::hex << code_point << " should give 0x" << byte;
    }
  }
}

// Under --to=utf-8 a byte from 0x80 up that a 437 table gives is written as
// the character iconv reads it as.
TEST(CodePointByteAgainstIconv, Utf8OfEvery437ByteFromTheUpperHalf) {
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    std::string want;
    ASSERT_TRUE(convert("UTF-8", "CP437", std::string(1, static_cast<char>(byte)), &want));
    Spelling s = utf8_of_437_byte(static_cast<unsigned char>(byte));
    EXPECT_EQ(want, std::string(reinterpret_cast<const char*>(s.bytes), s.size)) << "byte 0x" << std::hex << byte;
  }
}

}  // namespace
