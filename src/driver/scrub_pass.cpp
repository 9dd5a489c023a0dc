#include "driver/scrub_pass.h"

#include <cstring>

void scrub_nul_bytes(Stream* in, Stream* out) {
  unsigned char block[4096];
  for (;;) {
    // Fast path: whole runs, each NUL replaced by a space on the way.
    const unsigned char* run;
    size_t n = stream_peek(in, &run);
    while (n > 0) {
      size_t len = n < sizeof block ? n : sizeof block;
      for (size_t i = 0; i < len; ++i) block[i] = run[i] ? run[i] : ' ';
      stream_put_bytes(out, block, len);
      stream_skip(in, len);
      run += len;
      n -= len;
    }
    // One byte at a time where the run ends: a pushed-back byte, the end of
    // the data or a failed read.
    int c = stream_get(in);
    if (stream_at_end(in) || stream_has_error(in)) return;
    stream_put(out, c == 0 ? ' ' : c);
  }
}
