// What the layout knows of the characters of UTF-8 text (--to=utf-8): the
// columns each takes on a terminal, and where a line of text that has no
// spaces between its words (Chinese, Japanese) may break. The facts come
// from Unicode's data, as tools/gen-unicode-text writes them into
// unicode_text.inc; its comment says how each is derived.
//
// Text is read as it is written, well-formed or not: a well-formed UTF-8
// sequence is one character, any other byte one of its own, which takes a
// column unless it is a continuation byte (0x80-0xBF), as every byte that
// is not one was counted before widths were known.
#ifndef ZEB_LAYOUT_UNICODE_TEXT_H_
#define ZEB_LAYOUT_UNICODE_TEXT_H_

#include <cstddef>
#include <cstdint>

// The columns a code point takes: 0 for a mark that combines with the
// character before it and for a zero-width character (general category
// Mn, Me, Cf but the soft hyphen), 2 for a wide or fullwidth character
// (East_Asian_Width W, F) or an emoji shown as one (Emoji_Presentation), 1
// for any other. Every code point below U+0300 takes 1, and every code
// point from U+0080 up fewer columns than its UTF-8 form has bytes.
unsigned code_point_columns(uint32_t code_point);

// What a character is to line breaking, in text without spaces.
enum class BreakClass : uint8_t {
  kNone,    // no break beside it (letters, digits, quotes, ...)
  kBoth,    // an ideograph, kana, a hangul syllable, an emoji
  kAfter,   // closing punctuation, small kana, and the jamo that end a
            // hangul syllable (CL, CP, EX, IS, NS, CJ, JV, JT): a line may
            // break after it, never before it
  kBefore,  // wide opening punctuation and leading jamo (OP, JL): a line
            // may break before it, never after it
  kAttach,  // a combining mark: it goes with the character before it
};
BreakClass code_point_break_class(uint32_t code_point);

// Whether a line may break between a character of class `before` and one
// of class `after` that follows it (`before` being the last character
// before the place that is not kAttach): between two ideographs, after
// closing punctuation, before opening punctuation, and nowhere else.
constexpr bool may_break_between(BreakClass before, BreakClass after) {
  return (before == BreakClass::kBoth || before == BreakClass::kAfter) &&
         (after == BreakClass::kBoth || after == BreakClass::kBefore);
}

// The columns of the UTF-8 text [p, p + n). Bytes below 0xCC (ASCII, and
// the characters below U+0300) are counted without a look-up, 16 at a
// time. Counts add up: for any k where p[k] is not a continuation byte,
// utf8_columns(p, k) + utf8_columns(p + k, n - k) == utf8_columns(p, n).
size_t utf8_columns_of_any(const unsigned char* p, size_t n);
inline size_t utf8_columns(const unsigned char* p, size_t n) {
  // Most text reaches the lines a short word at a time: such a word is
  // counted here, in one pass, when it needs no look-up.
  if (n < 16) {
    size_t columns = 0;
    bool looked_up = false;
    for (size_t i = 0; i < n; ++i) {
      columns += (p[i] & 0xC0) != 0x80;
      looked_up |= p[i] >= 0xCC;
    }
    if (!looked_up) return columns;
  }
  return utf8_columns_of_any(p, n);
}

// The character at `p` (p < end), read no further than `end`: how many
// bytes it takes, its columns and its break class (a byte that starts no
// character is kNone).
struct TextCharacter {
  size_t length;
  unsigned columns;
  BreakClass breaks;
};
TextCharacter text_character(const unsigned char* p, const unsigned char* end);

// Where the character that ends at `at` begins (0 < at), `at` being where
// one begins: `at` less its length.
size_t character_before(const unsigned char* text, size_t at);

// The last place p with from < p <= to where a line of the UTF-8 text
// [text, text + size) may break between two characters (may_break_between),
// or 0 when there is none; `to` < size and `from` are places where
// characters begin.
size_t last_break_between_characters(const unsigned char* text, size_t size, size_t from, size_t to);

#endif  // ZEB_LAYOUT_UNICODE_TEXT_H_
