// Fuzz target: the text-mode read filter of disk files. Whatever the size of
// the chunks the file arrives in, the buffer the Stream works in and the way
// the reader asks for bytes, the bytes delivered must be those of the rule
// applied to the whole file at once: a final 0x1A dropped, then each CR LF
// turned into LF, every other byte unchanged.
//
// Two checks per input: first the filter itself, called directly on chunks
// of sizes drawn from the seed; then
// a Stream in text mode over a scratch file of those bytes, read with a mix
// of operations.
//
// Input: three bytes of settings, then the file's bytes.
//   byte 0: cap on the bytes one read() may return, and on the chunks given
//           to the filter directly (0: no cap on reads, chunks up to 64);
//   byte 1: 0 for the Stream's own buffer, else a buffer of the caller's of
//           15 + byte 1 bytes (16 to 270);
//   byte 2: seed of the chunk sizes and of the sequence of read operations
//           (stream_get, stream_read_into, stream_unget,
//           stream_get_line).
// A mismatch aborts, which libFuzzer and the replay report as a crash.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "streams/read_filter.h"
#include "streams/stream.h"
#include "streams/stream_testing.h"

namespace {

void check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "read_filter_fuzzer: %s\n", what);
  std::abort();
}

// The rule, applied to the whole file in one go.
std::string filtered(const std::string& file) {
  size_t size = file.size();
  if (size > 0 && file[size - 1] == '\x1A') --size;
  std::string out;
  for (size_t i = 0; i < size; ++i) {
    if (file[i] == '\r' && i + 1 < size && file[i + 1] == '\n') continue;
    out += file[i];
  }
  return out;
}

// One file for the whole process, rewritten for every input.
const std::string& scratch_path() {
  static std::string path;
  if (path.empty()) {
    std::random_device random;
    path = (std::filesystem::temp_directory_path() /
            ("zeb_read_filter_" + std::to_string(random()) + std::to_string(random())))
               .string();
    std::atexit([] { std::remove(path.c_str()); });
  }
  return path;
}

uint32_t next(uint32_t* state) {
  uint32_t x = *state;
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  return *state = x;
}

unsigned char caller_buffer[15 + 255];

// The filter called directly, chunk after chunk, as the disk reader calls it.
void check_filter(const std::string& file, size_t chunk_cap, uint32_t state) {
  std::string got;
  int held = -1;
  bool ended = false;
  for (size_t at = 0; at < file.size() && !ended;) {
    size_t n = std::min<size_t>(1 + next(&state) % chunk_cap, file.size() - at);
    std::vector<unsigned char> out(n + 1);  // exactly the room promised
    ReadFilterResult r =
        read_filter(reinterpret_cast<const unsigned char*>(file.data()) + at, n, &held, false, out.data());
    check(r.delivered <= n + 1, "read_filter delivered more than it has room for");
    got.append(reinterpret_cast<const char*>(out.data()), r.delivered);
    ended = r.ended;
    at += n;
  }
  if (!ended) {
    unsigned char last;
    ReadFilterResult r = read_filter(&last, 0, &held, true, &last);
    check(r.ended, "read_filter did not end the data on the final chunk");
    got.append(reinterpret_cast<const char*>(&last), r.delivered);
  }
  check(held == -1, "read_filter held a byte after the end");
  check(got == filtered(file), "read_filter delivered other bytes");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const size_t chunk_limit = data[0];
  const size_t buffer_size = data[1] ? 15 + data[1] : 0;
  uint32_t state = 0x9E3779B9u ^ (data[2] * 0x01000193u);
  const std::string file(reinterpret_cast<const char*>(data + 3), size - 3);
  check_filter(file, chunk_limit ? chunk_limit : 64, state);
  const std::string want = filtered(file);

  {
    std::ofstream out(scratch_path(), std::ios::binary | std::ios::trunc);
    out.write(file.data(), static_cast<std::streamsize>(file.size()));
    check(static_cast<bool>(out), "the scratch file could not be written");
  }
  stream_set_read_chunk_limit(chunk_limit);
  Stream* s = stream_open(scratch_path().c_str(), "r");
  stream_set_read_chunk_limit(0);
  check(s != nullptr, "the scratch file could not be opened");
  if (buffer_size) check(stream_set_buffer(s, caller_buffer, buffer_size) == 0, "the buffer was refused");

  size_t pos = 0;  // bytes of `want` delivered so far
  auto expect_byte = [&](int c) {
    if (pos < want.size()) {
      check(c == static_cast<unsigned char>(want[pos]), "stream_get returned another byte");
      check(!stream_at_end(s), "the end flag is set before the end");
      ++pos;
    } else {
      check(c == -1 && stream_at_end(s), "stream_get did not report the end");
    }
  };
  while (pos < want.size()) {
    switch (next(&state) % 4) {
      case 0:
        expect_byte(stream_get(s));
        break;
      case 1: {
        unsigned char chunk[64];
        size_t room = 2 + next(&state) % (sizeof chunk - 1);
        long n = stream_read_into(s, chunk, room);
        check(n > 0, "stream_read_into took nothing before the end");
        check(static_cast<size_t>(n) <= room && static_cast<size_t>(n) <= want.size() - pos &&
                  std::memcmp(chunk, want.data() + pos, static_cast<size_t>(n)) == 0,
              "stream_read_into took other bytes");
        pos += static_cast<size_t>(n);
        break;
      }
      case 2: {
        // Two bytes read, pushed back last first, read again.
        size_t at = pos;
        int a = stream_get(s);
        expect_byte(a);
        int b = stream_get(s);
        expect_byte(b);
        if (b != -1) check(stream_unget(s, b) == b, "stream_unget refused a byte");
        check(stream_unget(s, a) == a, "stream_unget refused a byte");
        check(!stream_at_end(s), "stream_unget left the end flag set");
        pos = at;
        expect_byte(stream_get(s));
        if (b != -1) expect_byte(stream_get(s));
        break;
      }
      case 3: {
        char line[48];
        int n = 2 + static_cast<int>(next(&state) % 46);
        check(stream_get_line(s, line, n) == line, "stream_get_line found no byte before the end");
        size_t len = std::strlen(line);
        size_t lf = want.find('\n', pos);
        size_t expect_len = lf == std::string::npos ? want.size() - pos : lf + 1 - pos;
        if (expect_len > static_cast<size_t>(n - 1)) expect_len = static_cast<size_t>(n - 1);
        // A NUL byte in the data ends the string early; compare what strlen sees.
        check(len <= expect_len && std::memcmp(line, want.data() + pos, len) == 0,
              "stream_get_line returned other bytes");
        check(len == expect_len || want[pos + len] == '\0', "stream_get_line returned too few bytes");
        pos += expect_len;
        break;
      }
    }
  }
  check(stream_get(s) == -1 && stream_at_end(s), "stream_get did not report the end");
  check(stream_get(s) == -1 && stream_at_end(s), "a second read at the end differed");
  check(!stream_has_error(s), "reading set the error flag");
  stream_close(s);
  return 0;
}
