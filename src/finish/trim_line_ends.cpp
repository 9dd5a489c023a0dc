// Pass 4: every line loses the white space at its end, its LF included, and
// gets exactly one LF back.
#include <cstring>

#include "finish/finish_passes.h"
#include "finish/line_end_scan.h"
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

// Takes one piece straight out of a run of input, cut as a line read cuts
// it, and writes it trimmed. Returns the number of bytes consumed, or 0 for
// a tail that the run ends before its piece is complete: only a line read
// can tell whether the data ends there.
size_t trim_piece(Stream* out, const unsigned char* at, size_t avail) {
  size_t take = avail < kMaxPiece ? avail : kMaxPiece;
  // One scan finds the LF that ends the piece and, on the way, a zero byte
  // that would cut it short.
  size_t stop = scan_either(at, take, '\n', 0);
  bool lf = stop < take && at[stop] == '\n';
  size_t piece = lf ? stop + 1 : take;
  size_t length = piece;
  if (stop < take && at[stop] == 0) {
    piece = line_take(at, avail, kMaxPiece, &lf);
    length = to_zero(at, piece);
  }
  if (!lf && piece < kMaxPiece) return 0;
  put_trimmed(out, at, length);
  return piece;
}

// Takes whole pieces out of a run of input. Most lines come out as they
// went in: they fit one line read, hold no zero byte, and end in an LF that
// no other white space comes before. Blocks of 64 bytes are classified at
// once and their unchanged lines copied in long stretches; a line that ends
// in blanks inside a block is trimmed by leaving its blanks out of the copy,
// its LF serving as the one put back. Only a zero byte, a line longer than
// a piece, or blanks that reach back past the block's start send one piece
// through trim_piece. Returns the number of bytes consumed.
size_t trim_run(Stream* out, const unsigned char* run, size_t size) {
  size_t copied = 0;   // the bytes from here on are not written yet
  size_t start = 0;    // where the next line read would begin
  size_t at = 0;       // the next block
  uint64_t carry = 0;  // 1 when the byte before the block is a blank of the same line
  while (size - at >= kLineBlock) {
    LineBlockMasks m = classify_line_block(run + at);
    uint64_t trailing = m.lf & ((m.blank << 1) | carry);
    // Only the block's first line can be longer than a piece: the ones after
    // it begin inside the block. Without an LF the line goes on past the
    // block, and is too long once the block ends a piece's length from its
    // start.
    size_t first_end = m.lf ? at + static_cast<size_t>(__builtin_ctzll(m.lf)) : at + kLineBlock;
    bool too_long = first_end - start >= kMaxPiece;
    uint64_t exact = m.zero;  // the first of these bytes needs trim_piece
    if (!too_long) {
      for (; trailing; trailing &= trailing - 1) {
        unsigned lf = static_cast<unsigned>(__builtin_ctzll(trailing));
        uint64_t kept = ~m.blank & ((uint64_t{1} << lf) - 1);
        // Only bytes before a zero byte may go out this way.
        if (kept == 0 || (m.zero & ((uint64_t{1} << lf) - 1))) {
          exact |= uint64_t{1} << lf;
          break;
        }
        size_t end = at + kLineBlock - static_cast<size_t>(__builtin_clzll(kept));
        stream_put_bytes(out, run + copied, end - copied);
        copied = at + lf;
      }
      if (!exact) {
        carry = m.blank >> 63;
        if (m.lf) start = at + kLineBlock - static_cast<size_t>(__builtin_clzll(m.lf));
        at += kLineBlock;
        // Copied in stretches of kScanBlock, the bytes still come from the
        // cache that the classification filled.
        if (start - copied >= kScanBlock) {
          stream_put_bytes(out, run + copied, start - copied);
          copied = start;
        }
        continue;
      }
    }
    // The line that needs the exact cut begins after the last LF before the
    // first byte that makes it change.
    size_t from = start;
    if (!too_long) {
      uint64_t before = m.lf & ((uint64_t{1} << __builtin_ctzll(exact)) - 1);
      if (before) from = at + kLineBlock - static_cast<size_t>(__builtin_clzll(before));
    }
    if (from > copied) stream_put_bytes(out, run + copied, from - copied);
    size_t piece = trim_piece(out, run + from, size - from);
    if (piece == 0) return from;
    start = copied = at = from + piece;
    carry = 0;  // a line read begins here, whatever came before
  }
  if (start > copied) stream_put_bytes(out, run + copied, start - copied);
  size_t used = start;
  while (used < size) {
    size_t piece = trim_piece(out, run + used, size - used);
    if (piece == 0) break;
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
