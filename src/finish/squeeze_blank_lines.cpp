// Pass 6. The input is looked at 64 bytes at a time as a mask of its LFs; an LF
// whose two bytes before are LFs as well is the third or a later one of its
// run and is left out. Everything else is copied in long stretches.
#include <cstddef>

#include "bytes/vec.h"
#include "finish/finish_passes.h"
#include "finish/line_blocks.h"
#include "streams/appender.h"
#include "streams/whole_input.h"

void squeeze_blank_lines(Stream* in_stream, Stream* out_stream) {
  WholeInput in = stream_take_whole(in_stream);
  Appender out;
  appender_open(&out, out_stream);
  const unsigned char* const end = in.bytes.end();
  const unsigned char* copied = in.bytes.begin();  // the bytes from here on are not written yet
  uint64_t lf_before = 0;                  // the LF mask of the block before
  for (const unsigned char* block = in.bytes.begin(); block < end; block += kLineBlock) {
    uint64_t data = vec::bits_before(block, end);
    uint64_t lf = vec::mask64(block, lf_lanes) & data;
    uint64_t drop = lf & (lf << 1 | lf_before >> 63) & (lf << 2 | lf_before >> 62);
    while (drop) {
      unsigned first = vec::first_bit(drop);
      uint64_t kept_after = ~drop & ~vec::below(first);
      unsigned past = kept_after ? vec::first_bit(kept_after) : 64;
      append_input(&out, in.bytes.part(copied, block + first));
      copied = block + past;
      drop &= ~vec::below(past);
    }
    lf_before = lf;
    const unsigned char* done = end - block > static_cast<ptrdiff_t>(kLineBlock) ? block + kLineBlock : end;
    flush_stretch(&out, &in, &copied, done);
  }
  if (end > copied) append_bytes(&out, copied, static_cast<size_t>(end - copied));
  appender_close(&out);
}
