// Pass 1: copies the HTML file into the first work stream, NUL bytes made
// spaces, so that no later stage ever holds a zero byte.
#ifndef ZEB_DRIVER_SCRUB_PASS_H_
#define ZEB_DRIVER_SCRUB_PASS_H_

#include "streams/stream.h"

// Reads `in` until its end, or until a read fails (the error flag of `in`
// then tells the caller), and writes every byte to `out`, 0 as 0x20.
void scrub_nul_bytes(Stream* in, Stream* out);

#endif  // ZEB_DRIVER_SCRUB_PASS_H_
