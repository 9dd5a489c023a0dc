// Pass 6: of each run of LFs only the first two go out, so a line is followed
// by one empty line at most.
#include "finish/finish_passes.h"
#include "finish/third_lf_scan.h"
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

    // Fast path for the rule above. An LF that continues a run already begun
    // is counted alone, as it may be one to drop. Otherwise no LF is dropped
    // before the third of three LFs in a row, so everything up to it goes
    // out in one piece, a block at a time so that the write reads from the
    // cache what the scan read from memory.
    const unsigned char* run;
    size_t size;
    while ((size = stream_peek(in, &run)) > 0) {
      size_t used = 0;
      while (used < size) {
        if (run[used] == '\n' && lf_run > 0) {
          put_run_lf(out, &lf_run);
          ++used;
          continue;
        }
        size_t block = size - used < kScanBlock ? size - used : kScanBlock;
        size_t third = scan_third_lf(run + used, block);
        stream_put_bytes(out, run + used, third);
        used += third;
        if (third < block) {
          // The two LFs before the third were written.
          lf_run = 2;
          continue;
        }
        // The LFs that end the stretch, at most two since it holds no three
        // in a row, begin the run that the next bytes continue.
        lf_run = 0;
        while (lf_run < 2 && static_cast<size_t>(lf_run) < third && run[used - 1 - lf_run] == '\n') ++lf_run;
      }
      stream_skip(in, size);
    }

    c = stream_get(in);
    if (stream_input_over(in)) return;
  }
}
