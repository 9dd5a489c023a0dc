// Where a pass writes its output: an appender over the Stream it was given.
// Bytes go straight into a work stream's content, which grows as needed; for
// a disk file they are collected in a buffer of the appender's own and handed
// to the Stream in large blocks, which applies text mode.
//
// Writing is a pointer bump: make room (a compare, rarely a call), store,
// advance. After the output fails (no memory, a failed disk write) the
// appender keeps taking bytes and throws them away, so a pass looks at no
// result; the Stream's error flag tells the driver.
#ifndef ZEB_STREAMS_APPENDER_H_
#define ZEB_STREAMS_APPENDER_H_

#include <cstddef>
#include <cstring>

#include "streams/stream.h"

// The appender's own buffer, for disk files and for bytes thrown away.
constexpr size_t kAppendStage = 16 * 1024;

struct Appender {
  unsigned char* cur;    // the next byte goes here
  unsigned char* limit;  // room up to here
  Stream* stream;
  bool direct;           // cur points into the work stream's content
  bool failed;           // bytes are thrown away
  unsigned char stage[kAppendStage];
};

// Starts appending to a Stream open for writing. A work stream must not be
// written through anything else until appender_close.
void appender_open(Appender* a, Stream* out);

// Makes room for n bytes at a->cur, n at most kAppendStage. After a failure
// the room is scratch space.
void appender_make_room(Appender* a, size_t n);

// Room for n bytes at a->cur (n at most kAppendStage), for a caller that
// stores them itself and then advances a->cur by as many as it keeps.
inline unsigned char* append_room(Appender* a, size_t n) {
  if (static_cast<size_t>(a->limit - a->cur) < n) appender_make_room(a, n);
  return a->cur;
}

inline void append_byte(Appender* a, unsigned char c) {
  append_room(a, 1);
  *a->cur++ = c;
}

void append_bytes_slow(Appender* a, const unsigned char* bytes, size_t n);

// Appends n bytes of any length.
inline void append_bytes(Appender* a, const unsigned char* bytes, size_t n) {
  if (static_cast<size_t>(a->limit - a->cur) >= n) {
    // An empty work stream has no memory yet: no copy, not even of nothing.
    if (n > 0) std::memcpy(a->cur, bytes, n);
    a->cur += n;
    return;
  }
  append_bytes_slow(a, bytes, n);
}

// Appends a run of n bytes, n at most kShortCopy, with kShortCopy bytes
// readable at `bytes`: one fixed-size copy, the bytes past n written over
// next. Most text between two tags is this short.
constexpr size_t kShortCopy = 32;
inline void append_short(Appender* a, const unsigned char* bytes, size_t n) {
  std::memcpy(append_room(a, kShortCopy), bytes, kShortCopy);
  a->cur += n;
}

// Hands every byte to the Stream and ends the appender. 0, or -1 when some
// byte did not reach the Stream (its error flag is then set).
int appender_close(Appender* a);

#endif  // ZEB_STREAMS_APPENDER_H_
