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
#include <cstring>

#include "bytes/scan.h"

struct LfExpandResult {
  size_t taken;   // bytes of the source consumed
  size_t stored;  // bytes written to the destination
};

// Copies src[0, n) into dst[0, room) with each LF as CR LF, stopping before
// the first byte that finds fewer than two bytes of room. Writes no byte at
// or past dst + room.
inline LfExpandResult lf_expand(const unsigned char* src, size_t n, unsigned char* dst, size_t room) {
  size_t i = 0;
  size_t o = 0;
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
