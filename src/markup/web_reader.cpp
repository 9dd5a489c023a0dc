#include "markup/web_reader.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "bytes/ascii.h"
#include "bytes/text_table.h"
#include "bytes/scan.h"
#include "bytes/text_index.h"
#include "bytes/vec.h"
#include "codepages/code_point_byte.h"
#include "codepages/unicode.h"
#include "codepages/windows_1252.h"
#include "encoding/utf8.h"
#include "entities/web_reference.h"
#include "markup/url_file_name.h"
#include "streams/whole_input.h"
#include "web/elements.h"
#include "web/main_content.h"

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

// --- Links -----------------------------------------------------------------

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
// bytes of each reference.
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

// Whether an href value is its own line of the link file: not empty, no
// reference, no byte from 0x80 up, no TAB, LF or CR, nothing to cut at its
// ends.
// A value lies in the page, with kReadSlack bytes readable after it: it is
// looked at 16 bytes at a time.
inline bool is_plain_href(Span value) {
  if (value.begin == value.end || value.begin[0] <= ' ' || value.end[-1] <= ' ') return false;
  static_assert(kReadSlack >= vec::kWidth);
  for (const unsigned char* p = value.begin; p < value.end; p += vec::kWidth) {
    uint32_t m = vec::mask16(p, [](vec::Bytes v) {
      return vec::any(vec::any(vec::eq(v, '&'), vec::in_range(v, 0x80, 0xFF)), vec::in_range(v, '\t', '\r'));
    });
    const size_t left = static_cast<size_t>(value.end - p);
    if (left < vec::kWidth) m &= (uint32_t{1} << left) - 1;
    if (m != 0) return false;
  }
  return true;
}

// One line of the link file for an href value: references decoded, bytes up
// to the space (C0 controls and the space) cut from both ends and TAB, LF
// and CR left out, as a URL parser does; nothing for an empty value. The
// value is decoded twice: once to find where its ends are cut, once to
// store what lies between. Most values have nothing to decode or cut, and
// are copied as they stand.
bool put_link(GrowArray<unsigned char>* links, Span value) {
  if (is_plain_href(value)) {
    links->append(value.begin, static_cast<size_t>(value.end - value.begin));
    links->push_back('\n');
    return true;
  }
  constexpr size_t kNone = SIZE_MAX;
  size_t at = 0, first = kNone, last = 0;
  decode_href(value, [&](const unsigned char* bytes, size_t n) {
    for (size_t i = 0; i < n; ++i, ++at) {
      if (bytes[i] <= ' ') continue;
      if (first == kNone) first = at;
      last = at + 1;
    }
  });
  if (first == kNone) return false;
  at = 0;
  decode_href(value, [&](const unsigned char* bytes, size_t n) {
    size_t lo = first <= at ? 0 : first - at < n ? first - at : n;
    size_t hi = last <= at ? 0 : last - at < n ? last - at : n;
    at += n;
    const unsigned char* run = bytes + lo;
    for (size_t i = lo; i < hi; ++i) {
      if (bytes[i] == '\t' || bytes[i] == '\n' || bytes[i] == '\r') {
        links->append(run, static_cast<size_t>(bytes + i - run));
        run = bytes + i + 1;
      }
    }
    if (bytes + hi > run) links->append(run, static_cast<size_t>(bytes + hi - run));
  });
  links->push_back('\n');
  return true;
}

// --- References (--refs) ------------------------------------------------------

// The href of doc->refs numbered `k` (its index plus one) in the table of
// hrefs, without its LF: a page's links repeat a few hrefs many times, and
// each is kept once.
std::string_view ref_text(const Document& doc, size_t k) {
  const size_t from = doc.ref_starts[k - 1];
  const size_t end = k < doc.ref_starts.size ? doc.ref_starts[k] : doc.refs.size;
  return std::string_view(reinterpret_cast<const char*>(doc.refs.data) + from, end - from - 1);
}

// The index in doc->refs of a link's href as a line of the link file holds
// it (an empty line when it has none that leads anywhere), added when no
// link before had it; kNoElement when memory ran out.
uint32_t add_ref(Document* doc, TextTable* hrefs, Span href) {
  const size_t index = doc->ref_starts.size;
  auto text_of = [doc](size_t k) { return ref_text(*doc, k); };
  if (index >= kNoElement - 1 || !text_table_reserve(hrefs, index, text_of)) return kNoElement;
  size_t slot;
  // Most hrefs are their own line: one that an earlier link had is found
  // without being copied, and a new one is filed where the look-up ended.
  const bool plain = is_plain_href(href);
  if (plain) {
    std::string_view text(reinterpret_cast<const char*>(href.begin), static_cast<size_t>(href.end - href.begin));
    if (const uint32_t earlier = text_table_find(*hrefs, text, text_of, &slot)) return earlier - 1;
  }
  doc->ref_starts.push_back(doc->refs.size);
  if (plain) {
    doc->refs.append(href.begin, static_cast<size_t>(href.end - href.begin));
    doc->refs.push_back('\n');
  } else if (!put_link(&doc->refs, href)) {
    doc->refs.push_back('\n');
  }
  if (doc->refs.failed || doc->ref_starts.failed) return kNoElement;
  // A decoded href may read as one an earlier link had.
  if (!plain) {
    if (const uint32_t earlier = text_table_find(*hrefs, ref_text(*doc, index + 1), text_of, &slot)) {
      doc->refs.resize_down(doc->ref_starts.back());
      doc->ref_starts.pop_back();
      return earlier - 1;
    }
  }
  hrefs->slots[slot] = static_cast<uint32_t>(index + 1);
  return static_cast<uint32_t>(index);
}

// --- Text ------------------------------------------------------------------

// What a character of the text becomes: bytes, or a token of its own.
enum class Shown : uint8_t { kBytes, kNoBreakSpace, kSoftHyphen, kZeroWidthSpace };

struct Character {
  Shown shown;
  Spelling spelling;  // kBytes: the bytes; kNoBreakSpace: the bytes that show it
};

struct Reader {
  DocumentBuilder builder;
  Document* doc;
  bool links;
  bool main;  // --main: what the page's blocks say of themselves, and its links' text
  bool refs;  // --refs: each link's href, and where its text ends
  TextTable ref_index;  // the hrefs of doc->refs (add_ref)
  // An element the document does not hold (span, font, MathML's annotation
  // ...) whose content browsers hide: its name (its first bytes, lower
  // case) and how many of its name are open in it. Its text is left out up
  // to its end tag, or up to the next tag of a block, which ends it too.
  unsigned char hidden_name[16];
  size_t hidden_size = 0;
  uint32_t hidden_depth = 0;
  uint32_t quotes = 0;  // q elements open: the next one's marks are single
  // A select being read: its options' text as the page writes it, one after
  // another with kReadSlack bytes readable after, and where each lies.
  struct Option {
    size_t from, to;
    bool selected;
  };
  bool in_select = false;
  bool multiple = false;
  bool option_open = false;
  GrowArray<unsigned char> option_text;
  GrowArray<Option> options;
  // An image's src, and the name it shows, kept from one image to the next.
  GrowArray<unsigned char> image_url, image_text;
  WholeInput* in;
  PaddedBytes page;
  const unsigned char* end;  // of the page
  TextForm form;
  bool decoding;  // the bytes from 0x80 up are characters of the page's encoding
  Character windows_1252[128];  // bytes 0x80..0xFF of a windows-1252 page
};

Character character_of(const Reader& r, uint32_t code_point) {
  // DEL and the C1 controls, which no console shows, are '?' however the
  // page writes them.
  if (code_point == 0x7F || (code_point >= 0x80 && code_point <= 0x9F)) return {Shown::kBytes, {1, {'?', 0, 0, 0}}};
  switch (code_point) {
    case 0xAD:
      return {Shown::kSoftHyphen, {}};
    case 0x200B:
      return {Shown::kZeroWidthSpace, {}};
    case 0xA0:
      if (r.form.utf8) return {Shown::kNoBreakSpace, {2, {0xC2, 0xA0, 0, 0}}};
      return {Shown::kNoBreakSpace, {1, {code_point_spelling(0xA0, r.form.code_page, true).bytes[0], 0, 0, 0}}};
    default:
      break;
  }
  if (r.form.utf8) return {Shown::kBytes, utf8_spelling(code_point, true)};
  return {Shown::kBytes, code_point_spelling(code_point, r.form.code_page, true)};
}

void put_character(Reader& r, const Character& c) {
  switch (c.shown) {
    case Shown::kBytes:
      if (c.spelling.size != 0) builder_text(&r.builder, c.spelling.bytes, c.spelling.size);
      return;
    case Shown::kNoBreakSpace:
      builder_no_break_space(&r.builder, c.spelling.bytes, c.spelling.size);
      return;
    case Shown::kSoftHyphen:
      builder_mark(&r.builder, TokenKind::kSoftHyphen);
      return;
    case Shown::kZeroWidthSpace:
      builder_mark(&r.builder, TokenKind::kZeroWidthSpace);
      return;
  }
}

// Decodes the characters from `p` (a byte from 0x80 up) to the next ASCII
// byte or `end`, and returns where it stopped.
const unsigned char* put_characters(Reader& r, const unsigned char* p, const unsigned char* end) {
  if (r.form.encoding == Encoding::kWindows1252) {
    do put_character(r, r.windows_1252[*p++ - 0x80]);
    while (p < end && *p >= 0x80);
    return p;
  }
  do {
    Utf8Character c = decode_utf8(p, end);
    put_character(r, character_of(r, c.code_point));
    p += c.length;
  } while (p < end && *p >= 0x80);
  return p;
}

// The reference whose '&' is at `amp`, read up to `end`, written as its
// characters; an '&' that starts none is text. Returns where the text goes
// on. A carriage return written as a reference ("&#13;", common in
// generated pages right after a tag) is shown by browsers as a space, never
// as a line break.
const unsigned char* put_reference(Reader& r, const unsigned char* amp, const unsigned char* end, bool in_attribute) {
  WebReference ref = read_web_reference(amp, end, in_attribute);
  if (ref.length == 0) {
    builder_text(&r.builder, amp, 1);
    return amp + 1;
  }
  for (size_t i = 0; i < ref.count; ++i) {
    uint32_t code_point = ref.code_points[i] == '\r' ? ' ' : ref.code_points[i];
    put_character(r, character_of(r, code_point));
  }
  return amp + ref.length;
}

inline vec::Lanes amp_or_high_lanes(vec::Bytes v) { return vec::any(vec::eq(v, '&'), vec::in_range(v, 0x80, 0xFF)); }
inline bool is_amp_or_high(unsigned char c) { return c == '&' || c >= 0x80; }
inline vec::Lanes high_lanes(vec::Bytes v) { return vec::in_range(v, 0x80, 0xFF); }
inline bool is_high(unsigned char c) { return c >= 0x80; }

// How text is read: its references (in text, in an attribute value, or
// none: raw text).
enum class References : uint8_t { kText, kAttribute, kNone };

// The text [p, end) of the page, decoded. Copied as it stands up to the
// next byte that needs decoding.
void put_text(Reader& r, const unsigned char* p, const unsigned char* end, References refs, bool from_page = true) {
  const bool references = refs != References::kNone;
  while (p < end) {
    size_t left = static_cast<size_t>(end - p);
    size_t block = left < kCopyStretch ? left : kCopyStretch;
    size_t plain;
    if (r.decoding) plain = references ? find_first(p, block, amp_or_high_lanes, is_amp_or_high) : find_first(p, block, high_lanes, is_high);
    else plain = references ? find_byte(p, block, '&') : block;
    builder_page_text(&r.builder, p, plain);
    p += plain;
    if (plain < block) {
      if (*p == '&') p = put_reference(r, p, end, refs == References::kAttribute);
      else p = put_characters(r, p, end);
    }
    if (from_page) whole_input_passed(r.in, p);
  }
}

// The bytes of a character as the document's text holds it, added to `out`.
void add_character(const Reader& r, uint32_t code_point, GrowArray<unsigned char>* out) {
  Character c = character_of(r, code_point);
  if (c.shown == Shown::kBytes || c.shown == Shown::kNoBreakSpace) out->append(c.spelling.bytes, c.spelling.size);
}

// An image without alt text, shown as "[" the file name of its src "]"
// where it is all that a link or a table cell holds (builder_image_name).
// The src is read as a URL: its references decoded first, then its
// percent-escapes, whose bytes are UTF-8, as a browser takes them. In a
// page read as it is (no encoding), the bytes from 0x80 up stay as they
// are, as in its text.
void put_image_name(Reader& r, Span src) {
  if (!src.begin || !builder_names_images(&r.builder)) return;
  GrowArray<unsigned char>& url = r.image_url;
  url.clear();
  for (const unsigned char* p = src.begin; p < src.end;) {
    if (*p == '&') {
      WebReference ref = read_web_reference(p, src.end, true);
      if (ref.length != 0) {
        for (size_t i = 0; i < ref.count; ++i) {
          if (!r.decoding) {
            add_character(r, ref.code_points[i], &url);
            continue;
          }
          unsigned char bytes[kLongestUtf8];
          url.append(bytes, utf8_encode(ref.code_points[i], bytes));
        }
        p += ref.length;
        continue;
      }
    }
    if (*p >= 0x80 && r.form.encoding == Encoding::kWindows1252) {
      unsigned char bytes[kLongestUtf8];
      url.append(bytes, utf8_encode(windows_1252_code_point(*p), bytes));
    } else {
      url.push_back(*p);
    }
    ++p;
  }
  if (url.failed) {
    r.doc->failed = true;
    return;
  }
  FileName name = url_file_name(url.data, url.size);
  if (name.size == 0) return;
  GrowArray<unsigned char>& text = r.image_text;
  text.clear();
  text.push_back('[');
  const unsigned char* p = url.data + name.from;
  const unsigned char* const end = p + name.size;
  while (p < end) {
    if (*p < 0x80 || !r.decoding) {
      text.push_back(*p++);
      continue;
    }
    Utf8Character c = decode_utf8(p, end);
    add_character(r, c.code_point, &text);
    p += c.length;
  }
  text.push_back(']');
  if (text.failed) {
    r.doc->failed = true;
    return;
  }
  builder_image_name(&r.builder, text.data, text.size);
}

// --- Markup ----------------------------------------------------------------

// Whether [p, p + n) is `lower` (lower case) in any case, white space at
// either end aside.
bool value_is(const unsigned char* p, const unsigned char* end, const char* lower) {
  while (p < end && is_ascii_space(*p)) ++p;
  while (end > p && is_ascii_space(end[-1])) --end;
  size_t n = std::strlen(lower);
  if (static_cast<size_t>(end - p) != n) return false;
  for (size_t i = 0; i < n; ++i)
    if (lower_ascii(p[i]) != static_cast<unsigned char>(lower[i])) return false;
  return true;
}

// Whether an inline style hides its element: a declaration of display:
// none or visibility: hidden, in any case and spacing, !important or not.
bool style_hides(Span v) {
  for (const unsigned char* p = v.begin; p < v.end;) {
    const unsigned char* semi = find_in(p, v.end, ';');
    const unsigned char* colon = find_in(p, semi, ':');
    if (colon < semi) {
      const unsigned char* value_end = semi;
      // "!important" changes nothing here.
      const unsigned char* bang = find_in(colon + 1, semi, '!');
      if (bang < semi && value_is(bang + 1, semi, "important")) value_end = bang;
      if ((value_is(p, colon, "display") && value_is(colon + 1, value_end, "none")) ||
          (value_is(p, colon, "visibility") && value_is(colon + 1, value_end, "hidden")))
        return true;
    }
    p = semi < v.end ? semi + 1 : v.end;
  }
  return false;
}

// How an attribute hides its element: kShownNowhere for hidden or an
// inline style that hides it, kHiddenFromReaders for aria-hidden="true"
// (what a page hides from screen readers, mostly what repeats what is read
// already: an icon's name, a second copy of a title); 0 when it does not.
constexpr uint8_t kShownNowhere = 1;
constexpr uint8_t kHiddenFromReaders = 2;
inline uint8_t hides(Span n, Span v) {
  switch (n.end - n.begin) {
    case 6: return is_named(n, "HIDDEN", 6) ? kShownNowhere : 0;
    case 11: return is_named(n, "ARIA-HIDDEN", 11) && value_is(v.begin, v.end, "true") ? kHiddenFromReaders : 0;
    case 5: return is_named(n, "STYLE", 5) && style_hides(v) ? kShownNowhere : 0;
    default: return 0;
  }
}

// The alignment an align attribute gives (kAlignGiven and how), 0 for a
// value that names none.
uint8_t align_of(Span v) {
  if (value_is(v.begin, v.end, "left")) return kAlignGiven;
  if (value_is(v.begin, v.end, "center") || value_is(v.begin, v.end, "middle")) return kAlignGiven | kAlignCenter;
  if (value_is(v.begin, v.end, "right")) return kAlignGiven | kAlignRight;
  return 0;
}

// What every start tag's attributes say of how its element shows: whether
// they hide it (hides), a details' or dialog's open, an align.
inline void take_shown(Span n, Span v, StartTag* t, uint8_t* hide) {
  if (uint8_t h = hides(n, v)) *hide |= h;
  else if (is_named(n, "OPEN", 4)) t->open = true;
  else if (!t->align && is_named(n, "ALIGN", 5)) t->align = align_of(v);
}

// Whether [name, name_end) is the name of the hidden element being read.
bool is_hidden_name(const Reader& r, const unsigned char* name, const unsigned char* name_end) {
  size_t n = static_cast<size_t>(name_end - name);
  if (n != r.hidden_size) return false;
  for (size_t i = 0; i < n && i < sizeof r.hidden_name; ++i)
    if (lower_ascii(name[i]) != r.hidden_name[i]) return false;
  return true;
}

// Writes `n` bytes of ASCII text.
void put_ascii(Reader& r, const char* text, size_t n) {
  builder_text(&r.builder, reinterpret_cast<const unsigned char*>(text), n);
}

// The text of a form control (a field's value, a button's label, a
// select's option), its references decoded: a control is laid out whole,
// so each run of white space in it shows as one space where no line
// breaks. Returns how many such spaces it put.
size_t put_label(Reader& r, const unsigned char* p, const unsigned char* end, References refs, bool from_page = true) {
  size_t spaces = 0;
  while (p < end) {
    const unsigned char* word = p;
    while (p < end && !is_ascii_space(*p)) ++p;
    put_text(r, word, p, refs, from_page);
    if (p == end) break;
    while (p < end && is_ascii_space(*p)) ++p;
    builder_mark(&r.builder, TokenKind::kGlueSpace);
    ++spaces;
  }
  return spaces;
}

// A form control's brackets. A control is a box of its own in the line, as
// an image is: a line may break before and after it even where no space
// parts it from what stands beside it (two fields in a row, a field and its
// label), and it shows nothing there.
void control_open(Reader& r, const char* bracket) {
  builder_mark(&r.builder, TokenKind::kZeroWidthSpace);
  put_ascii(r, bracket, 1);
}
void control_close(Reader& r, const char* bracket) {
  put_ascii(r, bracket, 1);
  builder_mark(&r.builder, TokenKind::kZeroWidthSpace);
}

// An a begins a link, which ends the one open (links do not nest); a
// hidden one is none. With --refs its href is kept, for its number.
void take_link(Reader& r, Span href) {
  builder_close_link(&r.builder);
  if (!href.begin || r.hidden_depth != 0) return;
  uint32_t ref = kNoElement;
  if (r.refs && (ref = add_ref(r.doc, &r.ref_index, href)) == kNoElement) r.doc->failed = true;
  builder_open_link(&r.builder, ref);
}

// What a start tag named [name, name_end), not hidden, does for the links
// besides an a's: with --refs an area is a link with no text; the first
// base gives the base URL, for the link file too.
void take_ref(Reader& r, const unsigned char* name, const unsigned char* name_end, Span href) {
  const size_t n = static_cast<size_t>(name_end - name);
  if (r.refs && n == 4 && equals_upper(name, "AREA", 4) && href.begin) {
    uint32_t ref = add_ref(r.doc, &r.ref_index, href);
    if (ref == kNoElement) r.doc->failed = true;
    else builder_link_end(&r.builder, ref);
  }
  if (n == 4 && equals_upper(name, "BASE", 4) && href.begin && r.doc->base_ref == kNoElement) {
    uint32_t ref = add_ref(r.doc, &r.ref_index, href);
    if (ref == kNoElement) r.doc->failed = true;
    r.doc->base_ref = ref;
  }
}

// Whether a start tag named [name, name + n), not an a, may matter to the
// links: an area or a base.
inline bool is_ref_name(const unsigned char* name, size_t n) {
  return n == 4 && (equals_upper(name, "AREA", 4) || equals_upper(name, "BASE", 4));
}

// The marks some inline elements show: sup's '^' and sub's '_' before their
// text, q's quotes around it (double, single inside another; in UTF-8 the
// curved ones), and wbr's place to break. `end`: the element's end tag.
void inline_marks(Reader& r, const unsigned char* name, const unsigned char* name_end, bool end) {
  size_t n = static_cast<size_t>(name_end - name);
  if (r.hidden_depth != 0) return;
  // A button shows its label in brackets.
  if (n == 6 && equals_upper(name, "BUTTON", 6)) {
    if (end) control_close(r, "]");
    else control_open(r, "[");
    return;
  }
  if (n != 1 && n != 3) return;
  if (n == 1) {
    if ((*name | 0x20) != 'q') return;
    if (end && r.quotes == 0) return;
    bool inner = end ? r.quotes >= 2 : r.quotes >= 1;
    static const unsigned char kOpen[] = {0xE2, 0x80, 0x9C}, kClose[] = {0xE2, 0x80, 0x9D};
    static const unsigned char kOpenInner[] = {0xE2, 0x80, 0x98}, kCloseInner[] = {0xE2, 0x80, 0x99};
    if (r.form.utf8) builder_text(&r.builder, end ? (inner ? kCloseInner : kClose) : (inner ? kOpenInner : kOpen), 3);
    else put_ascii(r, inner ? "'" : "\"", 1);
    r.quotes += end ? -1 : 1;
    return;
  }
  if (end) return;
  if (equals_upper(name, "SUP", 3)) put_ascii(r, "^", 1);
  else if (equals_upper(name, "SUB", 3)) put_ascii(r, "_", 1);
  else if (equals_upper(name, "WBR", 3)) builder_mark(&r.builder, TokenKind::kZeroWidthSpace);
}

// An element the document does not hold begins: it hides what follows when
// `hide`, or when it is MathML's annotation of a formula (its TeX or its
// markup, which the formula's own text already shows).
void inline_start(Reader& r, const unsigned char* name, const unsigned char* name_end, bool hide) {
  if (r.hidden_depth != 0) {
    if (is_hidden_name(r, name, name_end)) ++r.hidden_depth;
    return;
  }
  size_t n = static_cast<size_t>(name_end - name);
  auto named = [&](const char* upper) { return n == std::strlen(upper) && equals_upper(name, upper, n); };
  if (!hide && !named("ANNOTATION") && !named("ANNOTATION-XML")) return;
  r.hidden_size = n;
  for (size_t i = 0; i < n && i < sizeof r.hidden_name; ++i) r.hidden_name[i] = lower_ascii(name[i]);
  r.hidden_depth = 1;
}


// The end of a select: "[" the text of its selected option "]" (the last
// one selected, as browsers take it; the first option when none is), or
// with `multiple` of every selected one, joined by ", ".
void end_select(Reader& r) {
  if (!r.in_select) return;
  r.in_select = r.option_open = false;
  bool any = false;
  for (size_t i = 0; i < r.options.size; ++i) any |= r.options[i].selected;
  size_t only = 0;  // the one option a single select shows
  for (size_t i = 0; i < r.options.size; ++i)
    if (r.options[i].selected) only = i;
  // Room to read past the text, which the copies of short runs do.
  r.option_text.reserve(r.option_text.size + kReadSlack);
  if (r.option_text.failed || r.options.failed) r.doc->failed = true;
  control_open(r, "[");
  bool first = true;
  for (size_t i = 0; i < r.options.size && !r.option_text.failed; ++i) {
    bool shown = r.multiple && any ? r.options[i].selected : i == (any ? only : 0);
    if (!shown) continue;
    const unsigned char* p = r.option_text.data + r.options[i].from;
    const unsigned char* e = r.option_text.data + r.options[i].to;
    while (p < e && is_ascii_space(*p)) ++p;
    while (e > p && is_ascii_space(e[-1])) --e;
    if (!first) put_ascii(r, ", ", 2);
    first = false;
    put_label(r, p, e, References::kText, false);
  }
  control_close(r, "]");
  r.option_text.clear();
  r.options.clear();
}

// Text inside a select: an option's, kept for the select's end; any other
// text there shows nothing.
void select_text(Reader& r, const unsigned char* p, const unsigned char* end) {
  if (!r.option_open || r.options.size == 0) return;
  r.option_text.append(p, static_cast<size_t>(end - p));
  r.options.back().to = r.option_text.size;
}

// Markup that ends at the next '>' from `p`: returns past it, or the end.
const unsigned char* skip_to_gt(const Reader& r, const unsigned char* p) {
  const unsigned char* gt = find_in(p, r.end, '>');
  return gt == r.end ? gt : gt + 1;
}

// The comment whose "<!--" is at `lt`; returns where reading goes on.
const unsigned char* skip_comment(const Reader& r, const unsigned char* lt) {
  const unsigned char* body = lt + 4;
  const unsigned char* end = r.end;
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
inline const unsigned char* tag_gt(const Reader& r, const unsigned char* name_end, Take take) {
  if (name_end < r.end && *name_end == '>') return name_end;
  return read_attributes(name_end, r.end, take);
}

// The end tag whose "</" is at `lt`, a letter after it; returns where reading
// goes on.
inline const unsigned char* take_end_tag(Reader& r, const unsigned char* lt) {
  const unsigned char* name = lt + 2;
  const unsigned char* name_end = skip_not(name + 1, r.end, kNameEnd);
  const unsigned char* gt = tag_gt(r, name_end, [](Span, Span) {});
  if (gt == r.end) return gt;
  int tag = find_web_element(r.page.part(name, name_end));
  const size_t n = static_cast<size_t>(name_end - name);
  if (r.in_select && tag < 0) {
    if (n == 6 && equals_upper(name, "SELECT", 6)) end_select(r);
    else if (n == 6 && equals_upper(name, "OPTION", 6)) r.option_open = false;
    return gt + 1;
  }
  if (tag >= 0) {
    if (kWebElements[tag].role != Role::kInline) r.hidden_depth = 0, end_select(r);
    builder_end_tag(&r.builder, static_cast<Tag>(tag));
  } else {
    if (r.hidden_depth != 0 && is_hidden_name(r, name, name_end)) --r.hidden_depth;
    inline_marks(r, name, name_end, true);
    if (name_end - name == 1 && (*name | 0x20) == 'a') {
      builder_close_link(&r.builder);
      if (r.main) builder_link(&r.builder, false);
    }
  }
  return gt + 1;
}

// The '<' of the first end tag, at or after `p`, of the element whose
// upper-case name is [name, name + n): "</", the name in any case, then
// white space, '/' or '>'. Without one, the end.
const unsigned char* find_end_tag(const Reader& r, const unsigned char* p, const char* name, size_t n) {
  for (const unsigned char* lt = find_in(p, r.end, '<'); lt < r.end; lt = find_in(lt + 1, r.end, '<')) {
    if (static_cast<size_t>(r.end - lt) < n + 3 || lt[1] != '/') continue;
    if (equals_upper(lt + 2, name, n) && (kClass[lt[2 + n]] & kNameEnd)) return lt;
  }
  return r.end;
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

constexpr int kImg = web_tag("IMG");
constexpr int kOl = web_tag("OL");
constexpr int kLi = web_tag("LI");
constexpr int kTd = web_tag("TD");
constexpr int kTh = web_tag("TH");
constexpr int kP = web_tag("P");
constexpr int kDiv = web_tag("DIV");
constexpr int kCaption = web_tag("CAPTION");
static_assert(kImg >= 0 && kOl >= 0 && kLi >= 0 && kTd >= 0 && kTh >= 0 && kP >= 0 && kDiv >= 0 && kCaption >= 0);

// A cell's span as browsers read it: a number that is not negative, held
// to the most they take; a colspan of 0 is 1, a rowspan of 0 reaches to the
// end of the table (the most rows).
uint16_t colspan_of(int64_t v) { return v < 0 ? 1 : v == 0 ? 1 : v > kWidestSpan ? kWidestSpan : static_cast<uint16_t>(v); }
uint16_t rowspan_of(int64_t v) {
  return v < 0 ? 1 : v == 0 || v > kTallestSpan ? kTallestSpan : static_cast<uint16_t>(v);
}

const unsigned char* take_start_tag_content(Reader& r, const StartTag& t, const unsigned char* name,
                                            const unsigned char* name_end, const unsigned char* gt);

// The start tag whose '<' is at `lt`, a letter after it; returns where
// reading goes on.
// The characters of the document's text from byte `from` on.
size_t characters_since(const Reader& r, size_t from) {
  const Document& d = *r.doc;
  size_t n = 0;
  for (size_t i = from; i < d.text.size; ++i) n += !(r.form.utf8 && is_utf8_continuation(d.text.data[i]));
  return n;
}

// A form control, as text browsers show one: a text field as "[", its
// value (or placeholder) and '_' up to its size, "]"; a password '*' for
// each character of its value; a checkbox "[x]" or "[ ]", a radio button
// "(*)" or "( )"; a button "[" its label "]"; a hidden one nothing.
const unsigned char* take_input(Reader& r, const unsigned char* name_end) {
  Span type, value, placeholder, alt;
  bool checked = false, hide = false;
  int64_t size = 20;
  const unsigned char* gt = tag_gt(r, name_end, [&](Span n, Span v) {
    if (hides(n, v)) hide = true;
    else if (!type.begin && is_named(n, "TYPE", 4)) type = v;
    else if (!value.begin && is_named(n, "VALUE", 5)) value = v;
    else if (!placeholder.begin && is_named(n, "PLACEHOLDER", 11)) placeholder = v;
    else if (!alt.begin && is_named(n, "ALT", 3)) alt = v;
    else if (is_named(n, "CHECKED", 7)) checked = true;
    else if (is_named(n, "SIZE", 4)) {
      int64_t k;
      if (read_integer(v, &k) && k > 0) size = k < 1000 ? k : 1000;
    }
  });
  if (gt == r.end) return gt;
  if (hide || r.hidden_depth != 0) return gt + 1;
  auto is = [&](const char* t) { return type.begin && value_is(type.begin, type.end, t); };
  if (is("hidden")) return gt + 1;
  if (is("checkbox")) {
    control_open(r, "[");
    put_ascii(r, checked ? "x" : " ", 1);
    control_close(r, "]");
  } else if (is("radio")) {
    control_open(r, "(");
    put_ascii(r, checked ? "*" : " ", 1);
    control_close(r, ")");
  } else if (is("submit") || is("reset") || is("button") || is("image")) {
    control_open(r, "[");
    if (is("image")) put_label(r, alt.begin, alt.end, References::kAttribute);
    else if (value.begin) put_label(r, value.begin, value.end, References::kAttribute);
    else if (is("submit")) put_ascii(r, "Submit", 6);
    else if (is("reset")) put_ascii(r, "Reset", 5);
    control_close(r, "]");
  } else if (!type.begin || is("text") || is("search") || is("email") || is("url") || is("tel") ||
             is("number") || is("password")) {
    control_open(r, "[");
    const size_t from = r.doc->text.size;
    size_t shown = 0;
    if (is("password")) {
      // A star for each character of the value as the page writes it.
      for (const unsigned char* p = value.begin; p < value.end; ++p)
        if (!is_utf8_continuation(*p)) put_ascii(r, "*", 1), ++shown;
    } else {
      Span text = value.begin && value.end > value.begin ? value : placeholder;
      const size_t spaces = put_label(r, text.begin, text.end, References::kAttribute);
      shown = characters_since(r, from) + spaces;
    }
    for (; static_cast<int64_t>(shown) < size; ++shown) put_ascii(r, "_", 1);
    control_close(r, "]");
  }
  return gt + 1;
}

const unsigned char* take_start_tag(Reader& r, const unsigned char* lt) {
  const unsigned char* name = lt + 1;
  const unsigned char* name_end = skip_not(name + 1, r.end, kNameEnd);
  const int tag = find_web_element(r.page.part(name, name_end));
  // --main reads a page as a reader mode of a browser does, scripts
  // running: what noscript holds (a request to turn scripts on, a tracking
  // image, a second copy of a lazy image) is no part of the article.
  if (r.main && tag < 0 && name_end - name == 8 && equals_upper(name, "NOSCRIPT", 8)) {
    const unsigned char* gt = tag_gt(r, name_end, [](Span, Span) {});
    if (gt == r.end) return gt;
    const unsigned char* close = find_end_tag(r, gt + 1, "NOSCRIPT", 8);
    return close == r.end ? close : skip_to_gt(r, close + 2);
  }
  if (tag < 0 && name_end - name == 5 && equals_upper(name, "INPUT", 5)) {
    end_select(r);  // an input ends a select, as browsers read it
    return take_input(r, name_end);
  }
  const size_t n = static_cast<size_t>(name_end - name);
  if (tag < 0 && r.hidden_depth == 0 && ((n == 6 && equals_upper(name, "SELECT", 6)) || (r.in_select && (n == 6 || n == 8)))) {
    bool multiple = false, selected = false, hide = false;
    const unsigned char* gt = tag_gt(r, name_end, [&](Span a, Span v) {
      if (hides(a, v)) hide = true;
      else if (is_named(a, "MULTIPLE", 8)) multiple = true;
      else if (is_named(a, "SELECTED", 8)) selected = true;
    });
    if (gt == r.end) return gt;
    if (n == 6 && equals_upper(name, "SELECT", 6)) {
      end_select(r);
      if (hide) {
        inline_start(r, name, name_end, true);
      } else {
        r.in_select = true;
        r.multiple = multiple;
      }
    } else if (n == 6 && equals_upper(name, "OPTION", 6)) {
      r.options.push_back(Reader::Option{r.option_text.size, r.option_text.size, selected});
      r.option_open = !hide;
    } else if (n == 8 && equals_upper(name, "OPTGROUP", 8)) {
      r.option_open = false;
    }
    return gt + 1;
  }
  StartTag t;
  t.tag = static_cast<Tag>(tag < 0 ? 0 : tag);
  // An a with an href is a link, whose images may show their names.
  const bool is_a = tag < 0 && n == 1 && (*name | 0x20) == 'a';
  // Most tags have no attribute the document needs: theirs are only read
  // past.
  uint8_t hide = 0;
  if (!r.links && !r.main && tag != kImg && tag != kOl && tag != kLi && tag != kTd && tag != kTh && !is_a &&
      !(r.refs && tag < 0 && is_ref_name(name, n))) {
    const unsigned char* gt = tag_gt(r, name_end, [&](Span n, Span v) {
      take_shown(n, v, &t, &hide);
    });
    if (gt == r.end) return gt;
    if (tag < 0) {
      inline_start(r, name, name_end, hide != 0);
      inline_marks(r, name, name_end, false);
      return gt + 1;
    }
    t.hidden = hide != 0;
    return take_start_tag_content(r, t, name, name_end, gt);
  }
  if (is_a && !r.links && !r.main) {
    // Of a link's attributes only its href counts, and how they show it.
    Span href;
    const unsigned char* gt = tag_gt(r, name_end, [&](Span n, Span v) {
      take_shown(n, v, &t, &hide);
      if (!href.begin && is_named(n, "HREF", 4)) href = v;
    });
    if (gt == r.end) return gt;
    inline_start(r, name, name_end, hide != 0);
    inline_marks(r, name, name_end, false);
    take_link(r, href);
    return gt + 1;
  }
  Span href, alt, src;
  int64_t colspan = -1, rowspan = -1;
  char type = 0;
  bool role_seen = false;
  // The attributes are told apart by their length first: most tags carry
  // several, and few of them are any of these.
  const unsigned char* gt = tag_gt(r, name_end, [&](Span n, Span v) {
    take_shown(n, v, &t, &hide);
    switch (n.end - n.begin) {
      case 2:
        if (r.main && tag >= 0 && is_named(n, "ID", 2)) t.hints |= class_hints(v.begin, static_cast<size_t>(v.end - v.begin));
        break;
      case 3:
        if (tag == kImg && !alt.begin && is_named(n, "ALT", 3)) alt = v;
        if (tag == kImg && !src.begin && is_named(n, "SRC", 3)) src = v;
        break;
      case 4:
        if (!href.begin && (r.links || r.main || r.refs || is_a) && is_named(n, "HREF", 4)) href = v;
        if (r.main && tag >= 0 && !role_seen && is_named(n, "ROLE", 4)) {
          role_seen = true;
          t.hints |= role_hints(v.begin, static_cast<size_t>(v.end - v.begin));
        }
        // The first type of one letter that names a numbering counts.
        if (tag == kOl && !type && is_named(n, "TYPE", 4) && v.end - v.begin == 1) {
          unsigned char c = v.begin[0];
          if (c == '1' || c == 'a' || c == 'A' || c == 'i' || c == 'I') type = static_cast<char>(c);
        }
        break;
      case 5:
        if (r.main && tag >= 0 && is_named(n, "CLASS", 5))
          t.hints |= class_hints(v.begin, static_cast<size_t>(v.end - v.begin));
        if ((tag == kOl && is_named(n, "START", 5)) || (tag == kLi && is_named(n, "VALUE", 5)))
          if (!t.has_number) t.has_number = read_integer(v, &t.number);
        break;
      case 7:
        if ((tag == kTd || tag == kTh) && colspan < 0 && is_named(n, "COLSPAN", 7) && !read_integer(v, &colspan))
          colspan = -1;
        if ((tag == kTd || tag == kTh) && rowspan < 0 && is_named(n, "ROWSPAN", 7) && !read_integer(v, &rowspan))
          rowspan = -1;
        break;
      case 8:
        if (r.main && tag >= 0 && is_named(n, "ITEMPROP", 8))
          t.hints |= itemprop_hints(v.begin, static_cast<size_t>(v.end - v.begin));
        if (tag == kOl && is_named(n, "REVERSED", 8)) t.reversed = true;
        break;
      default:
        break;
    }
  });
  if (type) t.type = type;
  if (gt == r.end) return gt;
  if (href.begin && r.links && put_link(&r.doc->links, href) && r.main)
    r.doc->link_tokens.push_back(static_cast<uint32_t>(r.doc->tape.size));
  // A link's text is told apart for --main: a block of links is the site's.
  if (r.main && is_a) builder_link(&r.builder, href.begin != nullptr);
  if (tag < 0) {
    if ((r.refs || r.links) && !is_a && hide == 0 && r.hidden_depth == 0) take_ref(r, name, name_end, href);
    inline_start(r, name, name_end, hide != 0);
    inline_marks(r, name, name_end, false);
    if (is_a) take_link(r, href);
    return gt + 1;
  }
  if (colspan >= 0) t.colspan = colspan_of(colspan);
  if (rowspan >= 0) t.rowspan = rowspan_of(rowspan);
  if (tag == kImg) {
    // An image that a page hides from screen readers is still what the
    // page shows (a formula's picture, where its markup is hidden): its
    // text stays. One without alt text shows its name where it is all that
    // its link or cell holds, unless it is hidden in any way: an image that
    // a page hides from screen readers says nothing that the page needs.
    if (!(hide & kShownNowhere) && r.hidden_depth == 0) {
      if (alt.begin) put_text(r, alt.begin, alt.end, References::kAttribute);
      else if (hide == 0 && !r.in_select) put_image_name(r, src);
    }
    return gt + 1;
  }
  t.hidden = hide != 0;
  return take_start_tag_content(r, t, name, name_end, gt);
}

// What a start tag of the element table, its '>' at `gt`, adds, and what its
// element holds; returns where reading goes on.
const unsigned char* take_start_tag_content(Reader& r, const StartTag& t, const unsigned char* name,
                                            const unsigned char* name_end, const unsigned char* gt) {
  const WebElement& e = kWebElements[t.tag];
  if (t.tag == kImg) return gt + 1;
  if (e.role != Role::kInline) r.hidden_depth = 0;
  // A textarea, or any block, ends a select the page leaves open.
  if (e.role != Role::kInline) end_select(r);
  // Only a paragraph, a div, a heading and a caption are aligned by an
  // attribute.
  StartTag tag = t;
  if (!(t.tag == kP || t.tag == kDiv || t.tag == kCaption || e.role == Role::kHeading)) tag.align = 0;
  if (e.content != Content::kDropped) builder_start_tag(&r.builder, tag);
  if (e.content == Content::kMarkup) return gt + 1;
  if (e.content == Content::kPlainText) {
    put_text(r, gt + 1, r.end, References::kNone);
    return r.end;
  }
  const unsigned char* close = find_end_tag(r, gt + 1, e.text, static_cast<size_t>(name_end - name));
  if (e.content == Content::kText) put_text(r, gt + 1, close, References::kText);
  if (e.content == Content::kRawText) put_text(r, gt + 1, close, References::kNone);
  if (close == r.end) {
    if (e.content != Content::kDropped) builder_end_tag(&r.builder, t.tag);
    return close;
  }
  return take_end_tag(r, close);
}

// The markup whose '<' is at `lt`; returns where reading goes on.
const unsigned char* take_markup(Reader& r, const unsigned char* lt) {
  const unsigned char* end = r.end;
  unsigned char next = lt + 1 < end ? lt[1] : 0;
  if (is_letter(next)) return take_start_tag(r, lt);
  if (next == '/') {
    if (lt + 2 == end) {
      // "</" at the end of the input is text.
      if (r.hidden_depth == 0) builder_text(&r.builder, lt, 2);
      return end;
    }
    if (is_letter(lt[2])) return take_end_tag(r, lt);
    if (lt[2] == '>') return lt + 3;
    return skip_to_gt(r, lt + 2);
  }
  if (next == '!') {
    if (end - lt >= 4 && lt[2] == '-' && lt[3] == '-') return skip_comment(r, lt);
    return skip_to_gt(r, lt + 2);
  }
  if (next == '?') return skip_to_gt(r, lt + 2);
  if (r.hidden_depth == 0) builder_text(&r.builder, lt, 1);
  return lt + 1;
}

// The bytes among the 64 at `p` (p < end) that text stops at, bit k for
// p[k]: '<', and '&' and (when the page's characters are decoded) bytes
// from 0x80 up, which the text is decoded at; the bits of bytes at or past
// `end` are clear.
inline uint64_t text_stops(const unsigned char* p, const unsigned char* end, bool decoding) {
  uint64_t m = decoding ? vec::mask64(p, [](vec::Bytes v) {
    return vec::any(vec::any(vec::eq(v, '<'), vec::eq(v, '&')), vec::in_range(v, 0x80, 0xFF));
  })
                        : vec::mask64(p, [](vec::Bytes v) { return vec::any(vec::eq(v, '<'), vec::eq(v, '&')); });
  return m & vec::bits_before(p, end);
}

}  // namespace

bool read_web_document(Stream* in_stream, const TextForm& form, bool links, Document* doc, bool main, bool refs) {
  WholeInput in = stream_take_whole(in_stream);
  Reader r;
  r.doc = doc;
  r.links = links;
  r.main = main;
  r.refs = refs;
  r.in = &in;
  r.page = in.bytes;
  r.end = in.bytes.end();
  r.form = form;
  r.decoding = form.encoding == Encoding::kUtf8 || form.encoding == Encoding::kWindows1252;
  if (form.encoding == Encoding::kWindows1252)
    for (int b = 0x80; b <= 0xFF; ++b)
      r.windows_1252[b - 0x80] = character_of(r, windows_1252_code_point(static_cast<unsigned char>(b)));
  builder_open(&r.builder, doc);
  builder_reserve(&r.builder, in.bytes.size() + 1, refs || main);

  const unsigned char* pos = in.bytes.begin();
  // The stops of the 64 bytes at `base` (bit k for base[k], none past the
  // end), kept from one tag to the next: most text between two tags is
  // short and needs no decoding, which the one look tells.
  static_assert(kReadSlack >= 64);
  const unsigned char* base = pos;
  // An empty page may have no memory behind it to look at.
  uint64_t marks = pos < r.end ? text_stops(base, r.end, r.decoding) : 0;
  while (pos < r.end) {
    if (pos - base >= 64) {
      base = pos;
      marks = text_stops(base, r.end, r.decoding);
    }
    // The next '<', and whether a byte to decode may come before it.
    const unsigned char* lt;
    bool decode;
    if (uint64_t ahead = marks & ~vec::below(static_cast<unsigned>(pos - base))) {
      lt = base + vec::first_bit(ahead);
      decode = *lt != '<';
      if (decode) lt = find_in(lt, r.end, '<');
    } else if (r.end - base > 64) {
      lt = find_in(base + 64, r.end, '<');
      decode = true;
    } else {
      lt = r.end;
      decode = false;
    }
    if (r.hidden_depth != 0) {
      // Hidden text is read past.
    } else if (r.in_select) {
      select_text(r, pos, lt);
    } else if (decode) {
      put_text(r, pos, lt, References::kText);
    } else if (lt > pos) {
      builder_page_text(&r.builder, pos, static_cast<size_t>(lt - pos));
    }
    if (lt == r.end) break;
    pos = take_markup(r, lt);
    whole_input_passed(&in, pos);
  }
  end_select(r);
  r.ref_index.slots.release();
  r.option_text.release();
  r.options.release();
  r.image_url.release();
  r.image_text.release();
  return builder_close(&r.builder);
}
