// Test and fuzzer support: a copy of any bytes with the slack after them, so
// that a function taking PaddedBytes can be called on a string. A sanitized
// build reports a read past the slack, as the copy holds nothing more.
#ifndef ZEB_BYTES_PADDED_COPY_H_
#define ZEB_BYTES_PADDED_COPY_H_

#include <cstring>
#include <memory>
#include <string_view>

#include "bytes/padded_bytes.h"

class PaddedCopy {
 public:
  // The slack holds `fill`, so that a reader that takes it for data shows.
  explicit PaddedCopy(std::string_view bytes, unsigned char fill = 0xEE)
      : size_(bytes.size()), memory_(new unsigned char[bytes.size() + kReadSlack]) {
    std::memcpy(memory_.get(), bytes.data(), bytes.size());
    std::memset(memory_.get() + bytes.size(), fill, kReadSlack);
  }
  PaddedBytes view() const { return PaddedBytes(memory_.get(), memory_.get() + size_); }

 private:
  size_t size_;
  std::unique_ptr<unsigned char[]> memory_;
};

#endif  // ZEB_BYTES_PADDED_COPY_H_
