#include "bytes/text_index.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bytes/padded_copy.h"


namespace {

struct Row {
  const char* text;
  int byte;
};

// Repeated texts, prefixes of others, texts that differ only in case or in
// their last byte, texts on both sides of the 8-byte word boundary and of
// the most bytes a text may have, and the empty text.
constexpr Row kRows[] = {
    {"<P", 1},        {"</P", 2},         {"<p", 3},           {"<P", 4},
    {"", 5},          {"<PRE", 6},        {"<PRF", 7},         {"12345678", 8},
    {"1234567", 9},   {"123456789", 10},  {"12345678X", 11},   {"123456789ABCDEF0", 12},
    {"123456789ABCDEF", 13}, {"\xE0\xFF", 14}, {"<FONT colo", 15}, {"12345678", 16},
};
constexpr size_t kCount = sizeof kRows / sizeof kRows[0];
constexpr auto kIndex = make_text_index<kCount, 32>(kRows, kCount);
// One group: every row is compared, and the group keeps table order.
constexpr auto kOneGroup = make_text_index<kCount, 1>(kRows, kCount);
// Only the first rows are indexed; the rest are not part of the table.
constexpr auto kFirstTwo = make_text_index<kCount, 4>(kRows, 2);

// The search as the rule states it: the first row, in table order, whose
// whole text equals the given bytes.
template <typename R>
int first_equal_row(const R* table, size_t count, const unsigned char* text, size_t size) {
  for (size_t r = 0; r < count; ++r) {
    if (std::strlen(table[r].text) == size && std::memcmp(table[r].text, text, size) == 0) {
      return static_cast<int>(r);
    }
  }
  return -1;
}

// The index reads 16 bytes whatever the size: the bytes past it are filled
// with each of these, which must change nothing.
constexpr unsigned char kFillers[] = {0, '8', 'X', 0xFF};

template <typename Index, typename R>
void expect_same(const Index& ix, const R* table, size_t count, const std::string& text) {
  for (unsigned char fill : kFillers) {
    PaddedCopy buffer(text, fill);
    ASSERT_EQ(ix.find(buffer.view()), first_equal_row(table, count, buffer.view().begin(), text.size()))
        << "text '" << text << "' (" << text.size() << " bytes), filler " << int(fill);
  }
}

TEST(TextIndex, FindsTheFirstRowWithTheWholeText) {
  using namespace std::string_literals;
  struct Case {
    std::string text;
    int row;
  } cases[] = {
      {"<P"s, 0},  {"</P"s, 1}, {"<p"s, 2},  {""s, 4},
      {"12345678"s, 7},  {"1234567"s, 8},  {"123456789"s, 9},
      {"123456789ABCDEF0"s, 11}, {"<FONT colo"s, 14}, {"\xE0\xFF"s, 13},
      {"<P\0"s, -1}, {"<PR"s, -1}, {"12345678\0"s, -1}, {"123456789ABCDEF1"s, -1},
      {"\0"s, -1}, {"<font colo"s, -1}, {"\xE0\xFE"s, -1},
  };
  for (const Case& c : cases) {
    PaddedCopy buffer(c.text, 0);
    EXPECT_EQ(kIndex.find(buffer.view()), c.row) << c.text;
    EXPECT_EQ(kOneGroup.find(buffer.view()), c.row) << c.text;
    expect_same(kIndex, kRows, kCount, c.text);
  }
  // Longer than every row: no row, and no byte read past the 16.
  EXPECT_EQ(kIndex.find(PaddedCopy("123456789ABCDEF00").view()), -1);
}

// Every row text, and every text one byte away from it (a byte changed,
// added or cut off), against the reference.
TEST(TextIndex, NearMissesOfEveryRow) {
  for (const Row& row : kRows) {
    std::string text = row.text;
    expect_same(kIndex, kRows, kCount, text);
    if (!text.empty()) expect_same(kIndex, kRows, kCount, text.substr(0, text.size() - 1));
    if (text.size() < kIndexedText) {
      for (unsigned char c : {'\0', '0', 'P', '\xE0'}) expect_same(kIndex, kRows, kCount, text + char(c));
    }
    // Zero bytes added up to the longest text: the same words, other lengths.
    for (std::string padded = text; padded.size() < kIndexedText;) {
      padded += '\0';
      expect_same(kIndex, kRows, kCount, padded);
    }
    for (size_t i = 0; i < text.size(); ++i) {
      std::string changed = text;
      for (int bit = 0; bit < 8; ++bit) {
        changed[i] = static_cast<char>(text[i] ^ (1 << bit));
        expect_same(kIndex, kRows, kCount, changed);
      }
    }
  }
}

TEST(TextIndex, OnlyTheGivenRowsAreIndexed) {
  expect_same(kFirstTwo, kRows, 2, "<P");
  expect_same(kFirstTwo, kRows, 2, "</P");
  expect_same(kFirstTwo, kRows, 2, "<p");
  expect_same(kFirstTwo, kRows, 2, "");
  EXPECT_EQ(kFirstTwo.longest, 3u);
  EXPECT_EQ(kIndex.longest, 16u);
}

// The shapes of tags and of bare names: a row's shape is taken in both
// cases of its first letter, and nothing else gets through.
TEST(NameShapes, LetThroughExactlyTheShapesOfTheRows) {
  constexpr Row kTags[] = {{"<P", 1}, {"</TD", 2}, {"<pre", 3}, {"DIV", 4}};
  constexpr NameShapes kShapes = make_name_shapes(kTags, 4);
  struct Case {
    bool end_tag;
    unsigned char first;
    size_t n;
    bool through;
  } const cases[] = {
      {false, 'P', 2, true},  {false, 'p', 2, true},   {true, 'P', 2, false},  {false, 'P', 3, false},
      {true, 'T', 4, true},   {true, 't', 4, true},    {false, 'T', 4, false}, {true, 'T', 3, false},
      {false, 'P', 4, true},  {false, 'D', 3, true},   {false, 'd', 3, true},  {false, 'D', 4, false},
      {false, 'Q', 2, false}, {false, '/', 3, false},  {false, 0xD0, 3, false},
      {false, 'P', 31, false}, {false, 'P', 10000, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(kShapes.may_be(c.end_tag, c.first, c.n), c.through) << c.end_tag << " " << c.first << " " << c.n;
}

}  // namespace
