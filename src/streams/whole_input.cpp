#include "streams/whole_input.h"

#include "bytes/content_memory.h"
#include "streams/work_store.h"

namespace {

// Memory goes back in steps of this many bytes: large enough that the system
// calls cost nothing next to the bytes read, small enough to keep a pass's
// memory near one copy of the text.
constexpr size_t kReleaseStep = 4 << 20;

}  // namespace

// The content of a work stream from an offset on: every block the work
// store allocates keeps kReadSlack bytes past the content's room.
struct WorkStreamBytes {
  static PaddedBytes of(const WorkStream* w, size_t from) {
    const unsigned char* end = w->data + w->size;
    return PaddedBytes(w->data + (from < w->size ? from : w->size), end);
  }
};

WholeInput stream_take_whole(Stream* s) {
  if (!s->is_work || s->writing || s->error || s->pushed_count > 0) {
    stream_set_error(s);
    return WholeInput{PaddedBytes(), s, nullptr};
  }
  WorkStream* w = s->work;
  PaddedBytes bytes = WorkStreamBytes::of(w, s->pos);
  s->pos = w->size;
  s->at_end = true;
  // Only the one reader of a work stream may give its memory back. Offsets
  // are compared before a pointer is made of them: an empty work stream has
  // no memory at all.
  size_t first_step = (s->released / kReleaseStep + 1) * kReleaseStep;
  bool release = s->release_behind && w->open_count == 1 && first_step < w->size;
  return WholeInput{bytes, s, release ? w->data + first_step : bytes.end()};
}

PaddedBytes stream_view_whole(const Stream* s) {
  if (!s->is_work || s->writing || s->error || s->pushed_count > 0) return PaddedBytes();
  return WorkStreamBytes::of(s->work, s->pos);
}

void whole_input_release(WholeInput* in, const unsigned char* passed) {
  Stream* s = in->stream;
  WorkStream* w = s->work;
  size_t step_start = static_cast<size_t>(passed - w->data) / kReleaseStep * kReleaseStep;
  if (step_start > s->released) {
    content_release(w->data, w->block, s->released, step_start);
    s->released = step_start;
  }
  size_t next = step_start + kReleaseStep;
  in->release_at = next < w->size ? w->data + next : in->bytes.end();
}
