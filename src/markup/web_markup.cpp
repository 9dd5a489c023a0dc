#include "markup/web_markup.h"

#include <array>
#include <cstddef>
#include <cstdint>

#include "bytes/ascii.h"
#include "bytes/scan.h"
#include "bytes/text_index.h"
#include "bytes/vec.h"
#include "codepages/unicode.h"
#include "entities/web_reference.h"
#include "layout/web_commands.h"
#include "layout/web_elements.h"
#include "streams/appender.h"
#include "streams/whole_input.h"

namespace {

// The byte classes of the tokenizer. Its white space is TAB, LF, FF, CR and
// the space (not VT).
enum : unsigned char {
  kSpace = 1,         // white space
  kSpaceOrSlash = 2,  // skipped before an attribute's name
  kNameEnd = 4,       // ends a tag's name: white space, '/', '>'
  kAttrNameEnd = 8,   // ends an attribute's name: white space, '/', '>', '='
  kUnquotedEnd = 16,  // ends an unquoted value: white space, '>'
};

constexpr std::array<unsigned char, 256> make_classes() {
  std::array<unsigned char, 256> c{};
  for (int s = 0; s < 256; ++s)
    if (is_html_space(static_cast<unsigned char>(s))) c[s] = kSpace | kSpaceOrSlash | kNameEnd | kAttrNameEnd | kUnquotedEnd;
  c['/'] = kSpaceOrSlash | kNameEnd | kAttrNameEnd;
  c['>'] = kNameEnd | kAttrNameEnd | kUnquotedEnd;
  c['='] = kAttrNameEnd;
  return c;
}
constexpr auto kClass = make_classes();

inline const unsigned char* skip(const unsigned char* p, const unsigned char* end, unsigned char cls) {
  while (p < end && (kClass[*p] & cls)) ++p;
  return p;
}

inline const unsigned char* skip_not(const unsigned char* p, const unsigned char* end, unsigned char cls) {
  while (p < end && !(kClass[*p] & cls)) ++p;
  return p;
}

inline const unsigned char* find_in(const unsigned char* p, const unsigned char* end, unsigned char c) {
  return p + find_byte(p, static_cast<size_t>(end - p), c);
}

// The same for a byte that is most often near: the 16 and then the 64 bytes
// at `p` are looked at in one mask each (the input's slack lets them reach
// past the end), the rest by find_in.
inline const unsigned char* find_near(const unsigned char* p, const unsigned char* end, unsigned char c) {
  static_assert(kReadSlack >= 64);
  // Most attribute values are shorter than 16 bytes.
  if (uint32_t m = vec::mask16(p, [c](vec::Bytes v) { return vec::eq(v, c); })) {
    const unsigned char* at = p + vec::first_bit(m);
    return at < end ? at : end;
  }
  if (uint64_t m = vec::mask64(p, [c](vec::Bytes v) { return vec::eq(v, c); })) {
    const unsigned char* at = p + vec::first_bit(m);
    return at < end ? at : end;
  }
  return end - p > 64 ? find_in(p + 64, end, c) : end;
}

struct Span {
  const unsigned char* begin = nullptr;
  const unsigned char* end = nullptr;
};

// Reads the attributes of a tag from `p`, just past its name; returns its
// '>', or `end` when the input ends first. Hands each attribute's name and
// value to `take(name, value)`; an attribute without a value has an empty
// one.
template <typename Take>
const unsigned char* read_attributes(const unsigned char* p, const unsigned char* end, Take take) {
  for (;;) {
    p = skip(p, end, kSpaceOrSlash);
    if (p == end || *p == '>') return p;
    // The first byte belongs to the name whatever it is, '=' included.
    Span name{p, nullptr};
    p = skip_not(p + 1, end, kAttrNameEnd);
    name.end = p;
    Span value{p, p};
    p = skip(p, end, kSpace);
    if (p < end && *p == '=') {
      p = skip(p + 1, end, kSpace);
      if (p == end) return end;
      if (*p == '"' || *p == '\'') {
        value.begin = p + 1;
        value.end = find_near(value.begin, end, *p);
        if (value.end == end) return end;
        p = value.end + 1;
      } else {
        // A '>' here leaves the value empty and ends the tag.
        value.begin = p;
        p = skip_not(p, end, kUnquotedEnd);
        value.end = p;
      }
    }
    take(name, value);
  }
}

inline bool is_named(Span name, const char* upper, size_t n) {
  return static_cast<size_t>(name.end - name.begin) == n && equals_upper(name.begin, upper, n);
}

// The most bytes a URL holds for one code point: its UTF-8 bytes as %XX.
constexpr size_t kLongestUrlCodePoint = 3 * kLongestUtf8;

// A code point as a URL holds it: ASCII as it is, any other as its UTF-8
// bytes, each written %XX. Writes to `out` and returns how many bytes.
size_t url_code_point(uint32_t cp, unsigned char* out) {
  if (cp < 0x80) {
    out[0] = static_cast<unsigned char>(cp);
    return 1;
  }
  unsigned char bytes[kLongestUtf8];
  size_t n = utf8_encode(cp, bytes);
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (size_t i = 0; i < n; ++i) {
    out[3 * i] = '%';
    out[3 * i + 1] = static_cast<unsigned char>(kHex[bytes[i] >> 4]);
    out[3 * i + 2] = static_cast<unsigned char>(kHex[bytes[i] & 0xF]);
  }
  return 3 * n;
}

// Hands the bytes of an href value, references decoded, to `take(bytes,
// size)` piece by piece, in order: runs of the page as they are, and the
// bytes of each reference. Nothing is stored, so a value of any length
// needs no memory.
template <typename Take>
void decode_href(Span value, Take take) {
  for (const unsigned char* p = value.begin; p < value.end;) {
    const unsigned char* amp = find_in(p, value.end, '&');
    if (amp > p) take(p, static_cast<size_t>(amp - p));
    if (amp == value.end) break;
    WebReference r = read_web_reference(amp, value.end, true);
    if (r.length == 0) {
      take(amp, 1);
      p = amp + 1;
      continue;
    }
    unsigned char bytes[2 * kLongestUrlCodePoint];
    size_t n = 0;
    for (size_t i = 0; i < r.count; ++i) n += url_code_point(r.code_points[i], bytes + n);
    take(bytes, n);
    p = amp + r.length;
  }
}

// One line of the link file for an href value: references decoded, bytes up
// to the space (C0 controls and the space) cut from both ends and TAB, LF
// and CR left out, as a URL parser does; nothing for an empty value. The
// value is decoded twice: once to find where its ends are cut, once to
// write what lies between.
void put_link(Stream* link, Span value) {
  constexpr size_t kNone = SIZE_MAX;
  size_t at = 0, first = kNone, last = 0;
  decode_href(value, [&](const unsigned char* bytes, size_t n) {
    for (size_t i = 0; i < n; ++i, ++at) {
      if (bytes[i] <= ' ') continue;
      if (first == kNone) first = at;
      last = at + 1;
    }
  });
  if (first == kNone) return;
  at = 0;
  decode_href(value, [&](const unsigned char* bytes, size_t n) {
    size_t lo = first <= at ? 0 : first - at < n ? first - at : n;
    size_t hi = last <= at ? 0 : last - at < n ? last - at : n;
    at += n;
    const unsigned char* run = bytes + lo;
    for (size_t i = lo; i < hi; ++i) {
      if (bytes[i] == '\t' || bytes[i] == '\n' || bytes[i] == '\r') {
        stream_put_bytes(link, run, static_cast<size_t>(bytes + i - run));
        run = bytes + i + 1;
      }
    }
    if (bytes + hi > run) stream_put_bytes(link, run, static_cast<size_t>(bytes + hi - run));
  });
  stream_put(link, '\n');
}

struct WebPass {
  Appender out;
  Stream* link;
  PaddedBytes page;
  const unsigned char* end;  // of the page
  // Whether the text written ends in what may be the start of a reference
  // ('&' and letters, digits or '#'): markup there must keep the text after
  // it apart, as the tokenizer reads a reference only inside one run of
  // text.
  bool open_reference = false;
};

// ASCII letters, digits and '#': what may follow a reference's '&'.
inline vec::Lanes reference_lanes(vec::Bytes v) {
  return vec::any(vec::any(vec::in_range(v, '0', '9'), vec::eq(v, '#')),
                  vec::any(vec::in_range(v, 'A', 'Z'), vec::in_range(v, 'a', 'z')));
}

// Text of the page, as it stands. A third of the runs between two tags are
// empty. `has_amp`: the run may hold an '&' (without one, a run after
// markup leaves no reference open).
inline void put_page_text(WebPass& w, const unsigned char* text, size_t n, bool has_amp = true) {
  if (n == 0) return;
  append_input(&w.out, w.page.part(text, text + n));
  if (!has_amp && !w.open_reference) return;
  // Whether the run ends in '&' and letters, digits or '#': the last byte
  // of the run that is none of those, found among the 16 bytes before its
  // end in one step (the word at the end of a run is seldom longer), else
  // byte by byte. A run of nothing but those leaves what the one before
  // ended in.
  const unsigned char* p = text + n;
  if (p - w.page.begin() >= 16) {
    uint32_t in_run = n >= 16 ? 0xFFFFu : 0xFFFFu & ~((1u << (16 - n)) - 1);
    uint32_t other = ~vec::mask16(p - 16, reference_lanes) & in_run;
    if (other != 0) {
      w.open_reference = p[-16 + static_cast<int>(vec::last_bit(other))] == '&';
      return;
    }
    if (n <= 16) return;
    p -= 16;
  }
  while (p > text && (is_letter_or_digit(p[-1]) || p[-1] == '#')) --p;
  if (p > text) w.open_reference = p[-1] == '&';
}

// Text of the page in which the next pass must read no reference: each '&'
// is written as the reference that stands for it.
void put_raw_text(WebPass& w, const unsigned char* text, const unsigned char* end) {
  while (text < end) {
    const unsigned char* amp = find_in(text, end, '&');
    put_page_text(w, text, static_cast<size_t>(amp - text));
    if (amp == end) return;
    append_bytes(&w.out, reinterpret_cast<const unsigned char*>("&amp;"), 5);
    w.open_reference = false;
    text = amp + 1;
  }
}

void put_command(WebPass& w, unsigned char kind) {
  unsigned char* o = append_room(&w.out, 2);
  o[0] = kCommand;
  o[1] = kind;
  w.out.cur += 2;
  w.open_reference = false;
}

void put_tag(WebPass& w, unsigned char kind, int row) {
  put_command(w, kind);
  append_byte(&w.out, static_cast<unsigned char>(kRowBase + row));
}

// Markup begins: the text before it ends where it is.
inline void cut_text(WebPass& w) {
  if (w.open_reference) put_command(w, kCut);
}

// Markup that ends at the next '>' from `p`: returns past it, or the end.
const unsigned char* skip_to_gt(const WebPass& w, const unsigned char* p) {
  const unsigned char* gt = find_in(p, w.end, '>');
  return gt == w.end ? gt : gt + 1;
}

// The comment whose "<!--" is at `lt`; returns where reading goes on.
const unsigned char* skip_comment(const WebPass& w, const unsigned char* lt) {
  const unsigned char* body = lt + 4;
  const unsigned char* end = w.end;
  if (body < end && body[0] == '>') return body + 1;
  if (end - body >= 2 && body[0] == '-' && body[1] == '>') return body + 2;
  for (const unsigned char* gt = find_in(body, end, '>'); gt < end; gt = find_in(gt + 1, end, '>')) {
    size_t before = static_cast<size_t>(gt - body);
    if (before >= 2 && gt[-1] == '-' && gt[-2] == '-') return gt + 1;
    if (before >= 3 && gt[-1] == '!' && gt[-2] == '-' && gt[-3] == '-') return gt + 1;
  }
  return end;
}

// The '>' of a tag whose name ends at `name_end`, or the end when the input
// ends first; its attributes go to `take` as read_attributes hands them.
// Most tags end right after their name, with nothing to read.
template <typename Take>
inline const unsigned char* tag_gt(const WebPass& w, const unsigned char* name_end, Take take) {
  if (name_end < w.end && *name_end == '>') return name_end;
  return read_attributes(name_end, w.end, take);
}

// The end tag whose "</" is at `lt`, a letter after it; returns where reading
// goes on.
inline const unsigned char* take_end_tag(WebPass& w, const unsigned char* lt) {
  const unsigned char* name = lt + 2;
  const unsigned char* name_end = skip_not(name + 1, w.end, kNameEnd);
  const unsigned char* gt = tag_gt(w, name_end, [](Span, Span) {});
  if (gt == w.end) return gt;
  int row = find_web_element(w.page.part(name, name_end));
  if (row >= 0 && kWebElements[row].role != Role::kInline) put_tag(w, kEndTag, row);
  return gt + 1;
}

// The '<' of the first end tag, at or after `p`, of the element whose
// upper-case name is [name, name + n): "</", the name in any case, then
// white space, '/' or '>'. Without one, the end.
const unsigned char* find_end_tag(const WebPass& w, const unsigned char* p, const char* name, size_t n) {
  for (const unsigned char* lt = find_in(p, w.end, '<'); lt < w.end; lt = find_in(lt + 1, w.end, '<')) {
    if (static_cast<size_t>(w.end - lt) < n + 3 || lt[1] != '/') continue;
    if (equals_upper(lt + 2, name, n) && (kClass[lt[2 + n]] & kNameEnd)) return lt;
  }
  return w.end;
}

// An integer attribute value read as the HTML parser reads one (white space,
// a sign, then digits up to the first other byte), held to 32 bits; false
// when there is no digit.
bool read_integer(Span v, int64_t* out) {
  const unsigned char* p = v.begin;
  while (p < v.end && is_ascii_space(*p)) ++p;
  bool negative = p < v.end && *p == '-';
  if (p < v.end && (*p == '-' || *p == '+')) ++p;
  if (p == v.end || !is_digit(*p)) return false;
  int64_t n = 0;
  for (; p < v.end && is_digit(*p); ++p)
    if (n <= INT32_MAX) n = n * 10 + (*p - '0');
  if (negative) n = -n;
  *out = n < INT32_MIN ? INT32_MIN : n > INT32_MAX ? INT32_MAX : n;
  return true;
}

// What a start tag tells the layout besides its name.
struct StartAttributes {
  Span href;
  Span alt;
  bool has_number = false;  // start (ol) or value (li)
  int64_t number = 0;
  bool reversed = false;
  unsigned char type = 0;
  int64_t colspan = -1;  // td and th; -1: none given
  int64_t rowspan = -1;
};

void put_number(WebPass& w, int64_t n, unsigned char kind = kNumberAttribute) {
  char digits[24];
  int len = 0;
  uint64_t v = n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
  do digits[len++] = static_cast<char>('0' + v % 10);
  while ((v /= 10) != 0);
  put_command(w, kind);
  if (n < 0) append_byte(&w.out, '-');
  while (len > 0) append_byte(&w.out, static_cast<unsigned char>(digits[--len]));
  append_byte(&w.out, ';');
}

constexpr int kImg = web_element_row("IMG");
constexpr int kOl = web_element_row("OL");
constexpr int kLi = web_element_row("LI");
constexpr int kTd = web_element_row("TD");
constexpr int kTh = web_element_row("TH");
static_assert(kImg >= 0 && kOl >= 0 && kLi >= 0 && kTd >= 0 && kTh >= 0);

const unsigned char* take_start_tag_content(WebPass& w, int row, const unsigned char* name,
                                            const unsigned char* name_end, const unsigned char* gt,
                                            const StartAttributes& a);

// The start tag whose '<' is at `lt`, a letter after it; returns where
// reading goes on.
const unsigned char* take_start_tag(WebPass& w, const unsigned char* lt) {
  const unsigned char* name = lt + 1;
  const unsigned char* name_end = skip_not(name + 1, w.end, kNameEnd);
  const int row = find_web_element(w.page.part(name, name_end));
  // Most tags have no attribute the text or the link file needs: theirs are
  // only read past.
  if (!w.link && row != kImg && row != kOl && row != kLi && row != kTd && row != kTh) {
    const unsigned char* gt = tag_gt(w, name_end, [](Span, Span) {});
    if (gt == w.end) return gt;
    if (row < 0) return gt + 1;
    static constexpr StartAttributes kNone;
    return take_start_tag_content(w, row, name, name_end, gt, kNone);
  }
  StartAttributes a;
  const unsigned char* gt = tag_gt(w, name_end, [&](Span n, Span v) {
    if (!a.href.begin && w.link && is_named(n, "HREF", 4)) a.href = v;
    if (row == kImg && !a.alt.begin && is_named(n, "ALT", 3)) a.alt = v;
    if ((row == kOl && is_named(n, "START", 5)) || (row == kLi && is_named(n, "VALUE", 5)))
      if (!a.has_number) a.has_number = read_integer(v, &a.number);
    if (row == kOl && is_named(n, "REVERSED", 8)) a.reversed = true;
    if ((row == kTd || row == kTh) && a.colspan < 0 && is_named(n, "COLSPAN", 7) && !read_integer(v, &a.colspan))
      a.colspan = -1;
    if ((row == kTd || row == kTh) && a.rowspan < 0 && is_named(n, "ROWSPAN", 7) && !read_integer(v, &a.rowspan))
      a.rowspan = -1;
    if (row == kOl && !a.type && is_named(n, "TYPE", 4) && v.end - v.begin == 1) {
      unsigned char t = v.begin[0];
      if (t == '1' || t == 'a' || t == 'A' || t == 'i' || t == 'I') a.type = t;
    }
  });
  if (gt == w.end) return gt;
  if (a.href.begin) put_link(w.link, a.href);
  if (row < 0) return gt + 1;
  return take_start_tag_content(w, row, name, name_end, gt, a);
}

// What a start tag of the table at `row`, its '>' at `gt`, writes, and what
// its element holds; returns where reading goes on.
const unsigned char* take_start_tag_content(WebPass& w, int row, const unsigned char* name,
                                            const unsigned char* name_end, const unsigned char* gt,
                                            const StartAttributes& a) {
  const WebElement& e = kWebElements[row];
  if (row == kImg) {
    put_page_text(w, a.alt.begin, static_cast<size_t>(a.alt.end - a.alt.begin));
    return gt + 1;
  }
  if (e.content == Content::kMarkup || e.content == Content::kText || e.content == Content::kRawText ||
      e.content == Content::kPlainText) {
    put_tag(w, kStartTag, row);
    if (a.has_number) put_number(w, a.number);
    if (a.reversed) put_command(w, kReversedAttribute);
    if (a.colspan >= 0) put_number(w, a.colspan, kColspanAttribute);
    if (a.rowspan >= 0) put_number(w, a.rowspan, kRowspanAttribute);
    if (a.type) {
      put_command(w, kTypeAttribute);
      append_byte(&w.out, a.type);
    }
  }
  if (e.content == Content::kMarkup) return gt + 1;
  if (e.content == Content::kPlainText) {
    put_raw_text(w, gt + 1, w.end);
    return w.end;
  }
  const unsigned char* close = find_end_tag(w, gt + 1, e.text, static_cast<size_t>(name_end - name));
  if (e.content == Content::kText) put_page_text(w, gt + 1, static_cast<size_t>(close - (gt + 1)));
  if (e.content == Content::kRawText) put_raw_text(w, gt + 1, close);
  if (close == w.end) {
    if (e.content != Content::kDropped) put_tag(w, kEndTag, row);
    return close;
  }
  return take_end_tag(w, close);
}

// The markup whose '<' is at `lt`; returns where reading goes on.
const unsigned char* take_markup(WebPass& w, const unsigned char* lt) {
  const unsigned char* end = w.end;
  unsigned char next = lt + 1 < end ? lt[1] : 0;
  if (is_letter(next)) {
    cut_text(w);
    return take_start_tag(w, lt);
  }
  if (next == '/') {
    if (lt + 2 == end) {
      // "</" at the end of the input is text.
      put_page_text(w, lt, 2);
      return end;
    }
    cut_text(w);
    if (is_letter(lt[2])) return take_end_tag(w, lt);
    if (lt[2] == '>') return lt + 3;
    return skip_to_gt(w, lt + 2);
  }
  if (next == '!') {
    cut_text(w);
    if (end - lt >= 4 && lt[2] == '-' && lt[3] == '-') return skip_comment(w, lt);
    return skip_to_gt(w, lt + 2);
  }
  if (next == '?') {
    cut_text(w);
    return skip_to_gt(w, lt + 2);
  }
  append_byte(&w.out, '<');
  w.open_reference = false;
  return lt + 1;
}

// The '<' and '&' among the 64 bytes at `p` (p < end), bit k for p[k]; the
// bits of bytes at or past `end` are clear.
inline uint64_t lt_and_amp(const unsigned char* p, const unsigned char* end) {
  return vec::mask64(p, [](vec::Bytes v) { return vec::any(vec::eq(v, '<'), vec::eq(v, '&')); }) &
         vec::bits_before(p, end);
}

}  // namespace

void strip_markup_web(Stream* in_stream, Stream* out_stream, Stream* link) {
  WholeInput in = stream_take_whole(in_stream);
  WebPass w;
  appender_open(&w.out, out_stream);
  w.link = link;
  w.page = in.bytes;
  w.end = in.bytes.end();
  const unsigned char* pos = in.bytes.begin();
  // The '<' and '&' of the 64 bytes at `base` (bit k for base[k], none past
  // the end), kept from one tag to the next: most text between two tags is
  // short and has no '&', which the one look tells for both bytes.
  static_assert(kReadSlack >= 64);
  const unsigned char* base = pos;
  uint64_t marks = lt_and_amp(base, w.end);
  while (pos < w.end) {
    if (pos - base >= 64) {
      base = pos;
      marks = lt_and_amp(base, w.end);
    }
    // The next '<', and whether an '&' may come before it.
    const unsigned char* lt;
    bool has_amp;
    if (uint64_t ahead = marks & ~vec::below(static_cast<unsigned>(pos - base))) {
      lt = base + vec::first_bit(ahead);
      has_amp = *lt == '&';
      if (has_amp) lt = find_in(lt, w.end, '<');
    } else if (w.end - base > 64) {
      lt = find_in(base + 64, w.end, '<');
      has_amp = true;
    } else {
      lt = w.end;
      has_amp = false;
    }
    // Long text goes on in pieces, so that the input behind each can go.
    while (static_cast<size_t>(lt - pos) > kTextPiece) {
      put_page_text(w, pos, kTextPiece);
      pos += kTextPiece;
      whole_input_passed(&in, pos);
    }
    put_page_text(w, pos, static_cast<size_t>(lt - pos), has_amp);
    if (lt == w.end) break;
    pos = take_markup(w, lt);
    whole_input_passed(&in, pos);
  }
  appender_close(&w.out);
}
