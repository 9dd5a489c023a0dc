#include "encoding/detect_encoding.h"

#include <cstring>

#include "bytes/ascii.h"

#include "encoding/encoding_labels.h"
#include "encoding/utf8.h"

namespace {


// No attribute name or value of the bytes scanned is longer.
constexpr size_t kLongestText = kPrescanBytes;

struct Text {
  char bytes[kLongestText];
  size_t size = 0;
  bool is(const char* s) const { return std::strlen(s) == size && std::memcmp(bytes, s, size) == 0; }
  void add(unsigned char c) {
    if (size < kLongestText) bytes[size++] = static_cast<char>(c);
  }
};

struct Attribute {
  Text name;
  Text value;
};

// The prescan's reading position; running past the end ends the prescan
// without an answer.
struct Scanner {
  const unsigned char* p;
  const unsigned char* end;
  bool more() const { return p < end; }
};

// The Standard's "get an attribute". False when there is none (a '>' or the
// end); `ended` tells which.
bool get_attribute(Scanner& s, Attribute* a, bool* ended) {
  *a = Attribute{};
  *ended = false;
  auto out_of_bytes = [&] {
    *ended = true;
    return false;
  };
  while (s.more() && (is_html_space(*s.p) || *s.p == '/')) ++s.p;
  if (!s.more()) return out_of_bytes();
  if (*s.p == '>') return false;
  // The name.
  for (;;) {
    if (!s.more()) return out_of_bytes();
    unsigned char c = *s.p;
    if (c == '=' && a->name.size > 0) {
      ++s.p;
      break;
    }
    if (is_html_space(c)) {
      while (s.more() && is_html_space(*s.p)) ++s.p;
      if (!s.more()) return out_of_bytes();
      if (*s.p != '=') return true;
      ++s.p;
      break;
    }
    if (c == '/' || c == '>') return true;
    a->name.add(lower_ascii(c));
    ++s.p;
  }
  // The value.
  while (s.more() && is_html_space(*s.p)) ++s.p;
  if (!s.more()) return out_of_bytes();
  unsigned char c = *s.p;
  if (c == '"' || c == '\'') {
    for (++s.p;; ++s.p) {
      if (!s.more()) return out_of_bytes();
      if (*s.p == c) {
        ++s.p;
        return true;
      }
      a->value.add(lower_ascii(*s.p));
    }
  }
  if (c == '>') return true;
  a->value.add(lower_ascii(c));
  for (++s.p;; ++s.p) {
    if (!s.more()) return out_of_bytes();
    if (is_html_space(*s.p) || *s.p == '>') return true;
    a->value.add(lower_ascii(*s.p));
  }
}

// The Standard's "extracting a character encoding from a meta element", on
// a content value already in lower case.
Encoding encoding_from_content(const Text& content) {
  const char* s = content.bytes;
  const size_t n = content.size;
  size_t at = 0;
  for (;;) {
    size_t found = at;
    while (found + 7 <= n && std::memcmp(s + found, "charset", 7) != 0) ++found;
    if (found + 7 > n) return Encoding::kUnknown;
    at = found + 7;
    while (at < n && is_html_space(static_cast<unsigned char>(s[at]))) ++at;
    if (at >= n || s[at] != '=') continue;  // look again from here
    ++at;
    while (at < n && is_html_space(static_cast<unsigned char>(s[at]))) ++at;
    if (at >= n) return Encoding::kUnknown;
    if (s[at] == '"' || s[at] == '\'') {
      const void* close = std::memchr(s + at + 1, s[at], n - at - 1);
      if (!close) return Encoding::kUnknown;
      return encoding_for_label(s + at + 1, static_cast<size_t>(static_cast<const char*>(close) - (s + at + 1)));
    }
    size_t stop = at;
    while (stop < n && !is_html_space(static_cast<unsigned char>(s[stop])) && s[stop] != ';') ++stop;
    return encoding_for_label(s + at, stop - at);
  }
}

bool starts_with(const unsigned char* p, const unsigned char* end, const char* text, size_t n) {
  return static_cast<size_t>(end - p) >= n && std::memcmp(p, text, n) == 0;
}

bool starts_with(const unsigned char* p, const unsigned char* end, const char* text) {
  return starts_with(p, end, text, std::strlen(text));
}

// The first `needle` in [from, end), or null.
const unsigned char* find(const unsigned char* from, const unsigned char* end, const char* needle) {
  size_t n = std::strlen(needle);
  for (; static_cast<size_t>(end - from) >= n; ++from)
    if (std::memcmp(from, needle, n) == 0) return from;
  return nullptr;
}

// The attributes of a <meta> whose name and following space or '/' are
// behind s.p. kNone when it declares no encoding; *ended when the bytes ran
// out.
Encoding read_meta(Scanner& s, bool* ended) {
  // Names seen, so that only the first of each counts.
  bool seen_http_equiv = false, seen_content = false, seen_charset = false;
  bool got_pragma = false;
  enum class Need { kUnset, kNo, kYes } need_pragma = Need::kUnset;
  bool charset_set = false;
  Encoding charset = Encoding::kUnknown;
  Attribute a;
  while (get_attribute(s, &a, ended)) {
    if (a.name.is("http-equiv")) {
      if (seen_http_equiv) continue;
      seen_http_equiv = true;
      if (a.value.is("content-type")) got_pragma = true;
    } else if (a.name.is("content")) {
      if (seen_content) continue;
      seen_content = true;
      Encoding e = encoding_from_content(a.value);
      if (e != Encoding::kUnknown && !charset_set) {
        charset = e;
        charset_set = true;
        need_pragma = Need::kYes;
      }
    } else if (a.name.is("charset")) {
      if (seen_charset) continue;
      seen_charset = true;
      charset = encoding_for_label(a.value.bytes, a.value.size);
      charset_set = true;
      need_pragma = Need::kNo;
    }
  }
  if (*ended || need_pragma == Need::kUnset) return Encoding::kUnknown;
  if (need_pragma == Need::kYes && !got_pragma) return Encoding::kUnknown;
  if (charset == Encoding::kUtf16) return Encoding::kUtf8;
  if (charset == Encoding::kXUserDefined) return Encoding::kWindows1252;
  return charset;
}

// The prescan's loop over tags and comments, up to the first <meta> that
// declares an encoding. kUnknown when the bytes run out first, which is the
// only other way the loop ends.
Encoding scan_for_meta(const unsigned char* data, size_t size) {
  Scanner s{data, data + size};
  for (; s.more(); ++s.p) {
    if (*s.p != '<') continue;
    const unsigned char* lt = s.p;
    if (starts_with(s.p, s.end, "<!--")) {
      // To the first '>' after "--", the two '-' of "<!--" counting.
      const unsigned char* q = lt + 2;
      while (q + 2 < s.end && !(q[0] == '-' && q[1] == '-' && q[2] == '>')) ++q;
      if (q + 2 >= s.end) return Encoding::kUnknown;
      s.p = q + 2;
      continue;
    }
    if (s.end - s.p >= 6 && equals_upper(s.p + 1, "META", 4) && (is_html_space(s.p[5]) || s.p[5] == '/')) {
      s.p += 6;
      bool ended;
      Encoding e = read_meta(s, &ended);
      if (ended) return Encoding::kUnknown;
      if (e != Encoding::kUnknown) return e;
      // Not an answer: the scan goes on after the byte that stopped it.
      continue;
    }
    if (s.end - s.p >= 2 && (is_letter(s.p[1]) || (s.p[1] == '/' && s.end - s.p >= 3 && is_letter(s.p[2])))) {
      while (s.more() && !is_html_space(*s.p) && *s.p != '>') ++s.p;
      if (!s.more()) return Encoding::kUnknown;
      Attribute a;
      bool ended;
      while (get_attribute(s, &a, &ended)) {
      }
      if (ended) return Encoding::kUnknown;
      continue;
    }
    if (s.end - s.p >= 2 && (s.p[1] == '!' || s.p[1] == '/' || s.p[1] == '?')) {
      const void* gt = std::memchr(s.p + 2, '>', static_cast<size_t>(s.end - s.p - 2));
      if (!gt) return Encoding::kUnknown;
      s.p = static_cast<const unsigned char*>(gt);
      continue;
    }
  }
  return Encoding::kUnknown;
}

// The Standard's "get an XML encoding": the label in encoding="..." of an
// XML declaration that opens the bytes. A UTF-16 label gives UTF-8.
Encoding xml_declaration_encoding(const unsigned char* data, size_t size) {
  const unsigned char* const end = data + size;
  if (!starts_with(data, end, "<?xml")) return Encoding::kUnknown;
  const void* gt = std::memchr(data, '>', size);
  if (!gt) return Encoding::kUnknown;
  const unsigned char* p = find(data, static_cast<const unsigned char*>(gt), "encoding");
  if (!p) return Encoding::kUnknown;
  // From here on the declaration's '>' stops every run of bytes up to 0x20.
  p += 8;
  while (*p <= 0x20) ++p;
  if (*p != '=') return Encoding::kUnknown;
  ++p;
  while (*p <= 0x20) ++p;
  const unsigned char quote = *p;
  if (quote != '"' && quote != '\'') return Encoding::kUnknown;
  ++p;
  // The closing quote may lie past the '>': the label runs to it all the same.
  const void* close = std::memchr(p, quote, static_cast<size_t>(end - p));
  if (!close) return Encoding::kUnknown;
  const unsigned char* label_end = static_cast<const unsigned char*>(close);
  for (const unsigned char* q = p; q < label_end; ++q)
    if (*q <= 0x20) return Encoding::kUnknown;
  Encoding e = encoding_for_label(reinterpret_cast<const char*>(p), static_cast<size_t>(label_end - p));
  return e == Encoding::kUtf16 ? Encoding::kUtf8 : e;
}

}  // namespace

Encoding prescan_encoding(const unsigned char* data, size_t size) {
  if (size > kPrescanBytes) size = kPrescanBytes;
  const unsigned char* const end = data + size;
  // An XML declaration in UTF-16 ("<?x" with a NUL after or before each
  // byte) tells the byte order.
  if (starts_with(data, end, "<\0?\0x\0", 6) || starts_with(data, end, "\0<\0?\0x", 6)) return Encoding::kUtf16;
  Encoding e = scan_for_meta(data, size);
  // Bytes that ran out without a <meta> answer may still open with an XML
  // declaration.
  return e != Encoding::kUnknown ? e : xml_declaration_encoding(data, size);
}

Encoding detect_encoding(PaddedBytes page) {
  const unsigned char* data = page.begin();
  size_t size = page.size();
  if (size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF) return Encoding::kUtf8;
  if (size >= 2 && ((data[0] == 0xFE && data[1] == 0xFF) || (data[0] == 0xFF && data[1] == 0xFE)))
    return Encoding::kRaw;
  Encoding declared = prescan_encoding(data, size < kPrescanBytes ? size : kPrescanBytes);
  // UTF-16 and x-user-defined, which only an XML declaration can still
  // name here, are not decoded.
  if (declared == Encoding::kUtf16 || declared == Encoding::kXUserDefined) return Encoding::kRaw;
  if (declared != Encoding::kUnknown) return declared;
  return is_valid_utf8(page) ? Encoding::kUtf8 : Encoding::kWindows1252;
}
