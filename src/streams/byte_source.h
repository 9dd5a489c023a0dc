// Byte sources for the steps of the passes that read tokens: tags, comments
// and character references. Each step is written once, as a template over
// its source, and runs over either of two:
//   - RunSource: a run of input bytes that stream_peek has shown. The data
//     never ends inside a run, but the run may end inside a token: next()
//     then says so and the step gives up. Its caller reads the token again
//     from its first byte through the Stream. So a step writes nothing until
//     it has read its token to the end.
//   - StreamSource: the Stream itself, a byte at a time, which never runs
//     out; over() tells that the input is over.
// The source is chosen at compile time: no indirect call and no test of
// which source is in use happens per byte.
#ifndef ZEB_STREAMS_BYTE_SOURCE_H_
#define ZEB_STREAMS_BYTE_SOURCE_H_

#include <cstddef>

#include "streams/stream.h"

struct RunSource {
  const unsigned char* pos;  // the next byte to read
  const unsigned char* end;  // the end of the run

  // Reads the next byte into *c. False when the run has no byte left.
  bool next(int* c) {
    if (pos == end) return false;
    *c = *pos++;
    return true;
  }
  // The end of a run is not the end of the data.
  static constexpr bool over() { return false; }
  // Gives back the byte just read, so that it is read again next.
  void unread(int) { --pos; }
  // The bytes the next reads would return, for scans that take many at
  // once; consume(n) then takes n of them.
  size_t view(const unsigned char** data) const {
    *data = pos;
    return static_cast<size_t>(end - pos);
  }
  void consume(size_t n) { pos += n; }
};

struct StreamSource {
  Stream* in;

  bool next(int* c) {
    *c = stream_get(in);
    return true;
  }
  bool over() const { return stream_input_over(in); }
  // At the end of the data there is nothing to give back.
  void unread(int c) {
    if (!stream_at_end(in)) stream_unget(in, c);
  }
  size_t view(const unsigned char** data) { return stream_peek(in, data); }
  void consume(size_t n) { stream_skip(in, n); }
};

#endif  // ZEB_STREAMS_BYTE_SOURCE_H_
