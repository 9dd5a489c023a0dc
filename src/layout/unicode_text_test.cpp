// The columns of characters and the places between them where a line may
// break: against known characters, against malformed text, and against the
// Unicode data the tables are written from.
#include "layout/unicode_text.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "codepages/unicode.h"
#include "layout/measure.h"
#include "streams/test_support.h"

namespace {

const unsigned char* bytes_of(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }

size_t columns_of(const std::string& s) { return utf8_columns(bytes_of(s), s.size()); }

std::string utf8_of(uint32_t code_point) {
  unsigned char b[kLongestUtf8];
  return std::string(reinterpret_cast<const char*>(b), utf8_encode(code_point, b));
}

const char* class_name(BreakClass c) {
  switch (c) {
    case BreakClass::kNone:
      return "none";
    case BreakClass::kBoth:
      return "both";
    case BreakClass::kAfter:
      return "after";
    case BreakClass::kBefore:
      return "before";
    case BreakClass::kAttach:
      return "attach";
  }
  return "?";
}

TEST(UnicodeText, CodePoints) {
  struct Case {
    uint32_t code_point;
    unsigned columns;
    BreakClass breaks;
    const char* what;
  };
  const Case cases[] = {
      {'a', 1, BreakClass::kNone, "a letter"},
      {',', 1, BreakClass::kAfter, "a comma, which no line begins with"},
      {'(', 1, BreakClass::kNone, "a narrow opening parenthesis"},
      {0xE9, 1, BreakClass::kNone, "e acute"},
      {0x0301, 0, BreakClass::kAttach, "a combining acute accent (Mn)"},
      {0x20DD, 0, BreakClass::kAttach, "a combining enclosing circle (Me)"},
      {0x0903, 1, BreakClass::kAttach, "a Devanagari spacing mark (Mc) takes its column"},
      {0x200B, 0, BreakClass::kNone, "zero-width space"},
      {0x200D, 0, BreakClass::kNone, "zero-width joiner"},
      {0x200F, 0, BreakClass::kAttach, "right-to-left mark (CM)"},
      {0x2060, 0, BreakClass::kNone, "word joiner"},
      {0x2064, 0, BreakClass::kNone, "invisible plus"},
      {0xFEFF, 0, BreakClass::kNone, "zero-width no-break space"},
      {0xFE0F, 0, BreakClass::kAttach, "a variation selector"},
      {0x2500, 1, BreakClass::kNone, "a box-drawing line (ambiguous width)"},
      {0x4E2D, 2, BreakClass::kBoth, "an ideograph"},
      {0x3042, 2, BreakClass::kBoth, "hiragana a"},
      {0x3041, 2, BreakClass::kAfter, "small hiragana a (CJ, taken as NS)"},
      {0x30FC, 2, BreakClass::kAfter, "the prolonged sound mark (CJ)"},
      {0xD55C, 2, BreakClass::kBoth, "a hangul syllable"},
      {0x1100, 2, BreakClass::kBefore, "a leading jamo"},
      {0x1161, 0, BreakClass::kAfter, "a vowel jamo, which joins the one before"},
      {0x11A8, 0, BreakClass::kAfter, "a final jamo"},
      {0x3002, 2, BreakClass::kAfter, "ideographic full stop"},
      {0x3001, 2, BreakClass::kAfter, "ideographic comma"},
      {0x300C, 2, BreakClass::kBefore, "left corner bracket"},
      {0x300D, 2, BreakClass::kAfter, "right corner bracket"},
      {0xFF08, 2, BreakClass::kBefore, "fullwidth left parenthesis"},
      {0xFF01, 2, BreakClass::kAfter, "fullwidth exclamation mark"},
      {0xFF21, 2, BreakClass::kBoth, "fullwidth A (ID)"},
      {0x1F600, 2, BreakClass::kBoth, "an emoji"},
      {0x1F44D, 2, BreakClass::kBoth, "an emoji base"},
      {0x1F3FB, 2, BreakClass::kAttach, "a skin tone modifier"},
      {0x231A, 2, BreakClass::kBoth, "a watch: an emoji shown as one, though not East Asian wide"},
      {0x2603, 1, BreakClass::kBoth, "a snowman: an emoji shown as text (ID)"},
      {0x20000, 2, BreakClass::kBoth, "an ideograph of plane 2"},
      {0x10FFFF, 1, BreakClass::kNone, "the last code point"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(code_point_columns(c.code_point), c.columns) << c.what;
    EXPECT_EQ(code_point_break_class(c.code_point), c.breaks) << c.what << ": " << class_name(code_point_break_class(c.code_point));
    EXPECT_EQ(columns_of(utf8_of(c.code_point)), c.columns) << c.what;
  }
}

// Malformed text counts as it was counted before widths: a column for each
// byte that is no continuation byte.
TEST(UnicodeText, Utf8Columns) {
  struct Case {
    std::string text;
    size_t columns;
  };
  const std::string zhong = "\xE4\xB8\xAD", accent = "\xCC\x81", smile = "\xF0\x9F\x98\x80";
  const std::string long_ascii(100, 'x');
  const Case cases[] = {
      {"", 0},
      {"plain", 5},
      {long_ascii, 100},
      {long_ascii + zhong + long_ascii, 202},
      {"caf\xC3\xA9", 4},
      {"e" + accent + "e" + accent, 2},
      {zhong + zhong + "ab", 6},
      {smile + "!", 3},
      {std::string(20, 'a') + accent + std::string(20, 'b') + zhong, 42},
      {"\xE4\xB8", 1},                 // a character cut short
      {"\xE4\xB8" "a", 2},
      {"\x80\x80", 0},                 // continuation bytes alone
      {"\xC0\xAF", 1},                 // an overlong form
      {"\xED\xA0\x80", 1},             // a surrogate
      {"\xF5\x80\x80\x80", 1},         // past U+10FFFF
      {"\xFF" "a", 2},
      {std::string(17, '\xBF') + "\xCC", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(columns_of(c.text), c.columns) << show_bytes(c.text);
}

// The lines count a text in pieces, split where a byte is no continuation
// byte: the pieces' columns add up to the whole's.
TEST(UnicodeText, ColumnsAddUpAtCharacterStarts) {
  const std::string text = "a\xE4\xB8\xAD" "e\xCC\x81\xF0\x9F\x98\x80\xE4\xB8\xC3\xA9\x80\xFF\xEF\xBC\x8C" + std::string(20, 'z') +
                           "\xE3\x80\x82 \xCC\x81";
  for (size_t k = 0; k <= text.size(); ++k) {
    if (k < text.size() && (static_cast<unsigned char>(text[k]) & 0xC0) == 0x80) continue;
    EXPECT_EQ(columns_of(text.substr(0, k)) + columns_of(text.substr(k)), columns_of(text)) << "split at " << k;
  }
}

// Characters read forwards and backwards are the same characters.
TEST(UnicodeText, CharactersBothWays) {
  const std::string text = "a\xE4\xB8\xAD\xCC\x81\xF0\x9F\x98\x80\xE4\xB8" "b\x80\x80\xF0\x9F\x98\xC3\xA9";
  const unsigned char* t = bytes_of(text);
  std::vector<size_t> starts;
  size_t columns = 0;
  for (size_t at = 0; at < text.size();) {
    starts.push_back(at);
    TextCharacter c = text_character(t + at, t + text.size());
    columns += c.columns;
    at += c.length;
  }
  EXPECT_EQ(columns, columns_of(text));
  const std::vector<size_t> expected = {0, 1, 4, 6, 10, 11, 12, 13, 14, 15, 16, 17, 18};
  EXPECT_EQ(starts, expected);
  for (size_t i = starts.size(); i-- > 1;) EXPECT_EQ(character_before(t, i + 1 < starts.size() ? starts[i + 1] : text.size()), starts[i]);
}

// Where a line of text without spaces may break, as a '|' in the text
// shows: between ideographs, kana and hangul syllables, after closing
// punctuation, before opening punctuation; never before closing
// punctuation or small kana, never after opening punctuation, never
// between a mark and the character it goes with, and not beside letters.
TEST(UnicodeText, PlacesBetweenCharacters) {
  struct Case {
    std::string with_bars;
    const char* what;
  };
  const Case cases[] = {
      {"中|文|字", "between ideographs"},
      {"文|字。|他", "not before a full stop, after it"},
      {"文|字、|他", "not before an ideographic comma"},
      {"他|说|「你|好」|他", "not after an opening bracket, nor before a closing one"},
      {"他|（你）|他", "fullwidth parentheses"},
      {"好！|他", "not before an exclamation mark"},
      {"カッ|プ", "not before a small tsu (CJ, taken as NS)"},
      {"テ|キ|ス|トァ|イ", "nor before small a"},
      {"ロー|マ", "nor before the prolonged sound mark"},
      {"한|국|어", "hangul syllables"},
      {"\xE1\x84\x92\xE1\x85\xA1\xE1\x86\xAB|\xE1\x84\x80\xE1\x85\xB3\xE1\x86\xAF", "jamo: each syllable stays whole"},
      {"中\xCC\x81|文", "a mark goes with the character before it"},
      {"\xCC\x81文", "nor after a mark that follows nothing"},
      {"中abc文", "not beside letters"},
      {"中,|文", "after a narrow comma"},
      {"中(文)", "not beside narrow parentheses"},
      {"中\"文\"", "not beside a quotation mark"},
      {"中\xC2\xA0文", "not at a no-break space"},
      {std::string("中\0文", 7), "nor at the mark that stands for one in a line"},
      {"😀|😀|中", "emoji"},
      {"中\xE2\x80\x8D文", "not beside a zero-width joiner"},
      {"中\xE4\xB8文", "nor beside a malformed byte"},
  };
  for (const Case& c : cases) {
    std::string text, bars = c.with_bars;
    for (char b : bars)
      if (b != '|') text += b;
    const unsigned char* t = bytes_of(text);
    std::vector<size_t> places;
    for (size_t to = character_before(t, text.size()); to > 0;) {
      const size_t at = last_break_between_characters(t, text.size(), 0, to);
      if (at == 0) break;
      places.insert(places.begin(), at);
      to = character_before(t, at);
    }
    std::string shown;
    size_t next = 0;
    for (size_t i = 0; i < text.size(); ++i) {
      if (next < places.size() && places[next] == i) shown += '|', ++next;
      shown += text[i];
    }
    EXPECT_EQ(shown, bars) << c.what;
  }
  // Only places after `from` count.
  const std::string text = "中文字";
  EXPECT_EQ(last_break_between_characters(bytes_of(text), text.size(), 3, 6), 6u);
  EXPECT_EQ(last_break_between_characters(bytes_of(text), text.size(), 3, 3), 0u);
}

// A table's column is never narrower than the longest stretch of its text
// that no space and no place between characters divides.
TEST(UnicodeText, LongestWordOfTextWithoutSpaces) {
  struct Case {
    std::string text;
    uint64_t longest;
  };
  const Case cases[] = {
      {"中文字", 2},
      {"中文。字", 4},        // 文。
      {"「中」文", 6},        // 「中」
      {"abc 中文", 3},
      {"中abcd文", 8},        // letters stay with what they touch
      {"e\xCC\x81" "e\xCC\x81 x", 2},
      {"😀😀", 2},
      {"\xE4\xB8\xE4\xB8\xAD", 3},  // a malformed byte, then an ideograph
  };
  for (const Case& c : cases) EXPECT_EQ(longest_word(bytes_of(c.text), c.text.size(), true), c.longest) << show_bytes(c.text);
  // In a code page every byte is a column, and only spaces divide.
  EXPECT_EQ(longest_word(bytes_of("\xE4\xB8\xAD\xE6\x96\x87 ab"), 9, false), 6u);
}

// --- Against the Unicode data ---------------------------------------------

// The Unicode Character Database, where Debian's package unicode-data
// installs it.
const std::string kUnicodeData = "/usr/share/unicode/";
constexpr uint32_t kCodePoints = 0x110000;

std::string trimmed(const std::string& s) {
  size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t\r");
  return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// The value of a property file's ranges ("0041..005A;Na # ..." or "231A ;
// Emoji_Presentation"), code point by code point; with `only`, only ranges
// of that value (a file of several binary properties). False when the file
// cannot be read.
bool read_property(const std::string& name, std::vector<std::string>* values, const std::string& fallback,
                   const std::string& only = "") {
  std::ifstream in(kUnicodeData + name);
  if (!in) return false;
  values->assign(kCodePoints, fallback);
  std::string line;
  while (std::getline(in, line)) {
    line = line.substr(0, line.find('#'));
    const size_t semi = line.find(';');
    if (semi == std::string::npos) continue;
    const std::string range = trimmed(line.substr(0, semi));
    const std::string value = trimmed(line.substr(semi + 1, line.find(';', semi + 1) - semi - 1));
    if (!only.empty() && value != only) continue;
    const size_t dots = range.find("..");
    const uint32_t first = static_cast<uint32_t>(std::stoul(range, nullptr, 16));
    const uint32_t last = dots == std::string::npos ? first : static_cast<uint32_t>(std::stoul(range.substr(dots + 2), nullptr, 16));
    for (uint32_t c = first; c <= last; ++c) (*values)[c] = value;
  }
  return true;
}

// The general category of each code point, from UnicodeData.txt, where a
// range is a "<..., First>" line and a "<..., Last>" line.
bool read_categories(std::vector<std::string>* gc) {
  std::ifstream in(kUnicodeData + "UnicodeData.txt");
  if (!in) return false;
  gc->assign(kCodePoints, "Cn");
  std::string line;
  uint32_t first = 0;
  bool in_range = false;
  while (std::getline(in, line)) {
    std::vector<std::string> f;
    std::stringstream fields(line);
    for (std::string x; std::getline(fields, x, ';');) f.push_back(x);
    if (f.size() < 3) continue;
    const uint32_t c = static_cast<uint32_t>(std::stoul(f[0], nullptr, 16));
    if (f[1].find(", First>") != std::string::npos) {
      first = c;
      in_range = true;
      continue;
    }
    for (uint32_t k = in_range ? first : c; k <= c; ++k) (*gc)[k] = f[2];
    in_range = false;
  }
  return true;
}

// The break class of a line break class (LineBreak.txt): controls, which
// the layout's text holds none of but its own marks, are kNone.
BreakClass break_class_of(const std::string& l, bool wide) {
  if (l == "ID" || l == "H2" || l == "H3" || l == "EB") return BreakClass::kBoth;
  if (l == "CL" || l == "CP" || l == "EX" || l == "IS" || l == "NS" || l == "CJ" || l == "JV" || l == "JT")
    return BreakClass::kAfter;
  if (l == "JL" || (l == "OP" && wide)) return BreakClass::kBefore;
  if (l == "CM" || l == "EM") return BreakClass::kAttach;
  return BreakClass::kNone;
}

// Every code point's columns and break class are what the data says, by
// the rules written in tools/gen-unicode-text; every code point below
// U+0300, which the code counts without a look-up, takes one column, and
// every other takes fewer columns than its UTF-8 form has bytes.
TEST(UnicodeText, TablesMatchTheUnicodeData) {
  std::vector<std::string> gc, eaw, lb, emoji;
  if (!read_categories(&gc) || !read_property("EastAsianWidth.txt", &eaw, "N") ||
      !read_property("LineBreak.txt", &lb, "XX") || !read_property("emoji/emoji-data.txt", &emoji, "", "Emoji_Presentation")) {
    GTEST_SKIP() << "the Unicode data is not in " << kUnicodeData << " (Debian: apt-get install unicode-data)";
  }
  size_t wrong = 0;
  for (uint32_t c = 0; c < kCodePoints; ++c) {
    const bool wide = eaw[c] == "W" || eaw[c] == "F";
    unsigned columns = 1;
    if (gc[c] == "Mn" || gc[c] == "Me" || (gc[c] == "Cf" && c != 0xAD) || lb[c] == "JV" || lb[c] == "JT") columns = 0;
    else if (wide || emoji[c] == "Emoji_Presentation") columns = 2;
    const BreakClass breaks = gc[c] == "Cc" ? BreakClass::kNone : break_class_of(lb[c], wide);
    if (c < 0x300) {
      EXPECT_EQ(columns, 1u) << "U+" << std::hex << c;
    }
    if (c >= 0x80) {
      EXPECT_LT(columns, utf8_of(c).size()) << "U+" << std::hex << c;
    }
    const bool surrogate = c >= 0xD800 && c <= 0xDFFF;
    if (code_point_columns(c) != columns || code_point_break_class(c) != breaks ||
        (!surrogate && columns_of(utf8_of(c)) != columns)) {
      if (++wrong <= 10)
        ADD_FAILURE() << "U+" << std::hex << c << ": " << code_point_columns(c) << " columns, "
                      << class_name(code_point_break_class(c)) << "; the data says " << columns << ", " << class_name(breaks)
                      << " (" << gc[c] << ", " << eaw[c] << ", " << lb[c] << ")";
    }
  }
  EXPECT_EQ(wrong, 0u);
}

}  // namespace
