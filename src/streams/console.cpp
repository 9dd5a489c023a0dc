#include "streams/console.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "streams/file_io.h"

namespace {
bool to_standard_error = false;
}  // namespace

void console_to_standard_error(bool on) { to_standard_error = on; }

void console_print(const char* format, ...) {
  char small[512];
  va_list args;
  va_start(args, format);
  int len = std::vsnprintf(small, sizeof small, format, args);
  va_end(args);
  int fd = to_standard_error ? os_stderr() : os_stdout();
  if (len < 0 || fd < 0) return;
  char* text = small;
  if (static_cast<size_t>(len) >= sizeof small) {
    // A long file name: format again into a buffer that fits.
    text = static_cast<char*>(std::malloc(static_cast<size_t>(len) + 1));
    if (!text) return;
    va_start(args, format);
    std::vsnprintf(text, static_cast<size_t>(len) + 1, format, args);
    va_end(args);
  }
  // Text mode: every LF goes out as CR LF. Worst case doubles the length.
  unsigned char stored[1024];
  size_t n = 0;
  for (int i = 0; i < len; ++i) {
    if (n + 2 > sizeof stored) {
      os_write_all(fd, stored, n);
      n = 0;
    }
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\n') stored[n++] = '\r';
    stored[n++] = c;
  }
  os_write_all(fd, stored, n);
  if (text != small) std::free(text);
}
