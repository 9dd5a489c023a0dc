/*
 * Formats a message into a stack buffer, or a heap block when it is too long, then sends it in
 * pieces through lf_expand to the descriptor that one file-wide flag selects at each call.
 */
#include "streams/console.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "streams/file_io.h"
#include "streams/lf_expand.h"
#include "streams/system_calls.h"

namespace {
bool to_standard_error = false;
}  // namespace

void console_to_standard_error(bool on) { to_standard_error = on; }

bool console_print(const char* format, ...) {
  char small[512];
  va_list args;
  va_start(args, format);
  int len = std::vsnprintf(small, sizeof small, format, args);
  va_end(args);
  int fd = to_standard_error ? os_stderr() : os_stdout();
  if (len < 0 || fd < 0) return false;
  char* text = small;
  // len leaves out the closing NUL: 511 still fits in small, 512 takes a block of 513 bytes.
  if (static_cast<size_t>(len) >= sizeof small) {
    // A long file name: format again into a buffer that fits.
    text = static_cast<char*>(system_calls->allocate(static_cast<size_t>(len) + 1));
    if (!text) return false;
    // The first vsnprintf used up args, so the list must be started again.
    va_start(args, format);
    std::vsnprintf(text, static_cast<size_t>(len) + 1, format, args);
    va_end(args);
  }
  // Text mode, as for disk files: every LF goes out as CR LF.
  unsigned char stored[1024];
  const unsigned char* at = reinterpret_cast<const unsigned char*>(text);
  size_t left = static_cast<size_t>(len);
  bool written = true;
  // An empty buffer always takes at least one byte, so the loop ends: 600 LFs go out as 512, then
  // 88.
  while (left > 0) {
    LfExpandResult r = lf_expand(at, left, stored, sizeof stored);
    // A failed write does not stop the loop; later pieces are still tried, but the result stays
    // false.
    if (os_write_all(fd, stored, r.stored) != 0) written = false;
    at += r.taken;
    left -= r.taken;
  }
  if (text != small) std::free(text);
  return written;
}
