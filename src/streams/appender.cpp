#include "streams/appender.h"

#include "streams/work_store.h"

namespace {

// The output has failed: the Stream's error flag tells the driver, and from
// now on bytes go into the stage and nowhere else.
void throw_away(Appender* a) {
  stream_set_error(a->stream);
  a->failed = true;
  a->direct = false;
  a->cur = a->stage;
  a->limit = a->stage + kAppendStage;
}

// Makes what has been appended part of the Stream's content or hands it to
// the disk writer, and points cur at empty room.
void commit(Appender* a) {
  Stream* s = a->stream;
  if (a->direct) {
    WorkStream* w = s->work;
    w->size = static_cast<size_t>(a->cur - w->data);
    s->pos = w->size;
    return;
  }
  size_t n = static_cast<size_t>(a->cur - a->stage);
  a->cur = a->stage;
  if (!a->failed && n > 0 && stream_put_bytes(s, a->stage, n) != static_cast<long>(n)) throw_away(a);
}

// Room for n more bytes straight in the work stream's content.
bool grow_direct(Appender* a, size_t n) {
  WorkStream* w = a->stream->work;
  if (!work_grow(w, w->size + n)) return false;
  a->cur = w->data + w->size;
  a->limit = w->data + w->capacity;
  return true;
}

}  // namespace

void appender_open(Appender* a, Stream* out) {
  a->stream = out;
  a->failed = false;
  a->direct = out->is_work && out->writing && !out->error && out->pos == out->work->size;
  a->cur = a->stage;
  a->limit = a->stage + kAppendStage;
  if (a->direct) grow_direct(a, 0);  // the room the content has
  else if (!out->writing || out->error) throw_away(a);
}

void appender_make_room(Appender* a, size_t n) {
  commit(a);
  if (a->direct && !grow_direct(a, n)) throw_away(a);
}

void append_bytes_slow(Appender* a, const unsigned char* bytes, size_t n) {
  commit(a);
  if (a->failed) return;
  if (a->direct ? grow_direct(a, n) : n <= kAppendStage) {
    std::memcpy(a->cur, bytes, n);
    a->cur += n;
    return;
  }
  // A long run goes to the disk writer as it stands, without a stop in the
  // stage. A work stream whose content cannot grow stores as many as it can
  // find memory for, as for any write that runs out; the rest is lost.
  if (stream_put_bytes(a->stream, bytes, n) != static_cast<long>(n) || a->direct) throw_away(a);
}

int appender_close(Appender* a) {
  commit(a);
  a->cur = a->limit = nullptr;
  return a->failed || stream_has_error(a->stream) ? -1 : 0;
}
