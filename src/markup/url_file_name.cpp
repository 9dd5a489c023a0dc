/*
 * Narrows the range [b, e) step by step and compacts bytes toward its front, so writes never run
 * ahead of reads. White space goes first, then query and fragment, so that path_start and the
 * backward walk over segments see only scheme, authority and path. Percent-decoding waits until a
 * segment is chosen: an escaped '/' is then a byte of the name. The extension goes last, so an
 * escaped '.' counts too.
 */
#include "markup/url_file_name.h"

#include "bytes/ascii.h"

namespace {

int hex_value(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = lower_ascii(c);
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool is_separator(unsigned char c) { return c == '/' || c == '\\'; }

bool is_scheme_byte(unsigned char c) { return is_letter_or_digit(c) || c == '+' || c == '-' || c == '.'; }

// Where the path of url[b, e) begins: past its scheme and its authority;
// e for a data: URL.
size_t path_start(const unsigned char* url, size_t b, size_t e) {
  size_t p = b;
  if (p < e && is_letter(url[p])) {
    size_t i = p + 1;
    while (i < e && is_scheme_byte(url[i])) ++i;
    if (i < e && url[i] == ':') {
      if (i - p == 4 && equals_upper(url + p, "DATA", 4)) return e;
      p = i + 1;
    }
  }
  if (e - p >= 2 && is_separator(url[p]) && is_separator(url[p + 1])) {
    p += 2;
    while (p < e && !is_separator(url[p])) ++p;
  }
  return p;
}

}  // namespace

FileName url_file_name(unsigned char* url, size_t n) {
  size_t b = 0, e = n;
  while (b < e && url[b] <= ' ') ++b;
  while (e > b && url[e - 1] <= ' ') --e;
  size_t kept = b;
  for (size_t i = b; i < e; ++i)
    if (url[i] != '\t' && url[i] != '\n' && url[i] != '\r') url[kept++] = url[i];
  e = kept;
  for (size_t i = b; i < e; ++i)
    if (url[i] == '?' || url[i] == '#') {
      e = i;
      break;
    }
  const size_t path = path_start(url, b, e);

  // The segments from the last one back.
  size_t skip = 0;  // ".." segments not yet matched by a segment they pass over
  size_t end = e;
  for (;;) {
    if (end <= path) return {};
    size_t begin = end;
    while (begin > path && !is_separator(url[begin - 1])) --begin;
    const size_t size = end - begin;
    const bool dot = size == 1 && url[begin] == '.';
    const bool dots = size == 2 && url[begin] == '.' && url[begin + 1] == '.';
    // For "a/b/c/..", the ".." raises skip to 1, "c" lowers it to 0, and "b" is the name.
    if (dots) {
      ++skip;
    } else if (size != 0 && !dot) {
      if (skip == 0) {
        b = begin;
        e = end;
        break;
      }
      --skip;
    }
    if (begin == path) return {};
    // Here begin > path, so begin - 1 is a separator and the new end cannot fall below path.
    end = begin - 1;
  }

  size_t out = b;
  for (size_t i = b; i < e; ++i) {
    int hi, lo;
    // The length test comes first so that both digits lie before e; "a%4" has only 2 bytes left at
    // the '%', which is copied as is.
    if (url[i] == '%' && e - i > 2 && (hi = hex_value(url[i + 1])) >= 0 && (lo = hex_value(url[i + 2])) >= 0) {
      url[out++] = static_cast<unsigned char>(hi << 4 | lo);
      i += 2;
    } else {
      url[out++] = url[i];
    }
  }
  for (size_t i = out; i > b + 1; --i)
    if (url[i - 1] == '.') {
      out = i - 1;
      break;
    }
  return {b, out - b};
}
