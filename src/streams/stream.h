// The stream module: one handle type, Stream, over disk files (text mode or
// binary mode) and named in-memory work streams.
//
// Every pass reads one Stream to its end and writes another. The bytes a pass
// sees and stores are decided here:
//   - work streams store and return every byte unchanged, whatever the mode;
//   - a disk file in text mode stores each LF written as CR LF, and on reading
//     turns CR LF into LF, keeps every other CR and drops a final 0x1A (a
//     pipe or a character device is read by the same rule, its last byte
//     being the last one it gives);
//   - a reader learns that the data has ended only from stream_at_end() after
//     a read, never from the value read, so 0xFF is ordinary data.
//
// Results follow one convention: a byte is 0..255, -1 is "no byte"; a failed
// operation returns -1 (or null) and sets the stream's error flag, which is
// never cleared.
#ifndef ZEB_STREAMS_STREAM_H_
#define ZEB_STREAMS_STREAM_H_

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "streams/file_io.h"

// A named byte store in memory. Lives from the write-mode open that creates it
// until stream_remove() or the end of the process.
struct WorkStream {
  WorkStream* next;      // the work stream list
  char* name;
  unsigned char* data;   // content, size bytes, no terminator
  size_t size;
  size_t capacity;       // bytes that may be stored without growing
  size_t block;          // bytes of the memory block behind data
  int open_count;
};

struct Stream {
  // Fast-path state, looked at by the inline operations below.
  bool fast_read;        // open for reading, no byte pushed back, no error
  bool fast_write;       // open for writing, no error
  bool is_work;          // work stream, else disk file
  bool text;             // text mode (only changes anything on a disk file)
  bool writing;          // direction
  bool at_end;           // end flag
  bool error;            // error flag
  int pushed_count;      // 0..2
  unsigned char pushed[2];

  // Work stream: the store and the offset of the next byte to read or write.
  WorkStream* work;
  size_t pos;
  bool release_behind;   // reading: bytes passed may give their memory back
  size_t released;       // reading: content before this offset has been given back

  // Disk file. Reading: buffer[rpos, rlen) holds delivered bytes (the read
  // filter's output, in place over the chunk read into the buffer).
  // Writing: buffer[0, wlen) holds bytes as stored on disk (text mode
  // already applied), written out when full.
  int fd;
  bool standard;         // standard input or output: the descriptor stays open
  bool own_buffer;       // buffer memory belongs to the Stream
  bool source_done;      // reading: no more data will come from the file
  bool started;          // the file has been read or written through the buffer
  unsigned char* buffer;
  size_t buffer_size;
  size_t rpos, rlen;
  int held;              // reading: byte held back for one byte of lookahead, or -1
  size_t wlen;
  FileInfo file;         // its kind and identity, for the same-file rule

  Stream* next_open;     // list of open Streams, flushed and closed at exit
};

// --- Opening, closing, removing ------------------------------------------

// Opens `name` with one of the mode strings "r", "w", "rb", "wb", optionally
// followed by " type=memory" for a work stream. Trailing white space
// (0x09-0x0D, 0x20) is cut off the name; an empty name or one starting with
// ',' is refused. Returns null on any failure:
//   - "r" on a missing or unreadable file, or on a directory;
//   - "w" on a file that cannot be created or emptied, or on a disk file that
//     a Stream already holds open (same device and inode, decided before
//     anything is emptied, so the open file is never touched);
//   - read mode on a work stream that does not exist;
//   - write mode on a work stream that is open;
//   - no memory for the Stream, a writer's buffer or a new work stream.
//     Memory is had before a disk file is created or emptied, so a failed
//     open leaves the file as it was. A disk reader gets its buffer on its
//     first read that needs one; no memory for it then fails that read.
// A write-mode open of a closed work stream empties it.
Stream* stream_open(const char* name, const char* mode);

// Opens standard input (mode "r" or "rb") or standard output ("w" or "wb")
// as a disk Stream, read and written by the rules of a named file: text mode
// as asked (a pipe or a terminal read as a disk file of the same bytes), the
// same-file rule (standard output that is a file a Stream holds open is
// refused, and a file opened later is refused when it is the one standard
// input or output is). Unlike a named file, a regular file is never emptied
// (whoever opened it decided that, and one opened for appending must stay
// so), and stream_close leaves the descriptor open. While one Stream writes
// standard output, a second one is refused, whatever standard output is:
// the two would mix on one descriptor. Null on any failure, as for
// stream_open.
Stream* stream_open_standard(const char* mode);

// Writes out buffered bytes, closes the file or detaches from the work
// stream (which keeps its content), and frees the Stream. 0, or -1 when
// buffered bytes could not be written or the file could not be closed.
int stream_close(Stream* s);

// Removes the work stream `name` (-1 while it is open). Only when no work
// stream has that name is the disk file of that name deleted. 0 or -1.
int stream_remove(const char* name);

// Removes the work stream `name` as stream_remove does, but never a disk
// file: -1 when no work stream has that name or it is open.
int stream_remove_work(const char* name);

// Hands a disk Stream a buffer of the caller's before its first use, in
// place of the one it was opened with. The buffer must outlive the Stream.
// Returns 0, or -1 when the Stream is not a disk file, has been used, or the
// buffer is too small (under 16 bytes).
int stream_set_buffer(Stream* s, unsigned char* buffer, size_t size);

// --- Reading -------------------------------------------------------------

int stream_get_slow(Stream* s);

// The next byte, 0..255, or -1 when no byte can be read: at the end (the end
// flag is then set) or on failure (the error flag is set, the end flag not).
inline int stream_get(Stream* s) {
  if (s->fast_read) {
    if (s->is_work) {
      WorkStream* w = s->work;
      if (s->pos < w->size) return w->data[s->pos++];
    } else if (s->rpos < s->rlen) {
      return s->buffer[s->rpos++];
    }
  }
  return stream_get_slow(s);
}

// The end flag: set by a read that found no byte, cleared by stream_unget.
inline bool stream_at_end(const Stream* s) { return s->at_end; }

// The error flag.
inline bool stream_has_error(const Stream* s) { return s->error; }

// Pushes a byte back (at most two, given back last-in first-out). Returns the
// byte (low 8 bits) and clears the end flag; -1 with flags unchanged for -1
// or a third byte; -1 with the error flag set on an errored or writing Stream.
int stream_unget(Stream* s, int byte);

// Reads up to n-1 bytes into buffer, stopping after a LF, and ends them with
// a zero byte. Returns buffer, or null when no byte was read. n == 1 stores
// just the zero; n < 1 sets the error flag and returns null.
char* stream_get_line(Stream* s, char* buffer, int n);

// Reads the next bytes of a Stream opened for reading straight into
// dst[0, room), room at least 2, as stream_get would deliver them: pushed-
// back bytes or bytes already buffered first; from a disk file, else one
// chunk of the file through the read filter, in place; from a work stream,
// as many as fit. Returns how many were stored: at least
// 1, 0 at the end of the data (the end flag is then set), or -1 on failure
// (the error flag is set). A pass that copies a whole file this way makes no
// copy of its own.
long stream_read_into(Stream* s, unsigned char* dst, size_t room);

// Sets the error flag for good: every later get and put on the Stream fails.
// For the module's bulk readers and writers.
void stream_set_error(Stream* s);

// --- Writing -------------------------------------------------------------

int stream_put_slow(Stream* s, int byte);

// Stores the low 8 bits of byte. Returns them (0..255), or -1 with the error
// flag set when the Stream is not writable or the byte could not be stored.
inline int stream_put(Stream* s, int byte) {
  if (s->fast_write && s->is_work) {
    unsigned char c = static_cast<unsigned char>(byte);
    WorkStream* w = s->work;
    if (s->pos == w->size && w->size < w->capacity) {
      w->data[w->size++] = c;
      s->pos++;
      return c;
    }
  }
  return stream_put_slow(s, byte);
}

// Stores the bytes of a zero-terminated text exactly as that many stream_put
// calls would. Returns the number taken, 0 for an empty text, -1 if none
// could be taken.
int stream_put_string(Stream* s, const char* text);

long stream_put_bytes_slow(Stream* s, const unsigned char* bytes, size_t n);

// Stores n bytes as n stream_put calls would. Returns the number taken, or
// -1 if none could be taken (n > 0). Bytes that a failed disk write threw
// away are not counted as taken.
inline long stream_put_bytes(Stream* s, const unsigned char* bytes, size_t n) {
  if (s->fast_write && s->is_work) {
    WorkStream* w = s->work;
    if (s->pos == w->size && n <= w->capacity - w->size) {
      if (n > 0) std::memcpy(w->data + w->size, bytes, n);
      w->size += n;
      s->pos += n;
      return static_cast<long>(n);
    }
  }
  return stream_put_bytes_slow(s, bytes, n);
}

// Writes buffered bytes of a disk Stream to its file, even when the error
// flag is set. 0, or -1 when they could not be written or the error flag is
// set.
int stream_flush(Stream* s);

// Tells a work stream opened for writing how many bytes it will probably
// receive, so its content grows once instead of by doubling. Changes no
// byte stored. Returns 0, or -1 when the memory could not be had (harmless:
// growth then happens as usual).
int stream_reserve(Stream* s, size_t bytes);

// The size of what a Stream reads: a work stream's content size, a regular
// disk file's size, or 0 when unknown. A hint for stream_reserve.
uint64_t stream_source_size(const Stream* s);

// Tells a work stream opened for reading that nothing will read the bytes
// it has passed, so that their memory may go back while the reading goes on
// (see whole_input.h). A pass's input and output are then not both held
// whole. Only while this Stream is the work stream's one user; ignored for
// any other Stream. Bytes given back read as zero, so the content must be
// discarded after the pass.
void stream_release_behind(Stream* s);

// Releases the memory of a closed work stream's content without removing it:
// it then reads as empty. For a driver that knows nothing will read it again.
void stream_discard_content(const char* name);

// --- Process end ---------------------------------------------------------

// Flushes and closes every open Stream. Runs at process exit; callable
// directly (tests, in-process runs).
void stream_close_all();

// Sizes used for disk buffers; a reader's own buffer takes chunks of twice
// this size.
constexpr size_t kDiskBufferSize = 64 * 1024;

#endif  // ZEB_STREAMS_STREAM_H_
