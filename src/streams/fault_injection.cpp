// The testing hooks of stream_testing.h, built only into the tests, the fuzz
// targets and the benchmark: each sets a table of system calls, and one of
// memory calls (bytes/memory.h), that pass every call on to the system's
// own, failing or cutting some on the way.
#include <cstddef>

#include "bytes/memory.h"
#include "streams/stream_testing.h"
#include "streams/system_calls.h"
#include "streams/whole_input.h"

namespace {

// The allocation that fails (0: none), counted over both tables: the
// stream module's and the rest of the program's.
size_t allocations_to_failure = 0;
size_t read_chunk_limit = 0;        // cap for files opened from now on
size_t content_limit = 0;           // the most content a work stream may hold

// The cap of each open file, by descriptor, set when the file is opened.
constexpr int kDescriptors = 4096;
size_t chunk_of[kDescriptors];

bool may_allocate() {
  if (allocations_to_failure == 0) return true;
  return --allocations_to_failure != 0;
}

void* faulty_allocate(size_t size) { return may_allocate() ? kSystemCalls.allocate(size) : nullptr; }

void* faulty_allocate_zeroed(size_t size) { return may_allocate() ? kSystemCalls.allocate_zeroed(size) : nullptr; }

unsigned char* faulty_resize(unsigned char* data, size_t* capacity, size_t used, size_t wanted) {
  if (!may_allocate()) return nullptr;
  // A block carries kReadSlack bytes past its content.
  if (content_limit && wanted > content_limit + kReadSlack) return nullptr;
  return kSystemCalls.resize_content(data, capacity, used, wanted);
}

int faulty_open_read(const char* path) {
  int fd = kSystemCalls.open_read(path);
  if (fd >= 0 && fd < kDescriptors) chunk_of[fd] = read_chunk_limit;
  return fd;
}

long faulty_read(int fd, unsigned char* buffer, size_t size) {
  size_t cap = fd >= 0 && fd < kDescriptors ? chunk_of[fd] : 0;
  return kSystemCalls.read(fd, buffer, cap && size > cap ? cap : size);
}

const SystemCalls kFaultyCalls = {faulty_allocate, faulty_allocate_zeroed, faulty_resize, faulty_open_read,
                                  faulty_read};

void* faulty_memory_allocate(size_t size) { return may_allocate() ? kMemoryCalls.allocate(size) : nullptr; }

unsigned char* faulty_memory_resize(unsigned char* data, size_t* capacity, size_t used, size_t wanted) {
  return may_allocate() ? kMemoryCalls.resize_block(data, capacity, used, wanted) : nullptr;
}

void memory_release(void* block) { kMemoryCalls.release(block); }
void memory_release_whole(unsigned char* data, size_t capacity) { kMemoryCalls.release_block(data, capacity); }

const MemoryCalls kFaultyMemory = {faulty_memory_allocate, memory_release, faulty_memory_resize, memory_release_whole};

// The faulty tables stand in once any hook is used; while no hook is set
// they pass every call on unchanged.
void install() {
  system_calls = &kFaultyCalls;
  memory_calls = &kFaultyMemory;
}

}  // namespace

void stream_set_read_chunk_limit(size_t limit) {
  install();
  read_chunk_limit = limit;
}

void stream_set_work_memory_limit(size_t limit) {
  install();
  content_limit = limit;
}

size_t stream_fail_allocation(size_t n) {
  install();
  size_t left = allocations_to_failure;
  allocations_to_failure = n;
  return left;
}
