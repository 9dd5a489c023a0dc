// What the stream module asks of the system for memory and for the bytes of
// files, gathered in one table. The product's table goes straight to the
// system; a test puts its own in between (to fail the n-th allocation, read
// a file in tiny chunks, or run out of memory at a given size) without any
// switch inside the module. Each call costs one indirect jump: these are
// calls per allocation or per read, never per byte.
#ifndef ZEB_STREAMS_SYSTEM_CALLS_H_
#define ZEB_STREAMS_SYSTEM_CALLS_H_

#include <cstddef>

struct SystemCalls {
  void* (*allocate)(size_t size);         // as malloc: null when there is no memory
  void* (*allocate_zeroed)(size_t size);  // as calloc(1, size)
  // As content_resize (content_memory.h): grows or shrinks a work stream's
  // block, null on failure with the old block unchanged.
  unsigned char* (*resize_content)(unsigned char* data, size_t* capacity, size_t used, size_t wanted);
  int (*open_read)(const char* path);                         // as os_open_read
  long (*read)(int fd, unsigned char* buffer, size_t size);  // as os_read
};

// The system's own calls.
extern const SystemCalls kSystemCalls;

// The table the module uses: &kSystemCalls unless a test has set another.
extern const SystemCalls* system_calls;

#endif  // ZEB_STREAMS_SYSTEM_CALLS_H_
