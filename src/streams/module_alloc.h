// Every allocation of the stream module goes through here, so that a test
// can make any one of them fail (stream_fail_allocation in stream_testing.h).
#ifndef ZEB_STREAMS_MODULE_ALLOC_H_
#define ZEB_STREAMS_MODULE_ALLOC_H_

#include <cstddef>

// False when the allocation about to be made is the one a test asked to
// fail; every allocation asks exactly once.
bool module_may_allocate();

// malloc and zero-filled calloc that ask module_may_allocate first; null on
// failure. Free with std::free.
void* module_malloc(size_t size);
void* module_calloc(size_t size);

#endif  // ZEB_STREAMS_MODULE_ALLOC_H_
