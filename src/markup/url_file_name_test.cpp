// The file name of a URL, for an image shown by its name.
#include "markup/url_file_name.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "streams/test_support.h"

namespace {

// Runs url_file_name on a copy, because it rewrites its buffer, and keeps `url` as given for the
// failure message.
std::string name_of(std::string url) {
  std::string bytes = url;
  FileName f = url_file_name(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size());
  // Decoding only shrinks the bytes, so the name must end within the original length.
  EXPECT_LE(f.from + f.size, url.size()) << url;
  // Cut from the rewritten bytes: for "a%2eb%2Epng" they begin "a.b.png" after decoding, and the
  // last '.' ends the name at "a.b".
  return bytes.substr(f.from, f.size);
}

struct Case {
  const char* what;
  std::string url;
  std::string name;
};

// Some rows pin a rule by what would come out without it. The data URL would otherwise give its
// last segment, "png;base64,iVBORw0KGgo=". In "a/../.." the two ".." raise skip to 2 and "a"
// lowers it only to 1, so the walk reaches the path's start with no name. In "C:\\pics\\cat.jpg"
// the "C:" is passed over as a scheme, and the single '\\' after it opens no authority.
TEST(UrlFileName, Cases) {
  const std::vector<Case> cases = {
      {"a relative path", "img/logo.png", "logo"},
      {"query and fragment go", "img/logo.png?v=2", "logo"},
      {"a fragment alone", "logo.svg#icon", "logo"},
      {"a '/' in the query is no segment", "pic.php?f=a/b.png", "pic"},
      {"no extension", "images/arrow", "arrow"},
      {"only the last extension goes", "jquery.min.js", "jquery.min"},
      {"a leading dot stays", "dir/.png", ".png"},
      {"a trailing dot goes", "dir/name.", "name"},
      {"a path ending in '/' names its last segment", "a/b/", "b"},
      {"empty segments are passed over", "a/b//", "b"},
      {"'.' is passed over", "a/b/.", "b"},
      {"'..' takes out the segment before", "a/b/c/..", "b"},
      {"every '..' one segment", "a/b/c/../..", "a"},
      {"'..' past the start leaves nothing", "a/../..", ""},
      {"scheme and host are no segment", "http://example.com", ""},
      {"nor with a '/' after them", "https://example.com/", ""},
      {"the path after them", "https://example.com/img/x.gif", "x"},
      {"a scheme-relative URL", "//cdn.example.com/a/b.jpeg", "b"},
      {"a backslash separates segments", "C:\\pics\\cat.jpg", "cat"},
      {"a host with a port and user", "ftp://u:p@host:21/f.txt", "f"},
      {"a data URL names no file", "data:image/png;base64,iVBORw0KGgo=", ""},
      {"in any case", "DATA:image/gif,GIF89a", ""},
      {"a word before ':' that is no scheme", "1a:b/c.png", "c"},
      {"percent-escapes are decoded", "my%20photo.png", "my photo"},
      {"in either case, then the extension goes", "a%2eb%2Epng", "a.b"},
      {"an escaped '/' stays in the segment", "x/a%2Fb.png", "a/b"},
      {"a '%' that starts no escape stays", "100%.png", "100%"},
      {"nor one cut by the end", "a%4", "a%4"},
      {"nor one with a non-hex digit", "a%4G.png", "a%4G"},
      {"UTF-8 escapes stay bytes", "caf%C3%A9.png", "caf\xC3\xA9"},
      {"white space around is cut", " \t\n logo.png \r\n", "logo"},
      {"TAB, LF and CR inside go", "lo\tgo\n.p\rng", "logo"},
      {"a space inside stays", "my photo.png", "my photo"},
      {"empty", "", ""},
      {"only a query", "?a=b", ""},
      {"only a '/'", "/", ""},
  };
  // EXPECT_EQ lets the remaining rows run after a failure; `what` and the URL's bytes tell which
  // row it was.
  for (const Case& c : cases) EXPECT_EQ(name_of(c.url), c.name) << c.what << ": " << show_bytes(c.url);
}

}  // namespace
