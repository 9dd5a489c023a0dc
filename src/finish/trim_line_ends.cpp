// Pass 4: every line loses the white space at its end, its LF included, and
// gets exactly one LF back.
#include <cstring>

#include "finish/finish_passes.h"
#include "streams/token_buffer.h"

namespace {

// One line read takes at most kLineLimit - 1 bytes; a longer line comes in
// pieces of that size. The trimmed piece, its LF and the zero byte then fit
// the token buffer.
constexpr int kLineLimit = 10238;
constexpr size_t kMaxPiece = kLineLimit - 1;

// White space is the fixed C-locale set, the same for every code page: bytes
// from 0x80 up never count, whatever character they show on the console.
inline bool is_white(unsigned char c) {
  return c == ' ' || (c >= 0x09 && c <= 0x0D);
}

// Writes a piece as the per-byte rule leaves it. The per-byte rule measures
// the piece as a zero-terminated string, so a zero byte (which the pass's
// input never holds) ends it here too.
void put_trimmed(Stream* out, const unsigned char* piece, size_t length) {
  if (const void* zero = std::memchr(piece, 0, length))
    length = static_cast<size_t>(static_cast<const unsigned char*>(zero) - piece);
  while (length > 0 && is_white(piece[length - 1])) --length;
  if (length > 0) stream_put_bytes(out, piece, length);
  stream_put(out, '\n');
}

// Takes whole pieces straight out of the run that stream_peek shows, with the
// piece rule of a line read: up to and including the first LF, but never
// more than kMaxPiece bytes. Stops before a tail that has no LF and is
// shorter than a piece, since only a line read can tell whether the data ends
// there. Returns the number of bytes consumed.
size_t trim_run(Stream* out, const unsigned char* run, size_t size) {
  size_t used = 0;
  while (used < size) {
    size_t rest = size - used;
    size_t window = rest < kMaxPiece ? rest : kMaxPiece;
    const void* lf = std::memchr(run + used, '\n', window);
    size_t piece;
    if (lf)
      piece = static_cast<size_t>(static_cast<const unsigned char*>(lf) - (run + used)) + 1;
    else if (rest >= kMaxPiece)
      piece = kMaxPiece;
    else
      break;
    put_trimmed(out, run + used, piece);
    used += piece;
  }
  return used;
}

}  // namespace

void trim_line_ends(Stream* in, Stream* out) {
  char* line = reinterpret_cast<char*>(token_buffer);
  for (;;) {
    // Fast path for the line-read rule below: pieces that lie wholly inside
    // the visible run are cut from it in place.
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
    size_t n = std::strlen(line);
    while (n > 0 && is_white(static_cast<unsigned char>(line[n - 1]))) --n;
    line[n] = '\n';
    line[n + 1] = '\0';
    stream_put_string(out, line);
  }
}
