#include "driver/scrub_pass.h"

#include <cstring>

#include "streams/appender.h"

namespace {

// The most bytes one read asks for. Reads go straight into the work stream,
// and each chunk is scrubbed while it is still in the cache.
constexpr size_t kChunk = 128 * 1024;

// A read needs room for a byte held from the chunk before and one of its own.
constexpr size_t kLeastRoom = 64;

void nul_to_space(unsigned char* bytes, size_t n) {
  unsigned char* end = bytes + n;
  while (unsigned char* nul = static_cast<unsigned char*>(std::memchr(bytes, 0, static_cast<size_t>(end - bytes)))) {
    *nul = ' ';
    bytes = nul + 1;
  }
}

}  // namespace

void scrub_nul_bytes(Stream* in, Stream* out) {
  Appender a;
  appender_open(&a, out);
  for (;;) {
    // The room the driver reserved for the file is used as it stands, so the
    // last read does not make the work stream grow; short of room, it grows
    // as work streams do, by doubling.
    unsigned char* at = append_room(&a, kLeastRoom);
    size_t room = static_cast<size_t>(a.limit - at);
    if (room > kChunk) room = kChunk;
    long n = stream_read_into(in, at, room);
    // The end of the data, or a read that failed, which the error flag tells
    // the driver.
    if (n <= 0) break;
    nul_to_space(at, static_cast<size_t>(n));
    a.cur += n;
  }
  appender_close(&a);
}
