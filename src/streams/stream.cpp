#include "streams/stream.h"

#include <cstdlib>
#include <cstring>

#include "bytes/ascii.h"
#include "bytes/content_memory.h"
#include "streams/file_io.h"
#include "streams/lf_expand.h"
#include "streams/read_filter.h"
#include "streams/system_calls.h"
#include "streams/work_store.h"

namespace {

Stream* open_list = nullptr;  // every open Stream, for the exit flush
bool exit_hook_installed = false;

// Parsed mode string: "r", "w", "rb", "wb", each optionally + " type=memory".
struct Mode {
  bool writing;
  bool text;
  bool memory;
};

bool parse_mode(const char* mode, Mode* out) {
  if (!mode || (mode[0] != 'r' && mode[0] != 'w')) return false;
  out->writing = mode[0] == 'w';
  out->text = mode[1] != 'b';
  const char* rest = out->text ? mode + 1 : mode + 2;
  out->memory = std::strcmp(rest, " type=memory") == 0;
  return out->memory || *rest == '\0';
}

// The name with trailing white space cut off, as a malloc'ed string, or null
// for a name that is refused (empty, or starting with ',').
char* clean_name(const char* name) {
  if (!name) return nullptr;
  size_t len = std::strlen(name);
  while (len > 0 && is_ascii_space(static_cast<unsigned char>(name[len - 1]))) --len;
  if (len == 0 || name[0] == ',') return nullptr;
  char* copy = static_cast<char*>(system_calls->allocate(len + 1));
  if (!copy) return nullptr;
  std::memcpy(copy, name, len);
  copy[len] = '\0';
  return copy;
}

void link_open(Stream* s) {
  s->next_open = open_list;
  open_list = s;
}

// A walk along the list: a process has few Streams open.
void unlink_open(Stream* s) {
  Stream** link = &open_list;
  while (*link != s) link = &(*link)->next_open;
  *link = s->next_open;
}

Stream* new_stream(const Mode& mode) {
  Stream* s = static_cast<Stream*>(system_calls->allocate_zeroed(sizeof(Stream)));
  if (!s) return nullptr;
  s->writing = mode.writing;
  s->text = mode.text;
  s->is_work = mode.memory;
  s->fd = -1;
  s->held = -1;
  return s;
}

Stream* open_work(const char* name, const Mode& mode) {
  WorkStream* w = work_find(name);
  if (!mode.writing && !w) return nullptr;
  if (mode.writing && w && w->open_count > 0) return nullptr;
  Stream* s = new_stream(mode);
  if (!s) return nullptr;
  if (!w) w = work_create(name);
  if (!w) {
    std::free(s);
    return nullptr;
  }
  if (mode.writing) w->size = 0;
  w->open_count++;
  s->work = w;
  s->pos = 0;
  s->fast_read = !mode.writing;
  s->fast_write = mode.writing;
  return s;
}

// True when a Stream already holds open the file that `info` describes.
// Character devices are exempt: writing /dev/null or a terminal twice, or
// reading and writing the same terminal, endangers no data.
bool held_open(const FileInfo& info) {
  if (info.is_char_device) return false;
  for (Stream* s = open_list; s; s = s->next_open)
    if (!s->is_work && !s->file.is_char_device && s->file.volume == info.volume && s->file.index == info.index &&
        s->file.index_high == info.index_high)
      return true;
  return false;
}

// Gives a disk Stream a buffer of its own. A reader reads each chunk of the
// file into it and filters it in place (read_chunk_into), so that the bytes
// are delivered where they were read. False when there is no memory.
bool own_new_buffer(Stream* s, size_t size) {
  s->buffer = static_cast<unsigned char*>(system_calls->allocate(size));
  s->buffer_size = size;
  s->own_buffer = s->buffer != nullptr;
  return s->own_buffer;
}

void free_stream(Stream* s) {
  if (s->own_buffer) std::free(s->buffer);
  std::free(s);
}

// A writer's buffer is had before the file is opened: running out of memory
// must not leave a file created or emptied behind. A reader gets its buffer
// on its first buffered read (see refill).
Stream* new_disk_stream(const Mode& mode) {
  Stream* s = new_stream(mode);
  if (s && mode.writing && !own_new_buffer(s, kDiskBufferSize)) {
    std::free(s);
    return nullptr;
  }
  return s;
}

// Takes a descriptor (-1: none could be had) into the disk Stream s,
// checking it as the rules for the kind of file it is demand. A `named`
// file is emptied for writing and closed when refused; a standard one is
// neither (see stream_open_standard). Returns s, or null when the file is
// refused: s is freed then.
Stream* take_descriptor(Stream* s, int fd, const Mode& mode, bool named) {
  FileInfo info;
  bool ok = fd >= 0 && os_file_info(fd, &info);
  // Reading a directory is not reading a file. A writer that another Stream
  // holds open is refused before anything is emptied, so the open file keeps
  // its bytes.
  if (ok && !mode.writing && info.is_directory) ok = false;
  if (ok && mode.writing && held_open(info)) ok = false;
  if (ok && mode.writing && named && info.is_regular && os_truncate(fd) != 0) ok = false;
  if (!ok) {
    if (named && fd >= 0) os_close(fd);
    free_stream(s);
    return nullptr;
  }
  s->fd = fd;
  s->standard = !named;
  s->file = info;
  s->fast_read = !mode.writing;
  s->fast_write = mode.writing;
  return s;
}

Stream* open_disk(const char* name, const Mode& mode) {
  Stream* s = new_disk_stream(mode);
  if (!s) return nullptr;
  return take_descriptor(s, mode.writing ? os_open_write(name) : system_calls->open_read(name), mode, true);
}

// Reads one chunk of the file into dst[0, room) and filters it there.
// Returns the bytes delivered (0 only at the end of the data), or -1.
long read_chunk_into(Stream* s, unsigned char* dst, size_t room) {
  s->started = true;
  while (!s->source_done) {
    // A byte held from the chunk before goes in front: the chunk is read one
    // byte in, so that filtering in place delivers from dst on.
    size_t ahead = s->text && s->held >= 0 ? 1 : 0;
    long got = system_calls->read(s->fd, dst + ahead, room - ahead);
    if (got < 0) {
      stream_set_error(s);
      return -1;
    }
    size_t n = static_cast<size_t>(got);
    if (!s->text) {
      s->source_done = n == 0;
      return got;
    }
    ReadFilterResult r = read_filter(dst + ahead, n, &s->held, n == 0, dst);
    if (r.ended) s->source_done = true;
    if (r.delivered > 0) return static_cast<long>(r.delivered);
  }
  return 0;
}

// Fills the reader's buffer with the next delivered bytes. Returns how many
// are ready in it: 0 at the end of the data or after a failed read.
size_t refill(Stream* s) {
  s->rpos = 0;
  s->rlen = 0;
  // A reader's buffer is had when a byte is first read through it: the
  // pass that copies the whole file (stream_read_into) never needs one.
  if (!s->buffer && !own_new_buffer(s, 2 * kDiskBufferSize + 1)) {
    stream_set_error(s);
    return 0;
  }
  long got = read_chunk_into(s, s->buffer, s->buffer_size);
  s->rlen = got > 0 ? static_cast<size_t>(got) : 0;
  return s->rlen;
}

// Writes the buffered bytes of a disk writer. 0 or -1 (error flag set).
int write_buffer(Stream* s) {
  if (s->wlen == 0) return 0;
  s->started = true;
  int rc = os_write_all(s->fd, s->buffer, s->wlen);
  s->wlen = 0;
  if (rc != 0) stream_set_error(s);
  return rc;
}

// Removes the work stream `name`, or with `disk_too` the disk file of that
// name when there is no such work stream.
int remove_named(const char* name, bool disk_too) {
  char* clean = clean_name(name);
  if (!clean) return -1;
  int rc = -1;
  if (WorkStream* w = work_find(clean)) {
    if (w->open_count == 0) {
      work_destroy(w);
      rc = 0;
    }
  } else if (disk_too) {
    rc = os_delete(clean);
  }
  std::free(clean);
  return rc;
}

void install_exit_hook() {
  if (exit_hook_installed) return;
  exit_hook_installed = true;
  std::atexit(stream_close_all);
}

}  // namespace

Stream* stream_open(const char* name, const char* mode) {
  Mode m;
  if (!parse_mode(mode, &m)) return nullptr;
  char* clean = clean_name(name);
  if (!clean) return nullptr;
  install_exit_hook();
  Stream* s = m.memory ? open_work(clean, m) : open_disk(clean, m);
  std::free(clean);
  if (s) link_open(s);
  return s;
}

Stream* stream_open_standard(const char* mode) {
  Mode m;
  if (!parse_mode(mode, &m) || m.memory) return nullptr;
  install_exit_hook();
  for (Stream* open = open_list; open; open = open->next_open)
    if (m.writing && open->standard && open->writing) return nullptr;
  Stream* s = new_disk_stream(m);
  if (s) s = take_descriptor(s, m.writing ? os_stdout() : os_stdin(), m, false);
  if (s) link_open(s);
  return s;
}

int stream_close(Stream* s) {
  if (!s) return -1;
  int rc = 0;
  if (s->is_work) {
    s->work->open_count--;
  } else {
    if (s->writing && stream_flush(s) != 0) rc = -1;
    // Standard input and output stay open for the rest of the process.
    if (!s->standard && os_close(s->fd) != 0) rc = -1;
  }
  unlink_open(s);
  free_stream(s);
  return rc;
}

int stream_remove(const char* name) { return remove_named(name, true); }

int stream_remove_work(const char* name) { return remove_named(name, false); }

int stream_set_buffer(Stream* s, unsigned char* buffer, size_t size) {
  if (!s || s->is_work || !buffer || size < 16) return -1;
  if (s->started || s->wlen > 0 || s->rlen > 0) return -1;
  if (s->own_buffer) std::free(s->buffer);
  s->own_buffer = false;
  s->buffer = buffer;
  s->buffer_size = size;
  return 0;
}

int stream_get_slow(Stream* s) {
  if (s->error || s->writing) {
    stream_set_error(s);
    return -1;
  }
  if (s->pushed_count > 0) {
    int c = s->pushed[--s->pushed_count];
    if (s->pushed_count == 0) s->fast_read = true;
    return c;
  }
  if (s->is_work && s->pos < s->work->size) return s->work->data[s->pos++];
  if (!s->is_work && (s->rpos < s->rlen || refill(s) > 0)) return s->buffer[s->rpos++];
  if (s->error) return -1;  // a failed read
  s->at_end = true;
  return -1;
}

long stream_read_into(Stream* s, unsigned char* dst, size_t room) {
  if (s->error || s->writing || room < 2) {
    stream_set_error(s);
    return -1;
  }
  size_t n = 0;
  while (s->pushed_count > 0 && n < room) dst[n++] = s->pushed[--s->pushed_count];
  if (s->pushed_count == 0) s->fast_read = true;
  // Then the bytes at hand: a work stream's content, or a disk reader's
  // buffer; only when there are none is a chunk of the file read.
  size_t* pos = s->is_work ? &s->pos : &s->rpos;
  size_t size = s->is_work ? s->work->size : s->rlen;
  size_t take = *pos < size ? size - *pos : 0;
  if (take > room - n) take = room - n;
  if (take > 0) std::memcpy(dst + n, (s->is_work ? s->work->data : s->buffer) + *pos, take);
  *pos += take;
  n += take;
  long got = n > 0 || s->is_work ? static_cast<long>(n) : read_chunk_into(s, dst, room);
  if (got == 0) s->at_end = true;
  return got;
}

// The inline fast paths then hand every get and put to the slow ones, which
// refuse them.
void stream_set_error(Stream* s) {
  s->error = true;
  s->fast_read = false;
  s->fast_write = false;
}

int stream_unget(Stream* s, int byte) {
  if (byte == -1 || s->pushed_count == 2) return -1;
  if (s->error || s->writing) {
    stream_set_error(s);
    return -1;
  }
  unsigned char c = static_cast<unsigned char>(byte);
  s->pushed[s->pushed_count++] = c;
  s->at_end = false;
  s->fast_read = false;
  return c;
}

char* stream_get_line(Stream* s, char* buffer, int n) {
  if (n == 1) {
    buffer[0] = '\0';
    return buffer;
  }
  if (n < 1) {
    stream_set_error(s);
    return nullptr;
  }
  size_t limit = static_cast<size_t>(n) - 1;
  size_t i = 0;
  while (i < limit) {
    int c = stream_get(s);
    if (c < 0) break;
    buffer[i++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  if (i == 0) return nullptr;
  buffer[i] = '\0';
  return buffer;
}

int stream_put_slow(Stream* s, int byte) {
  unsigned char c = static_cast<unsigned char>(byte);
  return stream_put_bytes_slow(s, &c, 1) == 1 ? c : -1;
}

long stream_put_bytes_slow(Stream* s, const unsigned char* bytes, size_t n) {
  if (n == 0) return 0;
  if (!s->fast_write) {  // the error flag is set, or the Stream reads
    stream_set_error(s);
    return -1;
  }
  size_t done = 0;
  if (s->is_work) {
    // A writer always stands at the end of the content. The inline
    // stream_put_bytes has already taken the bytes that fit; once the
    // content has grown, it takes them. Else as many as memory can be found
    // for go in one at a time.
    WorkStream* w = s->work;
    if (work_grow(w, w->size + n)) return stream_put_bytes(s, bytes, n);
    for (; done < n && work_grow(w, w->size + 1); ++done) w->data[w->size++] = bytes[done];
    s->pos = w->size;
    if (done < n) stream_set_error(s);
  } else {
    // Bytes of this call that sit in the buffer count as taken only once
    // they are written out or the call ends: a failed write throws them away.
    // The buffer is written out at the same points as for one stream_put per
    // byte: when fewer than two bytes of room are left.
    size_t pending = 0;
    while (done + pending < n) {
      if (s->wlen + 2 > s->buffer_size) {
        if (write_buffer(s) != 0) {
          pending = 0;
          break;
        }
        done += pending;
        pending = 0;
      }
      size_t at = done + pending;
      if (s->text) {
        // Text mode stores each LF as CR LF.
        LfExpandResult r = lf_expand(bytes + at, n - at, s->buffer + s->wlen, s->buffer_size - s->wlen);
        s->wlen += r.stored;
        pending += r.taken;
      } else {
        size_t room = s->buffer_size - s->wlen - 1;
        size_t len = n - at < room ? n - at : room;
        std::memcpy(s->buffer + s->wlen, bytes + at, len);
        s->wlen += len;
        pending += len;
      }
    }
    done += pending;
  }
  return done > 0 ? static_cast<long>(done) : -1;
}

int stream_put_string(Stream* s, const char* text) {
  return static_cast<int>(stream_put_bytes(s, reinterpret_cast<const unsigned char*>(text), std::strlen(text)));
}

// The error flag only makes later gets and puts fail: bytes that were
// buffered before it was set are still written out.
int stream_flush(Stream* s) {
  int rc = s->error ? -1 : 0;
  if (!s->is_work && s->writing && write_buffer(s) != 0) rc = -1;
  return rc;
}

int stream_reserve(Stream* s, size_t bytes) {
  if (!s->is_work || !s->writing) return -1;
  return work_reserve(s->work, bytes) ? 0 : -1;
}

uint64_t stream_source_size(const Stream* s) {
  if (s->is_work) return s->work->size;
  FileInfo info;
  return os_file_info(s->fd, &info) ? info.size : 0;
}

void stream_release_behind(Stream* s) {
  if (s->is_work && !s->writing) s->release_behind = true;
}

void stream_discard_content(const char* name) {
  WorkStream* w = work_find(name);
  if (w && w->open_count == 0) work_discard(w);
}

void stream_close_all() {
  while (open_list) stream_close(open_list);
}


