/*
 * Moves test bytes in and out of named memory streams and scratch files, and spells bytes as
 * readable or UTF-8 text.
 */
#include "streams/test_support.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

void put_work_stream(const char* name, std::string_view bytes) {
  Stream* s = stream_open(name, "wb type=memory");
  if (!s) return;
  stream_put_bytes(s, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  stream_close(s);
}

std::string work_stream_bytes(const char* name) {
  std::string result;
  Stream* s = stream_open(name, "rb type=memory");
  if (!s) return result;
  // The end is tested after each get, so the value returned at the end is never stored.
  for (int c = stream_get(s); !stream_at_end(s); c = stream_get(s)) result.push_back(static_cast<char>(c));
  stream_close(s);
  return result;
}

std::string show_bytes(std::string_view bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    // A backslash is escaped too, as \x5C, so it cannot be mistaken for the start of an escape.
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out.push_back(static_cast<char>(c));
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  return out;
}

std::string scratch_file(std::string_view bytes) {
  // Under TMPDIR (or /tmp), named after the process: tests of two build
  // trees may run at the same time.
  std::string path = (std::filesystem::temp_directory_path() / ("zeb_scratch_" + std::to_string(getpid()))).string();
  // The path is the same for the whole process, so a second call replaces the first file's bytes.
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path;
}

std::string utf8_bytes(uint32_t code_point) {
  std::string s;
  if (code_point < 0x80) {
    s += static_cast<char>(code_point);
  } else if (code_point < 0x800) {
    s += static_cast<char>(0xC0 | code_point >> 6);
    s += static_cast<char>(0x80 | (code_point & 0x3F));
  } else {
    // U+20AC gives E2 82 AC: the top 4 bits, then two groups of 6.
    s += static_cast<char>(0xE0 | code_point >> 12);
    s += static_cast<char>(0x80 | (code_point >> 6 & 0x3F));
    s += static_cast<char>(0x80 | (code_point & 0x3F));
  }
  return s;
}
