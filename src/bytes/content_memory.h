// Memory for the content of work streams. A whole input passes through five
// work streams, so how their memory is had and given back is a large part of
// the run time: large blocks come straight from the operating system, grow
// by moving pages rather than copying bytes, and may be backed by huge pages;
// the pages a reader has passed are moved under the next bytes a writer
// stores, so that the kernel does not clear a fresh page for each of them.
#ifndef ZEB_BYTES_CONTENT_MEMORY_H_
#define ZEB_BYTES_CONTENT_MEMORY_H_

#include <cstddef>

// Room in a large block is opened this many bytes at a time, a huge page or
// two, so that the pages that readers gave back go under the bytes that a
// writer is about to fill (content_refill), and only those.
constexpr size_t kRoomStep = 2 << 20;

// Resizes the block `data` of `*capacity` bytes (null and 0 for none) to hold
// at least `wanted` bytes, keeping its first `used` bytes. On success returns
// the block and sets *capacity to its real size; on failure returns null and
// leaves the old block as it was.
unsigned char* content_resize(unsigned char* data, size_t* capacity, size_t used, size_t wanted);

// Gives the pages of a block from content_resize that lie wholly inside
// bytes [from, to) back; they read as zero afterwards, and the block keeps
// its size. Where the system allows, whole huge pages are kept aside, still
// in place in memory, for content_refill to put under bytes about to be
// written; the others go back to the system. Does nothing where pages cannot
// be given back singly (a small block, or a system without the means).
void content_release(unsigned char* data, size_t capacity, size_t from, size_t to);

// Puts pages kept aside by content_release under the whole huge pages of
// bytes [from, to) of a block from content_resize, as many as are kept,
// so that writing those bytes costs no fresh, zeroed memory. The bytes there
// are no part of any data: they read as whatever the pages held, or as zero.
// Does nothing where no page is kept.
void content_refill(unsigned char* data, size_t capacity, size_t from, size_t to);

// Gives back a block from content_resize.
void content_free(unsigned char* data, size_t capacity);

#endif  // ZEB_BYTES_CONTENT_MEMORY_H_
