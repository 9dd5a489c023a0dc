#include "streams/text_index.h"

#include <cstring>

#include <gtest/gtest.h>

namespace {

struct Row {
  const char* text;
  int byte;
};

// Repeated texts, texts that are prefixes of others and texts that differ
// only in case, so that only the first equal row of the whole text is right.
constexpr Row kRows[] = {
    {"&amp", 1}, {"&AMP", 2}, {"&am", 3}, {"&amp", 4}, {"<P", 5},
    {"", 6},     {"&ampx", 7}, {"<P", 8}, {"&#X41", 9},
};
constexpr size_t kCount = sizeof kRows / sizeof kRows[0];

// One group: every row is compared, in table order. Many groups: rows are
// spread out, and a group must keep its rows in table order.
constexpr auto kOneGroup = make_text_index<16, 1>(kRows, kCount);
constexpr auto kManyGroups = make_text_index<16, 64>(kRows, kCount);
// Only the first rows are indexed; the rest are not part of the table.
constexpr auto kFirstTwo = make_text_index<16, 8>(kRows, 2);

int find(const TextIndex<Row, 16, 1>& ix, const char* text) {
  return ix.find(reinterpret_cast<const unsigned char*>(text), std::strlen(text));
}
int find(const TextIndex<Row, 16, 64>& ix, const char* text) {
  return ix.find(reinterpret_cast<const unsigned char*>(text), std::strlen(text));
}

TEST(TextIndex, FindsTheFirstRowWithTheWholeText) {
  struct Case {
    const char* text;
    int row;
  } cases[] = {
      {"&amp", 0}, {"&AMP", 1}, {"&am", 2},    {"<P", 4},   {"", 5},
      {"&ampx", 6}, {"&#X41", 8}, {"&Amp", -1}, {"&a", -1}, {"&ampxy", -1},
      {"<p", -1},  {"&#x41", -1}, {"&ampy", -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.row, find(kOneGroup, c.text)) << c.text;
    EXPECT_EQ(c.row, find(kManyGroups, c.text)) << c.text;
  }
}

TEST(TextIndex, LooksOnlyAtTheGivenBytesAndRows) {
  // The size decides the text: bytes after it are not part of it.
  EXPECT_EQ(2, kManyGroups.find(reinterpret_cast<const unsigned char*>("&amp"), 3));
  EXPECT_EQ(5u, kManyGroups.longest);
  EXPECT_EQ(0, kFirstTwo.find(reinterpret_cast<const unsigned char*>("&amp"), 4));
  EXPECT_EQ(-1, kFirstTwo.find(reinterpret_cast<const unsigned char*>("&am"), 3));
  EXPECT_EQ(-1, kFirstTwo.find(reinterpret_cast<const unsigned char*>("<P"), 2));
}

}  // namespace
