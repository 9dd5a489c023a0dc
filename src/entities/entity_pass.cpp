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
// `code_page`) or in UTF-8.
struct TextForm {
  uint32_t code_page;
  bool utf8;
};

// The bytes of a character.
inline Spelling character_spelling(uint32_t code_point, const TextForm& form) {
  if (form.utf8) return utf8_spelling(code_point, false);
  return code_point_spelling(code_point, form.code_page, false);
}

// The bytes of the characters from 0x80 up, for a decoding pass.
struct CharacterReader {
  Encoding encoding;
  TextForm form;
  // UTF-8 read and written: a well-formed character is copied as it is,
  // but a byte order mark.
  bool copy_utf8;
  Spelling windows_1252[128];  // bytes 0x80..0xFF
};

void set_up_reader(CharacterReader* r, Encoding encoding, const TextForm& form) {
  r->encoding = encoding;
  r->form = form;
  r->copy_utf8 = encoding == Encoding::kUtf8 && form.utf8;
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

// Everything the decoding of a page needs, set up once.
struct ReferenceDecoder {
  EntityTables tables;
  TextForm form;
  bool decoding;  // the bytes from 0x80 up are read as characters
  CharacterReader reader;
};

void set_up_decoder(ReferenceDecoder* d, uint32_t code_page, Encoding encoding, bool utf8) {
  // UTF-8 is written with the 437 tables' references.
  if (utf8) code_page = 437;
  d->tables = table_page(code_page) == TablePage::k850
                  ? EntityTables{&named_index_850, &decimal_index_850, &hex_index_850, false}
                  : EntityTables{&named_index_437, &decimal_index_437, &hex_index_437, utf8};
  d->form = TextForm{code_page, utf8};
  d->decoding = encoding == Encoding::kUtf8 || encoding == Encoding::kWindows1252;
  if (d->decoding) set_up_reader(&d->reader, encoding, d->form);
}

// Decodes `page`, the whole of `in`, whose memory goes back behind the
// decoding.
void decode_page(const ReferenceDecoder& d, const PaddedBytes page, Appender* out, WholeInput* in) {
  const unsigned char* p = page.begin();
  const unsigned char* const end = page.end();
  while (p < end) {
    size_t block = static_cast<size_t>(end - p) < kCopyStretch ? static_cast<size_t>(end - p) : kCopyStretch;
    // Plain text runs to the next '&', and when decoding to the next byte
    // from 0x80 up too.
    size_t plain = d.decoding ? find_first(p, block, amp_or_high_lanes, is_amp_or_high) : find_byte(p, block, '&');
    append_input(out, page.part(p, p + plain));
    p += plain;
    if (plain < block) {
      if (*p != '&') p = decode_characters(p, end, d.reader, out);
      else p = decode_reference(page, p, d.tables, out);
    }
    whole_input_passed(in, p);
  }
}

}  // namespace

void decode_entities(Stream* in_stream, Stream* out_stream, uint32_t code_page, Encoding encoding, bool utf8) {
  ReferenceDecoder d;
  set_up_decoder(&d, code_page, encoding, utf8);
  WholeInput in = stream_take_whole(in_stream);
  Appender out;
  appender_open(&out, out_stream);
  decode_page(d, in.bytes, &out, &in);
  // The output always ends with one extra line feed, also for empty input.
  append_byte(&out, '\n');
  appender_close(&out);
}
