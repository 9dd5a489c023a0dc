// Where a link leads: its URL resolved against the page's base URL, as the
// WHATWG URL Standard parses and serializes it, for the URLs that links in
// pages hold.
//
// Both texts are read as the Standard's parser reads its input: the bytes
// 0x00 to 0x20 (C0 controls and the space) at either end are dropped, and
// every TAB, LF and CR inside. They are taken as UTF-8: where a character
// is percent-encoded, each of its bytes is (%C3%A9 for the two bytes of é),
// which for UTF-8 text is what the Standard writes.
//
// What a browser does to a host beyond this is left out: the host stays as
// written, but for its ASCII letters lower-cased and its %XX decoded in the
// special schemes. No IDNA: a host of non-ASCII letters stays in UTF-8, not
// xn--punycode. No IPv4 numbers: http://0x7F.1/ gives http://0x7f.1/, not
// http://127.0.0.1/, and 1.2.3.999 is taken. An IPv6 address in brackets is
// checked for its characters only (hex digits, ':' and '.') and kept as
// written, lower-cased, not compressed.
#ifndef ZEB_URL_URL_H_
#define ZEB_URL_URL_H_

#include <string_view>

#include "bytes/grow_array.h"

// Whether `text` parses on its own as an absolute URL, one with a scheme:
// "https://example.com/", "mailto:a@b", "file:///x", "HTTP:example.com",
// but not "example.com/x", "//host/x", "http://" (a special scheme without a
// host), "http://exa mple.com" (a space in the host), "http://h:65536/" (a
// port out of range) or "http://h:8a/". Takes no memory.
bool is_absolute_url(std::string_view text);

// Appends to `out` where `href` leads from a page whose base URL is `base`:
// the Standard's serialization of `href` parsed against `base`, and returns
// true. In it:
//
// - the scheme is lower-cased; in the special schemes (http, https, ftp,
//   ws, wss, file) so is the host, %XX in the host is decoded, the port of
//   the scheme (80, 443, 21, 80, 443) is dropped and any other written
//   without leading zeros, '\' separates as '/' does, an empty path is "/",
//   and "localhost" as the host of a file URL is dropped;
// - the path's "." and ".." segments (also written %2e, .%2E, %2e%2E, ...)
//   are removed; ".." never goes above the first segment (nor, in a file
//   URL, past a drive letter such as C:);
// - a space, a control, a byte from 0x80 up and the other characters the
//   Standard's percent-encode sets name for the userinfo, the path, the
//   query and the fragment are written %XX (upper-case hex); a '%' is kept
//   as written, %XX or not; an empty user name and password are dropped;
// - a relative href takes from the base what the Standard takes: "//h/x"
//   its scheme, "/x" its host too, "x" or "../x" its path as well, "?q"
//   all but its query and fragment, "#f" all but its fragment, and an empty
//   href the base without its fragment. "http:x" against an http base is
//   relative (as the Standard reads it); a file href against a file base
//   keeps the base's drive letter.
//
// An href with a scheme comes out the same whatever the base, also when the
// base is empty or no URL. When href cannot be resolved, `out` gets href as
// it was read (the ends trimmed, no TAB, LF or CR) and the call returns
// false: when the base is empty, not absolute or has an opaque path (as
// "mailto:a@b" or "data:,x": only "#f" and an href with a scheme resolve
// against it), and when the Standard's parser fails (a host that it
// forbids, a port that is not a number up to 65535, "http://" without a
// host).
//
// Time and extra memory are linear in the length of base and href, whatever
// they hold. When memory runs out, out->failed is set, `out` holds what it
// held before the call and the call returns false.
bool resolve_url(std::string_view base, std::string_view href, GrowArray<unsigned char>* out);

#endif  // ZEB_URL_URL_H_
