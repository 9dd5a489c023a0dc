// A content's widths, measured from the calls that lay it out: the longest
// word is what the lines would keep whole, across calls as within one.
#include "layout/measure.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// One call of the line builder: 't' put_text, 's' put_space, 'n' a no-break
// space, 'g' put_glued, 'h' a soft hyphen, 'z' a zero-width space, 'e'
// end_line, 'p' put_pre_text.
struct Call {
  char kind;
  std::string text;
};

struct Case {
  const char* what;
  std::vector<Call> calls;
  uint64_t narrowest, widest;
  bool utf8 = false;
};

Widths measure(const Case& c) {
  Measure m;
  measure_open(&m, 0, c.utf8);
  for (const Call& call : c.calls) {
    // The text with the slack the lines may read past it.
    std::string t = call.text + std::string(64, '\0');
    const auto* p = reinterpret_cast<const unsigned char*>(t.data());
    const size_t n = call.text.size();
    switch (call.kind) {
      case 't': put_text(&m, p, n); break;
      case 's': put_space(&m); break;
      case 'n': put_no_break_space(&m, reinterpret_cast<const unsigned char*>("\xFF"), 1); break;
      case 'g': put_glued(&m, p, n); break;
      case 'h': put_soft_hyphen(&m); break;
      case 'z': put_zero_width_space(&m); break;
      case 'e': end_line(&m); break;
      case 'p': put_pre_text(&m, p, n); break;
    }
  }
  return measure_close(&m);
}

TEST(Measure, TheLongestWordIsTheOneTheLinesKeepWhole) {
  const std::vector<Case> cases = {
      {"words of one text", {{'t', "ab cdef g"}}, 4, 9},
      {"runs with no space between are one word", {{'t', "abc"}, {'t', "def"}, {'t', "gh ij"}}, 8, 11},
      {"a space between calls parts them", {{'t', "abc "}, {'t', "def"}}, 3, 7},
      {"so does one at the start of the next", {{'t', "abc"}, {'t', " def"}}, 3, 7},
      {"and one put on its own", {{'t', "abc"}, {'s', ""}, {'t', "def"}}, 3, 7},
      {"the last word of a text joins the next", {{'t', "a bc"}, {'t', "de f"}}, 4, 8},
      {"a no-break space joins the words around it", {{'t', "abc"}, {'n', ""}, {'t', "de fg"}}, 6, 9},
      {"no-break spaces in a row", {{'t', "a"}, {'n', ""}, {'n', ""}, {'t', "b"}}, 4, 4},
      {"a no-break space after a space begins a word", {{'t', "abcdef "}, {'n', ""}, {'t', "g"}}, 6, 9},
      {"a glued number joins the link's last word", {{'t', "see guide"}, {'g', "[12]"}, {'t', " x"}}, 9, 15},
      {"a glued number joins across the space owed", {{'t', "guide "}, {'g', "[1]"}, {'t', "x"}}, 8, 10},
      {"a soft hyphen is a place to break", {{'t', "abcd"}, {'h', ""}, {'t', "efg"}}, 4, 7},
      {"and so is a zero-width space", {{'t', "abcd"}, {'z', ""}, {'t', "efg"}}, 4, 7},
      {"a line's end ends the word", {{'t', "abc"}, {'e', ""}, {'t', "de"}}, 3, 3},
      {"preformatted text is never broken", {{'p', "ab cd"}, {'t', "e"}}, 5, 6},
  };
  for (const Case& c : cases) {
    Widths w = measure(c);
    EXPECT_EQ(w.narrowest, c.narrowest) << c.what;
    EXPECT_EQ(w.widest, c.widest) << c.what;
  }
}

TEST(Measure, Utf8WordsJoinUnlessALineMayBreakBetween) {
  const std::vector<Case> cases = {
      // Ideographs take two columns; a line may break between two.
      {"ideographs of two texts are words of one each", {{'t', "\u6F22\u5B57"}, {'t', "\u6F22"}}, 2, 6, true},
      {"a letter and an ideograph join", {{'t', "ab"}, {'t', "\u6F22"}}, 4, 4, true},
      {"closing punctuation stays with the ideograph before it", {{'t', "\u6F22"}, {'t', "\u3002"}}, 4, 4, true},
      {"an accented letter is one column of a word", {{'t', "e\u0301t\u00E9"}, {'t', "s"}}, 4, 4, true},
      {"no-break spaces join ideographs", {{'t', "\u6F22"}, {'n', ""}, {'t', "\u5B57"}}, 5, 5, true},
  };
  for (const Case& c : cases) {
    Widths w = measure(c);
    EXPECT_EQ(w.narrowest, c.narrowest) << c.what;
    EXPECT_EQ(w.widest, c.widest) << c.what;
  }
}

TEST(Measure, WordEndsOfAText) {
  struct Ends {
    const char* text;
    bool utf8;
    uint64_t longest, first, last;
    bool one_word;
  };
  const Ends cases[] = {
      {"abc", false, 3, 3, 3, true},
      {"a bcd ef", false, 3, 1, 2, false},
      {"abc de f", false, 3, 3, 1, false},
      {"\xC3\xA9t\xC3\xA9 a", true, 3, 3, 1, false},   // accented letters, one column each
      {"x\u6F22\u5B57y", true, 3, 3, 3, false},          // a line may break between the ideographs
      {"\u6F22\u3002", true, 4, 4, 4, true},              // not before closing punctuation
      {"e\u0301t", true, 2, 2, 2, true},                   // a combining mark takes no column
  };
  for (const Ends& c : cases) {
    const auto* p = reinterpret_cast<const unsigned char*>(c.text);
    const size_t n = std::char_traits<char>::length(c.text);
    WordEnds e = word_ends(p, n, c.utf8);
    EXPECT_EQ(e.longest, c.longest) << c.text;
    EXPECT_EQ(e.longest, longest_word(p, n, c.utf8)) << c.text;
    EXPECT_EQ(e.first, c.first) << c.text;
    EXPECT_EQ(e.last, c.last) << c.text;
    EXPECT_EQ(e.one_word, c.one_word) << c.text;
  }
}

}  // namespace
