// The input of a pass that reads a work stream in one go: every byte the
// pass before it wrote, as one block in memory. The end of the block is the
// end of the data, so a pass needs no second way of reading for a token
// that a piece of its input would cut.
#ifndef ZEB_STREAMS_WHOLE_INPUT_H_
#define ZEB_STREAMS_WHOLE_INPUT_H_

#include <cstddef>

#include "streams/appender.h"
#include "streams/stream.h"

// Bytes after the end of a work stream's content that may be read (their
// values are no part of the data): enough for a 64-byte classification at
// any byte of it.
constexpr size_t kReadSlack = 64;

struct WholeInput {
  const unsigned char* begin;  // the first byte
  const unsigned char* end;    // the end of the data; kReadSlack bytes after it are readable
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
// takes them: the Stream is left as it is. kReadSlack bytes after them are
// readable when size > 0. Empty on a Stream that cannot give its bytes as
// one block.
struct BytesView {
  const unsigned char* data;
  size_t size;
};
BytesView stream_view_whole(const Stream* s);

// Tells that nothing before `passed` will be read again. When the driver has
// allowed it (stream_release_behind), the memory of those bytes goes back to
// the system in steps of a few MiB, so a pass's input and output are never
// both held whole; the bytes given back read as zero. Cheap enough for
// every token.
inline void whole_input_passed(WholeInput* in, const unsigned char* passed) {
  if (passed > in->release_at) whole_input_release(in, passed);
}

// Appends the n bytes at `from`, which lie inside a whole input: a short run
// (most runs between two tokens are short) is one fixed-size copy, which
// may read past the end of the data into the input's readable slack.
inline void append_input(Appender* out, const unsigned char* from, size_t n) {
  static_assert(kShortCopy <= kReadSlack);
  if (n <= kShortCopy) append_short(out, from, n);
  else append_bytes(out, from, n);
}

#endif  // ZEB_STREAMS_WHOLE_INPUT_H_
