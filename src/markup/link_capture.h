// Link capture: copies every complete tag that holds "href" or "HREF" into
// the link file, one record per tag.
#ifndef ZEB_MARKUP_LINK_CAPTURE_H_
#define ZEB_MARKUP_LINK_CAPTURE_H_

#include <cstddef>

#include "streams/stream.h"

// `tag` holds the `count` stored bytes of a complete tag (from its '<', the
// closing '>' not included) followed by a zero byte, with room for one byte
// more. When the bytes contain "href", or else "HREF" (case-sensitive, over
// the whole tag), appends '>' to them (zero-terminated again) and writes them
// to `link`, then an LF; returns count + 1. Otherwise writes nothing and
// returns count. Results of the writes are not looked at.
size_t capture_link(Stream* link, unsigned char* tag, size_t count);

#endif  // ZEB_MARKUP_LINK_CAPTURE_H_
