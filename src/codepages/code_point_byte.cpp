// The code point -> console bytes step, as tables the compiler builds from
// the rules: for each code page one table for the code points below 0x100
// and one sorted list of those from 0x100 up that some rule other than the
// last spells.
#include "codepages/code_point_byte.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <string_view>

#include "codepages/code_pages.h"
#include "codepages/unicode.h"

namespace {

// Transliterations of code points first..last, in code point order. Rule 4
// wins over a row here: "<=" is only what code page 850 gets for U+2264.
// Those below U+0100 all have a decimal row, which wins over them but under
// --web where the row's byte is a control byte or a stand-in space, and the
// chart wins over them: "(c)" is only what code page 437 gets under --web.
struct Transliteration {
  uint32_t first;
  uint32_t last;
  const char* text;
};

constexpr Transliteration kTransliterations[] = {
    {0x00A7, 0x00A7, "S"},    // §
    {0x00A8, 0x00A8, "\""},   // ¨
    {0x00A9, 0x00A9, "(c)"},  // ©
    {0x00AE, 0x00AE, "(R)"},  // ®
    {0x00AF, 0x00AF, "-"},    // ¯
    {0x00B3, 0x00B3, "^3"},   // ³
    {0x00B6, 0x00B6, "P"},    // ¶
    {0x00B8, 0x00B8, ","},    // ¸
    {0x00B9, 0x00B9, "^1"},   // ¹
    {0x00BC, 0x00BC, "1/4"},  // ¼
    {0x00BD, 0x00BD, "1/2"},  // ½
    {0x00BE, 0x00BE, "3/4"},  // ¾
    {0x00D7, 0x00D7, "x"},    // ×
    {0x00DE, 0x00DE, "TH"},   // Þ
    {0x00FE, 0x00FE, "th"},   // þ
    {0x0132, 0x0132, "IJ"},   // Ĳ
    {0x0133, 0x0133, "ij"},   // ĳ
    {0x0149, 0x0149, "'n"},   // ŉ
    {0x0152, 0x0152, "OE"},   // Œ
    {0x0153, 0x0153, "oe"},   // œ
    {0x0218, 0x0218, "S"},    // Ș
    {0x0219, 0x0219, "s"},    // ș
    {0x021A, 0x021A, "T"},    // Ț
    {0x021B, 0x021B, "t"},    // ț
    {0x02BB, 0x02BC, "'"},    // ʻ ʼ
    {0x02C6, 0x02C6, "^"},    // ˆ
    {0x02DC, 0x02DC, "~"},    // ˜
    {0x2000, 0x200A, " "},    // en quad .. hair space
    {0x200B, 0x200D, ""},     // zero-width space, non-joiner, joiner
    {0x2010, 0x2012, "-"},    // hyphen, non-breaking hyphen, figure dash
    {0x2015, 0x2015, "-"},    // horizontal bar
    {0x2018, 0x2018, "'"},    // ‘
    {0x201A, 0x201B, "'"},    // ‚ ‛
    {0x201E, 0x201F, "\""},   // „ ‟
    {0x2020, 0x2021, "+"},    // † ‡
    {0x2024, 0x2024, "."},    // one dot leader
    {0x2025, 0x2025, ".."},   // two dot leader
    {0x2026, 0x2026, "..."},  // …
    {0x202F, 0x202F, " "},    // narrow no-break space
    {0x2032, 0x2032, "'"},    // ′
    {0x2033, 0x2033, "\""},   // ″
    {0x2039, 0x2039, "<"},    // ‹
    {0x203A, 0x203A, ">"},    // ›
    {0x2043, 0x2043, "-"},    // hyphen bullet
    {0x2044, 0x2044, "/"},    // fraction slash
    {0x205F, 0x205F, " "},    // medium mathematical space
    {0x2060, 0x2060, ""},     // word joiner
    {0x20AC, 0x20AC, "EUR"},  // €
    {0x2122, 0x2122, "TM"},   // ™
    {0x2190, 0x2190, "<-"},   // ←
    {0x2192, 0x2192, "->"},   // →
    {0x2194, 0x2194, "<->"},  // ↔
    {0x21D0, 0x21D0, "<="},   // ⇐
    {0x21D2, 0x21D2, "=>"},   // ⇒
    {0x21D4, 0x21D4, "<=>"},  // ⇔
    {0x2212, 0x2212, "-"},    // minus sign
    {0x2215, 0x2215, "/"},    // division slash
    {0x2217, 0x2217, "*"},    // asterisk operator
    {0x2260, 0x2260, "!="},   // ≠
    {0x2264, 0x2264, "<="},   // ≤
    {0x2265, 0x2265, ">="},   // ≥
    {0x3000, 0x3000, " "},    // ideographic space
    {0xFB00, 0xFB00, "ff"},   // ﬀ
    {0xFB01, 0xFB01, "fi"},   // ﬁ
    {0xFB02, 0xFB02, "fl"},   // ﬂ
    {0xFB03, 0xFB03, "ffi"},  // ﬃ
    {0xFB04, 0xFB04, "ffl"},  // ﬄ
    {0xFB05, 0xFB06, "st"},   // ﬅ ﬆ
    {0xFEFF, 0xFEFF, ""},     // zero-width no-break space (byte order mark)
};

// Latin Extended-A (U+0100..U+017F): the base letter of each, '*' where the
// list above has the spelling (ligatures, ŉ).
constexpr char kLatinExtendedA[] =
    "AaAaAaCcCcCcCcDd"  // 0100
    "DdEeEeEeEeEeGgGg"  // 0110
    "GgGgHhHhIiIiIiIi"  // 0120
    "Ii**JjKkkLlLlLlL"  // 0130
    "lLlNnNnNn*NnOoOo"  // 0140
    "Oo**RrRrRrSsSsSs"  // 0150
    "SsTtTtTtUuUuUuUu"  // 0160
    "UuUuWwYyYZzZzZzs";  // 0170
constexpr uint32_t kLatinExtendedAFirst = 0x0100;
static_assert(sizeof kLatinExtendedA == 128 + 1);

constexpr bool transliterations_in_order() {
  for (size_t i = 0; i < std::size(kTransliterations); ++i) {
    const Transliteration& t = kTransliterations[i];
    if (t.first > t.last || std::string_view(t.text).size() > kLongestSpelling) return false;
    if (i > 0 && kTransliterations[i - 1].last >= t.first) return false;
  }
  return true;
}
static_assert(transliterations_in_order(), "transliterations: in order, not overlapping, short enough");

constexpr size_t transliterated_code_points() {
  size_t n = 0;
  for (const Transliteration& t : kTransliterations) n += t.last - t.first + 1;
  return n;
}

constexpr Spelling one_byte(unsigned char byte) { return Spelling{1, {byte, 0, 0, 0}}; }

// The bytes that --web writes as they are below 0x20: TAB, LF and CR.
constexpr bool is_kept_control(uint32_t byte) { return byte == '\t' || byte == '\n' || byte == '\r'; }

constexpr Spelling text_spelling(const char* text) {
  Spelling s{};
  s.size = static_cast<unsigned char>(std::string_view(text).size());
  for (size_t i = 0; i < s.size; ++i) s.bytes[i] = static_cast<unsigned char>(text[i]);
  return s;
}

// Whether --web passes over the decimal row that gives `byte` for
// `code_point`: a control byte but TAB and LF, or a space standing in for a
// sign that is not one.
constexpr bool web_passes_row(uint32_t code_point, int byte) {
  if (byte < 0x20) return !is_kept_control(static_cast<uint32_t>(byte));
  return byte == ' ' && code_point != ' ' && code_point != 0xA0;
}

// Rules 1 to 6 for one code point, in their order; with `web` as --web
// reads them. Only the tables below run it, at compile time.
constexpr Spelling rule_spelling(uint32_t code_point, TablePage page, bool web) {
  // 1: ASCII.
  if (code_point < 0x80) {
    bool printable = code_point >= 0x20 && code_point < 0x7F;
    if (web && code_point == '\f') return one_byte(' ');  // white space, as browsers show it
    if (web && !printable && !is_kept_control(code_point)) return one_byte('?');
    return one_byte(static_cast<unsigned char>(code_point));
  }
  // 2: the decimal rows.
  if (int byte = decimal_row_byte(code_point, page); byte >= 0 && !(web && web_passes_row(code_point, byte)))
    return one_byte(static_cast<unsigned char>(byte));
  // 3: the signs of the rows 146..151, whose sign is not their own number.
  for (const DecimalRow& row : kUpperDecimalRows)
    if (decimal_row_sign(row.code) != static_cast<uint32_t>(row.code) && decimal_row_sign(row.code) == code_point)
      return one_byte(row.byte(page));
  // 4: the chart of the upper half.
  const uint16_t* chart = upper_half_chart(page);
  for (int k = 0; k < 128; ++k)
    if (chart[k] == code_point) return one_byte(static_cast<unsigned char>(0x80 + k));
  // 5: the transliterations, then the letters of Latin Extended-A.
  for (const Transliteration& t : kTransliterations)
    if (code_point >= t.first && code_point <= t.last) return text_spelling(t.text);
  if (code_point >= kLatinExtendedAFirst && code_point - kLatinExtendedAFirst < 128) {
    char letter = kLatinExtendedA[code_point - kLatinExtendedAFirst];
    if (letter != '*') return one_byte(static_cast<unsigned char>(letter));
  }
  // 6.
  return one_byte('?');
}

// The code points from 0x100 up that rules 3 to 5 name, each once: every
// other one from 0x100 up is '?'.
constexpr size_t kNamedCapacity = std::size(kUpperDecimalRows) + 128 + transliterated_code_points() + 128;

struct Entry {
  uint32_t code_point;
  Spelling spelling;
};

// What the rules give in one code page: every code point below 0x100 by
// its value, as ever and under --web, and the named ones from 0x100 up
// sorted by code point, which --web spells as ever: no row reaches them but
// those of 146..151, none of which is a control byte or a space.
struct PageSpellings {
  Spelling below_100[256];
  Spelling below_100_web[256];
  Entry from_100[kNamedCapacity];
  size_t from_100_count;
};

constexpr PageSpellings make_spellings(TablePage page) {
  PageSpellings s{};
  for (uint32_t code_point = 0; code_point < 256; ++code_point) {
    s.below_100[code_point] = rule_spelling(code_point, page, false);
    s.below_100_web[code_point] = rule_spelling(code_point, page, true);
  }
  size_t n = 0;
  auto add = [&](uint32_t code_point) {
    if (code_point >= 0x100) s.from_100[n++].code_point = code_point;
  };
  for (const DecimalRow& row : kUpperDecimalRows) add(decimal_row_sign(row.code));
  const uint16_t* chart = upper_half_chart(page);
  for (int k = 0; k < 128; ++k) add(chart[k]);
  for (const Transliteration& t : kTransliterations)
    for (uint32_t code_point = t.first; code_point <= t.last; ++code_point) add(code_point);
  for (uint32_t k = 0; k < 128; ++k)
    if (kLatinExtendedA[k] != '*') add(kLatinExtendedAFirst + k);
  auto by_code_point = [](const Entry& a, const Entry& b) { return a.code_point < b.code_point; };
  auto same = [](const Entry& a, const Entry& b) { return a.code_point == b.code_point; };
  std::sort(s.from_100, s.from_100 + n, by_code_point);
  s.from_100_count = static_cast<size_t>(std::unique(s.from_100, s.from_100 + n, same) - s.from_100);
  for (size_t i = 0; i < s.from_100_count; ++i) s.from_100[i].spelling = rule_spelling(s.from_100[i].code_point, page, false);
  return s;
}

// One constant each: the compiler's limit on what a constant expression may
// cost then holds for one code page, not for both together.
constexpr PageSpellings kSpellings437 = make_spellings(TablePage::k437);
constexpr PageSpellings kSpellings850 = make_spellings(TablePage::k850);

constexpr bool web_spells_from_100_as_ever(const PageSpellings& s, TablePage page) {
  for (size_t i = 0; i < s.from_100_count; ++i) {
    Spelling a = s.from_100[i].spelling, b = rule_spelling(s.from_100[i].code_point, page, true);
    if (a.size != b.size) return false;
    for (size_t k = 0; k < a.size; ++k)
      if (a.bytes[k] != b.bytes[k]) return false;
  }
  return true;
}
static_assert(web_spells_from_100_as_ever(kSpellings437, TablePage::k437));
static_assert(web_spells_from_100_as_ever(kSpellings850, TablePage::k850));

constexpr Spelling utf8_form(uint32_t code_point) {
  Spelling s{};
  s.size = static_cast<unsigned char>(utf8_encode(code_point, s.bytes));
  return s;
}

static_assert(kLongestUtf8 <= kLongestSpelling);

// The sign each byte shows in code page 437, in UTF-8; TAB, LF and CR stay.
constexpr std::array<Spelling, 256> make_utf8_of_437() {
  std::array<Spelling, 256> t{};
  for (uint32_t b = 0; b < 256; ++b) {
    uint32_t sign = b >= 0x80 ? kChart437[b - 0x80] : b < 0x20 && !is_kept_control(b) ? kChart437Low[b] : b;
    t[b] = utf8_form(sign);
  }
  return t;
}
constexpr std::array<Spelling, 256> kUtf8Of437 = make_utf8_of_437();

}  // namespace

Spelling code_point_spelling(uint32_t code_point, uint32_t code_page, bool web) {
  const PageSpellings& s = table_page(code_page) == TablePage::k850 ? kSpellings850 : kSpellings437;
  if (code_point < 0x100) return web ? s.below_100_web[code_point] : s.below_100[code_point];
  const Entry* end = s.from_100 + s.from_100_count;
  const Entry* e = std::lower_bound(s.from_100, end, code_point,
                                    [](const Entry& a, uint32_t cp) { return a.code_point < cp; });
  if (e != end && e->code_point == code_point) return e->spelling;
  return one_byte('?');
}

Spelling utf8_spelling(uint32_t code_point, bool web) {
  if (code_point < 0x80) return code_point_spelling(code_point, 437, web);
  if (code_point < 0xA0 && web) return one_byte('?');
  if (code_point == 0xFEFF) return Spelling{};
  if ((code_point >= 0xD800 && code_point < 0xE000) || code_point > 0x10FFFF) code_point = kReplacementCharacter;
  return utf8_form(code_point);
}

Spelling utf8_of_437_byte(unsigned char byte) { return kUtf8Of437[byte]; }
