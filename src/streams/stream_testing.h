// Testing hooks of the stream module, for tests and fuzzers only: built
// into the library zeb_faults, which sets a table of system calls of its
// own (system_calls.h) between the module and the system, and one of memory
// calls (bytes/memory.h) between the rest of the program and the C library;
// the product never includes this header. Each hook changes how the module
// cuts its work or when the program runs out of memory, never a byte stored
// or delivered when memory suffices.
#ifndef ZEB_STREAMS_STREAM_TESTING_H_
#define ZEB_STREAMS_STREAM_TESTING_H_

#include <cstddef>

// Caps the bytes one read() call may return for Streams opened after this
// call (0: no cap). Lets tests cut a file into tiny chunks.
void stream_set_read_chunk_limit(size_t limit);

// Caps the content of every work stream at `limit` bytes (0: no cap), so
// that tests can see what happens when memory runs out.
void stream_set_work_memory_limit(size_t limit);

// Makes the n-th allocation of the program from now on fail (1: the next
// one; 0: none), so that tests can see every allocation fail in turn. The
// stream module's allocations (a Stream, a buffer, a work stream, its
// content growing) and those through memory.h (the layout's arrays and
// tables, and the like) count in one sequence, in the order they are asked
// for. One allocation fails, then all succeed again. Returns what was left
// of the previous setting: 0 when its allocation has failed (or none was
// set), else the number of allocations still to go.
size_t stream_fail_allocation(size_t n);

#endif  // ZEB_STREAMS_STREAM_TESTING_H_
