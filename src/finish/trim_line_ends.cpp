// Pass 4: every line loses the white space at its end, its LF included, and
// gets exactly one LF back.
#include <cstring>

#include "finish/finish_passes.h"
#include "streams/byte_scan.h"
#include "streams/token_buffer.h"

namespace {

// One line read takes at most kMaxPiece bytes; a longer line comes in pieces
// of that size, each trimmed and ended with its own LF. A piece is as long as
// the longest complete tag, so that the piece, the LF that a trimmed piece
// may get in place and a zero byte always fit the token buffer.
constexpr size_t kMaxPiece = kTokenBufferSize - 3;
constexpr int kLineLimit = static_cast<int>(kMaxPiece + 1);  // stream_get_line counts the zero

// White space is the fixed C-locale set, the same for every code page: bytes
// from 0x80 up never count, whatever character they show on the console.
inline bool is_white(unsigned char c) {
  return c == ' ' || (c >= 0x09 && c <= 0x0D);
}

// The length of a piece taken as a zero-terminated string: a zero byte
// (which the pass's input never holds) ends it wherever it was read from.
size_t to_zero(const unsigned char* piece, size_t length) {
  const void* zero = std::memchr(piece, 0, length);
  return zero ? static_cast<size_t>(static_cast<const unsigned char*>(zero) - piece) : length;
}

// Writes one piece of a line, holding no zero byte, trimmed, and its LF.
// Inlined into the loop over a run, where it runs once per line.
[[gnu::always_inline]] inline void put_trimmed(Stream* out, const unsigned char* piece, size_t length) {
  while (length > 0 && is_white(piece[length - 1])) --length;
  if (length > 0) stream_put_bytes(out, piece, length);
  stream_put(out, '\n');
}

// Takes whole pieces straight out of a run of input, cut as a line read cuts
// them. Stops before a tail that the run ends before its piece is complete:
// only a line read can tell whether the data ends there. Returns the number
// of bytes consumed.
size_t trim_run(Stream* out, const unsigned char* run, size_t size) {
  size_t used = 0;
  while (used < size) {
    const unsigned char* at = run + used;
    size_t avail = size - used;
    size_t take = avail < kMaxPiece ? avail : kMaxPiece;
    // One scan finds the LF that ends the piece and, on the way, a zero
    // byte that would cut it short.
    size_t stop = scan_either(at, take, '\n', 0);
    bool lf = stop < take && at[stop] == '\n';
    size_t piece = lf ? stop + 1 : take;
    size_t length = piece;
    if (stop < take && at[stop] == 0) {
      piece = line_take(at, avail, kMaxPiece, &lf);
      length = to_zero(at, piece);
    }
    if (!lf && piece < kMaxPiece) break;
    put_trimmed(out, at, length);
    used += piece;
  }
  return used;
}

}  // namespace

void trim_line_ends(Stream* in, Stream* out) {
  char* line = reinterpret_cast<char*>(token_buffer);
  for (;;) {
    const unsigned char* run;
    size_t size = stream_peek(in, &run);
    if (size > 0) {
      size_t used = trim_run(out, run, size);
      stream_skip(in, used);
      if (used == size) continue;
    }

    // A line read that meets the end of the data sets the end flag, and what
    // it took is dropped: the input always ends in an LF, so nothing is lost.
    // A read that takes nothing without reaching the end is a read failure,
    // which would never end the data; the pass stops there as well.
    char* got = stream_get_line(in, line, kLineLimit);
    if (stream_at_end(in) || got == nullptr) return;
    put_trimmed(out, token_buffer, std::strlen(line));
  }
}
