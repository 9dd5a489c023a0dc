// Bytes with room to read past their end. The fast readers of the passes
// classify 16 or 64 bytes at a time, and a step that starts near the end of
// the data reads up to 63 bytes after it; those bytes are no part of the
// data, but they must be readable memory. PaddedBytes is the promise that
// they are: it can only be made from memory that keeps kReadSlack readable
// bytes after the end (a work stream's block, or a PaddedArray), and every
// function that reads past the end of its input takes one.
#ifndef ZEB_BYTES_PADDED_BYTES_H_
#define ZEB_BYTES_PADDED_BYTES_H_

#include <cassert>
#include <cstddef>

// Readable bytes after the end of a PaddedBytes: enough for a 64-byte
// classification at any byte of it.
constexpr size_t kReadSlack = 64;

class PaddedBytes {
 public:
  // No bytes, and nothing readable: an empty view is never read.
  PaddedBytes() = default;

  const unsigned char* begin() const { return begin_; }
  const unsigned char* end() const { return end_; }
  size_t size() const { return static_cast<size_t>(end_ - begin_); }
  bool empty() const { return begin_ == end_; }

  // The bytes [from, to) of this view. What lies after `to` is bytes of
  // this view or its slack, so the part keeps the promise.
  PaddedBytes part(const unsigned char* from, const unsigned char* to) const {
    assert(begin_ <= from && from <= to && to <= end_);
    return PaddedBytes(from, to);
  }

 private:
  PaddedBytes(const unsigned char* begin, const unsigned char* end) : begin_(begin), end_(end) {}

  // The only makers: work streams, whose blocks keep the slack after their
  // content, and the arrays below, which are made with it.
  friend struct WorkStreamBytes;
  template <size_t Size>
  friend struct PaddedArray;
  friend class PaddedCopy;

  const unsigned char* begin_ = nullptr;
  const unsigned char* end_ = nullptr;
};

// A fixed buffer for up to Size bytes of data and the slack after them.
template <size_t Size>
struct PaddedArray {
  unsigned char bytes[Size + kReadSlack];

  // The first n bytes (n <= Size).
  PaddedBytes view(size_t n) const {
    assert(n <= Size);
    return PaddedBytes(bytes, bytes + n);
  }
};

#endif  // ZEB_BYTES_PADDED_BYTES_H_
