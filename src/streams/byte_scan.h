// Scans for the next byte a pass stops at. The passes copy long stretches of
// bytes that need nothing done and stop only at a few bytes ('<', '>', '&',
// LF, CR...); these scans find the next such byte 16 bytes at a time with
// SSE2 (always present on x86-64) or NEON (arm64), and a byte at a time
// elsewhere. The scalar versions are always built: they are the reference
// the vector ones are tested against on every architecture.
//
// Each returns the offset of the first byte of data[0, size) equal to one of
// the bytes asked for, or size when there is none. They read no byte outside
// data[0, size).
#ifndef ZEB_STREAMS_BYTE_SCAN_H_
#define ZEB_STREAMS_BYTE_SCAN_H_

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#define ZEB_SCAN_SSE2 1
#elif defined(__ARM_NEON)
#include <arm_neon.h>
#define ZEB_SCAN_NEON 1
#endif

// Passes that copy what they scan over look at a long run one block of this
// size at a time: the copy then reads from the cache what the scan read from
// memory.
constexpr size_t kScanBlock = 32 * 1024;

inline size_t scan_byte_scalar(const unsigned char* data, size_t size, unsigned char a) {
  size_t i = 0;
  while (i < size && data[i] != a) ++i;
  return i;
}

inline size_t scan_either_scalar(const unsigned char* data, size_t size, unsigned char a,
                                 unsigned char b) {
  size_t i = 0;
  while (i < size && data[i] != a && data[i] != b) ++i;
  return i;
}

#if defined(ZEB_SCAN_NEON)
// A 64-bit mask with 4 bits per byte of a comparison result, so that the
// first match is at the lowest set bit / 4.
inline uint64_t neon_match_mask(uint8x16_t eq) {
  uint8x8_t narrowed = vshrn_n_u16(vreinterpretq_u16_u8(eq), 4);
  return vget_lane_u64(vreinterpret_u64_u8(narrowed), 0);
}
#endif

// The vector step gives a bit mask of the matching bytes of 16 (SSE2: one
// bit per byte; NEON: four bits per byte). A tail shorter than 16 bytes is
// looked at with the last 16 bytes of the data, which overlap bytes already
// known not to match; only data shorter than 16 bytes goes byte by byte.
inline size_t scan_byte(const unsigned char* data, size_t size, unsigned char a) {
#if defined(ZEB_SCAN_SSE2)
  const __m128i va = _mm_set1_epi8(static_cast<char>(a));
  size_t i = 0;
  for (; i + 16 <= size; i += 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
    unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, va)));
    if (mask) return i + static_cast<size_t>(__builtin_ctz(mask));
    // A long stretch without the byte: the C library's scan takes wider
    // steps than this loop.
    if (i == 48) {
      const void* at = std::memchr(data + i + 16, a, size - i - 16);
      return at ? static_cast<size_t>(static_cast<const unsigned char*>(at) - data) : size;
    }
  }
  if (i == size || size < 16) return i + scan_byte_scalar(data + i, size - i, a);
  // The last 16 bytes in one step: those before i are known not to match.
  __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + size - 16));
  unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, va)));
  return mask ? size - 16 + static_cast<size_t>(__builtin_ctz(mask)) : size;
#elif defined(ZEB_SCAN_NEON)
  const uint8x16_t va = vdupq_n_u8(a);
  size_t i = 0;
  for (; i + 16 <= size; i += 16) {
    uint64_t mask = neon_match_mask(vceqq_u8(vld1q_u8(data + i), va));
    if (mask) return i + static_cast<size_t>(__builtin_ctzll(mask) >> 2);
    if (i == 48) {
      const void* at = std::memchr(data + i + 16, a, size - i - 16);
      return at ? static_cast<size_t>(static_cast<const unsigned char*>(at) - data) : size;
    }
  }
  if (i == size || size < 16) return i + scan_byte_scalar(data + i, size - i, a);
  uint64_t mask = neon_match_mask(vceqq_u8(vld1q_u8(data + size - 16), va));
  return mask ? size - 16 + static_cast<size_t>(__builtin_ctzll(mask) >> 2) : size;
#else
  const void* at = std::memchr(data, a, size);
  return at ? static_cast<size_t>(static_cast<const unsigned char*>(at) - data) : size;
#endif
}

inline size_t scan_either(const unsigned char* data, size_t size, unsigned char a, unsigned char b) {
#if defined(ZEB_SCAN_SSE2)
  const __m128i va = _mm_set1_epi8(static_cast<char>(a));
  const __m128i vb = _mm_set1_epi8(static_cast<char>(b));
  size_t i = 0;
  for (; i + 16 <= size; i += 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
    __m128i eq = _mm_or_si128(_mm_cmpeq_epi8(v, va), _mm_cmpeq_epi8(v, vb));
    unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(eq));
    if (mask) return i + static_cast<size_t>(__builtin_ctz(mask));
  }
  if (i == size || size < 16) return i + scan_either_scalar(data + i, size - i, a, b);
  // The last 16 bytes in one step: those before i are known not to match.
  __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + size - 16));
  __m128i eq = _mm_or_si128(_mm_cmpeq_epi8(v, va), _mm_cmpeq_epi8(v, vb));
  unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(eq));
  return mask ? size - 16 + static_cast<size_t>(__builtin_ctz(mask)) : size;
#elif defined(ZEB_SCAN_NEON)
  const uint8x16_t va = vdupq_n_u8(a);
  const uint8x16_t vb = vdupq_n_u8(b);
  size_t i = 0;
  for (; i + 16 <= size; i += 16) {
    uint8x16_t v = vld1q_u8(data + i);
    uint64_t mask = neon_match_mask(vorrq_u8(vceqq_u8(v, va), vceqq_u8(v, vb)));
    if (mask) return i + static_cast<size_t>(__builtin_ctzll(mask) >> 2);
  }
  if (i == size || size < 16) return i + scan_either_scalar(data + i, size - i, a, b);
  uint8x16_t v = vld1q_u8(data + size - 16);
  uint64_t mask = neon_match_mask(vorrq_u8(vceqq_u8(v, va), vceqq_u8(v, vb)));
  return mask ? size - 16 + static_cast<size_t>(__builtin_ctzll(mask) >> 2) : size;
#else
  return scan_either_scalar(data, size, a, b);
#endif
}

#endif  // ZEB_STREAMS_BYTE_SCAN_H_
