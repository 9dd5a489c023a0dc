// Pass 5: the line breaks before the first other byte go, and every CR left
// becomes a line break of its own.
#include <cstring>

#include "finish/finish_passes.h"
#include "streams/byte_scan.h"

void drop_leading_breaks(Stream* in, Stream* out) {
  int c = stream_get(in);
  // At the end stream_get gives -1, which is neither byte, so this also stops
  // on an input of nothing but breaks.
  while (c == '\n' || c == '\r') c = stream_get(in);
  if (stream_input_over(in)) return;

  for (;;) {
    // Pass 4 took every CR that stood before an LF, so the CRs left stand
    // inside lines, and each splits its line in two.
    stream_put(out, c == '\r' ? '\n' : c);

    // Fast path for the rule above: runs without a CR go out unchanged in
    // one piece, each CR that ends one as an LF.
    const unsigned char* run;
    size_t size;
    while ((size = stream_peek(in, &run)) > 0) {
      size_t used = 0;
      while (used < size) {
        // The scan looks at one block at a time, so that the copy reads
        // bytes that the scan has just brought into the cache.
        size_t block = size - used < kScanBlock ? size - used : kScanBlock;
        size_t end = used + scan_byte(run + used, block, '\r');
        if (end > used) stream_put_bytes(out, run + used, end - used);
        bool cr = end < used + block;
        used = end;
        if (cr) {
          stream_put(out, '\n');
          ++used;
        }
      }
      stream_skip(in, size);
    }

    c = stream_get(in);
    if (stream_input_over(in)) return;
  }
}
