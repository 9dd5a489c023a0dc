// Link capture: copies every complete tag that holds "href" or "HREF" into
// the link file, one record per tag.
#ifndef ZEB_MARKUP_LINK_CAPTURE_H_
#define ZEB_MARKUP_LINK_CAPTURE_H_

#include "bytes/padded_bytes.h"
#include "streams/stream.h"

// `tag` holds the bytes of a complete tag, from its '<' to before its '>';
// the search may read up to 15 bytes past them. When they contain "href" or
// "HREF" (case-sensitive, anywhere in the tag), writes them to `link`
// followed by '>' and an LF; otherwise writes nothing. The link file gets the
// bytes as stream_put would store them one by one; results of the writes are
// not looked at.
void capture_link(Stream* link, PaddedBytes tag);

#endif  // ZEB_MARKUP_LINK_CAPTURE_H_
