#include "streams/byte_scan.h"

#include <random>
#include <string>

#include <gtest/gtest.h>

namespace {

// The vector scans against their scalar twins, on every architecture (where
// no vector unit is used, both sides are still compared). Buffers of every
// length up to a few vector widths, with the wanted bytes at every offset,
// plus random texts over a small alphabet so that matches come often, and
// long stretches without a match that reach the wide-step path.
void expect_same(const unsigned char* data, size_t size, unsigned char a, unsigned char b) {
  ASSERT_EQ(scan_byte(data, size, a), scan_byte_scalar(data, size, a)) << "size " << size;
  ASSERT_EQ(scan_either(data, size, a, b), scan_either_scalar(data, size, a, b)) << "size " << size;
}

TEST(ByteScan, EveryLengthAndOffset) {
  for (size_t size = 0; size <= 80; ++size) {
    for (size_t at = 0; at <= size; ++at) {
      // A guard byte after the end must never be found.
      std::string buf(size + 1, 'x');
      buf[size] = '<';
      if (at < size) buf[at] = '<';
      auto* data = reinterpret_cast<const unsigned char*>(buf.data());
      EXPECT_EQ(scan_byte(data, size, '<'), at);
      EXPECT_EQ(scan_either(data, size, '>', '<'), at);
      expect_same(data, size, '<', '>');
    }
  }
}

TEST(ByteScan, RandomTextsAgreeWithScalar) {
  std::mt19937 rng(16);
  const unsigned char alphabet[] = {'<', '>', '-', '&', '\n', '\r', 0, 0xFF, 0x80, 'a'};
  for (int round = 0; round < 3000; ++round) {
    size_t size = rng() % 300;
    std::string buf(size, 'a');
    int sparse = 1 + static_cast<int>(rng() % 200);  // matches every ~sparse bytes
    for (char& c : buf)
      c = static_cast<char>(rng() % static_cast<unsigned>(sparse) == 0 ? alphabet[rng() % 10] : 'a');
    auto* data = reinterpret_cast<const unsigned char*>(buf.data());
    for (size_t from = 0; from < size && from < 40; from += 7) {
      unsigned char a = alphabet[rng() % 10];
      unsigned char b = alphabet[rng() % 10];
      expect_same(data + from, size - from, a, b);
    }
  }
}

TEST(ByteScan, HighBytesAreOrdinary) {
  // Signed-byte comparisons would confuse 0x80..0xFF with each other or
  // with -1; every value must be found only as itself.
  std::string buf;
  for (int v = 0; v < 256; ++v) buf.push_back(static_cast<char>(v));
  auto* data = reinterpret_cast<const unsigned char*>(buf.data());
  for (int v = 0; v < 256; ++v) {
    EXPECT_EQ(scan_byte(data, 256, static_cast<unsigned char>(v)), static_cast<size_t>(v));
    EXPECT_EQ(scan_either(data, 256, static_cast<unsigned char>(v), 0xFF), static_cast<size_t>(v));
  }
}

}  // namespace
