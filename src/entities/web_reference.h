// Character references read the way browsers of today read them: every name
// of HTML's table (src/entities/html_names.inc) and numeric references to
// any code point, each giving one or two Unicode code points.
#ifndef ZEB_ENTITIES_WEB_REFERENCE_H_
#define ZEB_ENTITIES_WEB_REFERENCE_H_

#include <cstddef>
#include <cstdint>

struct WebReference {
  size_t length;              // bytes from the '&' on that the reference takes; 0: none
  uint32_t code_points[2];    // the first `count` hold what it stands for
  size_t count;               // 1 or 2 when length > 0, else 0
};

// The reference whose '&' is at `amp` (amp < end), read from the bytes up to
// `end` and none past it. A length of 0 means there is no reference there:
// the '&' is text, and so is what follows it.
//
// Names: the longest form in the table that the text starts with, so that
// the older names taken without ';' are found inside longer words ("&notit"
// gives U+00AC and leaves "it"). Case matters. With `in_attribute` (an
// attribute value, where "?a=1&copy=2" is a query, not a sign), a form
// without ';' that is followed by '=' or a letter or digit is no reference.
//
// Numbers: "&#" and decimal digits, or "&#x" / "&#X" and hexadecimal ones,
// as many as there are, then an optional ';'. No digit: no reference. The
// value is read without overflow however many digits there are. Zero, a
// value past U+10FFFF and the surrogates U+D800 to U+DFFF give U+FFFD;
// 0x80 to 0x9F give the signs that windows-1252 puts there (0x80 the euro
// sign, 0x97 the em dash ...) where it has one; every other value, controls
// and noncharacters too, is that code point.
WebReference read_web_reference(const unsigned char* amp, const unsigned char* end, bool in_attribute);

#endif  // ZEB_ENTITIES_WEB_REFERENCE_H_
