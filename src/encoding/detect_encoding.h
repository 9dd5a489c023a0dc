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
// kPrescanBytes of them): kUtf16 when they open with an XML declaration in
// UTF-16; else the encoding that a <meta charset=...> or a
// <meta http-equiv="Content-Type" content="...charset=..."> declares, found
// past comments and the attributes of other tags (a UTF-16 label giving
// UTF-8 and x-user-defined windows-1252, as the prescan says); else, when no
// meta declares one, the encoding that an XML declaration opening the bytes
// names (<?xml version="1.0" encoding="iso-8859-2"?>; a UTF-16 label giving
// UTF-8, x-user-defined staying so). kUnknown when none of them tells.
// Reads no byte outside data[0, size).
Encoding prescan_encoding(const unsigned char* data, size_t size);

// In order: a byte order mark (UTF-8: kUtf8; UTF-16: kRaw); else what the
// prescan of the first kPrescanBytes finds (kRaw for an encoding other than
// UTF-8 and windows-1252, UTF-16 and x-user-defined among them); else kUtf8
// when the whole input is valid UTF-8; else kWindows1252.
Encoding detect_encoding(PaddedBytes page);

#endif  // ZEB_ENCODING_DETECT_ENCODING_H_
