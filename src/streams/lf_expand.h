// The text-mode write of a run of bytes: each LF stored as CR LF, every
// other byte unchanged, into a writer's buffer with limited room.
//
// A byte is taken only while at least two bytes of room are left in front of
// it, whatever the byte: the rule of a single buffered put, which must see
// room for a CR LF before it stores anything. So a run written in one call
// fills the buffer exactly as far as byte-by-byte puts would, and the buffer
// is written out at the same points.
//
// The vector version copies 16 bytes at a time and restarts its window after
// each LF it finds; the scalar version is built everywhere and is the
// reference the vector one is tested against.
#ifndef ZEB_STREAMS_LF_EXPAND_H_
#define ZEB_STREAMS_LF_EXPAND_H_

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "streams/byte_scan.h"

struct LfExpandResult {
  size_t taken;   // bytes of the source consumed
  size_t stored;  // bytes written to the destination
};

// Copies src[0, n) into dst[0, room) with each LF as CR LF, stopping before
// the first byte that finds fewer than two bytes of room. Writes no byte at
// or past dst + room.
inline LfExpandResult lf_expand_scalar(const unsigned char* src, size_t n, unsigned char* dst,
                                       size_t room) {
  size_t i = 0;
  size_t o = 0;
  while (i < n && room - o >= 2) {
    unsigned char c = src[i++];
    if (c == '\n') dst[o++] = '\r';
    dst[o++] = c;
  }
  return LfExpandResult{i, o};
}

#if defined(ZEB_SCAN_SSE2) || defined(ZEB_SCAN_NEON)
// The vector step: stores the 16 bytes at `from` at `to` and returns the
// offset of the first LF among the first `count` of them, or 16 when there
// is none.
inline size_t copy16_find_lf(const unsigned char* from, unsigned char* to, size_t count) {
#if defined(ZEB_SCAN_SSE2)
  __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to), v);
  unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n'))));
  if (count < 16) mask &= (1u << count) - 1;
  return mask ? static_cast<size_t>(__builtin_ctz(mask)) : 16;
#else
  uint8x16_t v = vld1q_u8(from);
  vst1q_u8(to, v);
  uint64_t mask = neon_match_mask(vceqq_u8(v, vdupq_n_u8('\n')));
  if (count < 16) mask &= (uint64_t{1} << (4 * count)) - 1;
  return mask ? static_cast<size_t>(__builtin_ctzll(mask) >> 2) : 16;
#endif
}
#endif

inline LfExpandResult lf_expand(const unsigned char* src, size_t n, unsigned char* dst, size_t room) {
  size_t i = 0;
  size_t o = 0;
#if defined(ZEB_SCAN_SSE2) || defined(ZEB_SCAN_NEON)
  // Each step stores a whole window of 16 bytes, of which it keeps those up
  // to the first LF (then CR LF) or all 16; the rest is overwritten by the
  // next step. 18 bytes of room cover the window and a CR LF at its end.
  while (n - i >= 16 && room - o >= 18) {
    size_t at = copy16_find_lf(src + i, dst + o, 16);
    if (at == 16) {
      i += 16;
      o += 16;
      continue;
    }
    dst[o + at] = '\r';
    dst[o + at + 1] = '\n';
    i += at + 1;
    o += at + 2;
  }
  // The last few bytes of a run, fewer than 16, go the same way from a
  // padded copy when the room takes them all even if every one is an LF
  // (plus the window stored past them); short runs between dropped LFs end
  // like this, and the byte loop below would cost more than the copy.
  size_t k = n - i;
  if (k > 0 && k < 16 && room - o >= 2 * k + 16) {
    unsigned char pad[32] = {};
    std::memcpy(pad, src + i, k);
    size_t j = 0;
    while (j < k) {
      // The pad's zeros are no LFs, but only k bytes count.
      size_t at = copy16_find_lf(pad + j, dst + o, k - j);
      if (at == 16) break;
      dst[o + at] = '\r';
      dst[o + at + 1] = '\n';
      j += at + 1;
      o += at + 2;
    }
    o += k - j;
    i = n;
  }
#endif
  LfExpandResult tail = lf_expand_scalar(src + i, n - i, dst + o, room - o);
  return LfExpandResult{i + tail.taken, o + tail.stored};
}

#endif  // ZEB_STREAMS_LF_EXPAND_H_
