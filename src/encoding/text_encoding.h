// How the entity pass reads the bytes of the text from 0x80 up.
#ifndef ZEB_ENCODING_TEXT_ENCODING_H_
#define ZEB_ENCODING_TEXT_ENCODING_H_

enum class TextEncoding : unsigned char {
  kRaw,          // copied as they are
  kUtf8,         // decoded as UTF-8
  kWindows1252,  // decoded as windows-1252 (what the web means by latin1, iso-8859-1, ascii)
};

#endif  // ZEB_ENCODING_TEXT_ENCODING_H_
