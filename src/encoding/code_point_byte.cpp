// The code point -> console bytes step. The rows of rule 2 come from the
// decimal entity tables themselves, so the two can never disagree; the
// charts and transliterations are written out below. Each code page's
// lookup is built the first time it is asked for: one table for the code
// points below 0x100 and one sorted list of the others that have a spelling.
#include "encoding/code_point_byte.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "entities/entity_tables.h"

namespace {

// The upper halves of the code pages: the code point that each byte
// 0x80..0xFF shows.
constexpr uint16_t kChart437[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80: Ç ü é â ä à å ç
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88: ê ë è ï î ì Ä Å
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90: É æ Æ ô ö ò û ù
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98: ÿ Ö Ü ¢ £ ¥ ₧ ƒ
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0: á í ó ú ñ Ñ ª º
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8: ¿ ⌐ ¬ ½ ¼ ¡ « »
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0: ░ ▒ ▓ │ ┤ ╡ ╢ ╖
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8: ╕ ╣ ║ ╗ ╝ ╜ ╛ ┐
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0: └ ┴ ┬ ├ ─ ┼ ╞ ╟
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8: ╚ ╔ ╩ ╦ ╠ ═ ╬ ╧
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0: ╨ ╤ ╥ ╙ ╘ ╒ ╓ ╫
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8: ╪ ┘ ┌ █ ▄ ▌ ▐ ▀
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0: α ß Γ π Σ σ µ τ
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8: Φ Θ Ω δ ∞ φ ε ∩
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0: ≡ ± ≥ ≤ ⌠ ⌡ ÷ ≈
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8: ° ∙ · √ ⁿ ² ■ no-break space
};

constexpr uint16_t kChart850[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80: Ç ü é â ä à å ç
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88: ê ë è ï î ì Ä Å
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90: É æ Æ ô ö ò û ù
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192,  // 98: ÿ Ö Ü ø £ Ø × ƒ
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0: á í ó ú ñ Ñ ª º
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8: ¿ ® ¬ ½ ¼ ¡ « »
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0,  // B0: ░ ▒ ▓ │ ┤ Á Â À
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510,  // B8: © ╣ ║ ╗ ╝ ¢ ¥ ┐
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,  // C0: └ ┴ ┬ ├ ─ ┼ ã Ã
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,  // C8: ╚ ╔ ╩ ╦ ╠ ═ ╬ ¤
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE,  // D0: ð Ð Ê Ë È ı Í Î
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,  // D8: Ï ┘ ┌ █ ▄ ¦ Ì ▀
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,  // E0: Ó ß Ô Ò õ Õ µ þ
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,  // E8: Þ Ú Û Ù ý Ý ¯ ´
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,  // F0: soft hyphen ± ‗ ¾ ¶ § ÷ ¸
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,  // F8: ° ¨ · ¹ ³ ² ■ no-break space
};

// The signs that the numeric references 146..151 stand for (windows-1252's
// quotation marks, bullet and dashes).
constexpr uint32_t kTableSigns[6] = {0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014};
constexpr size_t kFirstTableSign = 146;

// Transliterations of code points first..last, in code point order. Rule 4
// wins over a row here: "<=" is only what code page 850 gets for U+2264.
struct Transliteration {
  uint32_t first;
  uint32_t last;
  const char* text;
};

constexpr Transliteration kTransliterations[] = {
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

constexpr size_t text_length(const char* text) {
  size_t n = 0;
  while (text[n] != '\0') ++n;
  return n;
}

constexpr bool transliterations_in_order() {
  for (size_t i = 0; i < std::size(kTransliterations); ++i) {
    const Transliteration& t = kTransliterations[i];
    if (t.first > t.last || text_length(t.text) > kLongestSpelling) return false;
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

struct Entry {
  uint32_t code_point;
  Spelling spelling;
};

// Room for every entry that the rules can add, before those listed twice
// are dropped.
constexpr size_t kUpperCapacity = std::size(kTableSigns) + 128 + transliterated_code_points() + 128;

struct CodePageSpellings {
  Spelling latin[256];       // by code point
  Entry upper[kUpperCapacity];  // by code point, from 0x100 up
  size_t upper_count;
};

constexpr Spelling one_byte(unsigned char byte) { return Spelling{1, {byte, 0, 0}}; }

Spelling text_spelling(const char* text) {
  Spelling s{};
  s.size = static_cast<unsigned char>(std::strlen(text));
  std::memcpy(s.bytes, text, s.size);
  return s;
}

// The byte of the decimal row for `code`, or -1 when the table has none.
int decimal_row(const EntityRow* table, int code) {
  char text[8];
  std::snprintf(text, sizeof text, "&#%d", code);
  return find_entity(table, text);
}

void build(CodePageSpellings* s, bool cp850) {
  const EntityRow* decimal = cp850 ? decimal_table_850 : decimal_table_437;
  const uint16_t* chart = cp850 ? kChart850 : kChart437;
  // Rules 1, 2 and 6 decide every code point below 0x100: the charts show
  // no code point from 0x80 to 0x9F, and the tables have a row for every
  // one from 0xA0 up.
  for (int code = 0; code < 256; ++code) {
    int row = code < 0x80 ? code : decimal_row(decimal, code);
    s->latin[code] = one_byte(static_cast<unsigned char>(row >= 0 ? row : '?'));
  }
  // The rest in the order of the rules; for a code point listed twice the
  // first entry stays.
  size_t n = 0;
  auto add = [&](uint32_t code_point, Spelling spelling) { s->upper[n++] = {code_point, spelling}; };
  for (size_t k = 0; k < std::size(kTableSigns); ++k) add(kTableSigns[k], s->latin[kFirstTableSign + k]);
  for (int k = 0; k < 128; ++k)
    if (chart[k] >= 0x100) add(chart[k], one_byte(static_cast<unsigned char>(0x80 + k)));
  for (const Transliteration& t : kTransliterations)
    for (uint32_t cp = t.first; cp <= t.last; ++cp) add(cp, text_spelling(t.text));
  for (uint32_t k = 0; k < 128; ++k) {
    char letter[2] = {kLatinExtendedA[k], '\0'};
    if (letter[0] != '*') add(kLatinExtendedAFirst + k, text_spelling(letter));
  }
  // Sorted in place by insertion, which keeps the order of the rules among
  // equal code points and, unlike std::stable_sort, asks for no memory: the
  // program needs nothing of the C++ runtime library.
  for (size_t i = 1; i < n; ++i) {
    Entry e = s->upper[i];
    size_t j = i;
    for (; j > 0 && s->upper[j - 1].code_point > e.code_point; --j) s->upper[j] = s->upper[j - 1];
    s->upper[j] = e;
  }
  auto same = [](const Entry& a, const Entry& b) { return a.code_point == b.code_point; };
  s->upper_count = static_cast<size_t>(std::unique(s->upper, s->upper + n, same) - s->upper);
}

// Built on first use, so that a run without decoding builds neither. The
// program has one thread; plain flags rather than function-local statics
// keep it free of the C++ runtime's guards.
CodePageSpellings spellings_437;
CodePageSpellings spellings_850;
bool built_437 = false;
bool built_850 = false;

const CodePageSpellings& spellings(uint32_t code_page) {
  bool cp850 = code_page == 850;
  CodePageSpellings& s = cp850 ? spellings_850 : spellings_437;
  bool& built = cp850 ? built_850 : built_437;
  if (!built) {
    build(&s, cp850);
    built = true;
  }
  return s;
}

}  // namespace

Spelling code_point_spelling(uint32_t code_point, uint32_t code_page) {
  const CodePageSpellings& s = spellings(code_page);
  if (code_point < 256) return s.latin[code_point];
  const Entry* end = s.upper + s.upper_count;
  const Entry* e = std::lower_bound(s.upper, end, code_point,
                                    [](const Entry& a, uint32_t cp) { return a.code_point < cp; });
  if (e != end && e->code_point == code_point) return e->spelling;
  return one_byte('?');
}

size_t code_point_to_bytes(uint32_t code_point, uint32_t code_page, unsigned char* out) {
  Spelling s = code_point_spelling(code_point, code_page);
  std::memcpy(out, s.bytes, s.size);
  return s.size;
}
