// The work stream store: the list of every work stream of the process,
// found by exact name; the growth of a work stream's content; and the spare
// block that a discarded content leaves for the next work stream that grows.
// The Stream operations (stream.h) attach to the WorkStreams kept here.
#ifndef ZEB_STREAMS_WORK_STORE_H_
#define ZEB_STREAMS_WORK_STORE_H_

#include <cstddef>

#include "streams/stream.h"

// The work stream called exactly `name`, or null.
WorkStream* work_find(const char* name);

// A new, empty, closed work stream called `name`, put on the list. Null when
// memory runs out; nothing is then created.
WorkStream* work_create(const char* name);

// Takes a work stream off the list and frees it with its content. The caller
// has made sure that no Stream is attached to it.
void work_destroy(WorkStream* w);

// Makes room for at least `needed` bytes of content, keeping the bytes
// stored. Grows geometrically, so that a long run of single-byte writes
// costs amortised constant time. False when the memory cannot be had; the
// content is then as it was. The room open (capacity) grows a step at a
// time inside the block, so that the pages a reader gave back can go under
// each step as the writer reaches it.
bool work_grow(WorkStream* w, size_t needed);

// Makes the block hold `bytes` of content, so that the content will not
// have to move while it grows that far; opens no room. False when the
// memory cannot be had; nothing changes then.
bool work_reserve(WorkStream* w, size_t bytes);

// Releases the content of a work stream that nothing will read again; it
// then reads as empty. The larger of its block and the spare block is kept
// for the next work stream that grows, whose pages are then already in place.
void work_discard(WorkStream* w);

#endif  // ZEB_STREAMS_WORK_STORE_H_
