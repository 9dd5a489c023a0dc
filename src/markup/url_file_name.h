// The file name that a URL names, as a text browser shows an image that has
// no alt text: "logo" for "img/logo.png?v=2".
#ifndef ZEB_MARKUP_URL_FILE_NAME_H_
#define ZEB_MARKUP_URL_FILE_NAME_H_

#include <cstddef>

// Where the name lies in the bytes url_file_name decoded it in.
struct FileName {
  size_t from = 0;
  size_t size = 0;  // 0: the URL names no file
};

// The file name of the URL in url[0, n), whose references are decoded
// already (its characters as UTF-8, or as whatever bytes the caller keeps):
//   - the URL is read as a URL parser reads it: bytes up to the space are
//     cut from both ends, and TAB, LF and CR left out wherever they are;
//   - its query and fragment (from the first '?' or '#') are no part of it,
//     nor are a scheme ("http:") and an authority ("//host");
//   - the name is the path's last segment ('\' separates them as '/'
//     does) that is not empty and not "." or ".."; each ".." passes over
//     the segment before it, as the parser takes it out. So "a/b/" names
//     "b", and "/" or "http://host" nothing;
//   - its percent-escapes (%XX) are decoded, then its extension goes: the
//     bytes from its last '.' on, when a byte comes before that '.'
//     (".png" stays as it is);
//   - a data: URL, which holds the file itself, names none.
// The bytes of url[0, n) are rewritten in place; the name is
// url[from, from + size).
FileName url_file_name(unsigned char* url, size_t n);

#endif  // ZEB_MARKUP_URL_FILE_NAME_H_
