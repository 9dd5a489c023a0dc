#include "streams/read_filter.h"

#include <cstring>

namespace {

constexpr unsigned char kCR = 0x0D;
constexpr unsigned char kLF = 0x0A;
constexpr unsigned char kSUB = 0x1A;

}  // namespace

ReadFilterResult read_filter(const unsigned char* in, size_t n, int* held, bool final, unsigned char* out) {
  unsigned char* const start = out;
  // Looked at before any byte is stored: filtering in place may overwrite it.
  const bool sub_ends_chunk = n > 0 && in[n - 1] == kSUB;
  size_t i = 0;
  if (*held >= 0) {
    unsigned char h = static_cast<unsigned char>(*held);
    *held = -1;
    if (n == 0) {
      // The held byte is the last byte of the data: a CR stays, a 0x1A is
      // the file's final byte and is not data.
      if (h == kCR && final) *out++ = kCR;
      else if (!final) *held = h;
    } else if (h == kCR && in[0] == kLF) {
      *out++ = kLF;
      i = 1;
    } else {
      *out++ = h;
    }
  }
  // Runs without a CR are moved whole; each CR looks at the byte after it.
  // Filtering in place, a run that already stands where it is delivered is
  // not moved at all: the common chunk, without a CR, costs one scan.
  while (i < n) {
    const unsigned char* run = in + i;
    const unsigned char* cr = static_cast<const unsigned char*>(std::memchr(run, kCR, n - i));
    size_t len = cr ? static_cast<size_t>(cr - run) : n - i;
    if (out != run) std::memmove(out, run, len);
    out += len;
    i += len;
    if (!cr) break;
    // A CR LF becomes LF; a CR that ends the chunk waits for the next one.
    bool cr_lf = i + 1 < n && in[i + 1] == kLF;
    if (i + 1 == n && !final) *held = kCR;
    else *out++ = cr_lf ? kLF : kCR;
    i += cr_lf ? 2 : 1;
  }
  // A 0x1A that ends a chunk may be the file's last byte, which is not data:
  // the next chunk tells.
  if (sub_ends_chunk) {
    --out;
    if (!final) *held = kSUB;
  }
  return ReadFilterResult{static_cast<size_t>(out - start), final};
}
