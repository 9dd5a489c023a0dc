// Pass 3: character references to bytes of the console code page, or to
// UTF-8.
#include "entities/entity_pass.h"

#include <cstring>

#include "bytes/ascii.h"
#include "bytes/scan.h"
#include "bytes/vec.h"
#include "codepages/code_pages.h"
#include "codepages/code_point_byte.h"
#include "codepages/windows_1252.h"
#include "encoding/utf8.h"
#include "entities/entity_tables.h"
#include "entities/web_reference.h"
#include "layout/web_commands.h"
#include "streams/appender.h"
#include "streams/whole_input.h"

namespace {

// A reference text holds at most this many bytes, counting '&', '#' and 'X'
// but not the dropped leading zeros. No table row is longer than 7, so a
// text cut at the limit misses and comes out as it was read, the rest of
// the name following as plain text.
constexpr size_t kLongestReference = 10;

// The letters and digits of a reference are found with one 16-byte mask,
// and its text is looked up and written with fixed 16-byte copies.
static_assert(kLongestReference < vec::kWidth && kLongestReference <= kIndexedText);
static_assert(kIndexedText + 1 <= kAppendStage);

// The stored form of a reference starts with one of these.
constexpr size_t kNamedPrefix = 1;    // "&"
constexpr size_t kDecimalPrefix = 2;  // "&#"
constexpr size_t kHexPrefix = 3;      // "&#X"

struct EntityTables {
  const EntityIndex* named;
  const EntityIndex* decimal;
  const EntityIndex* hex;
  bool utf8;  // --to=utf-8: each byte a table gives is written as the sign it shows in code page 437
};

inline void append_spelling(Appender* out, const Spelling& s) {
  unsigned char* o = append_room(out, kLongestSpelling);
  std::memcpy(o, s.bytes, kLongestSpelling);
  out->cur += s.size;
}

// Reads the reference whose '&' is at `amp` and writes its byte, or its
// text when no table knows it. Returns where the input goes on: after a ';'
// that ended the reference, else at the byte that ended it (read again as
// text, a '&' starting the next reference), or at `end`, which ends a
// reference like any byte that is not a letter or digit. May read up to 16
// bytes past the end of `page` (its slack); none of them counts.
const unsigned char* decode_reference(const PaddedBytes& page, const unsigned char* amp, const EntityTables& tables,
                                      Appender* out) {
  const unsigned char* const end = page.end();
  const unsigned char* at = amp + 1;
  size_t prefix = kNamedPrefix;
  if (at < end && *at == '#') {
    // Zeros before the first other digit are dropped, so that "&#065" finds
    // the row "&#65"; they do not count toward the limit. An 'x' after "&#"
    // (and its zeros) makes the reference hexadecimal.
    prefix = kDecimalPrefix;
    do ++at;
    while (at < end && *at == '0');
    if (at < end && (*at == 'x' || *at == 'X')) {
      prefix = kHexPrefix;
      do ++at;
      while (at < end && *at == '0');
    }
  }
  // Every letter and digit is collected in every form, so "&#65abc" is one
  // text that misses rather than 'A' followed by "abc".
  const size_t room = kLongestReference - prefix;
  uint32_t stops = ~vec::mask16(at, letter_or_digit_lanes) | uint32_t{1} << room;
  size_t count = vec::first_bit(stops);
  size_t left = static_cast<size_t>(end - at);
  if (count > left) count = left;
  const size_t size = prefix + count;

  // The stored text: a name is the input as it stands; a number is its
  // prefix and digits without the dropped zeros, upper-cased in hex.
  PaddedArray<kHexPrefix + kIndexedText> number;
  PaddedBytes text = page.part(amp, amp + size);
  int byte;
  if (prefix == kNamedPrefix) {
    byte = find_entity_bytes(*tables.named, text);
  } else {
    std::memcpy(number.bytes, "&#X", kHexPrefix);
    std::memcpy(number.bytes + prefix, at, kIndexedText);
    const EntityIndex* numeric = tables.decimal;
    if (prefix == kHexPrefix) {
      numeric = tables.hex;
      for (size_t w = 0; w < kIndexedText; w += 8) {
        uint64_t word;
        std::memcpy(&word, number.bytes + w, 8);
        word = upper_ascii_word(word);
        std::memcpy(number.bytes + w, &word, 8);
      }
    }
    text = number.view(size);
    byte = find_entity_bytes(*numeric, text);
    // A number that its table misses is looked up among the names too, as
    // every text is.
    if (byte < 0) byte = find_entity_bytes(*tables.named, text);
  }

  const unsigned char* next = at + count;
  bool semicolon = next < end && *next == ';';
  if (byte >= 0 && tables.utf8) {
    append_spelling(out, utf8_of_437_byte(static_cast<unsigned char>(byte)));
  } else if (byte >= 0) {
    append_byte(out, static_cast<unsigned char>(byte));
  } else {
    // The text and a ';' that ended it, in one fixed-size copy.
    unsigned char* o = append_room(out, kIndexedText + 1);
    std::memcpy(o, text.begin(), kIndexedText);
    o[size] = ';';
    out->cur += size + semicolon;
  }
  return next + semicolon;
}

// How the text is written: for a code page (437 or 850, as table_page reads
// `code_page`) or in UTF-8, and with or without --web's rules.
struct TextForm {
  uint32_t code_page;
  bool web;
  bool utf8;
  unsigned char no_break_byte;  // the byte of the no-break space in the code page
};

// The bytes of a character. Under --web the soft hyphen and the zero-width
// space are places where a line may break, and the no-break space one where
// it may not, which the layout step is told with commands (the last with the
// bytes that show it: one byte of the code page, or its two in UTF-8).
inline Spelling character_spelling(uint32_t code_point, const TextForm& form) {
  if (form.web) {
    if (code_point == 0xAD) return Spelling{2, {kCommand, kSoftHyphen, 0, 0}};
    if (code_point == 0x200B) return Spelling{2, {kCommand, kZeroWidthSpace, 0, 0}};
    if (code_point == 0xA0) {
      if (form.utf8) return Spelling{4, {kCommand, kNoBreakSpace, 0xC2, 0xA0}};
      return Spelling{3, {kCommand, kNoBreakSpace, form.no_break_byte, 0}};
    }
  }
  if (form.utf8) return utf8_spelling(code_point, form.web);
  return code_point_spelling(code_point, form.code_page, form.web);
}

// The bytes of the characters from 0x80 up, for a decoding pass.
struct CharacterReader {
  Encoding encoding;
  TextForm form;
  // UTF-8 read and written, without --web: a well-formed character is
  // copied as it is, but a byte order mark.
  bool copy_utf8;
  Spelling windows_1252[128];  // bytes 0x80..0xFF
};

void set_up_reader(CharacterReader* r, Encoding encoding, const TextForm& form) {
  r->encoding = encoding;
  r->form = form;
  r->copy_utf8 = encoding == Encoding::kUtf8 && form.utf8 && !form.web;
  if (encoding == Encoding::kWindows1252)
    for (int b = 0x80; b <= 0xFF; ++b)
      r->windows_1252[b - 0x80] = character_spelling(windows_1252_code_point(static_cast<unsigned char>(b)), form);
}

// Decodes the characters from `p` (a byte from 0x80 up) to the next ASCII
// byte or `end`, and returns where it stopped. May read up to 4 bytes past
// `end` (the input's slack), none of which counts.
const unsigned char* decode_characters(const unsigned char* p, const unsigned char* end, const CharacterReader& r,
                                       Appender* out) {
  if (r.encoding == Encoding::kWindows1252) {
    do append_spelling(out, r.windows_1252[*p++ - 0x80]);
    while (p < end && *p >= 0x80);
    return p;
  }
  if (r.copy_utf8) {
    do {
      Utf8Character c = decode_utf8(p, end);
      if (c.valid && c.code_point != 0xFEFF) {
        unsigned char* o = append_room(out, kLongestUtf8);
        std::memcpy(o, p, kLongestUtf8);
        out->cur += c.length;
      } else {
        append_spelling(out, utf8_spelling(c.code_point, false));
      }
      p += c.length;
    } while (p < end && *p >= 0x80);
    return p;
  }
  do {
    Utf8Character c = decode_utf8(p, end);
    append_spelling(out, character_spelling(c.code_point, r.form));
    p += c.length;
  } while (p < end && *p >= 0x80);
  return p;
}

inline vec::Lanes amp_or_high_lanes(vec::Bytes v) { return vec::any(vec::eq(v, '&'), vec::in_range(v, 0x80, 0xFF)); }
inline bool is_amp_or_high(unsigned char c) { return c == '&' || c >= 0x80; }

// Under `web`: the reference at `amp` as browsers read it, written as the
// bytes of its code points; an '&' that starts none is written as it is.
// Returns where the input goes on. A carriage return written as a reference
// ("&#13;", common in generated pages right after a tag) is shown by
// browsers as a space, never as a line break: it is written as a space,
// where its own byte would become a line break in the passes after this.
const unsigned char* decode_web_reference(const unsigned char* amp, const unsigned char* end, const TextForm& form,
                                          Appender* out) {
  WebReference ref = read_web_reference(amp, end, false);
  if (ref.length == 0) {
    append_byte(out, '&');
    return amp + 1;
  }
  for (size_t i = 0; i < ref.count; ++i) {
    uint32_t code_point = ref.code_points[i] == '\r' ? ' ' : ref.code_points[i];
    append_spelling(out, character_spelling(code_point, form));
  }
  return amp + ref.length;
}

}  // namespace

void decode_entities(Stream* in_stream, Stream* out_stream, uint32_t code_page, Encoding encoding, bool web,
                     bool utf8) {
  // UTF-8 is written with the 437 tables' references.
  if (utf8) code_page = 437;
  const EntityTables tables = table_page(code_page) == TablePage::k850
                                  ? EntityTables{&named_index_850, &decimal_index_850, &hex_index_850, false}
                                  : EntityTables{&named_index_437, &decimal_index_437, &hex_index_437, utf8};
  const TextForm form{code_page, web, utf8, code_point_spelling(0xA0, code_page, true).bytes[0]};
  const bool decoding = encoding == Encoding::kUtf8 || encoding == Encoding::kWindows1252;
  CharacterReader reader;
  if (decoding) set_up_reader(&reader, encoding, form);
  WholeInput in = stream_take_whole(in_stream);
  Appender out;
  appender_open(&out, out_stream);
  const PaddedBytes page = in.bytes;  // a copy that the calls below cannot change
  const unsigned char* p = page.begin();
  const unsigned char* const end = page.end();
  while (p < end) {
    size_t block = static_cast<size_t>(end - p) < kCopyStretch ? static_cast<size_t>(end - p) : kCopyStretch;
    // Plain text runs to the next '&', and when decoding to the next byte
    // from 0x80 up too.
    size_t plain = decoding ? find_first(p, block, amp_or_high_lanes, is_amp_or_high) : find_byte(p, block, '&');
    append_input(&out, page.part(p, p + plain));
    p += plain;
    if (plain < block) {
      if (*p != '&') p = decode_characters(p, end, reader, &out);
      else if (web) p = decode_web_reference(p, end, form, &out);
      else p = decode_reference(page, p, tables, &out);
    }
    whole_input_passed(&in, p);
  }
  // The output always ends with one extra line feed, also for empty input.
  append_byte(&out, '\n');
  appender_close(&out);
}
