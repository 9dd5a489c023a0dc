// The token buffer: one static buffer that the passes use in turn, for the
// tag or comment being read (markup), one character reference (entities) and
// one line (line finishing). Every use ends its text with a zero byte.
#ifndef ZEB_STREAMS_TOKEN_BUFFER_H_
#define ZEB_STREAMS_TOKEN_BUFFER_H_

#include <cstddef>

constexpr size_t kTokenBufferSize = 10240;

extern unsigned char token_buffer[kTokenBufferSize];

#endif  // ZEB_STREAMS_TOKEN_BUFFER_H_
