// Finds the first LF that is the third of three LFs in a row: the first byte
// that the blank-line squeeze drops when a stretch begins outside an LF run.
// Everything before it can be written as it stands.
//
// Returns the offset j of the first byte of data[0, size) such that data[j-2],
// data[j-1] and data[j] are all LF, or size when there is none. Reads no byte
// outside data[0, size). The vector version compares three windows of 16,
// one byte apart, at a time; the scalar one is built everywhere and is the
// reference the vector one is tested against.
#ifndef ZEB_FINISH_THIRD_LF_SCAN_H_
#define ZEB_FINISH_THIRD_LF_SCAN_H_

#include <cstddef>

#include "streams/byte_scan.h"

inline size_t scan_third_lf_scalar(const unsigned char* data, size_t size) {
  for (size_t j = 2; j < size; ++j)
    if (data[j] == '\n' && data[j - 1] == '\n' && data[j - 2] == '\n') return j;
  return size;
}

inline size_t scan_third_lf(const unsigned char* data, size_t size) {
  size_t i = 0;
#if defined(ZEB_SCAN_SSE2)
  const __m128i lf = _mm_set1_epi8('\n');
  // Window i covers the rows that start at i to i+15, so it reads up to
  // i+17.
  for (; i + 18 <= size; i += 16) {
    __m128i a = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i)), lf);
    __m128i b = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i + 1)), lf);
    __m128i c = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i + 2)), lf);
    unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(_mm_and_si128(a, b), c)));
    if (mask) return i + static_cast<size_t>(__builtin_ctz(mask)) + 2;
  }
#elif defined(ZEB_SCAN_NEON)
  const uint8x16_t lf = vdupq_n_u8('\n');
  for (; i + 18 <= size; i += 16) {
    uint8x16_t a = vceqq_u8(vld1q_u8(data + i), lf);
    uint8x16_t b = vceqq_u8(vld1q_u8(data + i + 1), lf);
    uint8x16_t c = vceqq_u8(vld1q_u8(data + i + 2), lf);
    uint64_t mask = neon_match_mask(vandq_u8(vandq_u8(a, b), c));
    if (mask) return i + static_cast<size_t>(__builtin_ctzll(mask) >> 2) + 2;
  }
#endif
  // Rows starting before i have all been looked at.
  return i + scan_third_lf_scalar(data + i, size - i);
}

#endif  // ZEB_FINISH_THIRD_LF_SCAN_H_
