// Where the markup pass writes its text. The pass's steps are written once,
// as templates over the writer, and run with either of two:
//   - DirectText writes each piece to the Stream at once; the byte-at-a-time
//     path uses it.
//   - StagedText collects the pieces in a buffer of the pass's own and hands
//     them to the Stream in large blocks. On real pages most pieces are a few
//     bytes (the text between "</td>" and "<td>", a line break), and each
//     would otherwise cost the Stream's checks and, for a run of a length
//     known only at run time, a call into the C library. A run of up to
//     kShortRun bytes is copied into the buffer in one fixed-size step when
//     its source has that many bytes to read; the bytes copied past the
//     run's end are no part of the text and are written over next.
// Both store the bytes as stream_put, stream_put_bytes and stream_put_string
// would, in the same order; the pass looks at no result of a write.
#ifndef ZEB_MARKUP_TEXT_OUT_H_
#define ZEB_MARKUP_TEXT_OUT_H_

#include <cstddef>
#include <cstring>

#include "streams/stream.h"

struct DirectText {
  Stream* out;

  void put(int c) { stream_put(out, c); }
  void put_bytes(const unsigned char* bytes, size_t n) { stream_put_bytes(out, bytes, n); }
  // A run of n bytes at `bytes`, of which `readable` may be read.
  void put_run(const unsigned char* bytes, size_t n, size_t) { stream_put_bytes(out, bytes, n); }
  void put_string(const char* text) { stream_put_string(out, text); }
};

constexpr size_t kTextStage = 2 * 1024;
constexpr size_t kShortRun = 32;

struct StagedText {
  Stream* out;
  unsigned char* stage;  // kTextStage bytes
  size_t used = 0;

  void put(int c) {
    if (used == kTextStage) flush();
    stage[used++] = static_cast<unsigned char>(c);
  }
  void put_bytes(const unsigned char* bytes, size_t n) {
    if (n > kTextStage - used) {
      flush();
      if (n > kTextStage) {
        stream_put_bytes(out, bytes, n);
        return;
      }
    }
    if (n > 0) std::memcpy(stage + used, bytes, n);
    used += n;
  }
  void put_run(const unsigned char* bytes, size_t n, size_t readable) {
    if (n <= kShortRun && readable >= kShortRun && used <= kTextStage - kShortRun) {
      std::memcpy(stage + used, bytes, kShortRun);
      used += n;
    } else {
      put_bytes(bytes, n);
    }
  }
  void put_string(const char* text) { put_bytes(reinterpret_cast<const unsigned char*>(text), std::strlen(text)); }
  // Hands the collected bytes to the Stream. Due before anything else
  // writes to it.
  void flush() {
    if (used > 0) stream_put_bytes(out, stage, used);
    used = 0;
  }
};

#endif  // ZEB_MARKUP_TEXT_OUT_H_
