// --from=auto: the encoding of a whole page, decided once before the page is
// converted, as a browser of today would without a header to tell it.
#ifndef ZEB_ENCODING_DETECT_ENCODING_H_
#define ZEB_ENCODING_DETECT_ENCODING_H_

#include <cstddef>

#include "bytes/padded_bytes.h"
#include "encoding/encoding.h"

// Bytes the prescan looks at.
constexpr size_t kPrescanBytes = 1024;

// The HTML Standard's prescan of the first `size` bytes (at most
// kPrescanBytes of them): the encoding that a <meta charset=...> or a
// <meta http-equiv="Content-Type" content="...charset=..."> declares, found
// past comments and the attributes of other tags; a UTF-16 label gives
// UTF-8 and x-user-defined windows-1252, as the prescan says. kUnknown when
// no meta declares one. Reads no byte outside data[0, size).
Encoding prescan_encoding(const unsigned char* data, size_t size);

// In order: a byte order mark (UTF-8: kUtf8; UTF-16: kRaw); else what the
// prescan of the first kPrescanBytes finds (kRaw for an encoding other than
// UTF-8 and windows-1252); else kUtf8 when the whole input is valid UTF-8;
// else kWindows1252.
Encoding detect_encoding(PaddedBytes page);

#endif  // ZEB_ENCODING_DETECT_ENCODING_H_
