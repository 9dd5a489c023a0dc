// The document of a page: its tree as the tree builder builds it, the
// attributes and numbers its elements keep, its text and tokens. Pages are
// read by the reader and the tape is written out as web/document_testing.h
// writes it; every document is checked for what any document is.
#include "web/document.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bytes/padded_bytes.h"
#include "markup/web_reader.h"
#include "streams/stream.h"
#include "streams/stream_testing.h"
#include "streams/test_support.h"
#include "web/document_testing.h"
#include "web/elements.h"

namespace {

struct Case {
  const char* what;
  std::string page;
  std::string tape;
};

void check(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    ReadPage r(c.page);
    EXPECT_TRUE(r.ok) << c.what;
    EXPECT_EQ(r.shown(), c.tape) << c.what << "\n  page: " << show_bytes(c.page);
    expect_well_formed(r.doc, c.what);
  }
}

// --- What closes what --------------------------------------------------------

TEST(Document, ParagraphsEndAtBlocks) {
  check({
      {"a block ends an open p", "<p>a<div>b</div>c", "[P]a[/P][DIV]b[/DIV]c"},
      {"inline markup does not", "<p>a<b>b</b><span>c<br>d<img alt=e>f", "[P]abc[BR]def[/P]"},
      {"a p ends an open p", "<p>a<p>b", "[P]a[/P][P]b[/P]"},
      {"hr ends it too, and holds nothing", "<p>a<hr>b", "[P]a[/P][HR]b"},
      {"what is open in the p ends with it", "<p>a<br><legend>b<div>c",
       "[P]a[BR][LEGEND]b[/LEGEND][/P][DIV]c[/DIV]"},
      {"not a p outside the cell the block is in", "<p>a<td>b<div>c", "[P]a[TD]b[DIV]c[/DIV][/TD][/P]"},
      {"nor outside a caption", "<p>a<caption>b<hr>c", "[P]a[CAPTION]b[HR]c[/CAPTION][/P]"},
      {"but one inside it", "<table><td><p>a<div>b", "[TABLE][TD][P]a[/P][DIV]b[/DIV][/TD][/TABLE]"},
      {"</p> ends the p and what is open in it", "<p>a<b><legend>b</p>c", "[P]a[LEGEND]b[/LEGEND][/P]c"},
      {"a p that a block has ended is not there for </p>", "<p>a<div>b</p>c", "[P]a[/P][DIV]b[P][/P]c[/DIV]"},
      {"</p> with no p open is an empty p", "a</p>b", "a[P][/P]b"},
      {"</p> does not reach out of a cell: an empty p there", "<p>a<td>b</p>c", "[P]a[TD]b[P][/P]c[/TD][/P]"},
  });
}

// Whether a start tag ends an open p, for every element of the table: all
// of them but these.
TEST(Document, EveryElementThatEndsAParagraph) {
  const std::vector<std::string> keep_p = {"BR",     "CAPTION", "IMG",      "LEGEND", "LH",    "TD", "TH",
                                           "TR",     "SCRIPT",  "STYLE",    "TEMPLATE", "TITLE", "TEXTAREA"};
  for (size_t tag = 0; tag < kWebElementCount; ++tag) {
    const std::string name = kWebElements[tag].text;
    std::string lower = name;
    for (char& c : lower)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    const bool keeps = std::find(keep_p.begin(), keep_p.end(), name) != keep_p.end();
    // "c" after the element's end tag is in the p when the p stays open.
    ReadPage r("<p>a<" + lower + "></" + lower + ">c");
    expect_well_formed(r.doc, name);
    ASSERT_GE(r.doc.elements.size, 1u);
    const Element& p = r.doc.elements[0];
    ASSERT_STREQ(tag_name(p.tag), "P");
    const std::string shown = r.shown();
    const bool in_p = shown.find("c[/P]") != std::string::npos;
    EXPECT_EQ(in_p, keeps) << name << ": " << shown;
    if (r.doc.elements.size > 1 && r.doc.elements[1].tag == tag) {
      EXPECT_EQ(r.doc.elements[1].parent == 0, keeps) << name << ": " << shown;
    }
  }
}

TEST(Document, ItemsEndAtTheNextItemOfTheirList) {
  check({
      {"an li ends the open li", "<ul><li>a<li>b</ul>", "[UL][LI]a[/LI][LI]b[/LI][/UL]"},
      {"through div, p and address", "<ul><li>a<div>b<address>c<li>d",
       "[UL][LI]a[DIV]b[ADDRESS]c[/ADDRESS][/DIV][/LI][LI]d[/LI][/UL]"},
      {"an li ends a p in the li", "<ul><li><p>a<li>b", "[UL][LI][P]a[/P][/LI][LI]b[/LI][/UL]"},
      {"not through another block", "<ul><li>a<blockquote>b<li>c",
       "[UL][LI]a[BLOCKQUOTE]b[LI]c[/LI][/BLOCKQUOTE][/LI][/UL]"},
      {"not across a nested list", "<ul><li>a<ol><li>b<li>c</ol><li>d</ul>",
       "[UL][LI]a[OL][LI]b[/LI][LI]c[/LI][/OL][/LI][LI]d[/LI][/UL]"},
      {"a nested list left open", "<ul><li>a<ul><li>b", "[UL][LI]a[UL][LI]b[/LI][/UL][/LI][/UL]"},
      {"not across a cell", "<ul><li>a<table><td><li>b", "[UL][LI]a[TABLE][TD][LI]b[/LI][/TD][/TABLE][/LI][/UL]"},
      {"items outside any list end each other", "<li>a<li>b", "[LI]a[/LI][LI]b[/LI]"},
      {"</li> ends the li and what is open in it", "<ul><li>a<div>b</li>c", "[UL][LI]a[DIV]b[/DIV][/LI]c[/UL]"},
      {"</li> stops at its list", "<ul><li>a<ul><li>b</li></li>c</ul>d", "[UL][LI]a[UL][LI]b[/LI]c[/UL]d[/LI][/UL]"},
      {"</li> stops at a cell", "<ul><li><table><td>a</li>b", "[UL][LI][TABLE][TD]ab[/TD][/TABLE][/LI][/UL]"},
      {"dd and dt end each other", "<dl><dt>a<dd>b<dt>c<dd>d</dl>", "[DL][DT]a[/DT][DD]b[/DD][DT]c[/DT][DD]d[/DD][/DL]"},
      {"through a div", "<dl><dt>a<div>b<dd>c", "[DL][DT]a[DIV]b[/DIV][/DT][DD]c[/DD][/DL]"},
      {"not across a nested dl", "<dl><dd>a<dl><dt>b</dl><dt>c", "[DL][DD]a[DL][DT]b[/DT][/DL][/DD][DT]c[/DT][/DL]"},
      {"an li and a dd do not end each other", "<dd>a<li>b</li></dd><li>c<dd>d",
       "[DD]a[LI]b[/LI][/DD][LI]c[DD]d[/DD][/LI]"},
  });
}

TEST(Document, HeadingsEndAtAHeading) {
  check({
      {"a heading ends the heading it is in", "<h1>a<h2>b<h3>c", "[H1]a[/H1][H2]b[/H2][H3]c[/H3]"},
      {"only the element it is right in", "<h1><div>a<h2>b", "[H1][DIV]a[H2]b[/H2][/DIV][/H1]"},
      {"any heading's end tag ends the open heading", "<h1>a</h3>b<h4>c</h6>d", "[H1]a[/H1]b[H4]c[/H4]d"},
      {"and what is open in it", "<h2>a<div>b</h2>c", "[H2]a[DIV]b[/DIV][/H2]c"},
      {"the innermost heading", "<h1>a<div><h2>b</h1>c", "[H1]a[DIV][H2]b[/H2]c[/DIV][/H1]"},
      {"not out of a cell", "<h1><table><td>a</h1>b", "[H1][TABLE][TD]ab[/TD][/TABLE][/H1]"},
  });
}

TEST(Document, CellsAndRowsEndAtTheNextOfTheirTable) {
  check({
      {"cells end at the next cell, rows at the next row", "<table><tr><td>a<td>b<tr><th>c<td>d</table>",
       "[TABLE][TR][TD]a[/TD][TD]b[/TD][/TR][TR][TH]c[/TH][TD]d[/TD][/TR][/TABLE]"},
      {"td and th end each other", "<table><th>a<td>b<th>c", "[TABLE][TH]a[/TH][TD]b[/TD][TH]c[/TH][/TABLE]"},
      {"and what is open in the cell", "<table><td>a<div><p>b<td>c",
       "[TABLE][TD]a[DIV][P]b[/P][/DIV][/TD][TD]c[/TD][/TABLE]"},
      {"not a cell of an outer table", "<table><tr><td>a<table><tr><td>b<td>c</table><td>d</table>",
       "[TABLE][TR][TD]a[TABLE][TR][TD]b[/TD][TD]c[/TD][/TR][/TABLE][/TD][TD]d[/TD][/TR][/TABLE]"},
      {"nor a row of one", "<table><tr><td><table><tr><td>a<tr><td>b</table></table>",
       "[TABLE][TR][TD][TABLE][TR][TD]a[/TD][/TR][TR][TD]b[/TD][/TR][/TABLE][/TD][/TR][/TABLE]"},
      {"an inner table's first cell", "<table><tr><td><table><td>x",
       "[TABLE][TR][TD][TABLE][TD]x[/TD][/TABLE][/TD][/TR][/TABLE]"},
      {"a caption ends what is open in its table", "<table><tr><td>a<caption>c</caption><td>b</table>",
       "[TABLE][TR][TD]a[/TD][/TR][CAPTION]c[/CAPTION][TD]b[/TD][/TABLE]"},
      {"a cell or a row ends an open caption", "<table><caption>c<td>a</table><table><caption>d<tr>e",
       "[TABLE][CAPTION]c[/CAPTION][TD]a[/TD][/TABLE][TABLE][CAPTION]d[/CAPTION][TR]e[/TR][/TABLE]"},
      {"not the caption of an outer table", "<table><caption><table><td>a",
       "[TABLE][CAPTION][TABLE][TD]a[/TD][/TABLE][/CAPTION][/TABLE]"},
      {"a caption of an inner table ends only its rows",
       "<table><tr><td><table><tr><td>a<caption>b",
       "[TABLE][TR][TD][TABLE][TR][TD]a[/TD][/TR][CAPTION]b[/CAPTION][/TABLE][/TD][/TR][/TABLE]"},
      {"cells outside a table end each other", "<td>a<td>b<tr>c", "[TD]a[/TD][TD]b[/TD][TR]c[/TR]"},
  });
}

// End tags look for their element no further than the nearest table, cell
// or caption (rows, cells and captions: than their table); "</table>"
// closes its table and everything open in it.
TEST(Document, EndTagsStopAtTheirScope) {
  check({
      {"</div> does not reach out of a cell", "<div><table><td>a</div>b</table>c", "[DIV][TABLE][TD]ab[/TD][/TABLE]c[/DIV]"},
      {"nor out of a caption", "<div><table><caption>a</div>b", "[DIV][TABLE][CAPTION]ab[/CAPTION][/TABLE][/DIV]"},
      {"nor out of a table", "<ul><li><table>a</ul>b", "[UL][LI][TABLE]ab[/TABLE][/LI][/UL]"},
      {"</td> does not reach a cell of an outer table", "<table><td><table><tr>x</td>y</table>z",
       "[TABLE][TD][TABLE][TR]xy[/TR][/TABLE]z[/TD][/TABLE]"},
      {"</caption> neither", "<table><caption><table><td>a</caption>b",
       "[TABLE][CAPTION][TABLE][TD]ab[/TD][/TABLE][/CAPTION][/TABLE]"},
      {"</tr> ends its row's cells", "<table><tr><td>a</tr>b", "[TABLE][TR][TD]a[/TD][/TR]b[/TABLE]"},
      {"</table> ends everything open in it", "<table><tr><td><div><ul><li><p>a</table>b",
       "[TABLE][TR][TD][DIV][UL][LI][P]a[/P][/LI][/UL][/DIV][/TD][/TR][/TABLE]b"},
      {"the innermost table only", "<table><td><table><td>a</table>b</table>c",
       "[TABLE][TD][TABLE][TD]a[/TD][/TABLE]b[/TD][/TABLE]c"},
      {"</table> with no table open", "<div>a</table>b", "[DIV]ab[/DIV]"},
      {"an end tag of no open element leaves nothing",
       "a</div></ul></ol></li></dd></dt></h1></td></th></tr></caption></blockquote></pre>b", "ab"},
      {"every element still open ends at the end of the page", "<div><blockquote><ul><li><table><tr><td><p>a",
       "[DIV][BLOCKQUOTE][UL][LI][TABLE][TR][TD][P]a[/P][/TD][/TR][/TABLE][/LI][/UL][/BLOCKQUOTE][/DIV]"},
  });
}

// Pages made of random pieces of markup, so that every rule meets every
// other: whatever the page, its document is a tree over its tokens.
TEST(Document, EveryPageIsATree) {
  std::vector<std::string> pieces = {"x", " ", "&amp;", "&nbsp;", "&shy;", "&#x200B;", "<!-- c -->", "<b>", "</b>",
                                     "<img alt=i>", "<ol reversed>", "<ol start=3 type=a>", "<li value=2>", "</p>"};
  for (const WebElement& e : kWebElements) {
    if (e.content != Content::kMarkup) continue;
    pieces.push_back(std::string("<") + e.text + ">");
    pieces.push_back(std::string("</") + e.text + ">");
  }
  std::mt19937 random(20240601);
  for (int page = 0; page < 3000; ++page) {
    std::string html;
    const size_t n = 1 + random() % 60;
    for (size_t i = 0; i < n; ++i) html += pieces[random() % pieces.size()];
    ReadPage r(html);
    EXPECT_TRUE(r.ok);
    expect_well_formed(r.doc, html);
    if (testing::Test::HasFailure()) break;
  }
}

// --- Attributes and numbers --------------------------------------------------

// A cell's spans as browsers hold them: a colspan from 1 to 1000, 0 or no
// number being 1; a rowspan from 0 to 65534, 0 reaching to the end of the
// table (held as the most); a negative number is none.
TEST(Document, CellSpans) {
  struct SpanCase {
    const char* attributes;
    uint16_t colspan, rowspan;
  } const cases[] = {
      {"", 1, 1},
      {"colspan=2 rowspan=3", 2, 3},
      {"colspan=0 rowspan=0", 1, kTallestSpan},
      {"colspan=1000 rowspan=65534", 1000, 65534},
      {"colspan=1001 rowspan=65535", kWidestSpan, kTallestSpan},
      {"colspan=99999999999 rowspan=99999999999", kWidestSpan, kTallestSpan},
      {"colspan=-1 rowspan=-5", 1, 1},
      {"colspan=-0 rowspan=-0", 1, kTallestSpan},
      {"colspan=x rowspan=''", 1, 1},
      {"colspan=' 7 ' rowspan=+4", 7, 4},
      {"colspan=3.9 rowspan=5px", 3, 5},
      {"COLSPAN=6 RowSpan=2", 6, 2},
  };
  for (const SpanCase& c : cases) {
    for (const char* cell : {"td", "th"}) {
      ReadPage r(std::string("<table><tr><") + cell + " " + c.attributes + ">x</table>");
      expect_well_formed(r.doc, c.attributes);
      ASSERT_EQ(r.doc.elements.size, 3u) << c.attributes;
      const Element& e = r.doc.elements[2];
      EXPECT_EQ(e.colspan, c.colspan) << cell << " " << c.attributes;
      EXPECT_EQ(e.rowspan, c.rowspan) << cell << " " << c.attributes;
    }
  }
}

// Each li as "<marker>:<number>": the numbering of its list ('1', 'a', 'A',
// 'i', 'I'), or '*' for a bullet, whose number is how many lists its list
// is inside.
std::string items(const std::string& page) {
  ReadPage r(page);
  expect_well_formed(r.doc, page);
  std::string s;
  for (size_t i = 0; i < r.doc.elements.size; ++i) {
    const Element& e = r.doc.elements[i];
    if (std::strcmp(tag_name(e.tag), "LI") != 0) continue;
    if (!s.empty()) s += " ";
    s += (e.marker == 0 ? '*' : e.marker) + (":" + std::to_string(e.number));
  }
  return s;
}

TEST(Document, ListItemNumbers) {
  struct ListCase {
    const char* what;
    const char* page;
    const char* items;
  } const cases[] = {
      {"counted from 1", "<ol><li><li><li></ol>", "1:1 1:2 1:3"},
      {"from the start", "<ol start=5><li><li></ol>", "1:5 1:6"},
      {"through zero", "<ol start=-2><li><li><li></ol>", "1:-2 1:-1 1:0"},
      {"letters and Roman numerals", "<ol type=a><li><li><ol type=A><li></ol></ol><ol type=i><li><ol type=I start=9><li>",
       "a:1 a:2 A:1 i:1 I:9"},
      {"reversed: down from the number of items", "<ol reversed><li><li><li></ol>", "1:3 1:2 1:1"},
      {"reversed with a start", "<ol reversed start=10><li><li></ol>", "1:10 1:9"},
      {"reversed past zero", "<ol reversed start=1><li><li><li></ol>", "1:1 1:0 1:-1"},
      {"a value sets the number, the next go on from it", "<ol><li><li value=7><li></ol>", "1:1 1:7 1:8"},
      {"down from a value", "<ol reversed><li><li value=10><li></ol>", "1:3 1:10 1:9"},
      {"a value below zero", "<ol><li value=-5><li></ol>", "1:-5 1:-4"},
      {"a value that is no number", "<ol><li value=x><li></ol>", "1:1 1:2"},
      {"a nested list counts its own items", "<ol><li><ol><li><li></ol><li></ol>", "1:1 1:1 1:2 1:2"},
      {"so does a reversed one", "<ol reversed><li>a<ol reversed><li><li><li></ol><li></ol>", "1:2 1:3 1:2 1:1 1:1"},
      {"a bullet list's items are not counted", "<ol reversed><li><ul><li><li></ul><li></ol>", "1:2 *:1 *:1 1:1"},
      {"items the tree puts in the list", "<ol reversed><li>a</menu><li>b</ol>", "1:2 1:1"},
      {"bullets: how many lists their list is inside",
       "<ul><li><ul><li><ol><li><ul><li><menu><li><dir><li>", "*:0 *:1 1:1 *:3 *:4 *:5"},
      {"an li outside any list", "<p><li>", "*:0"},
  };
  for (const ListCase& c : cases) EXPECT_EQ(items(c.page), c.items) << c.what << ": " << c.page;
}

// An ol's number is its first item's: its start, or for a reversed list
// without one its number of items; 1 when neither.
TEST(Document, AnOlKeepsItsFirstItemsNumber) {
  struct FirstCase {
    const char* page;
    int64_t number;
  } const cases[] = {
      {"<ol><li><li></ol>", 1},
      {"<ol start=5><li><li></ol>", 5},
      {"<ol reversed><li><li><li></ol>", 3},
      {"<ol reversed start=10><li></ol>", 10},
      {"<ol><li value=7><li></ol>", 1},
      {"<ol start=4></ol>", 4},
      {"<ol reversed></ol>", 0},
  };
  for (const FirstCase& c : cases) {
    ReadPage r(c.page);
    expect_well_formed(r.doc, c.page);
    ASSERT_GT(r.doc.elements.size, 0u);
    EXPECT_EQ(r.doc.elements[0].number, c.number) << c.page;
  }
}

// The table count: every table's place among the page's tables, in page
// order, nested ones too (the tree check compares them).
TEST(Document, TablesAreCounted) {
  ReadPage r("<table><td><table></table><table><td><table></table></table></table><p><table>");
  expect_well_formed(r.doc, "tables");
  EXPECT_EQ(r.doc.tables, 5u);
}

// --- Text ----------------------------------------------------------------

// Text right after text is one token, whatever lies between that leaves
// nothing: tags of no element of the table, comments, the inline elements
// of the table, dropped content. An element's token, or a token of a
// character of its own, parts it.
TEST(Document, TextRunsAreOneToken) {
  struct TokenCase {
    const char* page;
    std::vector<TokenKind> kinds;
    std::string text;
  } const cases[] = {
      {"a<b>b</b><!-- -->c<span>d</span><img alt=e><img>f<script>x</script><title>t</title>g<unknown>h&amp;i",
       {TokenKind::kText}, "abcdefgh&i"},
      {"a<br>b", {TokenKind::kText, TokenKind::kStart, TokenKind::kEnd, TokenKind::kText}, "ab"},
      {"a</li>b</table>c", {TokenKind::kText}, "abc"},
      {"a&nbsp;b", {TokenKind::kText, TokenKind::kNoBreakSpace, TokenKind::kText}, "a b"},
      {"a&shy;b&#x200B;c",
       {TokenKind::kText, TokenKind::kSoftHyphen, TokenKind::kText, TokenKind::kZeroWidthSpace, TokenKind::kText}, "abc"},
      {"&nbsp;&nbsp;", {TokenKind::kNoBreakSpace, TokenKind::kNoBreakSpace}, "  "},
  };
  for (const TokenCase& c : cases) {
    ReadPage r(c.page);
    expect_well_formed(r.doc, c.page);
    std::vector<TokenKind> kinds;
    for (size_t i = 0; i < r.doc.tape.size; ++i) kinds.push_back(r.doc.tape[i].kind);
    EXPECT_TRUE(kinds == c.kinds) << c.page << ": " << kinds.size() << " tokens";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.doc.text.data), r.doc.text.size), c.text) << c.page;
  }
}

// References in text and in attribute values: an older name without ';'
// before '=' or a letter or digit is a reference in text, none in a value.
TEST(Document, ReferencesInTextAndInAttributes) {
  ReadPage r("&copy=1 <img alt='&copy=2 &copy 3'> <a href='?a&copy=3&lt;4'>&lt=5", kRaw437, true);
  EXPECT_EQ(r.shown(), "(c)=1 &copy=2 (c) 3 <=5");
  EXPECT_EQ(r.links(), "?a&copy=3<4\n");
}

// A text's elements know its bytes: text_at and text_end hold what comes
// before their tokens, so an element's text is the bytes between.
TEST(Document, ElementTextIsItsContent) {
  ReadPage r("a<p>b&nbsp;c<td>d</td>e</p>f");
  expect_well_formed(r.doc, "text");
  auto text_of = [&](size_t i) {
    const Element& e = r.doc.elements[i];
    return std::string(reinterpret_cast<const char*>(r.doc.text.data) + e.text_at, e.text_end - e.text_at);
  };
  ASSERT_EQ(r.doc.elements.size, 2u);
  EXPECT_EQ(text_of(0), "b c" "de");
  EXPECT_EQ(text_of(1), "d");
}

// --- The builder ---------------------------------------------------------

// The builder on its own: text given in pieces is one token, a no-break
// space keeps the bytes it is shown as, a start tag's attributes go to its
// element, the close gives the text its slack of zeros.
TEST(DocumentBuilder, TokensAsTheyAreGiven) {
  Document doc;
  DocumentBuilder b;
  builder_open(&b, &doc);
  builder_reserve(&b, 3);
  StartTag ol;
  ol.tag = static_cast<Tag>(web_tag("OL"));
  ol.reversed = true;
  ol.type = 'I';
  builder_start_tag(&b, ol);
  StartTag li;
  li.tag = static_cast<Tag>(web_tag("LI"));
  builder_start_tag(&b, li);
  const unsigned char ab[] = {'a', 'b'}, shown[] = {0xC2, 0xA0};
  builder_text(&b, ab, 1);
  builder_text(&b, ab, 0);
  builder_text(&b, ab + 1, 1);
  builder_no_break_space(&b, shown, 2);
  builder_mark(&b, TokenKind::kSoftHyphen);
  builder_mark(&b, TokenKind::kZeroWidthSpace);
  StartTag td;
  td.tag = static_cast<Tag>(web_tag("TD"));
  td.colspan = 7;
  td.rowspan = 0;
  builder_start_tag(&b, td);
  EXPECT_TRUE(builder_close(&b));
  EXPECT_FALSE(doc.failed);
  expect_well_formed(doc, "built");
  EXPECT_EQ(shown_tape(doc), "[OL reversed type=I][LI]ab{nbsp:\xC2\xA0}{shy}{zwsp}[TD colspan=7 rowspan=0][/TD][/LI][/OL]");
  ASSERT_EQ(doc.elements.size, 3u);
  EXPECT_EQ(doc.elements[1].number, 1);
  EXPECT_EQ(doc.elements[1].marker, 'I');
  document_release(&doc);
}

// Room reserved for text is room enough: text up to it, and the slack
// after it at the close, take no new memory.
TEST(DocumentBuilder, ReservedTextGrowsOnce) {
  Document doc;
  DocumentBuilder b;
  builder_open(&b, &doc);
  builder_reserve(&b, 1000);
  const unsigned char* const room = doc.text.data;
  ASSERT_NE(room, nullptr);
  const std::string piece(10, 'p');
  for (int i = 0; i < 100; ++i) builder_text(&b, reinterpret_cast<const unsigned char*>(piece.data()), piece.size());
  EXPECT_TRUE(builder_close(&b));
  EXPECT_EQ(doc.text.size, 1000u);
  EXPECT_EQ(doc.text.data, room);
  expect_well_formed(doc, "reserved");
  document_release(&doc);
}

// A page with nothing in it is a document with nothing in it.
TEST(DocumentBuilder, NothingBuilt) {
  Document doc;
  DocumentBuilder b;
  builder_open(&b, &doc);
  EXPECT_TRUE(builder_close(&b));
  EXPECT_EQ(doc.tape.size, 0u);
  EXPECT_EQ(doc.elements.size, 0u);
  EXPECT_EQ(doc.tables, 0u);
  expect_well_formed(doc, "nothing");
  document_release(&doc);
}

// The first line break after a pre's start tag, given in pieces: a CR and
// then the LF of its CR LF, or one LF; nothing else is dropped.
TEST(DocumentBuilder, FirstLineBreakInPieces) {
  struct Piece {
    const char* what;
    std::vector<std::string> texts;
    std::string text;
  } const cases[] = {
      // A CR that the text parts from a LF (markup or a reference between)
      // is the line break by itself, as a browser reads a CR LF only in the
      // page's bytes.
      {"CR, then LF", {"\r", "\nx"}, "\nx"},
      {"CR LF", {"\r\n", "\n"}, "\n"},
      {"LF, then LF", {"\n", "\n"}, "\n"},
      {"CR, then CR", {"\r", "\r"}, "\r"},
      {"nothing, then LF", {"", "\nx"}, "x"},
      {"text, then LF", {"x", "\n"}, "x\n"},
  };
  for (const Piece& c : cases) {
    Document doc;
    DocumentBuilder b;
    builder_open(&b, &doc);
    StartTag pre;
    pre.tag = static_cast<Tag>(web_tag("PRE"));
    builder_start_tag(&b, pre);
    for (const std::string& t : c.texts)
      builder_text(&b, reinterpret_cast<const unsigned char*>(t.data()), t.size());
    EXPECT_TRUE(builder_close(&b));
    EXPECT_EQ(shown_tape(doc), "[PRE]" + c.text + "[/PRE]") << c.what;
    document_release(&doc);
  }
}

// --- Large pages ---------------------------------------------------------

// Pages 100,000 elements deep, or 100,000 long, build into a document; and
// four times the page takes about four times the time: every rule is
// answered without walking the open elements. The times are of pages a
// quarter as large, whose memory the system hands out alike (larger ones
// take fresh pages and leave the cache, which costs more per element but
// is no sign of a slower builder); a builder whose time grows with the
// square takes sixteen times as long there.
TEST(Document, DeepAndLongPagesBuildInLinearTime) {
  struct Shape {
    const char* what;
    std::string piece;
    std::string tail;  // after every piece
    size_t depth;      // elements that each piece nests, 0: none
    size_t extra;      // the tail's further depth
  } const shapes[] = {
      // Each "</p>" makes an empty p in the innermost div.
      {"nested divs", "<div>x", "</li></dd></p></h2></td>", 1, 1},
      {"nested lists", "<ul><li>x", "</tr></caption>", 2, 0},
      {"nested ordered lists", "<ol reversed><li>x", "</dt>", 2, 0},
      {"nested tables", "<table><tr><td>x", "</th>", 3, 0},
      {"nested quotes and items", "<blockquote><dl><dd>x", "</h1>", 3, 0},
      {"cells that end each other", "<blockquote><td><dd><h1>x", "</p>", 0, 0},
      {"paragraphs", "<p>x", "<h3>y", 0, 0},
      {"items of one list", "<li>x", "", 0, 0},
      {"cells of one table", "<tr><td>x<td>y", "", 0, 0},
  };
  auto seconds = [](const std::string& page) {
    auto best = std::chrono::duration<double>::max();
    for (int run = 0; run < 5; ++run) {
      auto start = std::chrono::steady_clock::now();
      ReadPage r(page);
      EXPECT_TRUE(r.ok);
      best = std::min<std::chrono::duration<double>>(best, std::chrono::steady_clock::now() - start);
    }
    return best.count();
  };
  for (const Shape& s : shapes) {
    auto page = [&](size_t n) {
      std::string p;
      for (size_t i = 0; i < n; ++i) p += s.piece;
      for (size_t i = 0; i < n; ++i) p += s.tail;
      return p;
    };
    {
      ReadPage r(page(100000));
      EXPECT_TRUE(r.ok) << s.what;
      expect_well_formed(r.doc, s.what);
      if (s.depth != 0) {
        // Parents come before their elements: the depths in one pass.
        std::vector<size_t> depth(r.doc.elements.size);
        size_t deepest = 0;
        for (size_t e = 0; e < r.doc.elements.size; ++e) {
          uint32_t parent = r.doc.elements[e].parent;
          depth[e] = parent == kNoElement ? 1 : depth[parent] + 1;
          deepest = std::max(deepest, depth[e]);
        }
        EXPECT_EQ(deepest, 100000 * s.depth + s.extra) << s.what;
      }
    }
    const std::string small = page(6250), large = page(25000);
    seconds(small);
    double ratio = seconds(large) / seconds(small);
    // Four times as long: linear; a loaded machine or a sanitizer may take
    // up to three times that, a builder that grows with the square 16.
    EXPECT_LT(ratio, 12.0) << s.what << ": 25,000 took " << ratio << " times the time of 6,250";
  }
}

// --- Memory --------------------------------------------------------------

// Every allocation of the reading fails in turn: the reader then says so,
// and so does the document; with memory to spare, it is the whole document.
TEST(Document, MemoryThatRunsOutIsTold) {
  const std::string page =
      "<p>x&nbsp;y&shy;<a href=l>z</a><ol reversed><li>a<li>b</ol><table><tr><td>c<table><td>d</table></table>" +
      std::string(3000, 'w') + "<a href=m>";
  std::string whole;
  {
    ReadPage r(page, kRaw437, true);
    ASSERT_TRUE(r.ok);
    whole = r.shown() + "|" + r.links();
  }
  size_t failed = 0;
  for (size_t n = 1; n < 1000; ++n) {
    put_work_stream("__test_in__", page);
    Stream* in = stream_open("__test_in__", "rb type=memory");
    ASSERT_NE(in, nullptr);
    Document doc;
    stream_fail_allocation(n);
    bool ok = read_web_document(in, kRaw437, true, &doc);
    const bool allocation_failed = stream_fail_allocation(0) == 0;
    stream_close(in);
    stream_remove("__test_in__");
    if (allocation_failed) {
      ++failed;
      EXPECT_FALSE(ok) << "allocation " << n;
      EXPECT_TRUE(doc.failed) << "allocation " << n;
    } else {
      EXPECT_TRUE(ok);
      EXPECT_EQ(shown_tape(doc) + "|" + std::string(reinterpret_cast<const char*>(doc.links.data), doc.links.size),
                whole);
      document_release(&doc);
      break;
    }
    document_release(&doc);
  }
  // The text, the tape, the elements, the open elements and the links
  // each take memory.
  EXPECT_GE(failed, 5u);
}

// --- The element table ---------------------------------------------------

// Every name of the table is found in any case, by web_tag in upper case;
// names that are not in it, however near, are not.
TEST(WebElements, NamesAreFound) {
  auto find = [](const std::string& name) {
    PaddedArray<64> a{};
    std::memcpy(a.bytes, name.data(), name.size());
    return find_web_element(a.view(name.size()));
  };
  for (size_t tag = 0; tag < kWebElementCount; ++tag) {
    const std::string upper = kWebElements[tag].text;
    std::string lower, mixed;
    for (size_t i = 0; i < upper.size(); ++i) {
      char l = upper[i] >= 'A' && upper[i] <= 'Z' ? static_cast<char>(upper[i] - 'A' + 'a') : upper[i];
      lower += l;
      mixed += i % 2 ? upper[i] : l;
    }
    EXPECT_EQ(find(upper), static_cast<int>(tag)) << upper;
    EXPECT_EQ(find(lower), static_cast<int>(tag)) << upper;
    EXPECT_EQ(find(mixed), static_cast<int>(tag)) << upper;
    EXPECT_EQ(web_tag(upper.c_str()), static_cast<int>(tag)) << upper;
    EXPECT_EQ(find(lower + "x"), -1) << upper;
    EXPECT_EQ(find(lower.substr(0, lower.size() - 1)), -1) << upper;
  }
  for (const char* name : {"b", "span", "h7", "h0", "brr", "tbody", "thead", "a", "q", "xmpl", "o", "d"})
    EXPECT_EQ(find(name), -1) << name;
  EXPECT_EQ(web_tag("SPAN"), -1);
  EXPECT_EQ(web_tag("ol"), -1);
}

}  // namespace
