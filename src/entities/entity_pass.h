// Pass 3: replaces character references ("&amp", "&#233", "&#XE9", with or
// without ';') by one byte of the active code page.
#ifndef ZEB_ENTITIES_ENTITY_PASS_H_
#define ZEB_ENTITIES_ENTITY_PASS_H_

#include <cstdint>

#include "streams/stream.h"

// Reads `in` to its end, writes the decoded text to `out` and then one LF
// (also for an empty input). Code page 850 selects the code page 850 tables,
// every other value those of code page 437.
void decode_entities(Stream* in, Stream* out, uint32_t code_page);

#endif  // ZEB_ENTITIES_ENTITY_PASS_H_
