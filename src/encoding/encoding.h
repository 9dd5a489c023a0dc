// The encodings of a page, as the WHATWG Encoding Standard names them, by
// what zeb does with each.
#ifndef ZEB_ENCODING_ENCODING_H_
#define ZEB_ENCODING_ENCODING_H_

enum class Encoding : unsigned char {
  kRaw,          // bytes from 0x80 up copied as they are: --from=raw, or an
                 // encoding of the Standard that zeb does not decode
  kUtf8,         // decoded as UTF-8
  kWindows1252,  // decoded as windows-1252 (what the web means by latin1, iso-8859-1, ascii)
  kUtf16,        // UTF-16LE or UTF-16BE: never decoded; a meta that names it means UTF-8
  kXUserDefined, // never decoded; a meta that names it means windows-1252
  kUnknown,      // a label that names no encoding
};

#endif  // ZEB_ENCODING_ENCODING_H_
