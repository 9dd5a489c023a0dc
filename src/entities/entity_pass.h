// Pass 3: replaces character references ("&amp", "&#233", "&#XE9", with or
// without ';') by one byte of the active code page; with `web`, every
// reference that browsers of today read, by the bytes of its characters.
#ifndef ZEB_ENTITIES_ENTITY_PASS_H_
#define ZEB_ENTITIES_ENTITY_PASS_H_

#include <cstdint>

#include "encoding/text_encoding.h"
#include "streams/stream.h"

// How the pass reads the text besides its references.
struct TextReading {
  // The bytes from 0x80 up: as they are, or decoded, each character then
  // written as the bytes code_point_spelling gives it (a malformed UTF-8
  // sequence as one '?' per maximal subpart).
  TextEncoding encoding = TextEncoding::kRaw;
  // The references: those of the code page's tables, each one byte, or with
  // `web` every one that browsers of today read (read_web_reference in
  // entities/web_reference.h, in text), each code point written as
  // code_point_spelling spells it, so that "&mdash;", "&#8212;", "&#151;"
  // and a decoded em dash give the same bytes. Under `web` an '&' that
  // starts no reference, and what follows it, is copied as it is.
  bool web = false;
};

// Reads `in` to its end, writes the decoded text to `out` and then one LF
// (also for an empty input). Code page 850 selects the code page 850 tables,
// every other value those of code page 437. References are read the same
// whatever the encoding; `web` chooses which are known.
void decode_entities(Stream* in, Stream* out, uint32_t code_page, TextReading reading = {});

#endif  // ZEB_ENTITIES_ENTITY_PASS_H_
