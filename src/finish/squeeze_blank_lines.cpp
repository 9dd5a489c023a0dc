// Pass 6: of each run of LFs only the first two go out, so a line is followed
// by one empty line at most.
#include "finish/finish_passes.h"
#include "streams/byte_scan.h"

namespace {

// Counts one more LF of the current run and writes it if it is one of the
// first two. The count stops at 3, so a run of any length cannot overflow it
// and still writes nothing more.
inline void put_run_lf(Stream* out, int* lf_run) {
  if (*lf_run < 3) ++*lf_run;
  if (*lf_run < 3) stream_put(out, '\n');
}

}  // namespace

void squeeze_blank_lines(Stream* in, Stream* out) {
  int c = stream_get(in);
  if (stream_input_over(in)) return;

  int lf_run = 0;
  for (;;) {
    if (c == '\n') {
      put_run_lf(out, &lf_run);
    } else {
      lf_run = 0;
      stream_put(out, c);
    }

    // Fast path for the rule above: bytes between LFs go out in one piece
    // and end the LF run; each LF is counted as above.
    const unsigned char* run;
    size_t size;
    while ((size = stream_peek(in, &run)) > 0) {
      size_t used = 0;
      while (used < size) {
        if (run[used] == '\n') {
          put_run_lf(out, &lf_run);
          ++used;
          continue;
        }
        size_t end = used + scan_byte(run + used, size - used, '\n');
        stream_put_bytes(out, run + used, end - used);
        lf_run = 0;
        used = end;
      }
      stream_skip(in, size);
    }

    c = stream_get(in);
    if (stream_input_over(in)) return;
  }
}
