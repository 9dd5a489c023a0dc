#include "url/url.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "bytes/ascii.h"

// The parser follows the states of the Standard's basic URL parser, one
// function for a state or two, and writes the serialization as it goes: the
// parts of a URL come in the order they are written. The base is parsed
// first, into `out` at the place the result goes; a relative href keeps the
// part of it that it takes (a relative path: the base up to its path's end)
// and goes on writing after it. A ".." segment takes the last segment off
// the end of the output, so every byte is written once and taken off at
// most once, and resolving stays linear.
//
// The input is never copied: a TAB, LF or CR is passed over wherever the
// parser reads, and where it looks ahead it looks past them.

namespace {

constexpr int kEnd = -1;  // the byte past the input

// Bytes as the parser sees them: the input with its ends trimmed.
struct Text {
  const unsigned char* p;
  size_t n;
};

constexpr bool is_tab_or_newline(unsigned char c) { return c == '\t' || c == '\n' || c == '\r'; }

Text trimmed(std::string_view s) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(s.data());
  size_t begin = 0, end = s.size();
  while (begin < end && p[begin] <= 0x20) ++begin;
  while (end > begin && p[end - 1] <= 0x20) --end;
  return Text{p + begin, end - begin};
}

// The first place at or after i that holds no TAB, LF or CR (t.n: none).
size_t skip(Text t, size_t i) {
  while (i < t.n && is_tab_or_newline(t.p[i])) ++i;
  return i;
}
// The place of the byte that the parser reads after the one at i.
size_t next(Text t, size_t i) { return skip(t, i + 1); }
// The byte at a place from skip() or next(), or kEnd.
int at(Text t, size_t i) { return i < t.n ? t.p[i] : kEnd; }
// Whether [from, to) holds a byte the parser reads.
bool holds_any(Text t, size_t from, size_t to) { return skip(t, from) < to; }

// The percent-encode sets of the Standard, and the code points it forbids
// in hosts, as bits of one table. Every set holds the C0 controls and the
// bytes from 0x7F up.
enum : unsigned char {
  kC0ControlSet = 1,
  kFragmentSet = 2,
  kQuerySet = 4,
  kSpecialQuerySet = 8,
  kPathSet = 16,
  kUserinfoSet = 32,
  kForbiddenHost = 64,    // in any host
  kForbiddenDomain = 128  // in the host of a special URL
};

constexpr std::array<unsigned char, 256> make_url_classes() {
  std::array<unsigned char, 256> c{};
  constexpr unsigned char kEncodeSets =
      kC0ControlSet | kFragmentSet | kQuerySet | kSpecialQuerySet | kPathSet | kUserinfoSet;
  for (int b = 0; b < 0x20; ++b) c[b] |= kEncodeSets | kForbiddenDomain;
  for (int b = 0x7F; b < 0x100; ++b) c[b] |= kEncodeSets;
  c[0x7F] |= kForbiddenDomain;
  for (unsigned char b : {' ', '"', '<', '>'}) c[b] |= kFragmentSet | kQuerySet | kSpecialQuerySet | kPathSet | kUserinfoSet;
  c['`'] |= kFragmentSet | kPathSet | kUserinfoSet;
  c['#'] |= kQuerySet | kSpecialQuerySet | kPathSet | kUserinfoSet;
  c['\''] |= kSpecialQuerySet;
  for (unsigned char b : {'?', '^', '{', '}'}) c[b] |= kPathSet | kUserinfoSet;
  for (unsigned char b : {'/', ':', ';', '=', '@', '[', '\\', ']', '|'}) c[b] |= kUserinfoSet;
  for (unsigned char b : {'\0', '\t', '\n', '\r', ' ', '#', '/', ':', '<', '>', '?', '@', '[', '\\', ']', '^', '|'})
    c[b] |= kForbiddenHost | kForbiddenDomain;
  c['%'] |= kForbiddenDomain;
  return c;
}
constexpr std::array<unsigned char, 256> kUrlClasses = make_url_classes();

constexpr bool in_url_class(unsigned char c, unsigned char classes) { return (kUrlClasses[c] & classes) != 0; }

constexpr bool is_hex_digit(int c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
constexpr unsigned char hex_value(unsigned char c) {
  return static_cast<unsigned char>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
}

// The schemes the Standard calls special, each with its port.
enum class Kind : unsigned char { kOther, kHttp, kHttps, kWs, kWss, kFtp, kFile };

constexpr bool is_special(Kind k) { return k != Kind::kOther; }

long default_port(Kind k) {
  switch (k) {
    case Kind::kHttp:
    case Kind::kWs:
      return 80;
    case Kind::kHttps:
    case Kind::kWss:
      return 443;
    case Kind::kFtp:
      return 21;
    default:
      return -1;
  }
}

struct Scheme {
  size_t end = 0;  // just past its ':'; 0: the input has no scheme
  Kind kind = Kind::kOther;
};

// The scheme that opens t: a letter, then letters, digits, '+', '-' and
// '.', then ':'.
Scheme find_scheme(Text t) {
  size_t i = skip(t, 0);
  if (i >= t.n || !is_letter(t.p[i])) return {};
  char name[5];
  size_t n = 0;
  for (; i < t.n; ++i) {
    unsigned char c = t.p[i];
    if (is_tab_or_newline(c)) continue;
    if (c == ':') {
      Kind kind = Kind::kOther;
      static constexpr struct {
        const char* name;
        Kind kind;
      } kSpecial[] = {{"http", Kind::kHttp}, {"https", Kind::kHttps}, {"ws", Kind::kWs},
                      {"wss", Kind::kWss},   {"ftp", Kind::kFtp},     {"file", Kind::kFile}};
      for (const auto& s : kSpecial)
        if (std::strlen(s.name) == n && std::memcmp(s.name, name, n) == 0) kind = s.kind;
      return Scheme{i + 1, kind};
    }
    if (!is_letter_or_digit(c) && c != '+' && c != '-' && c != '.') return {};
    if (n < sizeof name) name[n] = static_cast<char>(lower_ascii(c));
    if (n <= sizeof name) ++n;  // six letters and more: no special scheme
  }
  return {};
}

// Where the parts of a serialized URL lie in the output.
struct Parts {
  size_t start = 0;       // the scheme
  size_t scheme_end = 0;  // just past the scheme's ':'
  size_t path = 0;        // the path: "/" and a segment, for each segment, or an opaque path
  size_t path_end = 0;    // '?' and the query, when there is one
  size_t query_end = 0;   // '#' and the fragment, when there is one
  Kind kind = Kind::kOther;
  bool has_host = false;  // "//" and the host follow the scheme
  bool opaque = false;    // an opaque path, such as mailto:'s
};

struct Parse {
  Text in;
  // Null: the input is only checked, up to where its path starts (nothing
  // after that can fail).
  GrowArray<unsigned char>* out;
  Parts url;
};

void put(Parse* p, unsigned char c) {
  if (p->out) p->out->push_back(c);
}
void put(Parse* p, const char* s) {
  if (p->out) p->out->append(reinterpret_cast<const unsigned char*>(s), std::strlen(s));
}
size_t here(const Parse* p) { return p->out ? p->out->size : 0; }
void cut(Parse* p, size_t size) {
  if (p->out && size < p->out->size) p->out->resize_down(size);
}

void put_encoded(Parse* p, unsigned char c, unsigned char set) {
  if (!in_url_class(c, set)) return put(p, c);
  static constexpr char kHex[] = "0123456789ABCDEF";
  const char e[4] = {'%', kHex[c >> 4], kHex[c & 15], 0};
  put(p, e);
}
// The bytes of [from, to) the parser reads, with `set` percent-encoded.
void put_encoded(Parse* p, size_t from, size_t to, unsigned char set) {
  for (size_t i = from; i < to; ++i)
    if (!is_tab_or_newline(p->in.p[i])) put_encoded(p, p->in.p[i], set);
}

bool parse_path_start(Parse* p, size_t i);
bool parse_path(Parse* p, size_t i);
bool parse_query(Parse* p, size_t i);
bool parse_fragment(Parse* p, size_t i);

// --- Hosts ------------------------------------------------------------------

// "[...]" at [from, to), from at '[': an IPv6 address, lower-cased.
bool put_bracketed_host(Parse* p, size_t from, size_t to) {
  const Text t = p->in;
  put(p, '[');
  bool closed = false, empty = true;
  for (size_t i = next(t, from); i < to; i = next(t, i)) {
    unsigned char c = t.p[i];
    if (closed) return false;
    if (c == ']') {
      closed = true;
    } else if (is_hex_digit(c) || c == ':' || c == '.') {
      put(p, lower_ascii(c));
      empty = false;
    } else {
      return false;
    }
  }
  put(p, ']');
  return closed && !empty;
}

// The host at [from, to), which holds a byte the parser reads: in a
// special URL a domain (%XX decoded, ASCII lower-cased, no forbidden code
// point), else an opaque host (no forbidden code point, controls and bytes
// from 0x7F up percent-encoded).
bool put_host(Parse* p, size_t from, size_t to, bool special) {
  const Text t = p->in;
  size_t i = skip(t, from);
  if (t.p[i] == '[') return put_bracketed_host(p, i, to);
  for (; i < to; i = next(t, i)) {
    unsigned char c = t.p[i];
    if (!special) {
      if (in_url_class(c, kForbiddenHost)) return false;
      put_encoded(p, c, kC0ControlSet);
      continue;
    }
    if (c == '%') {
      size_t h = next(t, i), l = h < to ? next(t, h) : to;
      if (l < to && is_hex_digit(t.p[h]) && is_hex_digit(t.p[l])) {
        c = static_cast<unsigned char>(hex_value(t.p[h]) << 4 | hex_value(t.p[l]));
        i = l;
      }
    }
    if (in_url_class(c, kForbiddenDomain)) return false;
    put(p, lower_ascii(c));
  }
  return true;
}

// The authority after "//": [userinfo@]host[:port], up to the first '/',
// '?' or '#' (or '\' in a special URL).
struct Authority {
  size_t start = 0;
  size_t at_sign = 0;  // the last '@'; `start` when there is none
  size_t host = 0, host_end = 0;
  long port = -1;  // -1: none
  size_t end = 0;
  bool has_userinfo = false;
};

bool find_authority(Text t, size_t i, bool special, Authority* a) {
  a->start = i;
  a->has_userinfo = false;
  size_t e = i;
  for (; e < t.n; ++e) {
    unsigned char c = t.p[e];
    if (c == '/' || c == '?' || c == '#' || (special && c == '\\')) break;
    if (c == '@') {
      a->at_sign = e;
      a->has_userinfo = true;
    }
  }
  a->end = e;
  if (!a->has_userinfo) a->at_sign = i;
  a->host = a->has_userinfo ? a->at_sign + 1 : i;
  // The port follows the first ':' outside brackets.
  size_t colon = e;
  bool in_brackets = false;
  for (size_t j = a->host; j < e && colon == e; ++j) {
    unsigned char c = t.p[j];
    if (c == '[') in_brackets = true;
    else if (c == ']') in_brackets = false;
    else if (c == ':' && !in_brackets) colon = j;
  }
  a->host_end = colon;
  // "user@" and ":80" need a host; so does every special URL.
  if (!holds_any(t, a->host, colon) && (a->has_userinfo || colon < e || special)) return false;
  a->port = -1;
  for (size_t j = colon + 1; j < e; ++j) {
    unsigned char c = t.p[j];
    if (is_tab_or_newline(c)) continue;
    if (!is_digit(c)) return false;
    a->port = (a->port < 0 ? 0 : a->port * 10) + (c - '0');
    if (a->port > 65535) return false;
  }
  return true;
}

void put_decimal(Parse* p, unsigned long v) {
  char digits[24];
  size_t n = sizeof digits;
  digits[--n] = 0;
  do {
    digits[--n] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  put(p, digits + n);
}

// The authority state, at the first byte after "//" and the slashes a
// special URL passes over; then the path.
bool parse_authority(Parse* p, size_t i) {
  const Text t = p->in;
  const bool special = is_special(p->url.kind);
  Authority a;
  if (!find_authority(t, i, special, &a)) return false;
  put(p, "//");
  p->url.has_host = true;
  if (a.has_userinfo) {
    size_t colon = a.at_sign;
    for (size_t j = a.start; j < a.at_sign && colon == a.at_sign; ++j)
      if (t.p[j] == ':') colon = j;
    const bool has_user = holds_any(t, a.start, colon);
    const bool has_password = colon < a.at_sign && holds_any(t, colon + 1, a.at_sign);
    if (has_user || has_password) {
      put_encoded(p, a.start, colon, kUserinfoSet);
      if (has_password) {
        put(p, ':');
        put_encoded(p, colon + 1, a.at_sign, kUserinfoSet);
      }
      put(p, '@');
    }
  }
  if (holds_any(t, a.host, a.host_end) && !put_host(p, a.host, a.host_end, special)) return false;
  if (a.port >= 0 && a.port != default_port(p->url.kind)) {
    put(p, ':');
    put_decimal(p, static_cast<unsigned long>(a.port));
  }
  return parse_path_start(p, skip(t, a.end));
}

// --- Paths ------------------------------------------------------------------

bool is_percent_2e(const unsigned char* b) { return b[0] == '%' && b[1] == '2' && (b[2] | 0x20) == 'e'; }

bool is_single_dot(const unsigned char* b, size_t n) {
  return (n == 1 && b[0] == '.') || (n == 3 && is_percent_2e(b));
}

bool is_double_dot(const unsigned char* b, size_t n) {
  if (n == 2) return b[0] == '.' && b[1] == '.';
  if (n == 4) return (b[0] == '.' && is_percent_2e(b + 1)) || (is_percent_2e(b) && b[3] == '.');
  return n == 6 && is_percent_2e(b) && is_percent_2e(b + 3);
}

bool is_windows_drive_letter(int a, int b) { return a != kEnd && is_letter(static_cast<unsigned char>(a)) && (b == ':' || b == '|'); }

// Whether what the parser reads from i on starts with a drive letter: "C:"
// or "C|", then the end, '/', '\', '?' or '#'.
bool starts_with_drive_letter(Text t, size_t i) {
  size_t j = next(t, i);
  if (i >= t.n || !is_windows_drive_letter(t.p[i], at(t, j))) return false;
  int c = at(t, next(t, j));
  return c == kEnd || c == '/' || c == '\\' || c == '?' || c == '#';
}

// Whether the path of the URL written is one segment, a drive letter "C:".
bool path_is_drive_letter(const Parse* p, size_t end) {
  const unsigned char* b = p->out->data + p->url.path;
  return end == p->url.path + 3 && b[0] == '/' && is_letter(b[1]) && b[2] == ':';
}

// Takes the last segment off the path written, but a file URL's drive letter.
void shorten_path(Parse* p) {
  if (p->out->failed) return;
  const unsigned char* b = p->out->data;
  size_t end = p->out->size, k = end;
  while (k > p->url.path && b[k - 1] != '/') --k;
  if (k == p->url.path) return;  // no segment
  if (p->url.kind == Kind::kFile && k - 1 == p->url.path && path_is_drive_letter(p, end)) return;
  cut(p, k - 1);
}

void end_path(Parse* p) { p->url.path_end = p->url.query_end = here(p); }

// The segment written from `segment` on has ended, at a '/' (`slash`) or at
// the end of the path: "." and ".." go, ".." with the segment before it; a
// path that ends with either ends with '/'.
void end_segment(Parse* p, size_t segment, bool slash) {
  if (p->out->failed) return;
  unsigned char* b = p->out->data + segment;
  size_t n = p->out->size - segment;
  if (is_double_dot(b, n)) {
    cut(p, segment - 1);
    shorten_path(p);
    if (!slash) put(p, '/');
  } else if (is_single_dot(b, n)) {
    cut(p, segment - 1);
    if (!slash) put(p, '/');
  } else if (p->url.kind == Kind::kFile && segment - 1 == p->url.path && n == 2 && is_windows_drive_letter(b[0], b[1])) {
    b[1] = ':';
  }
}

// The path state, at the first byte of a segment that follows the path
// written from p->url.path on; then the query and the fragment.
bool parse_path(Parse* p, size_t i) {
  if (!p->out) return true;
  const Text t = p->in;
  const bool special = is_special(p->url.kind);
  put(p, '/');
  size_t segment = here(p);
  for (;; ++i) {
    int c = at(t, i);
    if (c != kEnd && is_tab_or_newline(static_cast<unsigned char>(c))) continue;
    const bool slash = c == '/' || (special && c == '\\');
    if (slash || c == kEnd || c == '?' || c == '#') {
      end_segment(p, segment, slash);
      if (slash) {
        put(p, '/');
        segment = here(p);
        continue;
      }
      end_path(p);
      if (c == '?') return parse_query(p, i + 1);
      if (c == '#') return parse_fragment(p, i + 1);
      return true;
    }
    put_encoded(p, static_cast<unsigned char>(c), kPathSet);
  }
}

// The path start state, after the host.
bool parse_path_start(Parse* p, size_t i) {
  if (!p->out) return true;
  const Text t = p->in;
  p->url.path = here(p);
  int c = at(t, i);
  if (c == '/' || (is_special(p->url.kind) && c == '\\')) return parse_path(p, next(t, i));
  if (is_special(p->url.kind)) return parse_path(p, i);
  end_path(p);
  if (c == '?') return parse_query(p, i + 1);
  if (c == '#') return parse_fragment(p, i + 1);
  return true;
}

// The opaque path state, right after "scheme:": the rest up to '?' or '#',
// controls and bytes from 0x7F up percent-encoded, and a space before the
// '?' or '#' too.
bool parse_opaque_path(Parse* p, size_t i) {
  if (!p->out) return true;
  const Text t = p->in;
  p->url.opaque = true;
  p->url.path = here(p);
  for (; i < t.n; ++i) {
    unsigned char c = t.p[i];
    if (is_tab_or_newline(c)) continue;
    if (c == '?' || c == '#') {
      end_path(p);
      return c == '?' ? parse_query(p, i + 1) : parse_fragment(p, i + 1);
    }
    if (c == ' ') {
      int after = at(t, next(t, i));
      if (after == '?' || after == '#') {
        put(p, "%20");
        continue;
      }
    }
    put_encoded(p, c, kC0ControlSet);
  }
  end_path(p);
  return true;
}

bool parse_query(Parse* p, size_t i) {
  const Text t = p->in;
  const unsigned char set = is_special(p->url.kind) ? kSpecialQuerySet : kQuerySet;
  put(p, '?');
  for (; i < t.n; ++i) {
    unsigned char c = t.p[i];
    if (is_tab_or_newline(c)) continue;
    if (c == '#') {
      p->url.query_end = here(p);
      return parse_fragment(p, i + 1);
    }
    put_encoded(p, c, set);
  }
  p->url.query_end = here(p);
  return true;
}

bool parse_fragment(Parse* p, size_t i) {
  put(p, '#');
  put_encoded(p, i, p->in.n, kFragmentSet);
  return true;
}

// --- Schemes and bases ---------------------------------------------------

void put_scheme(Parse* p, Scheme s) {
  cut(p, p->url.start);
  const Text t = p->in;
  for (size_t i = skip(t, 0); i + 1 < s.end; ++i)
    if (!is_tab_or_newline(t.p[i])) put(p, lower_ascii(t.p[i]));
  put(p, ':');
  p->url.scheme_end = here(p);
  p->url.kind = s.kind;
  p->url.has_host = false;
  p->url.opaque = false;
}

// "file:" and an empty host, the path to follow.
void start_file_url(Parse* p) {
  cut(p, p->url.start);
  put(p, "file://");
  p->url.scheme_end = p->url.start + 5;
  p->url.kind = Kind::kFile;
  p->url.has_host = true;
  p->url.opaque = false;
  p->url.path = here(p);
}

// The file host state, after "file://": a host, or a drive letter that
// begins the path.
bool parse_file_host(Parse* p, size_t i) {
  const Text t = p->in;
  size_t e = i;
  while (e < t.n && t.p[e] != '/' && t.p[e] != '\\' && t.p[e] != '?' && t.p[e] != '#') ++e;
  start_file_url(p);
  size_t h = skip(t, i), h2 = next(t, h);
  if (h < e && h2 < e && next(t, h2) >= e && is_windows_drive_letter(t.p[h], t.p[h2])) return parse_path(p, h);
  if (holds_any(t, i, e)) {
    const size_t host = here(p);
    if (!put_host(p, i, e, true)) return false;
    if (p->out && here(p) - host == 9 && std::memcmp(p->out->data + host, "localhost", 9) == 0) cut(p, host);
  }
  return parse_path_start(p, skip(t, e));
}

// The file slash state, after "file:/" or a "/" against a file base.
bool parse_file_slash(Parse* p, size_t i, const Parts* base) {
  const Text t = p->in;
  int c = at(t, i);
  if (c == '/' || c == '\\') return parse_file_host(p, next(t, i));
  if (!base) {
    start_file_url(p);
    return parse_path(p, i);
  }
  // The base's host, and its drive letter unless the href names one.
  p->url = *base;
  size_t keep = base->path;
  if (!starts_with_drive_letter(t, i) && base->path_end >= base->path + 3 &&
      (base->path_end == base->path + 3 || p->out->data[base->path + 3] == '/') &&
      path_is_drive_letter(p, base->path + 3))
    keep = base->path + 3;
  cut(p, keep);
  return parse_path(p, i);
}

// The file state, after "file:", or at the start of an href without a
// scheme against a file base.
bool parse_file(Parse* p, size_t i, const Parts* base) {
  const Text t = p->in;
  int c = at(t, i);
  if (c == '/' || c == '\\') return parse_file_slash(p, next(t, i), base);
  if (!base) {
    start_file_url(p);
    return parse_path(p, i);
  }
  p->url = *base;
  if (c == kEnd || c == '#') {
    cut(p, base->query_end);
    return c == kEnd || parse_fragment(p, i + 1);
  }
  cut(p, base->path_end);
  if (c == '?') return parse_query(p, i + 1);
  if (starts_with_drive_letter(t, i)) cut(p, base->path);
  else shorten_path(p);
  return parse_path(p, i);
}

// The relative state: an href without a scheme (or "http:" and no "//"
// against an http base), against a base with a path that is not opaque.
bool parse_relative(Parse* p, size_t i, const Parts* base) {
  const Text t = p->in;
  const bool special = is_special(base->kind);
  p->url = *base;
  int c = at(t, i);
  if (c == '/' || (special && c == '\\')) {
    // The relative slash state: "//" starts an authority, else the path
    // is the base's host's.
    i = next(t, i);
    c = at(t, i);
    if (c == '/' || (special && c == '\\')) {
      cut(p, base->scheme_end);
      i = next(t, i);
      while (special && (at(t, i) == '/' || at(t, i) == '\\')) i = next(t, i);
      return parse_authority(p, i);
    }
    cut(p, base->path);
    return parse_path(p, i);
  }
  if (c == kEnd || c == '#') {
    cut(p, base->query_end);
    return c == kEnd || parse_fragment(p, i + 1);
  }
  cut(p, base->path_end);
  if (c == '?') return parse_query(p, i + 1);
  shorten_path(p);
  return parse_path(p, i);
}

// The basic URL parser on p->in, written from p->url.start on, against
// `base` (parts of a URL written at the same place) or none.
bool parse_url(Parse* p, const Parts* base) {
  const Text t = p->in;
  const Scheme s = find_scheme(t);
  if (s.end == 0) {
    // The no scheme state.
    size_t i = skip(t, 0);
    if (!base) return false;
    if (base->opaque) {
      if (at(t, i) != '#') return false;
      p->url = *base;
      cut(p, base->query_end);
      return parse_fragment(p, i + 1);
    }
    if (base->kind == Kind::kFile) return parse_file(p, i, base);
    return parse_relative(p, i, base);
  }
  size_t i = skip(t, s.end);
  if (s.kind == Kind::kFile) return parse_file(p, i, base && base->kind == Kind::kFile ? base : nullptr);
  if (is_special(s.kind) && base && base->kind == s.kind && !(at(t, i) == '/' && at(t, next(t, i)) == '/'))
    return parse_relative(p, i, base);
  put_scheme(p, s);
  if (is_special(s.kind)) {
    while (at(t, i) == '/' || at(t, i) == '\\') i = next(t, i);
    return parse_authority(p, i);
  }
  if (at(t, i) != '/') return parse_opaque_path(p, i);
  i = next(t, i);
  if (at(t, i) == '/') return parse_authority(p, next(t, i));
  p->url.path = here(p);
  return parse_path(p, i);
}

// A path that starts with "//" in a URL without a host is written after
// "/.", so that it is not read back as a host.
void mark_path_without_host(Parse* p) {
  GrowArray<unsigned char>* out = p->out;
  const Parts& u = p->url;
  if (u.has_host || u.opaque || out->failed || u.path_end < u.path + 2) return;
  if (out->data[u.path] != '/' || out->data[u.path + 1] != '/') return;
  put(p, "/.");
  if (out->failed) return;
  std::memmove(out->data + u.path + 2, out->data + u.path, out->size - 2 - u.path);
  out->data[u.path] = '/';
  out->data[u.path + 1] = '.';
}

}  // namespace

bool is_absolute_url(std::string_view text) {
  Parse p{trimmed(text), nullptr, Parts{}};
  return parse_url(&p, nullptr);
}

bool resolve_url(std::string_view base, std::string_view href, GrowArray<unsigned char>* out) {
  const size_t start = out->size;
  Parse b{trimmed(base), out, Parts{}};
  b.url.start = start;
  const bool has_base = parse_url(&b, nullptr) && !out->failed;
  Parse h{trimmed(href), out, Parts{}};
  h.url.start = start;
  const bool resolved = parse_url(&h, has_base ? &b.url : nullptr);
  if (resolved) {
    mark_path_without_host(&h);
  } else {
    // href as read: its ends trimmed, no TAB, LF or CR, nothing encoded.
    cut(&h, start);
    put_encoded(&h, 0, h.in.n, 0);
  }
  if (out->failed) {
    out->resize_down(start);
    return false;
  }
  return resolved;
}
