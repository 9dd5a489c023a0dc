// Pass 3: replaces character references ("&amp", "&#233", "&#XE9", with or
// without ';') by one byte of the active code page; with `web`, every
// reference that browsers of today read, by the bytes of its characters.
#ifndef ZEB_ENTITIES_ENTITY_PASS_H_
#define ZEB_ENTITIES_ENTITY_PASS_H_

#include <cstdint>

#include "streams/stream.h"

// Reads `in` to its end, writes the decoded text to `out` and then one LF
// (also for an empty input). Code page 850 selects the code page 850 tables,
// every other value those of code page 437.
//
// With `web`, references are read as read_web_reference reads them in text
// (entities/web_reference.h), and each code point they stand for is written
// as code_point_to_bytes spells it (encoding/code_point_byte.h), so that
// "&mdash;", "&#8212;" and "&#151;" give the same bytes; an '&' that starts
// no reference, and everything after it, is copied as it is.
void decode_entities(Stream* in, Stream* out, uint32_t code_page, bool web = false);

#endif  // ZEB_ENTITIES_ENTITY_PASS_H_
