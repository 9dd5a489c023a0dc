#include "driver/scrub_pass.h"

#include <cstring>

void scrub_nul_bytes(Stream* in, Stream* out) {
  for (;;) {
    // Fast path: the bytes before the next NUL go over in one piece, and the
    // NUL itself becomes a space.
    const unsigned char* run;
    size_t n = stream_peek(in, &run);
    if (n > 0) {
      const void* nul = std::memchr(run, 0, n);
      size_t len = nul ? static_cast<size_t>(static_cast<const unsigned char*>(nul) - run) : n;
      stream_put_bytes(out, run, len);
      if (nul) {
        stream_put(out, ' ');
        ++len;
      }
      stream_skip(in, len);
      continue;
    }
    // One byte at a time where no run is to be had: a pushed-back byte, the
    // end of the data or a failed read.
    int c = stream_get(in);
    if (stream_input_over(in)) return;
    stream_put(out, c == 0 ? ' ' : c);
  }
}
