// UTF-8 as the WHATWG Encoding Standard decodes it: a malformed sequence
// gives one U+FFFD per maximal subpart (the longest start of a valid
// sequence), and the byte that broke it starts the next character.
#ifndef ZEB_ENCODING_UTF8_H_
#define ZEB_ENCODING_UTF8_H_

#include <cstddef>
#include <cstdint>

#include "bytes/padded_bytes.h"
#include "codepages/unicode.h"

struct Utf8Character {
  uint32_t code_point;  // kReplacementCharacter for a malformed sequence
  size_t length;        // bytes taken, 1 to 4
  bool valid;           // false: a malformed sequence
};

// The character that starts at `p` (p < end); reads no byte at or past end.
Utf8Character decode_utf8(const unsigned char* p, const unsigned char* end);

// Whether `bytes` are well-formed UTF-8 throughout. Runs of ASCII are passed
// over 64 bytes at a time, reading up to 63 bytes into the slack, which do
// not count.
bool is_valid_utf8(PaddedBytes bytes);

#endif  // ZEB_ENCODING_UTF8_H_
