// Pass 3: replaces character references ("&amp", "&#233", "&#XE9", with or
// without ';') by one byte of the active code page.
#ifndef ZEB_ENTITIES_ENTITY_PASS_H_
#define ZEB_ENTITIES_ENTITY_PASS_H_

#include <cstdint>

#include "encoding/text_encoding.h"
#include "streams/stream.h"

// How the pass reads the text besides its references.
struct TextReading {
  // The bytes from 0x80 up: as they are, or decoded, each character then
  // written as the bytes code_point_to_bytes gives it (a malformed UTF-8
  // sequence as one '?' per maximal subpart).
  TextEncoding encoding = TextEncoding::kRaw;
};

// Reads `in` to its end, writes the decoded text to `out` and then one LF
// (also for an empty input). Code page 850 selects the code page 850 tables,
// every other value those of code page 437. References are read the same
// whatever the encoding.
void decode_entities(Stream* in, Stream* out, uint32_t code_page, TextReading reading = {});

#endif  // ZEB_ENTITIES_ENTITY_PASS_H_
