// The upper-case mapping of tags: 'a' to 'z' become 'A' to 'Z', every other
// byte, all from 0x80 up included, stays. upper16 maps 16 bytes in one
// vector step (SSE2, NEON) for the short tags that the break-tag search
// looks at; upper16_scalar is the same mapping a byte at a time, built on
// every architecture and the reference the vector step is tested against.
#ifndef ZEB_MARKUP_UPPER_ASCII_H_
#define ZEB_MARKUP_UPPER_ASCII_H_

#include "bytes/ascii.h"
#include "streams/byte_scan.h"  // the vector headers and ZEB_SCAN_* macros


// Maps the 16 bytes at src into dst; both must have 16 bytes of room.
inline void upper16_scalar(unsigned char* dst, const unsigned char* src) {
  for (int i = 0; i < 16; ++i) dst[i] = upper_ascii(src[i]);
}

inline void upper16(unsigned char* dst, const unsigned char* src) {
#if defined(ZEB_SCAN_SSE2)
  // Signed compares: bytes from 0x80 up are negative, never above 'a' - 1.
  __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
  __m128i lower = _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8('a' - 1)),
                                _mm_cmplt_epi8(v, _mm_set1_epi8('z' + 1)));
  v = _mm_sub_epi8(v, _mm_and_si128(lower, _mm_set1_epi8(0x20)));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), v);
#elif defined(ZEB_SCAN_NEON)
  uint8x16_t v = vld1q_u8(src);
  uint8x16_t lower = vandq_u8(vcgeq_u8(v, vdupq_n_u8('a')), vcleq_u8(v, vdupq_n_u8('z')));
  vst1q_u8(dst, vsubq_u8(v, vandq_u8(lower, vdupq_n_u8(0x20))));
#else
  upper16_scalar(dst, src);
#endif
}

#endif  // ZEB_MARKUP_UPPER_ASCII_H_
