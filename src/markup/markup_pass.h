// Pass 2: removes tags and comments from the text, writes line breaks for the
// tags of the break-tag table, and offers every complete tag to the link
// capture when a link file is open.
#ifndef ZEB_MARKUP_MARKUP_PASS_H_
#define ZEB_MARKUP_MARKUP_PASS_H_

#include "streams/stream.h"

// Takes the whole of `in`, a work stream open for reading, and writes the
// text to `out`. `link` is the link file's Stream, or null when no link file
// was named. Opens and closes nothing, reports nothing; results of writes are
// not looked at (the Streams' error flags tell).
void strip_markup(Stream* in, Stream* out, Stream* link);

#endif  // ZEB_MARKUP_MARKUP_PASS_H_
