// Pass 3: replaces character references ("&amp", "&#233", "&#XE9", with or
// without ';') by one byte of the active code page; with `utf8`, by UTF-8.
#ifndef ZEB_ENTITIES_ENTITY_PASS_H_
#define ZEB_ENTITIES_ENTITY_PASS_H_

#include <cstdint>

#include "encoding/encoding.h"
#include "streams/stream.h"

// Reads `in` to its end, writes the decoded text to `out` and then one LF
// (also for an empty input). Code page 850 selects the code page 850 tables,
// every other value those of code page 437.
//
// `encoding` tells how the bytes from 0x80 up are read: kUtf8 and
// kWindows1252 decode them, each character then written as the bytes
// code_point_spelling gives it (a malformed UTF-8 sequence as one '?' per
// maximal subpart); any other value copies them as they are.
//
// References are read the same whatever the encoding: those of the code
// page's tables, each one byte.
//
// With `utf8` (--to=utf-8) the text is written in UTF-8 and the code page
// is 437 whatever `code_page` says: a decoded character is written as
// utf8_spelling spells it (itself; a malformed UTF-8 sequence as U+FFFD),
// and each byte a reference's table gives as utf8_of_437_byte spells it (the
// sign the byte shows in code page 437). Bytes that are not decoded are
// copied as they are.
void decode_entities(Stream* in, Stream* out, uint32_t code_page, Encoding encoding, bool utf8 = false);

#endif  // ZEB_ENTITIES_ENTITY_PASS_H_
