#include "entities/web_reference.h"

#include <memory>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "streams/test_support.h"

namespace {

using namespace std::string_view_literals;

enum Where { kText, kAttribute, kBoth };

struct ReferenceCase {
  std::string_view input;  // the '&' first; the input ends where the case ends
  Where where;
  size_t length;           // 0: no reference
  uint32_t first;
  uint32_t second;         // 0: one code point
};

const ReferenceCase kCases[] = {
    // Not a reference: the '&' is text.
    {"&"sv, kBoth, 0, 0, 0},
    {"& "sv, kBoth, 0, 0, 0},
    {"&;"sv, kBoth, 0, 0, 0},
    {"&&amp;"sv, kBoth, 0, 0, 0},
    {"&\xC3\xA9"sv, kBoth, 0, 0, 0},
    {"&bogus;"sv, kBoth, 0, 0, 0},
    {"&Amp;"sv, kBoth, 0, 0, 0},
    {"&hellip"sv, kBoth, 0, 0, 0},  // no form without ';'
    {"&am"sv, kBoth, 0, 0, 0},
    {"&xi"sv, kBoth, 0, 0, 0},
    {"&x41;"sv, kBoth, 0, 0, 0},
    // Names with ';'; case matters; one or two code points.
    {"&amp;"sv, kBoth, 5, 0x26, 0},
    {"&AMP;"sv, kBoth, 5, 0x26, 0},
    {"&hellip;"sv, kBoth, 8, 0x2026, 0},
    {"&rsquo;s"sv, kBoth, 7, 0x2019, 0},
    {"&check;"sv, kBoth, 7, 0x2713, 0},
    {"&mdash;"sv, kBoth, 7, 0x2014, 0},
    {"&xi;"sv, kBoth, 4, 0x3BE, 0},
    {"&Xi;"sv, kBoth, 4, 0x39E, 0},
    {"&fjlig;"sv, kBoth, 7, 0x66, 0x6A},
    {"&NotEqualTilde;"sv, kBoth, 15, 0x2242, 0x338},
    {"&CounterClockwiseContourIntegral;"sv, kBoth, 33, 0x2233, 0},
    {"&CounterClockwiseContourIntegralX;"sv, kBoth, 0, 0, 0},
    {"&CounterClockwiseContourIntegral"sv, kBoth, 0, 0, 0},
    {"&amp;;"sv, kBoth, 5, 0x26, 0},
    // The older names without ';', also as the start of a longer word: the
    // longest form the text starts with wins.
    {"&amp"sv, kBoth, 4, 0x26, 0},
    {"&amp "sv, kBoth, 4, 0x26, 0},
    {"&AMP"sv, kBoth, 4, 0x26, 0},
    {"&nbsp"sv, kBoth, 5, 0xA0, 0},
    {"&lt<"sv, kBoth, 3, 0x3C, 0},
    {"&frac34"sv, kBoth, 7, 0xBE, 0},
    {"&not;"sv, kBoth, 5, 0xAC, 0},
    {"&notin;"sv, kBoth, 7, 0x2209, 0},
    {"&notin"sv, kText, 4, 0xAC, 0},
    {"&notit;"sv, kText, 4, 0xAC, 0},
    {"&ampere;"sv, kText, 4, 0x26, 0},
    {"&copy2"sv, kText, 5, 0xA9, 0},
    {"&copy=2"sv, kText, 5, 0xA9, 0},
    {"&amp&lt;"sv, kBoth, 4, 0x26, 0},
    // In an attribute value, a form without ';' followed by '=', a letter or
    // a digit stays text; any other byte, or the end, lets it count.
    {"&notin"sv, kAttribute, 0, 0, 0},
    {"&notit;"sv, kAttribute, 0, 0, 0},
    {"&copy2"sv, kAttribute, 0, 0, 0},
    {"&copy=2"sv, kAttribute, 0, 0, 0},
    {"&copy;=2"sv, kAttribute, 6, 0xA9, 0},
    {"&copy-2"sv, kAttribute, 5, 0xA9, 0},
    {"&copy&"sv, kAttribute, 5, 0xA9, 0},
    {"&copy"sv, kAttribute, 5, 0xA9, 0},
    {"&amp;x=1"sv, kAttribute, 5, 0x26, 0},
    // Numbers: decimal and hexadecimal, ';' optional, leading zeros, digits
    // only as far as they go.
    {"&#"sv, kBoth, 0, 0, 0},
    {"&#;"sv, kBoth, 0, 0, 0},
    {"&#a;"sv, kBoth, 0, 0, 0},
    {"&#x"sv, kBoth, 0, 0, 0},
    {"&#x;"sv, kBoth, 0, 0, 0},
    {"&#xg;"sv, kBoth, 0, 0, 0},
    {"&#-1;"sv, kBoth, 0, 0, 0},
    {"&#65;"sv, kBoth, 5, 0x41, 0},
    {"&#65"sv, kBoth, 4, 0x41, 0},
    {"&#00065;"sv, kBoth, 8, 0x41, 0},
    {"&#65abc;"sv, kBoth, 4, 0x41, 0},
    {"&#65=1"sv, kAttribute, 4, 0x41, 0},
    {"&#x41;"sv, kBoth, 6, 0x41, 0},
    {"&#X41"sv, kBoth, 5, 0x41, 0},
    {"&#x0041;"sv, kBoth, 8, 0x41, 0},
    {"&#xaF;"sv, kBoth, 6, 0xAF, 0},
    {"&#x41g;"sv, kBoth, 5, 0x41, 0},
    {"&#8212;"sv, kBoth, 7, 0x2014, 0},
    {"&#x1F600;"sv, kBoth, 9, 0x1F600, 0},
    // Out of range, zero and surrogates give U+FFFD; huge digit runs do not
    // overflow into a valid value.
    {"&#0;"sv, kBoth, 4, 0xFFFD, 0},
    {"&#x0000;"sv, kBoth, 8, 0xFFFD, 0},
    {"&#x10FFFF;"sv, kBoth, 10, 0x10FFFF, 0},
    {"&#x110000;"sv, kBoth, 10, 0xFFFD, 0},
    {"&#1114111;"sv, kBoth, 10, 0x10FFFF, 0},
    {"&#1114112;"sv, kBoth, 10, 0xFFFD, 0},
    {"&#xD7FF;"sv, kBoth, 8, 0xD7FF, 0},
    {"&#xD800;"sv, kBoth, 8, 0xFFFD, 0},
    {"&#57343;"sv, kBoth, 8, 0xFFFD, 0},
    {"&#xE000;"sv, kBoth, 8, 0xE000, 0},
    {"&#4294967361;"sv, kBoth, 13, 0xFFFD, 0},               // 2^32 + 65
    {"&#x100000041;"sv, kBoth, 13, 0xFFFD, 0},               // 2^32 + 0x41
    {"&#18446744073709551681;"sv, kBoth, 23, 0xFFFD, 0},     // 2^64 + 65
    {"&#x00000000000000000000000041"sv, kBoth, 29, 0x41, 0},
    {"&#99999999999999999999999999999999999999999999"sv, kBoth, 46, 0xFFFD, 0},
    // 0x80 to 0x9F: windows-1252's signs, the five gaps kept as they are.
    {"&#128;"sv, kBoth, 6, 0x20AC, 0},
    {"&#x81;"sv, kBoth, 6, 0x81, 0},
    {"&#130;"sv, kBoth, 6, 0x201A, 0},
    {"&#x8D;"sv, kBoth, 6, 0x8D, 0},
    {"&#145;"sv, kBoth, 6, 0x2018, 0},
    {"&#147;"sv, kBoth, 6, 0x201C, 0},
    {"&#150;"sv, kBoth, 6, 0x2013, 0},
    {"&#151;"sv, kBoth, 6, 0x2014, 0},
    {"&#x9D;"sv, kBoth, 6, 0x9D, 0},
    {"&#x9F;"sv, kBoth, 6, 0x178, 0},
    {"&#xA0;"sv, kBoth, 6, 0xA0, 0},
    {"&#x7F;"sv, kBoth, 6, 0x7F, 0},
    // Controls other than NUL and noncharacters stay what they are.
    {"&#1;"sv, kBoth, 4, 0x1, 0},
    {"&#13;"sv, kBoth, 5, 0xD, 0},
    {"&#xFFFE;"sv, kBoth, 8, 0xFFFE, 0},
    {"&#xFDD0;"sv, kBoth, 8, 0xFDD0, 0},
};

// The input in memory of exactly its own size, so that a read past its end
// is a fault that AddressSanitizer reports.
WebReference read(std::string_view input, bool in_attribute) {
  std::unique_ptr<unsigned char[]> bytes(new unsigned char[input.size()]);
  std::copy(input.begin(), input.end(), bytes.get());
  return read_web_reference(bytes.get(), bytes.get() + input.size(), in_attribute);
}

TEST(WebReference, Cases) {
  for (const ReferenceCase& c : kCases) {
    for (bool in_attribute : {false, true}) {
      if ((c.where == kText && in_attribute) || (c.where == kAttribute && !in_attribute)) continue;
      SCOPED_TRACE(show_bytes(c.input) + (in_attribute ? " in an attribute" : " in text"));
      WebReference got = read(c.input, in_attribute);
      EXPECT_EQ(c.length, got.length);
      size_t count = c.length == 0 ? 0 : c.second != 0 ? 2 : 1;
      ASSERT_EQ(count, got.count);
      if (count > 0) {
        EXPECT_EQ(c.first, got.code_points[0]);
      }
      if (count > 1) {
        EXPECT_EQ(c.second, got.code_points[1]);
      }
    }
  }
}

}  // namespace
