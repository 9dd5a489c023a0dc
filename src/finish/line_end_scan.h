// Classifies 64 bytes at a time for the line trimming pass: one bit per byte
// (bit k for byte k) in three masks, so that the pass can walk a block's
// line ends with bit operations instead of a loop over its bytes. SSE2
// (x86-64) and NEON (little-endian arm64) do it 16 bytes at a time; the
// scalar version is built everywhere, used where neither is, and is the
// reference the vector ones are tested against.
#ifndef ZEB_FINISH_LINE_END_SCAN_H_
#define ZEB_FINISH_LINE_END_SCAN_H_

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#define ZEB_LINE_SCAN_SSE2 1
#elif defined(__ARM_NEON) && defined(__aarch64__) && !defined(__ARM_BIG_ENDIAN)
#include <arm_neon.h>
#define ZEB_LINE_SCAN_NEON 1
#endif

constexpr size_t kLineBlock = 64;

struct LineBlockMasks {
  uint64_t lf;     // LF
  uint64_t blank;  // white space other than LF: TAB, VT, FF, CR, space
  uint64_t zero;   // zero byte
};

// Reads exactly data[0, 64).
inline LineBlockMasks classify_line_block_scalar(const unsigned char* data) {
  LineBlockMasks m = {0, 0, 0};
  for (size_t k = 0; k < kLineBlock; ++k) {
    unsigned c = data[k];
    uint64_t bit = uint64_t{1} << k;
    if (c == '\n') m.lf |= bit;
    else if (c == ' ' || (c - 0x09u) <= 0x0Du - 0x09u) m.blank |= bit;
    else if (c == 0) m.zero |= bit;
  }
  return m;
}

#if defined(ZEB_LINE_SCAN_NEON)
// One bit per byte of four comparison results, byte k of `a` at bit k.
inline uint64_t neon_bits64(uint8x16_t a, uint8x16_t b, uint8x16_t c, uint8x16_t d) {
  const uint8x16_t weight = {1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
  uint8x16_t ab = vpaddq_u8(vandq_u8(a, weight), vandq_u8(b, weight));
  uint8x16_t cd = vpaddq_u8(vandq_u8(c, weight), vandq_u8(d, weight));
  uint8x16_t abcd = vpaddq_u8(ab, cd);
  abcd = vpaddq_u8(abcd, abcd);
  return vgetq_lane_u64(vreinterpretq_u64_u8(abcd), 0);
}
#endif

inline LineBlockMasks classify_line_block(const unsigned char* data) {
#if defined(ZEB_LINE_SCAN_SSE2)
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i space = _mm_set1_epi8(' ');
  // TAB..CR moved to the bottom of the signed byte range: below them, only
  // these five.
  const __m128i shift_tab = _mm_set1_epi8(static_cast<char>(0x80 - 0x09));
  const __m128i past_cr = _mm_set1_epi8(static_cast<char>(0x80 + 0x0D - 0x09 + 1));
  const __m128i zero = _mm_setzero_si128();
  LineBlockMasks m = {0, 0, 0};
  __m128i any_zero = zero;
  for (int part = 0; part < 4; ++part) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * part));
    __m128i is_lf = _mm_cmpeq_epi8(v, lf);
    __m128i tab_to_cr = _mm_cmplt_epi8(_mm_add_epi8(v, shift_tab), past_cr);
    __m128i white = _mm_or_si128(tab_to_cr, _mm_cmpeq_epi8(v, space));
    any_zero = _mm_or_si128(any_zero, _mm_cmpeq_epi8(v, zero));
    int shift = 16 * part;
    m.lf |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(is_lf))} << shift;
    m.blank |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(_mm_andnot_si128(is_lf, white)))}
               << shift;
  }
  // The pass's input never holds a zero byte: their places are worked out
  // only when there is one.
  if (_mm_movemask_epi8(any_zero)) m.zero = classify_line_block_scalar(data).zero;
  return m;
#elif defined(ZEB_LINE_SCAN_NEON)
  uint8x16_t v[4] = {vld1q_u8(data), vld1q_u8(data + 16), vld1q_u8(data + 32), vld1q_u8(data + 48)};
  uint8x16_t is_lf[4], blank[4], zero[4];
  for (int part = 0; part < 4; ++part) {
    is_lf[part] = vceqq_u8(v[part], vdupq_n_u8('\n'));
    uint8x16_t in_range = vcleq_u8(vsubq_u8(v[part], vdupq_n_u8('\t')), vdupq_n_u8(0x0D - 0x09));
    uint8x16_t white = vorrq_u8(in_range, vceqq_u8(v[part], vdupq_n_u8(' ')));
    blank[part] = vbicq_u8(white, is_lf[part]);
    zero[part] = vceqzq_u8(v[part]);
  }
  LineBlockMasks m;
  m.lf = neon_bits64(is_lf[0], is_lf[1], is_lf[2], is_lf[3]);
  m.blank = neon_bits64(blank[0], blank[1], blank[2], blank[3]);
  m.zero = neon_bits64(zero[0], zero[1], zero[2], zero[3]);
  return m;
#else
  return classify_line_block_scalar(data);
#endif
}

#endif  // ZEB_FINISH_LINE_END_SCAN_H_
