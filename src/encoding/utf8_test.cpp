#include "encoding/utf8.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bytes/padded_copy.h"

namespace {

// The code points that decode_utf8 gives for `bytes`, one after another.
std::vector<uint32_t> decode_all(const std::string& bytes) {
  auto p = reinterpret_cast<const unsigned char*>(bytes.data());
  auto end = p + bytes.size();
  std::vector<uint32_t> out;
  while (p < end) {
    Utf8Character c = decode_utf8(p, end);
    p += c.length;
    out.push_back(c.code_point);
  }
  return out;
}

bool valid(const std::string& bytes) {
  // Copied with room behind, as a work stream has it, filled with bytes
  // that would break the check if it took them for data.
  return is_valid_utf8(PaddedCopy(bytes, 0x80).view());
}

constexpr uint32_t R = kReplacementCharacter;

struct Case {
  const char* what;
  std::string bytes;
  std::vector<uint32_t> code_points;
};

TEST(Utf8, Decode) {
  const Case cases[] = {
      {"ASCII", "aZ", {'a', 'Z'}},
      {"two bytes", "\xC3\xA9", {0xE9}},
      {"three bytes", "\xE2\x80\x94", {0x2014}},
      {"four bytes", "\xF0\x9F\x98\x80", {0x1F600}},
      {"the smallest and largest of each length", "\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF",
       {0x80, 0x7FF, 0x800, 0xFFFF, 0x10000, 0x10FFFF}},
      {"U+FFFD itself", "\xEF\xBF\xBD", {0xFFFD}},
      {"overlong two bytes", "\xC0\xAF\xC1\xBF", {R, R, R, R}},
      {"overlong three bytes", "\xE0\x80\xAF", {R, R, R}},
      {"overlong four bytes", "\xF0\x80\x80\xAF", {R, R, R, R}},
      {"surrogate", "\xED\xA0\x80x", {R, R, R, 'x'}},
      {"last before the surrogates", "\xED\x9F\xBF", {0xD7FF}},
      {"past U+10FFFF", "\xF4\x90\x80\x80", {R, R, R, R}},
      {"lead bytes F5 to FF", "\xF5\xFF", {R, R}},
      {"lone continuation", "\x80\xBFx", {R, R, 'x'}},
      {"maximal subpart, then the byte that broke it", "\xE2\x80x\xF0\x9F\x98\xC3\xA9", {R, 'x', R, 0xE9}},
      {"truncated at the end: two of three", "a\xE2\x80", {'a', R}},
      {"truncated at the end: three of four", "\xF0\x9F\x98", {R}},
      {"truncated at the end: a lead alone", "\xC3", {R}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.code_points, decode_all(c.bytes)) << c.what;
    bool all_valid = true;
    for (uint32_t cp : c.code_points) all_valid &= cp != R || c.bytes.find("\xEF\xBF\xBD") != std::string::npos;
    EXPECT_EQ(all_valid, valid(c.bytes)) << c.what;
  }
}

// The validator passes over ASCII in blocks: a fault before, in or after a
// block, or split across one's edge, is still found.
TEST(Utf8, ValidatorAtEveryOffset) {
  EXPECT_TRUE(valid(""));
  for (size_t at = 0; at < 140; ++at) {
    std::string text(150, 'a');
    EXPECT_TRUE(valid(text.substr(0, at)));
    std::string good = text;
    good.replace(at, 3, "\xE2\x80\x94");
    EXPECT_TRUE(valid(good)) << at;
    std::string bad = text;
    bad[at] = '\x80';
    EXPECT_FALSE(valid(bad)) << at;
    std::string cut = text.substr(0, at) + "\xE2\x80";
    EXPECT_FALSE(valid(cut)) << at;
  }
}

}  // namespace
