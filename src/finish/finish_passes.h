// Passes 4 to 6: the line finishing that gives the text its final shape.
#ifndef ZEB_FINISH_FINISH_PASSES_H_
#define ZEB_FINISH_FINISH_PASSES_H_

#include <cstddef>

#include "streams/stream.h"

// The most bytes of a line that pass 4 takes as one piece, its LF counted.
// A longer line is cut into pieces of this length, and the cut pieces end in
// an LF of their own: no line of the text is longer.
constexpr size_t kLinePiece = 10237;

// Pass 4: cuts the white space (0x09-0x0D, 0x20) at the end of every piece,
// its LF included, and puts one LF back. A piece is a line with its LF, or
// kLinePiece bytes of a longer line. A last piece that has neither its LF
// nor the full length is dropped (the input normally ends in an LF).
void trim_line_ends(Stream* in, Stream* out);
// The same for a text in UTF-8 (--to=utf-8): a piece of a longer line ends
// at the start of a character, so that a cut never splits one; the piece is
// then up to 3 bytes shorter or longer than kLinePiece.
void trim_utf8_line_ends(Stream* in, Stream* out);

// Pass 5: drops the CR and LF bytes before the first other byte and writes
// every later CR as LF.
void drop_leading_breaks(Stream* in, Stream* out);

// Pass 6: writes at most two LFs of each run of LFs.
void squeeze_blank_lines(Stream* in, Stream* out);

#endif  // ZEB_FINISH_FINISH_PASSES_H_
