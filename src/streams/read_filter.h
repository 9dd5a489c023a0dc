// The text-mode read filter of disk files, as a pure function over byte
// buffers. The disk reader hands it every chunk that it reads from a file
// and delivers what comes back. Over the whole file, the bytes delivered are
// the file's bytes with
//   - a final 0x1A (Ctrl-Z, the end mark of old text files) dropped;
//   - each CR LF turned into LF; every other byte, any other CR, NUL, 0x1A
//     and 0x80-0xFF included, unchanged.
// The rule is the same for every kind of file: a pipe, a terminal or any
// other device is read as a disk file of the bytes it gives, its end known
// when a read finds nothing more.
// How the file is cut into chunks never changes a byte delivered.
#ifndef ZEB_STREAMS_READ_FILTER_H_
#define ZEB_STREAMS_READ_FILTER_H_

#include <cstddef>

struct ReadFilterResult {
  size_t delivered;  // bytes stored in `out`
  bool ended;        // the data has ended: no chunk may follow
};

// Filters the chunk in[0, n) into `out`, which must have room for n + 1
// bytes (a byte held from the chunk before may be delivered in front).
// To filter in place, `out` may be in - 1, or `in` itself when no byte is
// held (*held == -1): a held byte takes the byte in front, and no delivered
// byte is stored ahead of the chunk byte it comes from, so none is
// overwritten before it is read. Any other overlap is not allowed. A chunk
// without a CR is then left where it stands.
//
// `held` carries one byte from a chunk to the next: a CR or a 0x1A that ends
// a chunk cannot be decided before the byte after it is known, so it is kept
// back. *held is -1 before the first chunk; the filter reads and sets it.
//
// `final` says that no byte of the file follows the chunk; a reader that
// finds nothing more passes the empty chunk (n == 0) with `final`. The data
// then ends: a held CR is delivered, a held 0x1A dropped.
//
// After a result with `ended`, *held is -1 and no byte is kept back.
ReadFilterResult read_filter(const unsigned char* in, size_t n, int* held, bool final, unsigned char* out);

#endif  // ZEB_STREAMS_READ_FILTER_H_
