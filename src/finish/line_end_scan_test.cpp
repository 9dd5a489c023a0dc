#include "finish/line_end_scan.h"

#include <random>
#include <string>

#include <gtest/gtest.h>

namespace {

// The vector classification against its scalar twin (on every architecture;
// where no vector unit is used both sides still run), and the scalar one
// against the byte classes it promises.
void expect_same(const unsigned char* data) {
  LineBlockMasks v = classify_line_block(data);
  LineBlockMasks s = classify_line_block_scalar(data);
  ASSERT_EQ(v.lf, s.lf);
  ASSERT_EQ(v.blank, s.blank);
  ASSERT_EQ(v.zero, s.zero);
}

TEST(LineEndScan, EveryByteValueAtEveryPosition) {
  for (int value = 0; value < 256; ++value) {
    for (size_t at = 0; at < kLineBlock; ++at) {
      unsigned char block[kLineBlock];
      for (unsigned char& c : block) c = 'x';
      block[at] = static_cast<unsigned char>(value);
      LineBlockMasks s = classify_line_block_scalar(block);
      uint64_t bit = uint64_t{1} << at;
      bool blank = value == ' ' || value == '\t' || value == '\v' || value == '\f' || value == '\r';
      EXPECT_EQ(s.lf, value == '\n' ? bit : 0) << value << " at " << at;
      EXPECT_EQ(s.blank, blank ? bit : 0) << value << " at " << at;
      EXPECT_EQ(s.zero, value == 0 ? bit : 0) << value << " at " << at;
      expect_same(block);
    }
  }
}

TEST(LineEndScan, RandomBlocksAgreeWithScalar) {
  std::mt19937 rng(4);
  const unsigned char alphabet[] = {'\n', ' ', '\t', '\v', '\f', '\r', 0, 0x08, 0x0E, 0x1F,
                                    0x21, 0x80, 0x89, 0x8A, 0xA0, 0xFF, 'x'};
  std::string buf(kLineBlock + 15, 'x');
  for (int round = 0; round < 20000; ++round) {
    for (char& c : buf) c = static_cast<char>(alphabet[rng() % sizeof alphabet]);
    // Unaligned starts as well: the pass classifies from any line start.
    size_t from = rng() % 16;
    expect_same(reinterpret_cast<const unsigned char*>(buf.data()) + from);
  }
}

}  // namespace
