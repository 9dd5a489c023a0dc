#include "layout/unicode_text.h"

#include <algorithm>
#include <iterator>

#include "bytes/vec.h"
#include "codepages/unicode.h"
#include "encoding/utf8.h"

namespace {

// Runs of code points that take the same columns and have the same break
// class: (first code point << 8) | (class << 2) | columns, each up to the
// next one's first.
constexpr uint32_t kRuns[] = {
#include "layout/unicode_text.inc"
};

constexpr bool runs_are_a_table() {
  if (kRuns[0] >> 8 != 0) return false;
  for (size_t i = 1; i < std::size(kRuns); ++i)
    if (kRuns[i] >> 8 <= kRuns[i - 1] >> 8 || (kRuns[i] & 3) > 2 || (kRuns[i] >> 2 & 0x3F) > 4) return false;
  return true;
}
static_assert(runs_are_a_table(), "unicode_text.inc: runs from U+0000, in order, of 0 to 2 columns and a known class");

constexpr uint32_t kLastCodePoint = 0x10FFFF;

// The run of `code_point`'s columns and class.
uint32_t run_of(uint32_t code_point) {
  if (code_point > kLastCodePoint) code_point = kLastCodePoint;
  const uint32_t key = code_point << 8 | 0xFF;
  return std::upper_bound(std::begin(kRuns), std::end(kRuns), key)[-1];
}

// The first byte of a character from U+0300 up (and the bytes that start
// no character, 0xF5-0xFF): below it, every byte but a continuation byte
// is one column.
constexpr unsigned char kFirstLookedUp = 0xCC;

inline vec::Lanes looked_up_lanes(vec::Bytes v) { return vec::in_range(v, kFirstLookedUp, 0xFF); }
inline vec::Lanes continuation_lanes(vec::Bytes v) { return vec::in_range(v, 0x80, 0xBF); }

}  // namespace

unsigned code_point_columns(uint32_t code_point) {
  if (code_point < 0x300) return 1;
  return run_of(code_point) & 3;
}

BreakClass code_point_break_class(uint32_t code_point) { return static_cast<BreakClass>(run_of(code_point) >> 2 & 0x3F); }

size_t utf8_columns(const unsigned char* p, size_t n) {
  size_t columns = 0;
  size_t i = 0;
  while (i < n) {
    if (i + vec::kWidth <= n) {
      // Up to the next byte that needs a look-up, 16 bytes at a time.
      const uint32_t looked_up = vec::mask16(p + i, looked_up_lanes);
      const unsigned k = looked_up ? vec::first_bit(looked_up) : static_cast<unsigned>(vec::kWidth);
      const uint32_t continuations = vec::mask16(p + i, continuation_lanes) & static_cast<uint32_t>(vec::below(k));
      columns += k - vec::count_bits(continuations);
      i += k;
      if (k == vec::kWidth) continue;
    } else if (p[i] < kFirstLookedUp) {
      columns += !is_utf8_continuation(p[i]);
      ++i;
      continue;
    }
    // A character from U+0300 up, or a byte that starts none (one column;
    // the continuation bytes after it take none, as before).
    const Utf8Character c = decode_utf8(p + i, p + n);
    if (c.valid) {
      columns += code_point_columns(c.code_point);
      i += c.length;
    } else {
      columns += 1;
      i += 1;
    }
  }
  return columns;
}

TextCharacter text_character(const unsigned char* p, const unsigned char* end) {
  if (*p < 0x80) return {1, 1, code_point_break_class(*p)};
  const Utf8Character c = decode_utf8(p, end);
  if (!c.valid) return {1, is_utf8_continuation(*p) ? 0u : 1u, BreakClass::kNone};
  const uint32_t run = run_of(c.code_point);
  return {c.length, c.code_point < 0x300 ? 1u : run & 3, static_cast<BreakClass>(run >> 2 & 0x3F)};
}

size_t character_before(const unsigned char* text, size_t at) {
  // A well-formed sequence ends at `at` when its lead byte is at most three
  // bytes back and decodes to exactly there; else the byte before is a
  // character of its own.
  size_t lead = at - 1;
  while (lead > 0 && at - lead < kLongestUtf8 && is_utf8_continuation(text[lead])) --lead;
  if (lead + 1 < at) {
    const Utf8Character c = decode_utf8(text + lead, text + at);
    if (c.valid && lead + c.length == at) return lead;
  }
  return at - 1;
}

size_t last_break_between_characters(const unsigned char* text, size_t size, size_t from, size_t to) {
  for (size_t at = to; at > from; at = character_before(text, at)) {
    // Every character of class kBoth or kBefore is from U+1100 up: its
    // first byte is 0xE1 or more. Other places are passed over unread.
    if (text[at] < 0xE1) continue;
    const BreakClass after = text_character(text + at, text + size).breaks;
    if (after != BreakClass::kBoth && after != BreakClass::kBefore) continue;
    size_t before_at = character_before(text, at);
    BreakClass before = text_character(text + before_at, text + at).breaks;
    while (before == BreakClass::kAttach && before_at > 0) {
      before_at = character_before(text, before_at);
      before = text_character(text + before_at, text + at).breaks;
    }
    if (may_break_between(before, after)) return at;
  }
  return 0;
}
