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
#include "streams/appender.h"
#include "streams/whole_input.h"

namespace {

// What a tag leaves in the text.
enum class Break : uint8_t {
  kNone,
  kLine,     // LF
  kEndLine,  // LF, unless the text is at the start of a line already
  kBlank,  // LF CR LF, as the classic paragraph rows write it (see markup_pass.cpp): an
           // empty line once the line ends are finished
  kSpace,  // ' '
};

// What follows a start tag.
enum class Content : uint8_t {
  kMarkup,   // the page goes on as before
  kDropped,  // nothing up to the matching end tag is shown
  kText,     // everything up to the matching end tag is text, '<' included
};

struct Element {
  const char* text;  // the name in upper case
  Break open;        // for the start tag
  Break close;       // for the end tag
  Content content;
};

constexpr Break N = Break::kNone, L = Break::kLine, E = Break::kEndLine, B = Break::kBlank, S = Break::kSpace;
constexpr Content M = Content::kMarkup;

// The elements that leave something in the text, or whose content is not
// markup. The classic break rows keep their bytes (p and /p an empty line,
// /tr a space, the others a line break), but for the heading end tags:
// headings get an empty line before and after, as paragraphs do. The other
// blocks, and the end tags of blocks that the classic rows leave out, end
// the line: a line break, unless the text is at the start of a line already,
// so that blocks nested or in a row ("</div></div><div>") leave one line
// break, not empty lines. The end tags of list items and of definition terms
// and descriptions leave nothing, as the next item's tag breaks the line. A
// browser reads "</br>" as "<br>".
constexpr Element kElements[] = {
    {"ADDRESS", E, E, M},    {"ARTICLE", E, E, M},  {"ASIDE", E, E, M},       {"BLOCKQUOTE", E, E, M},
    {"BR", L, L, M},         {"CAPTION", E, E, M},  {"CENTER", E, E, M},      {"DD", L, N, M},
    {"DETAILS", E, E, M},    {"DIALOG", E, E, M},   {"DIR", E, E, M},         {"DIV", E, E, M},
    {"DL", E, E, M},         {"DT", L, N, M},       {"FIELDSET", E, E, M},    {"FIGCAPTION", E, E, M},
    {"FIGURE", E, E, M},     {"FOOTER", E, E, M},   {"FORM", E, E, M},        {"H1", B, B, M},
    {"H2", B, B, M},         {"H3", B, B, M},       {"H4", B, B, M},          {"H5", B, B, M},
    {"H6", B, B, M},         {"HEADER", E, E, M},   {"HGROUP", E, E, M},      {"HR", L, N, M},
    {"LEGEND", E, E, M},     {"LH", L, N, M},       {"LI", L, N, M},          {"LISTING", E, E, M},
    {"MAIN", E, E, M},       {"MENU", E, E, M},     {"NAV", E, E, M},         {"OL", E, E, M},
    {"P", B, B, M},          {"PRE", L, L, M},      {"SEARCH", E, E, M},      {"SECTION", E, E, M},
    {"SUMMARY", E, E, M},    {"TABLE", E, E, M},    {"TD", L, L, M},          {"TH", E, E, M},
    {"TR", L, S, M},         {"UL", L, L, M},       {"XMP", E, E, M},
    {"SCRIPT", N, N, Content::kDropped},            {"STYLE", N, N, Content::kDropped},
    {"TEMPLATE", N, N, Content::kDropped},          {"TEXTAREA", N, N, Content::kText},
    {"TITLE", E, E, Content::kText},
};
constexpr size_t kElementCount = sizeof kElements / sizeof kElements[0];

constexpr auto kElementIndex = make_text_index<kElementCount, 128>(kElements, kElementCount);

// Most tags of a page name no element, and most of those are refused by
// their first letter and length, before their name is hashed.
constexpr NameShapes kElementShapes = make_name_shapes(kElements, kElementCount);

// The element named by `name`, in any case, or null; its first byte is a
// letter.
inline const Element* find_element(PaddedBytes name) {
  if (!kElementShapes.may_be(false, name.begin()[0], name.size())) return nullptr;
  int row = kElementIndex.find_upper(name);
  return row < 0 ? nullptr : &kElements[row];
}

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

// The same for a byte that is most often near: the 64 bytes at `p` are
// looked at in one mask (the input's slack lets it reach past the end), the
// rest by find_in.
inline const unsigned char* find_near(const unsigned char* p, const unsigned char* end, unsigned char c) {
  static_assert(kReadSlack >= 64);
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
// '>', or `end` when the input ends first. With `href`, the value of the
// first attribute named href (any case) goes there; an attribute without a
// value has an empty one.
const unsigned char* read_attributes(const unsigned char* p, const unsigned char* end, Span* href) {
  for (;;) {
    p = skip(p, end, kSpaceOrSlash);
    if (p == end || *p == '>') return p;
    // The first byte belongs to the name whatever it is, '=' included.
    const unsigned char* name = p;
    p = skip_not(p + 1, end, kAttrNameEnd);
    const unsigned char* name_end = p;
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
    if (href && !href->begin && name_end - name == 4 && equals_upper(name, "HREF", 4)) *href = value;
  }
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
  // Whether the text written ends in a line break, then nothing but spaces
  // and TABs; true before any.
  bool line_start = true;
};

// Text of the page, as it stands. A third of the runs between two tags are
// empty.
inline void put_page_text(WebPass& w, const unsigned char* text, size_t n) {
  if (n == 0) return;
  append_input(&w.out, w.page.part(text, text + n));
  const unsigned char* p = text + n;
  while (p > text && is_blank(p[-1])) --p;
  if (p > text) w.line_start = p[-1] == '\n';
}

inline void put_break(WebPass& w, Break b) {
  Appender* out = &w.out;
  switch (b) {
    case Break::kNone:
      return;
    case Break::kSpace:
      append_byte(out, ' ');
      return;
    case Break::kEndLine:
      if (!w.line_start) append_byte(out, '\n');
      break;
    case Break::kLine:
      append_byte(out, '\n');
      break;
    case Break::kBlank: {
      unsigned char* o = append_room(out, 3);
      o[0] = '\n';
      o[1] = '\r';
      o[2] = '\n';
      out->cur += 3;
      break;
    }
  }
  w.line_start = true;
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
// ends first; with `href`, as read_attributes. Most tags end right after
// their name, with nothing to read.
inline const unsigned char* tag_gt(const WebPass& w, const unsigned char* name_end, Span* href) {
  if (name_end < w.end && *name_end == '>') return name_end;
  return read_attributes(name_end, w.end, href);
}

// The end tag whose "</" is at `lt`, a letter after it; returns where reading
// goes on.
inline const unsigned char* take_end_tag(WebPass& w, const unsigned char* lt) {
  const unsigned char* name = lt + 2;
  const unsigned char* name_end = skip_not(name + 1, w.end, kNameEnd);
  const unsigned char* gt = tag_gt(w, name_end, nullptr);
  if (gt == w.end) return gt;
  if (const Element* e = find_element(w.page.part(name, name_end))) put_break(w, e->close);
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

// The start tag whose '<' is at `lt`, a letter after it; returns where
// reading goes on.
const unsigned char* take_start_tag(WebPass& w, const unsigned char* lt) {
  const unsigned char* name = lt + 1;
  const unsigned char* name_end = skip_not(name + 1, w.end, kNameEnd);
  Span href;
  const unsigned char* gt = tag_gt(w, name_end, w.link ? &href : nullptr);
  if (gt == w.end) return gt;
  if (href.begin) put_link(w.link, href);
  const Element* e = find_element(w.page.part(name, name_end));
  if (!e) return gt + 1;
  put_break(w, e->open);
  if (e->content == Content::kMarkup) return gt + 1;
  const unsigned char* close = find_end_tag(w, gt + 1, e->text, static_cast<size_t>(name_end - name));
  if (e->content == Content::kText) put_page_text(w, gt + 1, static_cast<size_t>(close - (gt + 1)));
  return close == w.end ? close : take_end_tag(w, close);
}

// The markup whose '<' is at `lt`; returns where reading goes on.
const unsigned char* take_markup(WebPass& w, const unsigned char* lt) {
  const unsigned char* end = w.end;
  unsigned char next = lt + 1 < end ? lt[1] : 0;
  if (is_letter(next)) return take_start_tag(w, lt);
  if (next == '/') {
    if (lt + 2 == end) {
      // "</" at the end of the input is text.
      put_page_text(w, lt, 2);
      return end;
    }
    if (is_letter(lt[2])) return take_end_tag(w, lt);
    if (lt[2] == '>') return lt + 3;
    return skip_to_gt(w, lt + 2);
  }
  if (next == '!') {
    if (end - lt >= 4 && lt[2] == '-' && lt[3] == '-') return skip_comment(w, lt);
    return skip_to_gt(w, lt + 2);
  }
  if (next == '?') return skip_to_gt(w, lt + 2);
  append_byte(&w.out, '<');
  w.line_start = false;
  return lt + 1;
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
  while (pos < w.end) {
    const unsigned char* stop = static_cast<size_t>(w.end - pos) > kTextPiece ? pos + kTextPiece : w.end;
    const unsigned char* lt = find_in(pos, stop, '<');
    put_page_text(w, pos, static_cast<size_t>(lt - pos));
    pos = lt == stop ? stop : take_markup(w, lt);
    whole_input_passed(&in, pos);
  }
  appender_close(&w.out);
}
