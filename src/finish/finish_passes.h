// Passes 4 to 6: the line finishing that gives the text its final shape.
#ifndef ZEB_FINISH_FINISH_PASSES_H_
#define ZEB_FINISH_FINISH_PASSES_H_

#include "streams/stream.h"

// Pass 4: cuts the white space (0x09-0x0D, 0x20) at the end of every line,
// LF included, and puts one LF back. Lines are read 10237 bytes at most at a
// time; a longer line is handled in pieces, each ending in its own LF.
void trim_line_ends(Stream* in, Stream* out);

// Pass 5: drops the CR and LF bytes before the first other byte and writes
// every later CR as LF.
void drop_leading_breaks(Stream* in, Stream* out);

// Pass 6: writes at most two LFs of each run of LFs.
void squeeze_blank_lines(Stream* in, Stream* out);

#endif  // ZEB_FINISH_FINISH_PASSES_H_
