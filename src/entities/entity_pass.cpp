// Pass 3: character references to bytes of the console code page.
#include "entities/entity_pass.h"

#include <cstring>

#include "streams/byte_scan.h"
#include "streams/byte_source.h"
#include "entities/entity_tables.h"
#include "streams/token_buffer.h"

namespace {

// A reference text holds at most this many bytes before its zero byte,
// counting '&', '#' and 'X'. No table row is longer than 7, so a text cut at
// the limit misses and comes out as it was read.
constexpr int kMaxReferenceBytes = 10;

struct EntityTables {
  const EntityRow* named;
  const EntityRow* decimal;
  const EntityRow* hex;
};

// Fixed ASCII classes: the result must not depend on the process locale, and
// no byte from 0x80 up is a letter or digit. `c` may be -1 (no byte).
bool is_letter_or_digit(int c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
         (c >= 'a' && c <= 'z');
}

int to_upper(int c) { return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c; }

// What read_reference leaves behind besides the text in token_buffer.
struct Reference {
  bool hex;
  bool semicolon;  // the terminator was ';' and has been consumed
};

// Reads one reference whose '&' has just been read into token_buffer, ended
// by a zero byte. Leading zeros of the number are dropped, hexadecimal text
// is upper-cased. A terminator other than ';' is given back for the main
// loop, unless the input has ended. False when the run ran out.
template <typename Source>
bool read_reference(Source& in, Reference* ref) {
  *ref = {false, false};
  int len = 0;
  token_buffer[len++] = '&';
  int c;
  if (!in.next(&c)) return false;
  if (c == '#') {
    token_buffer[len++] = '#';
    // Zeros before the first other digit are dropped so that "&#065" finds
    // the row "&#65"; they do not count toward the limit.
    do {
      if (!in.next(&c)) return false;
    } while (c == '0');
    if (c == 'x' || c == 'X') {
      token_buffer[len++] = 'X';
      ref->hex = true;
      do {
        if (!in.next(&c)) return false;
      } while (c == '0');
    }
  }
  // Every letter is collected in every form, so "&#65abc" is one text that
  // misses rather than 'A' followed by "abc".
  while (is_letter_or_digit(c) && len < kMaxReferenceBytes && !in.over()) {
    token_buffer[len++] = static_cast<unsigned char>(ref->hex ? to_upper(c) : c);
    if (!in.next(&c)) return false;
  }
  // A '&' given back starts the next reference at once.
  if (c == ';') ref->semicolon = true;
  else in.unread(c);
  token_buffer[len] = '\0';
  return true;
}

// Writes the byte of the reference in token_buffer, or its text (and the
// consumed ';') when no table knows it.
void write_reference(Stream* out, const EntityTables& tables,
                     const Reference& ref) {
  const char* text = reinterpret_cast<const char*>(token_buffer);
  int byte = -1;
  if (text[1] == '#') {
    byte = find_entity(ref.hex ? tables.hex : tables.decimal, text);
  }
  if (byte < 0) byte = find_entity(tables.named, text);
  if (byte >= 0) {
    stream_put(out, byte);
    return;
  }
  stream_put_string(out, text);
  if (ref.semicolon) stream_put(out, ';');
}

// The main loop over a run of input that stream_peek shows: the text before
// each '&' goes out in one piece, and each reference is read from the run.
// Stops at the first reference that the run cuts off, which the Stream then
// reads. Returns the number of bytes used.
size_t decode_run(const unsigned char* run, size_t size, Stream* out,
                  const EntityTables& tables) {
  size_t used = 0;
  while (used < size) {
    // One block at a time, so that the copy reads bytes that the scan has
    // just brought into the cache.
    size_t block = size - used < kScanBlock ? size - used : kScanBlock;
    size_t plain = used + scan_byte(run + used, block, '&');
    if (plain > used) stream_put_bytes(out, run + used, plain - used);
    bool amp = plain < used + block;
    used = plain;
    if (!amp) continue;
    RunSource source{run + used + 1, run + size};
    Reference ref;
    if (!read_reference(source, &ref)) break;
    write_reference(out, tables, ref);
    used = static_cast<size_t>(source.pos - run);
  }
  return used;
}

}  // namespace

void decode_entities(Stream* in, Stream* out, uint32_t code_page) {
  const EntityTables tables =
      code_page == 850
          ? EntityTables{named_table_850, decimal_table_850, hex_table_850}
          : EntityTables{named_table_437, decimal_table_437, hex_table_437};
  StreamSource source{in};
  for (;;) {
    const unsigned char* run;
    if (size_t available = stream_peek(in, &run)) {
      size_t used = decode_run(run, available, out, tables);
      stream_skip(in, used);
      if (used > 0) continue;
    }

    int c = stream_get(in);
    if (stream_input_over(in)) break;
    if (c != '&') {
      stream_put(out, c);
      continue;
    }
    Reference ref;
    read_reference(source, &ref);
    write_reference(out, tables, ref);
  }
  // The output always ends with one extra line feed, also for empty input.
  stream_put(out, '\n');
}
