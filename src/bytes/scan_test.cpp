#include "bytes/scan.h"

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bytes/ascii.h"
#include "bytes/vec.h"

namespace {

// The scans against a plain loop, for every length up to a few vector widths
// and the wanted byte at every offset, with a guard byte after the end that
// must never be found; then random texts over a small alphabet and long
// stretches without a match. On a machine without a vector unit this tests
// the plain layer the same way.
size_t reference(const std::string& s, size_t size, const std::string& wanted) {
  size_t i = 0;
  while (i < size && wanted.find(s[i]) == std::string::npos) ++i;
  return i;
}

const unsigned char* bytes(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }

// find_first with a class of two bytes, as the entity pass uses it.
size_t find_either(const unsigned char* data, size_t size, unsigned char a, unsigned char b) {
  return find_first(data, size, [a, b](vec::Bytes v) { return vec::any(vec::eq(v, a), vec::eq(v, b)); },
                    [a, b](unsigned char c) { return c == a || c == b; });
}

TEST(Scan, EveryLengthAndOffset) {
  for (size_t size = 0; size <= 150; ++size) {
    for (size_t at = 0; at <= size; ++at) {
      std::string buf(size + 1, 'x');
      buf[size] = '<';
      if (at < size) buf[at] = '<';
      EXPECT_EQ(find_byte(bytes(buf), size, '<'), at) << size;
      EXPECT_EQ(find_either(bytes(buf), size, '>', '<'), at) << size;
    }
  }
}

TEST(Scan, RandomTextsAgreeWithALoop) {
  std::mt19937 rng(7);
  const std::string alphabet = "ab<>&\n\r\x80\xff";
  for (int round = 0; round < 3000; ++round) {
    size_t size = rng() % 300;
    std::string s(size, 'a');
    for (char& c : s) c = alphabet[rng() % alphabet.size()];
    for (size_t from = 0; from < 3 && from <= size; ++from) {
      std::string t = s.substr(from);
      ASSERT_EQ(find_byte(bytes(t), t.size(), '&'), reference(t, t.size(), "&"));
      ASSERT_EQ(find_either(bytes(t), t.size(), '\r', '\xff'), reference(t, t.size(), "\r\xff"));
    }
  }
}

// Every byte value at every place of a 64-byte block: the masks of the
// vector layer say exactly which bytes are which, 0x80 and up included.
TEST(Vec, MasksNameEveryByte) {
  for (int value = 0; value < 256; ++value) {
    for (size_t at = 0; at < 64; ++at) {
      unsigned char block[64];
      for (size_t k = 0; k < 64; ++k) block[k] = static_cast<unsigned char>('a' + k % 3);
      block[at] = static_cast<unsigned char>(value);
      uint64_t bit = uint64_t{1} << at;
      auto c = static_cast<unsigned char>(value);
      uint64_t eq = vec::mask64(block, [c](vec::Bytes v) { return vec::eq(v, c); });
      uint64_t range = vec::mask64(block, [](vec::Bytes v) { return vec::in_range(v, 0x7F, 0x81); });
      uint64_t white = vec::mask64(block, ascii_space_lanes);
      uint64_t blank = vec::mask64(block, blank_lanes);
      uint64_t alnum = vec::mask64(block, letter_or_digit_lanes);
      ASSERT_TRUE(eq & bit);
      ASSERT_EQ((range & bit) != 0, value >= 0x7F && value <= 0x81) << value;
      ASSERT_EQ((white & bit) != 0, is_ascii_space(c)) << value;
      ASSERT_EQ((blank & bit) != 0, is_blank(c)) << value;
      ASSERT_EQ((alnum & bit) != 0, is_letter_or_digit(c)) << value;
      ASSERT_EQ(white & ~bit, 0u);
      ASSERT_EQ(range & ~bit, 0u);
    }
  }
}

// Bit counts against a bit-by-bit count: single bits at every place, their
// complements, and random masks of every density.
TEST(Vec, CountBitsMatchesALoop) {
  auto loop = [](uint64_t m) {
    unsigned n = 0;
    for (int k = 0; k < 64; ++k) n += (m >> k) & 1;
    return n;
  };
  std::vector<uint64_t> masks = {0, ~uint64_t{0}, 0x5555555555555555u, 0x8000000000000001u};
  for (int k = 0; k < 64; ++k) {
    masks.push_back(uint64_t{1} << k);
    masks.push_back(~(uint64_t{1} << k));
  }
  std::mt19937_64 random(7);
  for (int i = 0; i < 1000; ++i) masks.push_back(random() & random() & random());
  for (uint64_t m : masks) ASSERT_EQ(vec::count_bits(m), loop(m)) << std::hex << m;
}

TEST(Ascii, ClassesAreFixed) {
  for (int c = 0; c < 256; ++c) {
    auto b = static_cast<unsigned char>(c);
    bool upper = c >= 'A' && c <= 'Z', lower = c >= 'a' && c <= 'z', digit = c >= '0' && c <= '9';
    EXPECT_EQ(is_ascii_space(b), c == ' ' || (c >= 9 && c <= 13)) << c;
    EXPECT_EQ(is_html_space(b), c == ' ' || c == 9 || c == 10 || c == 12 || c == 13) << c;
    EXPECT_EQ(is_blank(b), c == ' ' || c == 9) << c;
    EXPECT_EQ(is_letter(b), upper || lower) << c;
    EXPECT_EQ(is_letter_or_digit(b), upper || lower || digit) << c;
    EXPECT_EQ(upper_ascii(b), lower ? c - 32 : c) << c;
    EXPECT_EQ(lower_ascii(b), upper ? c + 32 : c) << c;
  }
}

TEST(Ascii, EqualsUpperIgnoresTheCaseOfLettersOnly) {
  auto eq = [](const char* text, const char* upper) {
    return equals_upper(reinterpret_cast<const unsigned char*>(text), upper, std::strlen(upper));
  };
  EXPECT_TRUE(eq("meta", "META"));
  EXPECT_TRUE(eq("MeTa/", "META/"));
  EXPECT_TRUE(eq("href=", "HREF"));
  EXPECT_FALSE(eq("met", "META"));   // stops at the zero
  EXPECT_FALSE(eq("mETA", "MEtA"));  // the name is compared as it stands
  EXPECT_FALSE(eq("h\xC5" "ef", "H\xE5" "EF"));  // no case above 0x7F
  EXPECT_FALSE(eq("@", "`"));        // 0x40 and 0x60 differ by the case bit only
}

// The word form upper-cases each of eight bytes alone: every byte value at
// every place, beside neighbours that would show a carry.
TEST(Ascii, WordUpperCasingMatchesTheByteRule) {
  for (int c = 0; c < 256; ++c) {
    for (int place = 0; place < 8; ++place) {
      for (uint64_t fill : {uint64_t{0x00}, uint64_t{0x7A}, uint64_t{0xFF}, uint64_t{0x60}}) {
        uint64_t w = 0, want = 0;
        for (int k = 0; k < 8; ++k) {
          uint64_t b = k == place ? static_cast<uint64_t>(c) : fill;
          w |= b << (8 * k);
          want |= uint64_t{upper_ascii(static_cast<unsigned char>(b))} << (8 * k);
        }
        ASSERT_EQ(upper_ascii_word(w), want) << c << " at " << place;
      }
    }
  }
}

}  // namespace
