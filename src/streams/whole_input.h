// The input of a pass that reads a work stream in one go: every byte the
// pass before it wrote, as one block in memory. The end of the block is the
// end of the data, so a pass needs no second way of reading for a token
// that a piece of its input would cut.
#ifndef ZEB_STREAMS_WHOLE_INPUT_H_
#define ZEB_STREAMS_WHOLE_INPUT_H_

#include <cstddef>

#include "bytes/padded_bytes.h"
#include "streams/appender.h"
#include "streams/stream.h"

// A pass that reads its input whole writes the bytes it leaves as they are
// in stretches of at least this many, searching one stretch at a time: long
// enough that the write costs nothing per byte (and goes to a disk file
// without a stop in the appender's stage), short enough that it reads from
// the cache what the search has just read.
constexpr size_t kCopyStretch = 32 * 1024;
static_assert(kCopyStretch > kAppendStage);

// A run of input copied as it stands goes out in pieces of at most this
// many bytes, so that the input can give its memory back (see
// whole_input_passed) while the output grows.
constexpr size_t kTextPiece = 1 << 20;

struct WholeInput {
  PaddedBytes bytes;  // the data, with the slack of the work stream's block after it
  Stream* stream;
  const unsigned char* release_at;  // a reader past here may give memory back (never past end)
};

// Takes every byte a work stream opened for reading has left to read. The
// Stream is then at its end: the end flag is set and a later read finds no
// byte. On a Stream that cannot give its bytes as one block (a disk file, a
// writer, one with bytes pushed back or its error flag set) the input is
// empty, the error flag is set and the end flag is not.
WholeInput stream_take_whole(Stream* s);

void whole_input_release(WholeInput* in, const unsigned char* passed);

// The bytes that stream_take_whole would give, for a look before the pass
// takes them: the Stream is left as it is. Empty on a Stream that cannot
// give its bytes as one block.
PaddedBytes stream_view_whole(const Stream* s);

// Tells that nothing before `passed` will be read again. When the driver has
// allowed it (stream_release_behind), the memory of those bytes goes back to
// the system in steps of a few MiB, so a pass's input and output are never
// both held whole; the bytes given back read as zero. Cheap enough for
// every token.
inline void whole_input_passed(WholeInput* in, const unsigned char* passed) {
  if (passed > in->release_at) whole_input_release(in, passed);
}

// Appends a run of a pass's input: a short run (most runs between two
// tokens are short) is one fixed-size copy, which may read past the end of
// the run into the bytes or the slack after it.
inline void append_input(Appender* out, PaddedBytes run) {
  static_assert(kShortCopy <= kReadSlack);
  if (run.size() <= kShortCopy) append_short(out, run.begin(), run.size());
  else append_bytes(out, run.begin(), run.size());
}

#endif  // ZEB_STREAMS_WHOLE_INPUT_H_
