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

// The value of every code point below U+40000 (the Basic Multilingual
// Plane, emoji, the ideographs of planes 2 and 3), read in one step: for
// each block of 64 code points, its one value when it has one (most blocks
// of ideographs, kana and hangul), else where its values lie, one byte a
// code point, in `values`. Both are worked out from kRuns when zeb is
// compiled.
constexpr uint32_t kIndexedEnd = 0x40000;
constexpr uint32_t kBlockBits = 6;
constexpr uint32_t kBlocks = kIndexedEnd >> kBlockBits;
constexpr uint16_t kUniform = 0x8000;  // in `blocks`: the block's one value follows

constexpr size_t mixed_blocks() {
  size_t mixed = 0, run = 0;
  for (uint32_t block = 0; block < kBlocks; ++block) {
    const uint32_t first = block << kBlockBits, end = first + (1u << kBlockBits);
    while (run + 1 < std::size(kRuns) && kRuns[run + 1] >> 8 <= first) ++run;
    if (run + 1 < std::size(kRuns) && kRuns[run + 1] >> 8 < end) ++mixed;
  }
  return mixed;
}

struct Index {
  uint16_t blocks[kBlocks];
  uint8_t values[mixed_blocks() << kBlockBits];
};

constexpr Index make_index() {
  Index index{};
  size_t run = 0, mixed = 0;
  for (uint32_t block = 0; block < kBlocks; ++block) {
    const uint32_t first = block << kBlockBits, end = first + (1u << kBlockBits);
    while (run + 1 < std::size(kRuns) && kRuns[run + 1] >> 8 <= first) ++run;
    if (run + 1 == std::size(kRuns) || kRuns[run + 1] >> 8 >= end) {
      index.blocks[block] = static_cast<uint16_t>(kUniform | (kRuns[run] & 0xFF));
      continue;
    }
    index.blocks[block] = static_cast<uint16_t>(mixed);
    size_t r = run;
    for (uint32_t c = first; c < end; ++c) {
      while (r + 1 < std::size(kRuns) && kRuns[r + 1] >> 8 <= c) ++r;
      index.values[(mixed << kBlockBits) + (c - first)] = static_cast<uint8_t>(kRuns[r] & 0xFF);
    }
    ++mixed;
  }
  return index;
}
static_assert(mixed_blocks() < kUniform);
constexpr Index kIndex = make_index();

// The columns and class of `code_point`: (class << 2) | columns.
inline uint32_t value_of(uint32_t code_point) {
  if (code_point < kIndexedEnd) {
    const uint16_t block = kIndex.blocks[code_point >> kBlockBits];
    if (block & kUniform) return block & 0xFF;
    return kIndex.values[(static_cast<size_t>(block) << kBlockBits) + (code_point & ((1u << kBlockBits) - 1))];
  }
  if (code_point > kLastCodePoint) code_point = kLastCodePoint;
  return std::upper_bound(std::begin(kRuns), std::end(kRuns), code_point << 8 | 0xFF)[-1] & 0xFF;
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
  return value_of(code_point) & 3;
}

BreakClass code_point_break_class(uint32_t code_point) { return static_cast<BreakClass>(value_of(code_point) >> 2); }

namespace {

// The character at `p` (p < end), as decode_utf8 reads it, but that the
// characters of three bytes, where most wide ones are, are read here.
inline Utf8Character character_at(const unsigned char* p, const unsigned char* end) {
  const unsigned char lead = p[0];
  if (lead >= 0xE0 && lead <= 0xEF && end - p >= 3 && is_utf8_continuation(p[1]) && is_utf8_continuation(p[2])) {
    const uint32_t code_point = (lead & 0x0Fu) << 12 | (p[1] & 0x3Fu) << 6 | (p[2] & 0x3Fu);
    // Neither an overlong form nor a surrogate.
    if (code_point >= 0x800 && (code_point < 0xD800 || code_point > 0xDFFF)) return {code_point, 3, true};
  }
  return decode_utf8(p, end);
}

}  // namespace

size_t utf8_columns_of_any(const unsigned char* p, size_t n) {
  size_t columns = 0;
  size_t i = 0;
  while (i < n) {
    if (i + 64 <= n) {
      // Up to the next byte that needs a look-up, 64 bytes at a time.
      const uint64_t looked_up = vec::mask64(p + i, looked_up_lanes);
      const unsigned k = looked_up ? vec::first_bit(looked_up) : 64;
      columns += k - vec::count_bits(vec::mask64(p + i, continuation_lanes) & vec::below(k));
      i += k;
      if (k == 64) continue;
    } else if (i + vec::kWidth <= n) {
      // Up to the next byte that needs a look-up, 16 bytes at a time.
      const uint32_t looked_up = vec::mask16(p + i, looked_up_lanes);
      const unsigned k = looked_up ? vec::first_bit(looked_up) : static_cast<unsigned>(vec::kWidth);
      const uint32_t continuations = vec::mask16(p + i, continuation_lanes) & static_cast<uint32_t>(vec::below(k));
      columns += k - vec::count_bits(continuations);
      i += k;
      if (k == vec::kWidth) continue;
    }
    // Characters one at a time up to the next ASCII byte: those from U+0300
    // up looked up, a byte that starts none one column (the continuation
    // bytes after it none, as before).
    do {
      if (p[i] < kFirstLookedUp) {
        columns += !is_utf8_continuation(p[i]);
        ++i;
        continue;
      }
      const Utf8Character c = character_at(p + i, p + n);
      if (c.valid) {
        columns += c.code_point < 0x300 ? 1 : value_of(c.code_point) & 3;
        i += c.length;
      } else {
        columns += 1;
        i += 1;
      }
    } while (i < n && p[i] >= 0x80);
  }
  return columns;
}

TextCharacter text_character(const unsigned char* p, const unsigned char* end) {
  if (*p < 0x80) return {1, 1, code_point_break_class(*p)};
  const Utf8Character c = character_at(p, end);
  if (!c.valid) return {1, is_utf8_continuation(*p) ? 0u : 1u, BreakClass::kNone};
  const uint32_t value = value_of(c.code_point);
  return {c.length, c.code_point < 0x300 ? 1u : value & 3, static_cast<BreakClass>(value >> 2)};
}

size_t character_before(const unsigned char* text, size_t at) {
  // A well-formed sequence ends at `at` when its lead byte is at most three
  // bytes back and decodes to exactly there; else the byte before is a
  // character of its own.
  size_t lead = at - 1;
  while (lead > 0 && at - lead < kLongestUtf8 && is_utf8_continuation(text[lead])) --lead;
  if (lead + 1 < at) {
    const Utf8Character c = character_at(text + lead, text + at);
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
