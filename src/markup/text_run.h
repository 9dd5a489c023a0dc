// Writing the text between two tags. On real pages most of these runs are
// short (a few bytes between "</td>" and "<td>"), and a copy of a length
// known only at run time costs a call into the C library for each. A run of
// up to kShortRun bytes whose source and destination both have kShortRun
// bytes of room is copied in one fixed-size step instead, which the compiler
// turns into a few vector moves; the bytes copied past the run's end land in
// the work stream's unused room and are not part of its content.
#ifndef ZEB_MARKUP_TEXT_RUN_H_
#define ZEB_MARKUP_TEXT_RUN_H_

#include <cstddef>
#include <cstring>

#include "streams/stream.h"

constexpr size_t kShortRun = 32;

// Stores the n bytes at `bytes` exactly as stream_put_bytes(out, bytes, n)
// does. `readable` (at least n) is how many bytes at `bytes` may be read.
inline void put_text_run(Stream* out, const unsigned char* bytes, size_t n, size_t readable) {
  if (n <= kShortRun && readable >= kShortRun && out->fast_write && out->is_work) {
    WorkStream* w = out->work;
    if (out->pos == w->size && w->capacity - w->size >= kShortRun) {
      std::memcpy(w->data + w->size, bytes, kShortRun);
      w->size += n;
      out->pos += n;
      return;
    }
  }
  stream_put_bytes(out, bytes, n);
}

#endif  // ZEB_MARKUP_TEXT_RUN_H_
