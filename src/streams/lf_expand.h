// The text-mode write of a run of bytes: each LF stored as CR LF, every
// other byte unchanged, into a writer's buffer with limited room. The one
// place where that rule is written: disk files and the console both use it.
//
// A byte is taken only while at least two bytes of room are left in front of
// it, whatever the byte: the rule of a single buffered put, which must see
// room for a CR LF before it stores anything. So a run written in one call
// fills the buffer exactly as far as byte-by-byte puts would, and the buffer
// is written out at the same points.
#ifndef ZEB_STREAMS_LF_EXPAND_H_
#define ZEB_STREAMS_LF_EXPAND_H_

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "bytes/scan.h"
#include "bytes/vec.h"

struct LfExpandResult {
  size_t taken;   // bytes of the source consumed
  size_t stored;  // bytes written to the destination
};

// Copies src[0, n) into dst[0, room) with each LF as CR LF, stopping before
// the first byte that finds fewer than two bytes of room. Writes no byte at
// or past dst + room and reads none outside src[0, n).
inline LfExpandResult lf_expand(const unsigned char* src, size_t n, unsigned char* dst, size_t room) {
  size_t i = 0;
  size_t o = 0;
  // Far from both ends every byte is taken, and 64 bytes at a time go by the
  // mask of their LFs: each stretch between two LFs is one fixed-size copy of
  // 64 bytes, which may read up to 63 bytes into the next block and write
  // past the stretch, where the next stretch and the next block write over
  // it. A block stores at most 128 bytes, so no write reaches 192 bytes past
  // where the block starts storing.
  constexpr size_t kBlock = 64;
  while (n - i >= 2 * kBlock && room - o >= 3 * kBlock + 2) {
    const unsigned char* block = src + i;
    uint64_t lf = vec::mask64(block, [](vec::Bytes v) { return vec::eq(v, '\n'); });
    size_t start = 0;  // the first byte of the block not stored yet
    for (; lf; lf &= lf - 1) {
      size_t at = vec::first_bit(lf);
      std::memcpy(dst + o, block + start, kBlock);
      o += at - start;
      dst[o++] = '\r';
      dst[o++] = '\n';
      start = at + 1;
    }
    std::memcpy(dst + o, block + start, kBlock);
    o += kBlock - start;
    i += kBlock;
  }
  while (i < n && room - o >= 2) {
    // Bytes other than LF are taken while two bytes of room are left: up to
    // room - o - 1 of them. An LF among them still finds room for CR LF.
    size_t span = n - i < room - o - 1 ? n - i : room - o - 1;
    size_t lf = find_byte(src + i, span, '\n');
    std::memcpy(dst + o, src + i, lf);
    i += lf;
    o += lf;
    if (lf == span) continue;
    dst[o++] = '\r';
    dst[o++] = '\n';
    ++i;
  }
  return LfExpandResult{i, o};
}

#endif  // ZEB_STREAMS_LF_EXPAND_H_
