// Pass 5.
#include "bytes/scan.h"
#include "finish/finish_passes.h"
#include "finish/line_blocks.h"
#include "streams/appender.h"
#include "streams/whole_input.h"

void drop_leading_breaks(Stream* in_stream, Stream* out_stream) {
  WholeInput in = stream_take_whole(in_stream);
  Appender out;
  appender_open(&out, out_stream);
  const unsigned char* at = in.bytes.begin();
  while (at < in.bytes.end() && (*at == '\n' || *at == '\r')) ++at;
  // Pass 4 took every CR that stood before an LF, so the CRs left stand
  // inside lines, and each splits its line in two. The bytes between them go
  // out unchanged, a stretch at a time, so that the copy reads from the
  // cache what the search has just read.
  while (at < in.bytes.end()) {
    size_t left = static_cast<size_t>(in.bytes.end() - at);
    size_t span = left < kCopyStretch ? left : kCopyStretch;
    size_t run = find_byte(at, span, '\r');
    if (run > 0) append_bytes(&out, at, run);
    at += run;
    if (run < span) {
      append_byte(&out, '\n');
      ++at;
    }
    whole_input_passed(&in, at);
  }
  appender_close(&out);
}
