#include "markup/break_tags.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bytes/padded_copy.h"

namespace {

// The search as the rule states it: the first row, in table order, whose
// whole text equals the given bytes.
int first_equal_row(const unsigned char* text, size_t size) {
  for (size_t r = 0; r < kBreakTagRows; ++r) {
    const char* row = break_tags[r].text;
    if (std::strlen(row) == size && std::memcmp(row, text, size) == 0) return static_cast<int>(r);
  }
  return -1;
}

// The index reads kIndexedText bytes whatever the size: the bytes past it
// are filled with each of these, which must change nothing.
void expect_same(const std::string& text) {
  for (int fill : {0x00, 0x38, 0x58, 0xFF}) {  // zero, '8', 'X', 0xFF
    PaddedCopy buffer(text, static_cast<unsigned char>(fill));
    ASSERT_EQ(kBreakTagIndex.find(buffer.view()),
              first_equal_row(reinterpret_cast<const unsigned char*>(text.data()), text.size()))
        << "text '" << text << "', filler " << int(fill);
  }
}

// Every short text over the bytes that the break tags are made of (and a
// few that they are not) finds the row that a walk over the table finds.
TEST(BreakTags, IndexAgreesWithAWalkOverTheTable) {
  const std::string alphabet = std::string("</PRTDH1 ") + '\0' + "\xE0";
  std::string text;
  for (size_t length = 0; length <= 5; ++length) {
    std::vector<size_t> digit(length, 0);
    for (;;) {
      text.assign(length, ' ');
      for (size_t i = 0; i < length; ++i) text[i] = alphabet[digit[i]];
      expect_same(text);
      size_t i = 0;
      while (i < length && ++digit[i] == alphabet.size()) digit[i++] = 0;
      if (i == length) break;
    }
  }
  for (size_t r = 0; r < kBreakTagRows; ++r) expect_same(break_tags[r].text);
}

}  // namespace
