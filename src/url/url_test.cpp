// The expected URLs are the WHATWG URL Standard's, worked out from its
// parser by hand (many are the RFC 3986 examples, which it keeps).
#include "url/url.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "streams/stream_testing.h"
#include "streams/test_support.h"

namespace {

using namespace std::string_view_literals;

// The text travels with the return value because both outcomes write text: when resolve_url
// returns false, the buffer holds the href as read instead of a URL.
struct Resolved {
  std::string url;
  bool resolved;
};

// Starts from a fresh buffer, so the URL begins at place 0 and no case depends on the one before
// it. A failed allocation is reported here, which lets the callers compare text and result without
// looking at out.failed.
Resolved resolve(std::string_view base, std::string_view href) {
  GrowArray<unsigned char> out;
  bool resolved = resolve_url(base, href, &out);
  EXPECT_FALSE(out.failed);
  // Built from pointer and size, so a zero byte in the output would not cut the text short, and
  // copied before release() gives the buffer up.
  Resolved r{std::string(reinterpret_cast<const char*>(out.data), out.size), resolved};
  out.release();
  return r;
}

// The views point at string literals, which outlive the tables. `resolved` comes last with a
// default, so a row names it just where href is refused; `expected` is then the trimmed text, such
// as "/ab" for " /a\tb\n ".
struct Case {
  std::string_view base;
  std::string_view href;
  std::string_view expected;
  bool resolved = true;  // false: href as read, as it cannot be resolved
};

// N is deduced from the table, so rows can be added without keeping a count in step.
template <size_t N>
void expect_cases(const Case (&cases)[N]) {
  for (const Case& c : cases) {
    Resolved r = resolve(c.base, c.href);
    // A mismatch is reported without ending the loop, so one wrong row does not hide the rows
    // after it. Both sides go through show_bytes, which keeps the comparison like for like.
    EXPECT_EQ(show_bytes(r.url), show_bytes(c.expected))
        << "base \"" << show_bytes(c.base) << "\", href \"" << show_bytes(c.href) << '"';
    EXPECT_EQ(r.resolved, c.resolved) << "base \"" << show_bytes(c.base) << "\", href \"" << show_bytes(c.href) << '"';
  }
}

constexpr std::string_view kRfc = "http://a/b/c/d;p?q";

TEST(ResolveUrl, RelativePathsAndDotSegments) {
  const Case cases[] = {
      {kRfc, "g", "http://a/b/c/g"},
      {kRfc, "./g", "http://a/b/c/g"},
      {kRfc, "g/", "http://a/b/c/g/"},
      {kRfc, ";x", "http://a/b/c/;x"},
      {kRfc, ".", "http://a/b/c/"},
      {kRfc, "./", "http://a/b/c/"},
      {kRfc, "..", "http://a/b/"},
      {kRfc, "../", "http://a/b/"},
      {kRfc, "../g", "http://a/b/g"},
      {kRfc, "../..", "http://a/"},
      {kRfc, "../../g", "http://a/g"},
      {kRfc, "../../../../g", "http://a/g"},
      {kRfc, "/./g", "http://a/g"},
      {kRfc, "/../g", "http://a/g"},
      {kRfc, "g.", "http://a/b/c/g."},
      {kRfc, ".g", "http://a/b/c/.g"},
      {kRfc, "g..", "http://a/b/c/g.."},
      {kRfc, "..g", "http://a/b/c/..g"},
      {kRfc, "./../g", "http://a/b/g"},
      {kRfc, "./g/.", "http://a/b/c/g/"},
      {kRfc, "g/./h", "http://a/b/c/g/h"},
      {kRfc, "g/../h", "http://a/b/c/h"},
      {kRfc, "g;x=1/./y", "http://a/b/c/g;x=1/y"},
      {kRfc, "g;x=1/../y", "http://a/b/c/y"},
      {kRfc, "g?y/./x", "http://a/b/c/g?y/./x"},
      {kRfc, "g#s/../x", "http://a/b/c/g#s/../x"},
      {kRfc, "a//b/../c", "http://a/b/c/a//c"},
      // Dots written as %2e, in either case, are dots.
      {kRfc, "%2e", "http://a/b/c/"},
      {kRfc, "%2E/g", "http://a/b/c/g"},
      {kRfc, ".%2E/g", "http://a/b/g"},
      {kRfc, "%2e./g", "http://a/b/g"},
      {kRfc, "%2E%2e", "http://a/b/"},
      {kRfc, "%2ex/%2/%252e/", "http://a/b/c/%2ex/%2/%252e/"},
      // A base without a path, and a base that is not normalised.
      {"http://example.com", "a", "http://example.com/a"},
      {"http://example.com", "..", "http://example.com/"},
      {"HTTP://Example.COM:80/a/./b/../c", "", "http://example.com/a/c"},
      {"http://h/" "a/b/", "../../../x", "http://h/x"},
  };
  expect_cases(cases);
}

TEST(ResolveUrl, QueryAndFragmentOnly) {
  // A lone "?" or "#" still writes its mark, so "?" gives "page?" and differs from an empty href.
  // After the first '#' the rest is fragment, where a further '#' is plain text, as is a second
  // '?' inside a query.
  const Case cases[] = {
      {kRfc, "?y", "http://a/b/c/d;p?y"},
      {kRfc, "g?y", "http://a/b/c/g?y"},
      {kRfc, "#s", "http://a/b/c/d;p?q#s"},
      {kRfc, "g#s", "http://a/b/c/g#s"},
      {kRfc, "", "http://a/b/c/d;p?q"},
      {"http://example.com/dir/page?x=1#top", "?y=2", "http://example.com/dir/page?y=2"},
      {"http://example.com/dir/page?x=1#top", "?y=2#f", "http://example.com/dir/page?y=2#f"},
      {"http://example.com/dir/page?x=1#top", "#sec", "http://example.com/dir/page?x=1#sec"},
      {"http://example.com/dir/page?x=1#top", "", "http://example.com/dir/page?x=1"},
      {"http://example.com/dir/page?x=1#top", "?", "http://example.com/dir/page?"},
      {"http://example.com/dir/page?x=1#top", "#", "http://example.com/dir/page?x=1#"},
      {"http://example.com/dir/page?x=1#top", "other", "http://example.com/dir/other"},
      {"http://example.com/dir/page?x=1#top", "/", "http://example.com/"},
      {"http://example.com/dir/page?x=1#top", "#a#b", "http://example.com/dir/page?x=1#a#b"},
      {"http://example.com/dir/page#top", "p?a?b#c#d", "http://example.com/dir/p?a?b#c#d"},
      {"foo://h/a/b?x#y", "?z", "foo://h/a/b?z"},
      {"foo://h/a/b?x#y", "", "foo://h/a/b?x"},
  };
  expect_cases(cases);
}

TEST(ResolveUrl, SchemeRelativeAndPathAbsolute) {
  // "/x" cuts at the start of the base's path, so the user, password and port 8443 stay; "//h/x"
  // cuts right after the scheme's ':' and they go. The kind comes from the base, which is why
  // ":443" is dropped under https. Under a special scheme, slashes beyond the first two are passed
  // over, so "///triple/x" has the host triple.
  const Case cases[] = {
      {kRfc, "/g", "http://a/g"},
      {kRfc, "//g", "http://g/"},
      {"https://example.com/a/b", "//cdn.example.org/lib.js?v=2", "https://cdn.example.org/lib.js?v=2"},
      {"https://example.com/a/b", "//CDN.Example.ORG", "https://cdn.example.org/"},
      {"https://example.com/a/b", "///triple/x", "https://triple/x"},
      {"https://example.com/a/b", "//user:pw@host:8080/x", "https://user:pw@host:8080/x"},
      {"https://example.com/a/b", "//h:443/x", "https://h/x"},
      {"https://user:pw@example.com:8443/a?q#f", "/x", "https://user:pw@example.com:8443/x"},
      {"foo://h/a/b", "/x", "foo://h/x"},
      {"foo://h/a/b", "//other/x", "foo://other/x"},
      {"foo:/a/b", "//h/x", "foo://h/x"},
      {"foo:/a/b", "/x", "foo:/x"},
  };
  expect_cases(cases);
}

// An href with a scheme comes out the same against any base, or none.
TEST(ResolveUrl, AbsoluteUrlsOfAnyScheme) {
  // Trace of "foo:/a/../..//b": the dots remove a, the empty segment leaves the path "//b", and
  // mark_path_without_host puts "/." before it. The base "web+demo:/.//h/a" is held without that
  // mark while href is resolved, so its path is "//h/a", and the mark comes back on the result.
  // Port "0080" is read as the number 80 and dropped, while port 0 is a real port and stays.
  const Case cases[] = {
      {kRfc, "https://Example.COM/A/B", "https://example.com/A/B"},
      {kRfc, "mailto:Someone@Example.COM", "mailto:Someone@Example.COM"},
      {kRfc, "MAILTO:a@b", "mailto:a@b"},
      {kRfc, "javascript:void(0)", "javascript:void(0)"},
      {kRfc, "data:text/html,<b>hi there</b>", "data:text/html,<b>hi there</b>"},
      {kRfc, "tel:+1 555 0100", "tel:+1 555 0100"},
      {kRfc, "FTP://FTP.Example.com:21/pub", "ftp://ftp.example.com/pub"},
      {kRfc, "ws://h:80/", "ws://h/"},
      {kRfc, "wss://h:443", "wss://h/"},
      {kRfc, "https://h:80/", "https://h:80/"},
      {kRfc, "http://h:443/", "http://h:443/"},
      {kRfc, "http://h:0080/", "http://h/"},
      {kRfc, "http://h:00081/", "http://h:81/"},
      {kRfc, "http://h:0/", "http://h:0/"},
      {kRfc, "http://h:/", "http://h/"},
      {kRfc, "http://h:65535/", "http://h:65535/"},
      {kRfc, "http:///x", "http://x/"},
      {kRfc, "https:x.com", "https://x.com/"},
      {kRfc, "HTTPS://x.com?q", "https://x.com/?q"},
      {kRfc, "http://x.com#f", "http://x.com/#f"},
      {kRfc, "foo://Host:80/Path/../P", "foo://Host:80/P"},
      {kRfc, "foo://", "foo://"},
      {kRfc, "foo://h", "foo://h"},
      {kRfc, "foo://h?q", "foo://h?q"},
      {kRfc, "foo:", "foo:"},
      {kRfc, "Web+Demo.1-x:/a", "web+demo.1-x:/a"},
      {kRfc, "httpx://h/", "httpx://h/"},
      // A path that starts with "//" in a URL without a host is kept from
      // being read as a host.
      {kRfc, "web+demo:/.//not-a-host/", "web+demo:/.//not-a-host/"},
      {kRfc, "foo:/a/../..//b", "foo:/.//b"},
      {"foo:/a/b", "..//c", "foo:/.//c"},
      {"web+demo:/.//h/a", "b", "web+demo:/.//h/b"},
      {"", "https://Example.COM", "https://example.com/"},
      {"not a url", "mailto:a@b", "mailto:a@b"},
      {"mailto:x@y", "HTTP://h/a/./b", "http://h/a/b"},
  };
  expect_cases(cases);
}

// "http:x" against an http base is relative; against another scheme, or
// with "//", it is not.
TEST(ResolveUrl, SpecialSchemeWithoutSlashes) {
  // The relative reading needs equal special kinds and no "//" after the scheme. "http:\\c\d"
  // passes that test, as it looks for '/' alone, and parse_relative then takes the two backslashes
  // as the start of an authority. "foo:c" is never relative, even against a foo base: foo is not
  // special, so "c" becomes an opaque path.
  const Case cases[] = {
      {"http://example.com/a/b", "http:c", "http://example.com/a/c"},
      {"http://example.com/a/b", "HTTP:c", "http://example.com/a/c"},
      {"http://example.com/a/b", "http:/c", "http://example.com/c"},
      {"http://example.com/a/b", "http:?q", "http://example.com/a/b?q"},
      {"http://example.com/a/b", "http:", "http://example.com/a/b"},
      {"http://example.com/a/b", "http://c", "http://c/"},
      {"http://example.com/a/b", "http:\\\\c\\d", "http://c/d"},
      {"http://example.com/a/b", "https:c", "https://c/"},
      {"https://example.com/a/b", "http:c", "http://c/"},
      {"foo://example.com/a/b", "foo:c", "foo:c"},
  };
  expect_cases(cases);
}

TEST(ResolveUrl, BackslashesInSpecialSchemes) {
  // In the literals "\\" is one backslash. In the path of a foo URL, and in a query or fragment,
  // it is neither a separator nor in the encode set used there, so it comes out as written.
  const Case cases[] = {
      {"http://example.com/a/b", "..\\c\\d", "http://example.com/c/d"},
      {"http://example.com/a/b", "\\x\\y", "http://example.com/x/y"},
      {"http://example.com/a/b", "\\\\h\\x", "http://h/x"},
      {"http://example.com/a/b", "/\\h/x", "http://h/x"},
      {"", "http:\\\\h\\p\\..\\q", "http://h/q"},
      {"", "https:/\\h", "https://h/"},
      // Not a separator elsewhere.
      {"foo://h/a/b", "\\x", "foo://h/a/\\x"},
      {"", "foo://h/a\\b", "foo://h/a\\b"},
      {"http://example.com/", "?a\\b#c\\d", "http://example.com/?a\\b#c\\d"},
  };
  expect_cases(cases);
}

TEST(ResolveUrl, PercentEncoding) {
  // The path is just "/", so what follows the host in each expected URL comes from the href.
  const std::string_view b = "http://example.com/";
  // One byte may be encoded in one part and not in another: '^' becomes %5E in a path but stays in
  // a query, and ' becomes %27 in the query of a special URL but stays in foo's. In "u s:p@ss:x@h"
  // the last '@' ends the userinfo and the first ':' ends the name, so the password is "p@ss:x".
  // "\x01" and "b" are separate literals because a hex escape would swallow the b. The sv suffix
  // keeps the text after the zero byte.
  const Case cases[] = {
      {b, "my file.html", "http://example.com/my%20file.html"},
      {b, "/a b?c d#e f", "http://example.com/a%20b?c%20d#e%20f"},
      // Each part's set.
      {b, "/\"<>`{}^|'", "http://example.com/%22%3C%3E%60%7B%7D%5E|'"},
      {b, "?\"<>`'{}^|", "http://example.com/?%22%3C%3E`%27{}^|"},
      {"foo://h/", "?\"'`", "foo://h/?%22'`"},
      {b, "#\"<>` '{}#", "http://example.com/#%22%3C%3E%60%20'{}#"},
      {"", "http://u s:p@ss:x@h/", "http://u%20s:p%40ss%3Ax@h/"},
      {"", "http://a/b:c@d/", "http://a/b:c@d/"},
      {"", "http://a;b=c[d]|e^f@h/", "http://a%3Bb%3Dc%5Bd%5D%7Ce%5Ef@h/"},
      // Bytes from 0x80 up, one by one; controls and DEL.
      {b, "/caf\xC3\xA9?\xC3\xA9#\xC3\xA9", "http://example.com/caf%C3%A9?%C3%A9#%C3%A9"},
      {b, "/a\x01" "b\x7F" "c\x1F" "d", "http://example.com/a%01b%7Fc%1Fd"},
      {b, "/a\0b"sv, "http://example.com/a%00b"},
      {"", "mailto:caf\xC3\xA9\x01 x", "mailto:caf%C3%A9%01 x"},
      // '%' as written.
      {b, "/a%20b%zz%/%c3%a9", "http://example.com/a%20b%zz%/%c3%a9"},
      {b, "?%41%#%", "http://example.com/?%41%#%"},
      // An opaque path keeps its spaces, but one before '?' or '#'.
      {"", "sc:a  b  ?q", "sc:a  b %20?q"},
      {"", "data:x #f", "data:x%20#f"},
      {"", "data:x\t #f", "data:x%20#f"},
      // Empty user names and passwords go.
      {"", "http://@h/", "http://h/"},
      {"", "http://:@h/", "http://h/"},
      {"", "http://u:@h/", "http://u@h/"},
      {"", "http://:p@h/", "http://:p@h/"},
      {"", "foo://@h", "foo://h"},
  };
  expect_cases(cases);
}

TEST(ResolveUrl, Hosts) {
  // In "ex%41mple" the digits give 0x41, 'A', which is lower-cased after decoding, so the order of
  // the two steps shows. A foo host keeps both its "%41" and its capital H. The search for the
  // port skips colons inside brackets, so in "[::1]:8080" it finds the one after ']'.
  const Case cases[] = {
      {"", "http://EXAMPLE.com/", "http://example.com/"},
      {"", "http://ex%41mple.com/", "http://example.com/"},
      {"", "http://[::1]:8080/", "http://[::1]:8080/"},
      {"", "http://[::A:1]/", "http://[::a:1]/"},
      {"", "foo://[::A]:1/", "foo://[::a]:1/"},
      {"", "foo://H%41/", "foo://H%41/"},
      {"", "foo://H\xC3\xA9/", "foo://H%C3%A9/"},
      // Left out: IDNA and IPv4 numbers. The host stays as written.
      {"", "http://Caf\xC3\xA9.fr/", "http://caf\xC3\xA9.fr/"},
      {"", "http://0x7F.1/", "http://0x7f.1/"},
      {"", "http://1.2.3.999/", "http://1.2.3.999/"},
      {"", "http://[0:0:0:0:0:0:0:1]/", "http://[0:0:0:0:0:0:0:1]/"},
  };
  expect_cases(cases);
}

TEST(ResolveUrl, FileUrls) {
  const Case cases[] = {
      {"", "file:///C:/x/../y", "file:///C:/y"},
      {"", "file:///C:/../..", "file:///C:/"},
      {"", "file:///C|/x", "file:///C:/x"},
      {"", "file://C:/x", "file:///C:/x"},
      {"", "file:///home/../../etc", "file:///etc"},
      {"", "FILE://LOCALHOST/etc", "file:///etc"},
      {"", "file://local%68ost/etc", "file:///etc"},
      {"", "file://Server/x", "file://server/x"},
      {"", "file:\\\\h\\x", "file://h/x"},
      {"", "file:", "file:///"},
      {"", "file:x", "file:///x"},
      {"", "file:/x", "file:///x"},
      {"http://h/a", "file:x", "file:///x"},
      {"file:///home/u/a.html", "b.html", "file:///home/u/b.html"},
      {"file:///home/u/a.html", "//server/share/x", "file://server/share/x"},
      {"file:///home/u/a.html", "file:c", "file:///home/u/c"},
      {"file:///home/u/a.html?q#f", "", "file:///home/u/a.html?q"},
      {"file:///home/u/a.html?q#f", "#g", "file:///home/u/a.html?q#g"},
      {"file:///C:/dir/a.html", "/other", "file:///C:/other"},
      {"file:///C:/dir/a.html", "../../../x", "file:///C:/x"},
      {"file:///C:/dir/a.html", "?q", "file:///C:/dir/a.html?q"},
      {"file:///C:/dir/a.html", "D|/y", "file:///D:/y"},
      {"file:///C:/dir/a.html", "/D:/y", "file:///D:/y"},
      {"file://server/C:/dir/a.html", "/x", "file://server/C:/x"},
      {"file://server/dir/a.html", "/x", "file://server/x"},
  };
  expect_cases(cases);
}

// The ends trimmed of controls and spaces, TAB, LF and CR dropped anywhere.
TEST(ResolveUrl, WhiteSpaceAndControls) {
  const std::string_view b = "http://example.com/d/p";
  // The dropped bytes sit where the parser looks ahead or counts: inside "..", "%2e", "//", a port
  // and a drive letter. For "8\t0" the port is still 80 and is dropped. In "sc:a \t ?q" the first
  // space is followed by another space and stays; the second is followed by '?' and becomes %20.
  const Case cases[] = {
      {b, "  \x01 /a b  \x1F", "http://example.com/a%20b"},
      {b, "/a\tb\nc\rd", "http://example.com/abcd"},
      {b, "\t#\nf", "http://example.com/d/p#f"},
      {b, " \t\n", "http://example.com/d/p"},
      {b, ".\t./x", "http://example.com/x"},
      {b, "%2\te/x", "http://example.com/d/x"},
      {b, "/\t/h/x", "http://h/x"},
      {b, "ht\ttp://h\nost:8\t0/", "http://host/"},
      {b, "http://%4\t1/", "http://a/"},
      {b, "file://C\t:/x", "file:///C:/x"},
      {" \t http://example.com/a/b \n\x01", "c", "http://example.com/a/c"},
      {"\nhttp://exa\tmple.com/a/b#x\ty", "", "http://example.com/a/b"},
      {"", "sc:a \t ?q", "sc:a %20?q"},
  };
  expect_cases(cases);
}

// Where the Standard gives no URL, href comes out as read.
TEST(ResolveUrl, WhatCannotBeResolvedIsKeptAsRead) {
  const Case cases[] = {
      // No base, or one that is no absolute URL.
      {"", "a b.html", "a b.html", false},
      {"", "", "", false},
      {"", " /a\tb\n ", "/ab", false},
      {"example.com/x", "/y", "/y", false},
      {"//example.com/x", "y", "y", false},
      {"http://", "x", "x", false},
      {"http://exa mple.com/", "x", "x", false},
      // An opaque base takes only a fragment.
      {"mailto:a@b", "#f", "mailto:a@b#f"},
      {"data:text/plain,x#old", "#new", "data:text/plain,x#new"},
      {"mailto:a@b?subject=x", "#f", "mailto:a@b?subject=x#f"},
      {"mailto:a@b", "page.html", "page.html", false},
      {"mailto:a@b", "?q", "?q", false},
      {"mailto:a@b", "", "", false},
      {"mailto:a@b", "https://e.com", "https://e.com/"},
      // Hrefs the parser refuses.
      {kRfc, "http://", "http://", false},
      {kRfc, "http://exa mple.com/", "http://exa mple.com/", false},
      {kRfc, "http://a<b/", "http://a<b/", false},
      {kRfc, "http://h%2Fx/", "http://h%2Fx/", false},
      {kRfc, "http://h%/", "http://h%/", false},
      {kRfc, "http://h\x7F/", "http://h\x7F/", false},
      {kRfc, "http://[::1/", "http://[::1/", false},
      {kRfc, "http://[]/", "http://[]/", false},
      {kRfc, "http://[::1]x/", "http://[::1]x/", false},
      {kRfc, "http://[g::1]/", "http://[g::1]/", false},
      {kRfc, "http://h:8a/", "http://h:8a/", false},
      {kRfc, "http://h:65536/", "http://h:65536/", false},
      {kRfc, "http://h:99999999999999999999/", "http://h:99999999999999999999/", false},
      {kRfc, "http://user@/", "http://user@/", false},
      {kRfc, "http://:80/", "http://:80/", false},
      {kRfc, "http:", "http://a/b/c/d;p?q"},  // relative: the base itself
      {kRfc, "https:", "https:", false},
      {kRfc, "foo://@", "foo://@", false},
      {kRfc, "foo://:1/", "foo://:1/", false},
      {kRfc, "foo://a b/", "foo://a b/", false},
      {kRfc, "foo://a\\b/", "foo://a\\b/", false},
      {kRfc, "file://h:80/", "file://h:80/", false},
      {kRfc, "  ht\ttp://exa mple.com/\t ", "http://exa mple.com/", false},
  };
  expect_cases(cases);
}

TEST(ResolveUrl, AppendsToWhatTheBufferHolds) {
  GrowArray<unsigned char> out;
  // The URL now starts at byte 2. Places in the parser count from the start of the buffer, not of
  // the URL, so a cut made relative to 0 would damage this text or the result.
  out.append(reinterpret_cast<const unsigned char*>("1 "), 2);
  EXPECT_TRUE(resolve_url("http://h/a/b", "../c", &out));
  out.push_back('\n');
  // A refused href is appended too, and refusing it must not disturb the URL already written
  // before it.
  EXPECT_FALSE(resolve_url("", "x y", &out));
  out.push_back('\n');
  EXPECT_TRUE(resolve_url("http://h/a?q", "", &out));
  EXPECT_FALSE(out.failed);
  // One comparison at the end covers the three results and the text between them.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.data), out.size), "1 http://h/c\nx y\nhttp://h/a?q");
  out.release();
}

// With no output buffer the parser writes nothing and stops where the path starts, so these rows
// exercise the scheme, the userinfo, the host and the port.
TEST(IsAbsoluteUrl, TellsAnAbsoluteUrl) {
  struct {
    std::string_view text;
    bool absolute;
  } const cases[] = {
      {"https://example.com/", true},
      {"mailto:a@b", true},
      {"file:///x", true},
      {"file:", true},
      {"file://server/x", true},
      {"HTTP:example.com", true},
      {" \x01http://e.com/ \n", true},
      {"ht\ttp://e\n.com", true},
      {"foo:", true},
      {"foo://", true},
      {"a:b", true},
      {"x+y.z-1:abc", true},
      {"javascript:void(0)", true},
      {"data:,x", true},
      {"http://[::1]:80/", true},
      {"http://h:65535", true},
      {"", false},
      {" \t ", false},
      {"example.com/x", false},
      {"//host/x", false},
      {"/x", false},
      {"?q", false},
      {"1http://h", false},
      {"ht tp://h", false},
      {":x", false},
      {"http://", false},
      {"https:///", false},
      {"http://exa mple.com", false},
      {"http://h:65536/", false},
      {"http://h:8a/", false},
      {"http://user@/", false},
      {"http://[::1/", false},
      {"http://a%2Fb/", false},
      {"foo://@", false},
      {"foo://a b", false},
      {"file://h:80/", false},
      {"file://a b/", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_absolute_url(c.text), c.absolute) << '"' << show_bytes(c.text) << '"';
}

TEST(IsAbsoluteUrl, TakesNoMemory) {
  // Arms the failure of the next allocation. If the calls below ask for none, the count is still 1
  // when it is read back at the end.
  stream_fail_allocation(1);
  EXPECT_TRUE(is_absolute_url("http://user:pw@Example.COM:8080/a/../b?q#f"));
  // File URLs take their own route through parse_file_host, where the comparison with "localhost"
  // reads the output and so must be skipped when there is none.
  EXPECT_TRUE(is_absolute_url("file://localhost/C|/x"));
  EXPECT_FALSE(is_absolute_url("http://exa mple.com/"));
  EXPECT_EQ(stream_fail_allocation(0), 1u) << "an allocation was asked for";
}

// Every allocation fails in turn: the buffer then keeps what it held, and
// says it failed.
TEST(ResolveUrl, MemoryThatRunsOutLeavesTheBufferAsItWas) {
  // The segment of 3000 letters makes the buffer grow well past the short result, and the ".."
  // then takes it off again. Allocations thus fail in the middle of the work, with much already
  // written.
  const std::string href = "//user@h:81/" + std::string(3000, 'a') + "/../b c?d#e";
  const std::string expected = "1 http://user@h:81/b%20c?d#e";
  size_t failed = 0;
  // n picks which allocation fails. The loop ends at the first n that lies beyond the last
  // allocation the call makes; that run must succeed in full.
  for (size_t n = 1; n < 100; ++n) {
    GrowArray<unsigned char> out;
    // Filled before the failure is armed, so this allocation is not counted and the buffer has
    // content to keep.
    out.append(reinterpret_cast<const unsigned char*>("1 "), 2);
    stream_fail_allocation(n);
    bool resolved = resolve_url("http://example.com/dir/page", href, &out);
    // Disarmed straight after the call, so that the strings and messages made by the checks cannot
    // meet the failure. A count of 0 means it ran down and the allocation was refused.
    const bool allocation_failed = stream_fail_allocation(0) == 0;
    // Taken from data and size even after a failure, since resize_down(start) must have left just
    // the two bytes "1 ".
    const std::string held(reinterpret_cast<const char*>(out.data), out.size);
    if (allocation_failed) {
      ++failed;
      EXPECT_FALSE(resolved) << "allocation " << n;
      EXPECT_TRUE(out.failed) << "allocation " << n;
      EXPECT_EQ(held, "1 ") << "allocation " << n;
    } else {
      EXPECT_TRUE(resolved);
      EXPECT_FALSE(out.failed);
      EXPECT_EQ(held, expected);
      // The break skips the release at the end of the loop body, so the buffer is released here.
      out.release();
      break;
    }
    out.release();
  }
  // Without this the test could pass having seen no failure at all, or just the first one. A
  // second failure strikes when the buffer already holds part of a URL.
  EXPECT_GE(failed, 2u) << "the buffer grew fewer than twice";
}

// Seconds that a million segments may take: well under one here, more
// under a sanitizer or an emulator.
#if defined(ZEB_SANITIZED)
constexpr double kLinearTimeLimit = 4.0 * ZEB_TEST_TIME_SCALE;
#else
constexpr double kLinearTimeLimit = 1.0 * ZEB_TEST_TIME_SCALE;
#endif

// Long runs of segments take time in proportion to their length: a ".."
// takes off one segment, never scans the path before it again.
TEST(ResolveUrl, LongPathsInLinearTime) {
  // The expected URL is described by a prefix and a repeated part, so it can be built for both
  // lengths. The rows reach different work: ".." with a segment to take, ".." at the root, ".."
  // stopped by a drive letter, and one segment that grows without end while TABs are skipped.
  struct Shape {
    const char* what;
    std::string_view base;
    std::string_view piece;  // href: this, n times
    std::string_view prefix;  // the URL: this, then `repeated` n times
    // Empty where the pieces cancel out or climb to the top, so the result stays short however
    // long href is.
    std::string_view repeated;
  } const shapes[] = {
      {"up", "http://example.com/a/b/c", "../", "http://example.com/", ""},
      {"down", "http://example.com/a/b/c", "a/", "http://example.com/a/b/", "a/"},
      {"down and up", "http://example.com/a/b/c", "a/../", "http://example.com/a/b/", ""},
      {"here", "http://example.com/a/b/c", "./", "http://example.com/a/b/", ""},
      {"up, %2e", "http://example.com/a/b/c", "%2E%2e/", "http://example.com/", ""},
      {"up past a drive letter", "file:///C:/a/b", "../", "file:///C:/", ""},
      {"TABs", "http://example.com/a", "a\t", "http://example.com/", "a"},
  };
  // Both texts are built before the clock starts. The time covers resolve() as a whole: parsing
  // base and href, growing the buffer and copying the result out.
  auto run = [](const Shape& s, size_t n) {
    std::string href;
    for (size_t i = 0; i < n; ++i) href += s.piece;
    std::string expected(s.prefix);
    for (size_t i = 0; i < n; ++i) expected += s.repeated;
    auto start = std::chrono::steady_clock::now();
    Resolved r = resolve(s.base, href);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_TRUE(r.resolved) << s.what;
    // Compared as a plain condition, so a failure prints the two sizes and not megabytes of text.
    EXPECT_TRUE(r.url == expected) << s.what << ": " << r.url.size() << " bytes, " << expected.size() << " expected";
    return seconds;
  };
  for (const Shape& s : shapes) {
    // If small is 0.1 s, the bound below is 1.25 s: linear work needs about 0.4 s and quadratic
    // work about 1.6 s. The added 0.05 s keeps very short timings from failing on noise.
    double small = run(s, 250000), large = run(s, 1000000);
    // Four times as long: linear; the square would take 16 times. A loaded
    // machine or a sanitizer may add some.
    EXPECT_LT(large, 12 * small + 0.05) << s.what << ": " << large << " s for 1,000,000, " << small << " s for 250,000";
    // The ratio would accept work that is linear but slow, so the longer run also has a limit of
    // its own.
    EXPECT_LT(large, kLinearTimeLimit) << s.what;
  }
}

// A base whose path is long, and an href that climbs all of it.
TEST(ResolveUrl, ClimbingALongBasePathInLinearTime) {
  // Here nearly all the ".." segments have something to take off, unlike in the test above, where
  // the base has three segments. shorten_path must walk back over one "a" at a time; starting from
  // the front of a path of 2,000,000 bytes would make the time quadratic.
  auto run = [](size_t n) {
    std::string base = "http://h/", href;
    for (size_t i = 0; i < n; ++i) base += "a/";
    // The base ends with '/', so its last segment is empty and goes first. Then n steps take off
    // the n segments, and the 5 extra ones must stop at the host.
    for (size_t i = 0; i < n + 5; ++i) href += "../";
    auto start = std::chrono::steady_clock::now();
    Resolved r = resolve(base, href + "x");
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // A right result is short whatever n is, so it is compared and printed directly.
    EXPECT_EQ(r.url, "http://h/x");
    return seconds;
  };
  double small = run(250000), large = run(1000000);
  // The shorter run is the yardstick, so a slow machine raises both sides; the fixed limit after
  // it does not depend on that run.
  EXPECT_LT(large, 12 * small + 0.05) << large << " s for 1,000,000, " << small << " s for 250,000";
  EXPECT_LT(large, kLinearTimeLimit);
}

}  // namespace
