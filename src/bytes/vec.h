// The vector layer: the one place that knows which vector unit the machine
// has. SSE2 on x86 (always there on x86-64), NEON on little-endian arm64,
// and plain C++ everywhere else (i686 without SSE2, s390x), where the same
// operations work on a 16-byte array and a bit mask.
//
// It offers only what classification needs: load 16 bytes, compare them
// with a byte or a byte range, combine the results, and turn them into a
// bit mask with bit k for byte k. What a pass does with those masks is
// plain code, written once for every machine.
#ifndef ZEB_BYTES_VEC_H_
#define ZEB_BYTES_VEC_H_

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#define ZEB_VEC_SSE2 1
#elif defined(__ARM_NEON) && defined(__aarch64__) && !defined(__ARM_BIG_ENDIAN)
#include <arm_neon.h>
#define ZEB_VEC_NEON 1
#endif

namespace vec {

// Bytes looked at by one load.
constexpr size_t kWidth = 16;

#if defined(ZEB_VEC_SSE2)

using Bytes = __m128i;  // 16 bytes
using Lanes = __m128i;  // a yes or no per byte

inline Bytes load(const unsigned char* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline Lanes eq(Bytes v, unsigned char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(c))); }
// lo <= byte <= hi, bytes taken as unsigned.
inline Lanes in_range(Bytes v, unsigned char lo, unsigned char hi) {
  __m128i off = _mm_sub_epi8(v, _mm_set1_epi8(static_cast<char>(lo)));
  return _mm_cmpeq_epi8(_mm_min_epu8(off, _mm_set1_epi8(static_cast<char>(hi - lo))), off);
}
inline Lanes any(Lanes a, Lanes b) { return _mm_or_si128(a, b); }
inline Lanes both(Lanes a, Lanes b) { return _mm_and_si128(a, b); }
inline uint32_t bits(Lanes m) { return static_cast<uint32_t>(_mm_movemask_epi8(m)); }

#elif defined(ZEB_VEC_NEON)

using Bytes = uint8x16_t;
using Lanes = uint8x16_t;

inline Bytes load(const unsigned char* p) { return vld1q_u8(p); }
inline Lanes eq(Bytes v, unsigned char c) { return vceqq_u8(v, vdupq_n_u8(c)); }
inline Lanes in_range(Bytes v, unsigned char lo, unsigned char hi) {
  return vcleq_u8(vsubq_u8(v, vdupq_n_u8(lo)), vdupq_n_u8(static_cast<uint8_t>(hi - lo)));
}
inline Lanes any(Lanes a, Lanes b) { return vorrq_u8(a, b); }
inline Lanes both(Lanes a, Lanes b) { return vandq_u8(a, b); }
inline uint32_t bits(Lanes m) {
  const uint8x16_t weight = {1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
  uint8x16_t w = vandq_u8(m, weight);
  return static_cast<uint32_t>(vaddv_u8(vget_low_u8(w))) | static_cast<uint32_t>(vaddv_u8(vget_high_u8(w))) << 8;
}

#else

struct Bytes {
  unsigned char b[kWidth];
};
using Lanes = uint32_t;  // already the bit mask

inline Bytes load(const unsigned char* p) {
  Bytes v;
  std::memcpy(v.b, p, kWidth);
  return v;
}
inline Lanes eq(Bytes v, unsigned char c) {
  Lanes m = 0;
  for (size_t k = 0; k < kWidth; ++k) m |= static_cast<Lanes>(v.b[k] == c) << k;
  return m;
}
inline Lanes in_range(Bytes v, unsigned char lo, unsigned char hi) {
  Lanes m = 0;
  for (size_t k = 0; k < kWidth; ++k) m |= static_cast<Lanes>(v.b[k] >= lo && v.b[k] <= hi) << k;
  return m;
}
inline Lanes any(Lanes a, Lanes b) { return a | b; }
inline Lanes both(Lanes a, Lanes b) { return a & b; }
inline uint32_t bits(Lanes m) { return m; }

#endif

// The mask of the 16 bytes at p that `classify` (Bytes -> Lanes) picks.
template <typename Classify>
inline uint32_t mask16(const unsigned char* p, Classify classify) {
  return bits(classify(load(p)));
}

// The same for the 64 bytes at p: bit k for byte p[k].
template <typename Classify>
inline uint64_t mask64(const unsigned char* p, Classify classify) {
  return uint64_t{mask16(p, classify)} | uint64_t{mask16(p + 16, classify)} << 16 |
         uint64_t{mask16(p + 32, classify)} << 32 | uint64_t{mask16(p + 48, classify)} << 48;
}

// The index of the lowest set bit of a mask that is not 0.
inline unsigned first_bit(uint64_t m) { return static_cast<unsigned>(__builtin_ctzll(m)); }
// The index of the highest set bit of a mask that is not 0.
inline unsigned last_bit(uint64_t m) { return 63u - static_cast<unsigned>(__builtin_clzll(m)); }
// How many bits of m are set. Without the popcnt instruction (x86-64 as a
// whole does not promise it) the compiler would call a library function;
// the arithmetic here is a dozen instructions in line.
inline unsigned count_bits(uint64_t m) {
#if defined(__POPCNT__) || defined(__aarch64__)
  return static_cast<unsigned>(__builtin_popcountll(m));
#else
  m = m - ((m >> 1) & 0x5555555555555555u);
  m = (m & 0x3333333333333333u) + ((m >> 2) & 0x3333333333333333u);
  m = (m + (m >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
  return static_cast<unsigned>((m * 0x0101010101010101u) >> 56);
#endif
}
// The bits below bit k (k from 0 to 64).
inline uint64_t below(unsigned k) { return k >= 64 ? ~uint64_t{0} : (uint64_t{1} << k) - 1; }
// The bits of a 64-byte mask at p that stand for bytes before `end` (p <
// end): all 64 but where the data ends within them.
inline uint64_t bits_before(const unsigned char* p, const unsigned char* end) {
  size_t left = static_cast<size_t>(end - p);
  return below(left < 64 ? static_cast<unsigned>(left) : 64u);
}

}  // namespace vec

#endif  // ZEB_BYTES_VEC_H_
