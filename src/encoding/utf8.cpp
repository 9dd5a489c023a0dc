#include "encoding/utf8.h"

#include "bytes/vec.h"

namespace {

constexpr bool in(unsigned char b, unsigned char lo, unsigned char hi) { return b >= lo && b <= hi; }

}  // namespace

Utf8Character decode_utf8(const unsigned char* p, const unsigned char* end) {
  const unsigned char lead = p[0];
  if (lead < 0x80) return {lead, 1, true};
  // The bytes that follow the lead, and the range the first of them must be
  // in: it rules out overlong forms (E0, F0), surrogates (ED) and values
  // past U+10FFFF (F4).
  size_t needed;
  unsigned char lo = 0x80, hi = 0xBF;
  uint32_t code_point;
  if (in(lead, 0xC2, 0xDF)) {
    needed = 1;
    code_point = lead & 0x1F;
  } else if (in(lead, 0xE0, 0xEF)) {
    needed = 2;
    code_point = lead & 0x0F;
    if (lead == 0xE0) lo = 0xA0;
    if (lead == 0xED) hi = 0x9F;
  } else if (in(lead, 0xF0, 0xF4)) {
    needed = 3;
    code_point = lead & 0x07;
    if (lead == 0xF0) lo = 0x90;
    if (lead == 0xF4) hi = 0x8F;
  } else {
    return {kReplacementCharacter, 1, false};
  }
  size_t length = 1;
  for (; length <= needed; ++length) {
    if (p + length >= end || !in(p[length], lo, hi)) return {kReplacementCharacter, length, false};
    code_point = code_point << 6 | (p[length] & 0x3F);
    lo = 0x80;
    hi = 0xBF;
  }
  return {code_point, length, true};
}

bool is_valid_utf8(PaddedBytes bytes) {
  const unsigned char* p = bytes.begin();
  const unsigned char* const end = bytes.end();
  auto high = [](vec::Bytes v) { return vec::in_range(v, 0x80, 0xFF); };
  while (p < end) {
    // Whole blocks of ASCII in one step each; the bits past the end, read
    // from the slack, are ignored.
    uint64_t m = vec::mask64(p, high);
    size_t left = static_cast<size_t>(end - p);
    if (left < 64) m &= vec::below(static_cast<unsigned>(left));
    if (m == 0) {
      p += left < 64 ? left : 64;
      continue;
    }
    p += vec::first_bit(m);
    // Characters one at a time until the next ASCII byte.
    do {
      Utf8Character c = decode_utf8(p, end);
      if (!c.valid) return false;
      p += c.length;
    } while (p < end && *p >= 0x80);
  }
  return true;
}
