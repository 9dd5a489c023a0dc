// Links numbered in the text and listed at its end (--refs), from a page to
// its text and its list: the reader and the layout run in memory on small
// pages, and the text is compared whole.
#include "layout/link_numbers.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "layout/web_layout.h"
#include "markup/web_reader.h"
#include "streams/appender.h"
#include "streams/test_support.h"
#include "web/document.h"

namespace {

// The two results of one run: the text with its list of references, and the URLs alone, one a line
// in number order. They are compared apart, since the list in the text is laid out while the link
// file holds bare URLs.
struct Numbered {
  std::string text;
  std::string urls;  // what the link file gets
};

// The page read and laid out with its links numbered; `base` is --base.
Numbered number_links(const std::string& page, const std::string& base = "", unsigned width = 80,
                      bool main = false) {
  Numbered n;
  n.text = run_pass_in_memory(page, [&](Stream* in, Stream* out) {
    Document doc;
    // The layout below is called even when reading fails; `&& ok` after the call keeps the earlier
    // failure, so that a good layout can't hide it.
    bool ok = read_web_document(in, TextForm{437, Encoding::kUtf8, false}, false, &doc, main, true);
    GrowArray<Part> parts;
    // Parts are chosen only under `main` and only from a document that was read; without `main`
    // the layout gets null instead.
    if (ok && main) ok = choose_main_content(doc, &parts);
    References refs;
    refs.base = base;
    Appender a;
    appender_open(&a, out);
    ok = lay_out_web(&doc, &a, width, false, main ? parts.data : nullptr, &refs) && ok;
    appender_close(&a);
    // The URLs are copied out before release() gives their memory back; `n` is captured by
    // reference, so they outlast the pass.
    n.urls.assign(reinterpret_cast<const char*>(refs.urls.data), refs.urls.size);
    refs.urls.release();
    parts.release();
    document_release(&doc);
    // The pass has no return value, so a failure of any step is reported through the output
    // stream.
    if (!ok) stream_set_error(out);
  });
  return n;
}

// The list at the end of a text whose links lead to `urls`, in order.
std::string listed(const std::vector<std::string>& urls) {
  std::string s = "\nReferences\n\n";
  for (size_t i = 0; i < urls.size(); ++i) {
    std::string number = std::to_string(i + 1) + ".";
    // Numbers with their dot stand right-aligned in three columns: "1." gets one space before it,
    // "10." none. The size is tested first because the subtraction is unsigned and would wrap for
    // "100.".
    s += std::string(number.size() < 3 ? 3 - number.size() : 0, ' ') + number + " " + urls[i] + "\n";
  }
  return s;
}

// One page and what it must give. `urls` are in number order, each once however many links share
// it; left empty, it demands a text with no list and an empty link file. `base` and `width` come
// last so that a case can leave them out.
struct Case {
  const char* what;
  std::string page;
  std::string text;  // the text before the list
  std::vector<std::string> urls;
  std::string base = "";
  unsigned width = 80;
};

void check(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    Numbered n = number_links(c.page, c.base, c.width);
    // With no URLs the heading must be missing too, so listed() is not called: it writes the
    // heading even for an empty list.
    std::string want = c.text + (c.urls.empty() ? "" : listed(c.urls));
    EXPECT_EQ(n.text, want) << c.what << "\n  page: " << c.page;
    std::string lines;
    for (const std::string& u : c.urls) lines += u + "\n";
    EXPECT_EQ(n.urls, lines) << c.what;
  }
}

TEST(LinkNumbers, EachLinkIsNumberedAfterItsTextAndListedOnce) {
  check({
      {"a number follows its link's text", "<p>See the <a href=guide.html>guide</a> for details.",
       "See the guide[1] for details.\n", {"guide.html"}},
      {"numbers count in page order; a URL keeps its number",
       "<a href=a.html>one</a>, <a href=b.html>two</a> and <a href=a.html>one again</a>",
       "one[1], two[2] and one again[1]\n", {"a.html", "b.html"}},
      {"URLs that resolve alike are one", "<a href=x/../b>one</a> <a href=./b>two</a>", "one[1] two[1]\n",
       {"http://h.example/d/b"}, "http://h.example/d/page.html"},
      {"white space at the end of the text stays after the number", "<a href=x>word </a>next", "word[1] next\n",
       {"x"}},
      {"an href's white space and references are those of the link file", "<a href=' a&amp;b.html '>x</a>",
       "x[1]\n", {"a&b.html"}},
      {"a link with no text is its number", "<a href=x></a> after", "[1] after\n", {"x"}},
      {"an area is a link with no text", "<map><area href=room.html></map> after", "[1] after\n", {"room.html"}},
      {"an image that is all a link holds: its name, then the number", "<a href=/><img src='img/logo.png?v=2'></a> Home",
       "[logo][1] Home\n", {"/"}},
      {"an image beside a link's text shows nothing", "<a href=x>Go <img src=i.png></a>on", "Go[1] on\n", {"x"}},
      {"a text without links has no list", "<p>No links here.", "No links here.\n", {}},
  });
}

// A link that gets no number must not use one up either: after the script, empty and "#top" links
// the real one is still 1. With a base, page.html#part equals the page's URL up to its '#' and is
// left out; page.html has no '#' and other.html#x differs before it, so they become 1 and 2.
TEST(LinkNumbers, LinksThatLeadNowhereToListGetNoNumber) {
  check({
      {"script, empty hrefs and places in the page",
       "<a href='javascript:go()'>js</a> <a href=''>empty</a> <a href='  '>blank</a> <a href='#top'>top</a> "
       "<a>no href</a> <a href=x>real</a>",
       "js empty blank top no href real[1]\n", {"x"}},
      {"a JAVASCRIPT: URL in any case", "<a href=' JavaScript:void(0)'>js</a>", "js\n", {}},
      {"the page's own URL with a fragment is a place in it",
       "<a href='page.html#part'>part</a> <a href='page.html'>page</a> <a href='other.html#x'>other</a>",
       "part page[1] other[2]\n", {"https://h.example/page.html", "https://h.example/other.html#x"},
       "https://h.example/page.html"},
      {"a hidden link is not shown, and gets no number",
       "<a href=a style='display:none'>gone</a><div hidden><a href=b>gone too</a></div><a href=c>shown</a>",
       "shown[1]\n", {"c"}},
  });
}

TEST(LinkNumbers, URLsAreResolvedAgainstThePagesBase) {
  check({
      {"against --base", "<a href='../up/x.html?q=1#f'>x</a>", "x[1]\n", {"https://h.example/a/up/x.html?q=1#f"},
       "https://h.example/a/b/page.html"},
      {"against the first base element, itself against --base",
       "<base href='/docs/'><base href='http://other.example/'><a href=guide>g</a>", "g[1]\n",
       {"https://h.example/docs/guide"}, "https://h.example/a/page.html"},
      {"against an absolute base element without --base", "<base href='https://b.example/x/'><a href=y>y</a>",
       "y[1]\n", {"https://b.example/x/y"}},
      {"a relative base element without --base leaves the URLs as written", "<base href='/docs/'><a href=y>y</a>",
       "y[1]\n", {"y"}},
      {"no base: as written", "<a href='../y z'>y</a>", "y[1]\n", {"../y z"}},
      {"absolute URLs of other schemes stay what they are", "<a href='mailto:a@b.example'>m</a>", "m[1]\n",
       {"mailto:a@b.example"}, "https://h.example/"},
  });
}

TEST(LinkNumbers, NumbersInListsTablesAndPre) {
  check({
      {"in a list item", "<ul><li><a href=a>one</a><li>two</ul>", "  * one[1]\n  * two\n", {"a"}},
      {"in table cells, row by row", "<table><tr><td><a href=a>a</a><td><a href=b>bb</a></tr></table>",
       "a[1]  bb[2]\n", {"a", "b"}},
      {"in pre, where the text keeps its spaces", "<pre>x <a href=a>code</a>  y</pre>", "x code[1]  y\n", {"a"}},
      {"an a left open ends at the next a", "<a href=a>one <a href=b>two</a>", "one[1] two[2]\n", {"a", "b"}},
      {"an a left open in a cell ends with the cell", "<table><tr><td><a href=a>one<td>two</table>",
       "one[1]  two\n", {"a"}},
  });
}

// The number counts as part of the word's width. In the table "betagammadelta[2]" takes 17 columns
// and the gap two, which leaves 11 of the 30 for the second column: "some other" fits with its 10,
// and "words" goes to the next line.
TEST(LinkNumbers, ANumberIsNeverPartedFromItsWord) {
  check({
      {"the word and its number go to the next line together", "<p>aaaa bbbb cccc <a href=x>dddd</a> eeee",
       "aaaa bbbb cccc\ndddd[1] eeee\n", {"x"}, "", 18},
      {"nor in a table's column, which is as wide as the word and its number",
       "<table><tr><td><a href=a>alpha</a> <a href=b>betagammadelta</a><td>some other words here that wrap</table>",
       "alpha[1]           some other\nbetagammadelta[2]  words here\n                   that wrap\n", {"a", "b"}, "",
       30},
      {"the list's items are laid out as an ordered list's",
       [] {
         // Ten links are the fewest that give a number of two digits, which changes the padding in
         // the list: " 9." but "10.".
         std::string p;
         for (int i = 0; i < 10; ++i) p += "<a href=u" + std::to_string(i) + ">" + std::to_string(i) + "</a> ";
         return p;
       }(),
       "0[1] 1[2] 2[3] 3[4] 4[5] 5[6] 6[7] 7[8] 8[9] 9[10]\n",
       {"u0", "u1", "u2", "u3", "u4", "u5", "u6", "u7", "u8", "u9"}},
  });
}

// Hrefs written another way that lead to a URL listed already find its
// number, however many URLs were listed between (the table of URLs grows
// on the way).
TEST(LinkNumbers, AURLKeepsItsNumberAmongManyURLs) {
  std::string page, again;
  for (int i = 0; i < 300; ++i) {
    page += "<a href=u" + std::to_string(i) + ">x</a> ";
    // "./u0" and "u0" resolve to the same URL, so the second paragraph asks for 300 URLs that are
    // listed already. Each link's text is the number it should get, as in "17[17]".
    again += "<a href=./u" + std::to_string(i) + ">" + std::to_string(i + 1) + "</a> ";
  }
  // Width 0 fills no line, so the second paragraph stays on one line and can be searched for as a
  // single string.
  Numbered n = number_links(page + "<p>" + again, "http://h.example/", 0);
  std::string want;
  for (int i = 0; i < 300; ++i) want += std::to_string(i + 1) + "[" + std::to_string(i + 1) + "] ";
  // The space after the last link is dropped at the end of the line, so the expected line must not
  // end with one.
  want.pop_back();
  EXPECT_NE(n.text.find(want + "\n"), std::string::npos) << n.text.substr(0, 2000);
  // 600 links must leave 300 lines: a URL listed twice would show here even if the numbers in the
  // text were right.
  EXPECT_EQ(std::count(n.urls.begin(), n.urls.end(), '\n'), 300);
}

TEST(LinkNumbers, UnderMainOnlyTheMainContentsLinksAreNumbered) {
  std::string prose;
  for (int i = 0; i < 6; ++i) prose += "The story goes on, sentence after sentence, as stories do. ";
  Numbered n = number_links("<nav><a href=/menu>Menu</a></nav><main><p>" + prose + "<a href=/in>inside</a></p></main>",
                            "https://h.example/", 0, true);
  EXPECT_EQ(n.text.find("Menu"), std::string::npos) << n.text;
  EXPECT_NE(n.text.find("inside[1]"), std::string::npos) << n.text;
  // The menu's link comes first in the page, yet it is neither listed nor counted: the link inside
  // the main content is number 1 and its URL the whole link file.
  EXPECT_EQ(n.urls, "https://h.example/in\n");
}

// Runs once with links that all share a URL, where each lookup after the first finds it, and once
// with a URL each, where the list and its table grow with every link.
TEST(LinkNumbers, ManyLinksInLinearTime) {
  auto seconds = [](int links, bool same) {
    std::string page;
    for (int i = 0; i < links; ++i) page += "<a href=/p" + std::to_string(same ? 0 : i) + ">x</a> ";
    // The clock starts once the page is built, so that building the string is not measured.
    auto start = std::chrono::steady_clock::now();
    Numbered n = number_links(page, "https://h.example/");
    EXPECT_FALSE(n.urls.empty());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  for (bool same : {false, true}) {
    double small = seconds(25000, same), large = seconds(100000, same);
    // Four times the links should take about four times as long, while quadratic work would take
    // about sixteen times. The factor of 8 lies between the two, and the added 0.1 s keeps noise
    // in very short runs from failing the test.
    EXPECT_LT(large, 8 * small + 0.1) << (same ? "one URL" : "a URL each");
  }
}

}  // namespace
