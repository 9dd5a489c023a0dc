// The --web layout, from a page to its text: the reader and the layout run
// in memory on small pages, and the text is compared whole.
#include "layout/web_layout.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "layout/unicode_text.h"
#include "markup/web_reader.h"
#include "streams/appender.h"
#include "streams/test_support.h"
#include "web/document.h"

namespace {

// The page read into a document and laid out, in memory.
std::string lay_out_as(const std::string& page, unsigned width, bool utf8) {
  // The page goes through three steps: it is read into a Document, laid out from it through an
  // Appender onto the output stream, and then the document is released. The layout runs even when
  // the read has failed, so the release happens on one path, and a failure of either step is put
  // on the output stream at the end.
  return run_pass_in_memory(page, [width, utf8](Stream* in, Stream* out) {
    Document doc;
    // The page's own bytes are read as UTF-8 in both forms of the test; the utf8 flag concerns the
    // text that comes out. Without it the text is in code page 437, which is why é is expected as
    // \x82 in the cases below.
    bool read = read_web_document(in, TextForm{437, Encoding::kUtf8, utf8}, false, &doc);
    Appender a;
    appender_open(&a, out);
    bool laid = lay_out_web(&doc, &a, width, utf8);
    appender_close(&a);
    document_release(&doc);
    if (!read || !laid) stream_set_error(out);
  });
}

// Most cases use this form, with one byte for each column, so an expected text can be counted by
// eye.
std::string lay_out(const std::string& page, unsigned width = 80) { return lay_out_as(page, width, false); }

// The same with the text in UTF-8, as --to=utf-8 writes it.
std::string lay_out_utf8(const std::string& page, unsigned width) { return lay_out_as(page, width, true); }

// One row of a table of cases: what names the rule in a failure message, page goes in, and text is
// what must come out byte for byte, final line end included. A row that leaves width out is laid
// out at 80 columns, so a width is written only where filling, wrapping or alignment depends on
// it.
struct Case {
  const char* what;
  std::string page;
  std::string text;
  unsigned width = 80;
};

// EXPECT_EQ does not end the test, so one failing page does not hide the results of the rows after
// it. The page is printed through show_bytes because many pages hold control bytes or line breaks.
void check(const std::vector<Case>& cases) {
  for (const Case& c : cases)
    EXPECT_EQ(lay_out(c.page, c.width), c.text) << c.what << "\n  page: " << show_bytes(c.page);
}

// \xC4 is the horizontal line of code page 437, one byte a column. In UTF-8 the same sign takes
// three bytes, so the UTF-8 test builds its own rule.
const std::string kRule80(80, '\xC4');

// A paragraph or heading asks for an empty line on both sides, and neighbouring requests merge:
// </p><p> gives one empty line, not two, and one at the start or end of the page gives none. A div
// only ends the line. In the case about the 64th byte, 63 letters put the two spaces at bytes 64
// and 65, on either side of a 64-byte boundary, so the collapsing of white space has to carry over
// it.
TEST(WebLayout, WhiteSpaceAndBlocks) {
  check({
      {"only the body shows", "<html><head><title>Title</title><style>p{}</style></head><body>x", "x\n"},
      {"source line breaks and indentation collapse", "<p>Users wonder\n    about this   use more\n\toutput</p>",
       "Users wonder about this use more output\n"},
      {"a space between inline elements stays one", "<b>a</b> <i>b</i>|<b>a</b><i>b</i>|a <b> b </b> c", "a b|ab|a b c\n"},
      {"white space from references collapses too", "a&#10;&#9; b&#13;c&#32;&#32;d", "a b c d\n"},
      {"paragraphs and headings: one empty line between", "<p>a</p><p>b</p><h2>c</h2>d", "a\n\nb\n\nc\n\nd\n"},
      {"div only breaks the line", "<div>a</div><div>b<div>c</div>d</div>e", "a\nb\nc\nd\ne\n"},
      {"empty lines never pile up, none at the start or end",
       "<p></p><p><div><p>a</p></div></p><p></p><h1></h1><p>b</p><p></p>", "a\n\nb\n"},
      {"a br ends the line, a further one adds an empty line", "a<br>b<br><br>c<br>\n<br>\nd<br>", "a\nb\n\nc\n\nd\n"},
      {"a br after a source line break makes no empty line", "<p>a<br>\n  b<br>\n</p>", "a\nb\n"},
      {"</br> is a br; </p> alone an empty paragraph", "a</br>b</p>c", "a\nb\n\nc\n"},
      {"images show their alt text", "<img src=p.png alt='Prev'> | <IMG ALT=\"Up\"><img src=x>|", "Prev | Up|\n"},
      {"a reference cut by markup is not joined", "&am<b></b>p; &lt<!-- -->; &#x<i>41;", "&amp; <; &#x41;\n"},
      {"control bytes other than white space show as '?'", "a\x01 b\x1B[1m<pre>\fc\vd</pre>", "a? b?[1m\n\n c?d\n"},
      {"two spaces right after the 64th byte of a run are one", "<p>" + std::string(63, 'x') + "  y",
       std::string(63, 'x') + " y\n"},
      {"a tr outside any table ends a paragraph's line and keeps its empty line", "<tr><p>O<tr>x", "O\n\nx\n"},
  });
}

// What browsers hide shows nothing: the hidden attribute, aria-hidden,
// display: none and visibility: hidden in an inline style, a closed details
// (but its summary) or dialog, and MathML's annotations of a formula.
TEST(WebLayout, HiddenContentIsNotShown) {
  // Each page puts visible text around the hidden part, so the cases also check that nothing is
  // left behind: "a<span hidden>…</span>b" must give "ab" without a space, and a hidden cell must
  // not leave an empty column, so a and c stand two spaces apart. The block inside the hidden span
  // shows, because the span's hiding ends where the block begins, and b after it shows too.
  check({
      {"the hidden attribute, on a block or inline", "<div hidden>gone</div><p>a<span hidden>x<b>y</b>z</span>b",
       "ab\n"},
      {"aria-hidden is hidden only when true", "<p aria-hidden=\" True \">gone</p><p aria-hidden=false>kept</p>",
       "kept\n"},
      {"an inline style in any case and spacing, !important or not",
       "<p>a<span style=\"color:red; DISPLAY : None !important\">x</span>b<i style='visibility:hidden'>y</i>c"
       "<b style='display:block'>d</b>",
       "abcd\n"},
      {"a hidden inline element ends at a block", "<span style=visibility:hidden>a<div>block</div>b</span>",
       "block\nb\n"},
      {"a closed details shows its summary only", "<details><summary>Sum</summary><p>body</p>loose</details>after",
       "Sum\nafter\n"},
      {"an open one shows all", "<details open><summary>Sum</summary><p>body</p></details>", "Sum\n\nbody\n"},
      {"a dialog shows only when open", "<dialog>gone</dialog><dialog open>kept</dialog>", "kept\n"},
      {"a formula's annotations are not its text",
       "<math><mi>x</mi><annotation encoding=\"application/x-tex\">\\alpha</annotation>"
       "<annotation-xml><mi>y</mi></annotation-xml></math> done",
       "x done\n"},
      {"a hidden cell takes no column", "<table><tr><td>a<td style=\"display:none\">b<td>c</table>", "a  c\n"},
      {"a hidden image has no alt text", "<img alt=pic hidden> <img alt=pic2>", "pic2\n"},
  });
}

// The marks of inline elements, and the signs no console shows.
TEST(WebLayout, InlineMarksAndControls) {
  // Two words of 30 letters make 60, more than the width of 40 the cases use. With a <wbr> between
  // them the line ends there, 30 and 30. Without one the run is cut at the width: 30 a and 10 b on
  // the first line, the other 20 b on the second.
  const std::string a30(30, 'a'), b30(30, 'b');
  // The literal "a\x7F" "b" is split in two because b is a hexadecimal digit: written as one, the
  // escape would take it in and name another byte. Other literals in these tests are split for the
  // same reason.
  check({
      {"sup and sub", "mc<sup>2</sup> and H<SUB>2</SUB>O", "mc^2 and H_2O\n"},
      {"q quotes, single inside double", "<q>He said <q>hi</q> then</q> x</q>y", "\"He said 'hi' then\" xy\n"},
      {"wbr is a place to break", "<p>" + a30 + "<wbr>" + b30, a30 + "\n" + b30 + "\n", 40},
      {"a word without one is cut", "<p>" + a30 + b30, a30 + "bbbbbbbbbb\n" + std::string(20, 'b') + "\n", 40},
      {"DEL is '?', raw or written as a reference", "a\x7F" "b&#127;c<pre>p\x7Fq</pre>", "a?b?c\n\np?q\n"},
      {"C1 controls are '?'", "x\xC2\x85y", "x?y\n"},
  });
  // With UTF-8 output the quotes are the curly ones, U+201C and U+201D outside, U+2018 and U+2019
  // inside, where the code page form above has plain " and '.
  EXPECT_EQ(lay_out_utf8("<q>He said <q>hi</q> then</q>", 80),
            "\xE2\x80\x9CHe said \xE2\x80\x98hi\xE2\x80\x99 then\xE2\x80\x9D\n");
}

// Form controls show as text browsers show them.
TEST(WebLayout, FormControls) {
  // A field is filled with '_' up to its size, 20 where none is given or where it is 0, and a
  // longer value is shown whole. In the case at 12 columns, "Name:" and "[______]" would take 5 +
  // 8 = 13, so the line breaks between them, while "Remember[ ]" takes 11 and stays together. In
  // the last case "[Start typing to" fills exactly 16 columns, so the break falls at the next
  // space.
  check({
      {"text fields: the value or the placeholder, '_' up to the size",
       "Name: <input name=n> Mail: <input type=EMAIL value=\"a@b.c\" size=8> <input placeholder=\"Find it\" size=9>",
       "Name: [____________________] Mail: [a@b.c___] [Find it__]\n"},
      {"a value of references, and one longer than the size", "<input value=\"a&amp;b\" size=2> <input type=search value=x size=0>",
       "[a&b] [x___________________]\n"},
      {"a password shows a star a character", "<input type=password value=secret size=8>", "[******__]\n"},
      {"checkboxes and radio buttons", "<input type=checkbox checked> yes <input type=checkbox> no "
       "<input type=radio checked>a<input type=radio>b",
       "[x] yes [ ] no (*)a( )b\n"},
      {"buttons show their labels", "<input type=submit> <input type=reset> <input type=submit value=Go> "
       "<input type=image alt=Search> <input type=button value=OK> <button>Send <b>it</b></button>",
       "[Submit] [Reset] [Go] [Search] [OK] [Send it]\n"},
      {"a hidden input shows nothing, nor a hidden field", "a<input type=hidden value=x>b<input hidden value=y>c",
       "abc\n"},
      {"a select shows its selected option only", "Size: <select><option>Small<option selected>Medium<option>Large"
       "</select> after",
       "Size: [Medium] after\n"},
      {"the first option when none is selected, every selected one with multiple",
       "<select><option> US <option>Afghanistan</select>|<select multiple><option selected>a<option>b"
       "<option selected> c </select>|<select></select>",
       "[US]|[a, c]|[]\n"},
      {"a block ends a select left open, an option's references are read",
       "<select><option>A &amp; B<optgroup label=g><option>C<p>para</p>", "[A & B]\n\npara\n"},
      // A control is a box in the line: a line may break before and after
      // it where no space stands.
      {"lines break between controls and beside them",
       "Name:<input size=6><input type=submit>Remember<input type=checkbox>me<select><option>A</select>x",
       "Name:\n[______]\n[Submit]\nRemember[ ]\nme[A]x\n", 12},
      {"and nowhere without need", "a<input size=2>b<button>Go</button>c", "a[__]b[Go]c\n", 12},
      {"a control's words stay together, each run of white space one space",
       "aaaa bbbb <input type=submit value=\"Add to cart\"> <select><option>New\n York</select> "
       "<input value=\"a  b\" size=5>",
       "aaaa bbbb\n[Add to cart]\n[New York]\n[a b__]\n", 14},
      {"one wider than the line breaks between its words",
       "<input placeholder=\"Start typing to search for a service\">", "[Start typing to\nsearch for a\nservice]\n", 16},
  });
}

// An image without alt text shows "[" its file name "]" where it is all
// that a link (an a with an href) or a table cell holds, and nothing
// elsewhere; alt text, even empty, is what an image shows.
TEST(WebLayout, ImagesWithoutAltShowTheirNameAloneInALinkOrCell) {
  // Whether a file name shows is known only when its link or cell ends: in "<a href=/><img
  // src=a.png> Home</a>" the text comes after the image and still takes the name away. So many
  // pages come in pairs, with the text before the image and after it. The '|' between links is
  // plain text outside them; it keeps a link that shows nothing visible in the expected text.
  check({
      {"all a link holds: its file name", "<a href=\"/\"><img src=\"img/logo.png?v=2\"></a> Home", "[logo] Home\n"},
      {"a link with text after it, or before", "<a href=/><img src=a.png> Home</a>|<a href=/>Home <img src=a.png></a>",
       "Home|Home\n"},
      {"nor with an image's alt text", "<a href=x><img src=a.png><img src=b.png alt=B></a>", "B\n"},
      {"alt text, even empty, is what an image shows",
       "<a href=x><img src=a.png alt=\"\"></a>|<a href=x><img src=a.png alt=Logo></a>", "|Logo\n"},
      {"an empty alt is no text: the other image is alone", "<a href=x><img src=a.png alt=\"\"><img src=b.png></a>",
       "[b]\n"},
      {"an a without an href is no link", "<a name=top><img src=a.png></a>x", "x\n"},
      {"an empty href is one", "<a href=\"\"><img src=a.png></a>", "[a]\n"},
      {"nowhere else", "<p><img src=a.png> text <b><img src=b.png></b>", "text\n"},
      {"several images together: each its name, the space between kept",
       "<a href=x><img src=a.png> <img src=b.gif></a>|<a href=x><img src=a.png><img src=b.gif></a>", "[a] [b]|[a][b]\n"},
      {"white space and no-break spaces around are no text", "<a href=x>\n <img src=a.png>&nbsp; </a>|", "[a]  |\n"},
      {"text inside it that is hidden is none either",
       "<a href=x><img src=a.png><span hidden>Home</span></a>|<a href=x><img src=b.png><div style=display:none>Home"
       "</div></a>",
       "[a]|[b]\n"},
      {"images hidden stay hidden",
       "<a href=x><img src=a.png hidden></a>|<a href=x><img src=b.png style=\"display: none\"></a>|"
       "<a href=x><img src=c.png aria-hidden=true></a>|<a href=x hidden><img src=d.png></a>|"
       "<a href=x aria-hidden=true><img src=e.png></a>|<span hidden><a href=x><img src=f.png></a></span>|",
       "||||||\n"},
      {"a new link ends the one open", "<a href=x><img src=a.png><a href=y>Next</a>", "[a]Next\n"},
      {"the name as the link's text, in a line and in pre", "<p>Go <a href=/>home<img src=h.png></a> or <a href=/>"
       "<img src=h.png></a>.<pre>a<a href=x><img src=q.png></a>b</pre>",
       "Go home or [h].\n\na[q]b\n"},
      {"a name fills a line as a word does", "<p>aaaa bbbb <a href=x><img src=cccc.png></a>", "aaaa bbbb\n[cccc]\n",
       10},
  });
}

TEST(WebLayout, ImagesWithoutAltInTableCells) {
  // A name that shows counts in the width of its column: "[flag]" is 6 wide, so with the gap of 2
  // the x after it stands 8 columns further on, and so does the 3 under it. A link and the cell
  // around it are settled apart. In "[a] Home" the link holds the image alone, so its name shows
  // although the cell has other text.
  check({
      {"all a cell holds, in td and th", "<table><tr><th><img src=h.png><td><img src=icons/flag.gif><td>x"
       "<tr><td>1<td>2<td>3</table>",
       "[h]  [flag]  x\n1    2       3\n"},
      {"inside blocks of the cell", "<table><tr><td><div><p><img src=a.png></p></div><td>b</table>", "[a]  b\n"},
      {"a cell with other text", "<table><tr><td>x<img src=b.png><td><img src=c.png>y</table>", "x  y\n"},
      {"text of a cell hidden", "<table><tr><td><img src=a.png><div hidden>x</div><td>b</table>", "[a]  b\n"},
      {"a link alone in a cell with text", "<table><tr><td><a href=x><img src=a.png></a> Home<td>b</table>",
       "[a] Home  b\n"},
      {"a link with text in a cell", "<table><tr><td><a href=x>Home <img src=a.png></a><td>b</table>", "Home  b\n"},
      {"a link the page leaves open ends with its cell",
       "<table><tr><td>See <a href=x><img src=a.png><td>text</table>", "See [a]  text\n"},
      {"the innermost cell counts", "<table><tr><td>outer<table><tr><td><img src=in.png><td>x</table></table>",
       "outer\n\n[in]  x\n"},
      {"a name waits for its cell when its link holds other text",
       "<a href=x>Menu<table><tr><td><img src=a.png></a><td>b</table>", "Menu\n\n[a]  b\n"},
      {"links after one that was settled",
       "<table><tr><td><a href=x><img src=a.png></a>text<a href=y><img src=b.png></a></table>", "[a]text[b]\n"},
      {"an image that shows nothing leaves the text as it was: CR and LF around it are one line end",
       "<table><tr><td><pre>a\r<img src=b.png>\nb</pre></table>", "a\nb\n"},
  });
}

// The name is the last segment of the src's path, without query, fragment
// and extension, its references and percent-escapes decoded.
TEST(WebLayout, ImageNamesFromTheirSource) {
  // In "caf&eacute;%20au%20lait.jpg#top" the fragment and the extension go, &eacute; becomes é
  // (\x82 in code page 437) and each %20 a space, which leaves "caf\x82 au lait". A '/' at the end
  // of a path does not make the name empty: "photos/2024/" gives 2024.
  check({
      {"a path that ends in '/'", "<a href=x><img src=\"photos/2024/\"></a>", "[2024]\n"},
      {"references and percent-escapes", "<a href=x><img src=\"caf&eacute;%20au%20lait.jpg#top\"></a>",
       "[caf\x82 au lait]\n"},
      {"UTF-8 escapes are characters", "<a href=x><img src=\"caf%C3%A9.png\"></a>", "[caf\x82]\n"},
      {"a data URL, no src or an empty one: nothing",
       "<a href=x><img src=\"data:image/png;base64,iVBO\"></a>|<a href=x><img></a>|<a href=x><img src=\"\"></a>|",
       "|||\n"},
      {"the first src counts", "<a href=x><img src=a.png src=b.png></a>", "[a]\n"},
  });
  // The euro sign has no place in code page 437, so this name can be compared as itself only with
  // UTF-8 output. It comes from three percent-escapes that must be joined into one character.
  EXPECT_EQ(lay_out_utf8("<a href=x><img src=\"caf%C3%A9.png\"></a> <a href=x><img src=\"%E2%82%AC.png\"></a>", 80),
            "[caf\xC3\xA9] [\xE2\x82\xAC]\n");
}

// center, and align=center or right on a paragraph, a div, a heading or a
// caption, centre or right-align their lines within the width; without a
// width nothing moves.
TEST(WebLayout, AlignedLines) {
  // Half of the free columns goes before a centred line, rounded down: at 20 columns "Title" gets
  // (20 - 5) / 2 = 7 spaces and "a b" gets 8. The centred table is 4 + 2 + 8 = 14 wide, so at 24
  // columns it moves by 5. Then "aa" moves 1 more within its column of 4, and d moves 3 within its
  // column of 8. Aligned right, the table moves by 10 and each cell's text goes to the right edge
  // of its column.
  check({
      {"center centres, and what it holds", "<center>Title<p>a b</center>x", "       Title\n\n        a b\n\nx\n", 20},
      {"align on a paragraph and a div, in any case",
       "<p align=right>right</p><p align=CENTER>mid dle</p><div align=left>left</div>",
       "               right\n\n      mid dle\n\nleft\n", 20},
      {"align=left inside center", "<center><p>a<p align=left>b</center>", "         a\n\nb\n", 20},
      {"align on other elements changes nothing", "<td align=center>cell", "cell\n", 20},
      {"a list item's first line is not moved", "<center><ul><li>one</ul></center>", "  * one\n", 20},
      {"nothing moves without a width", "<center>Title</center>", "Title\n", 0},
      {"nor in a table's column then", "<table><tr><td><center>a</center><td>b<tr><td>cccc<td>d</table>",
       "a     b\ncccc  d\n", 0},
      {"with a width, within the column", "<table><tr><td><center>a</center><td>b<tr><td>cccc<td>d</table>",
       " a    b\ncccc  d\n", 20},
      // A table moves as a whole, its columns in line; what its cells hold
      // is centred within them.
      {"a centred table", "<center><table><tr><td>aa<td>bbbbbbbb<tr><td>cccc<td>d</table></center>",
       "      aa   bbbbbbbb\n     cccc     d\n", 24},
      {"a table aligned right", "<div align=right><table><tr><td>aa<td>bbbbbbbb<tr><td>cccc<td>d</table></div>",
       "            aa  bbbbbbbb\n          cccc         d\n", 24},
  });
}

// Where a page is malformed, the document is what a browser builds, and its
// text is read as a browser reads it.
TEST(WebLayout, ReadAsBrowsersRead) {
  check({
      {"a reversed list counts the items its tree holds", "<ol reversed><li>a</menu><li>b</ol>", " 2. a\n 1. b\n"},
      {"alt text is an attribute value: its references are read as one",
       "<img alt=\"a&copy=b\"> <img alt=\"&amp\">;", "a&copy=b &;\n"},
      {"a character's bytes cut by a tag are no character", "<p>\xC3<b></b>\xA9", "??\n"},
      {"a caption inside a cell ends the cell", "<table><tr><td>a<caption>Cap</caption><td>b</table>", "Cap\na  b\n"},
      {"a cell inside a caption ends the caption", "<table><caption>Cap<td>a<td>b</table>", "Cap\na  b\n"},
      {"the first line break of a pre goes when nothing else comes first",
       "a<pre><b>\nx</pre>|a<pre></h1>\nx</pre>", "a\n\nx\n\n|a\n\n\nx\n"},
      {"white space after a soft hyphen in a cell stays a space", "<table><tr><td>a&shy;\nb<td>c</table>", "a b  c\n"},
      {"a table inside a cell laid out as a block keeps the indent of its text",
       "<blockquote><table><tr><td><table><dd>y</table></table>", "        y\n"},
      {"a page that ends in pre-formatted text adds no line", "<table><pre>a<div><td>b</td>", "a\n\nb\n"},
  });
}

TEST(WebLayout, Lists) {
  // A marker ends in the third column and a space follows, so an item's text begins at column 4,
  // and each further level adds 4: the nested "o" stands 6 spaces in, its text at 8. A longer
  // marker moves its own text only: "iii. c" is one column further than usual. Letters go on after
  // Z with AA, so start=27 gives "AA.". Zero and negative numbers have no letter and are written
  // in decimal. A reversed list must know its number of items before its first marker is written.
  check({
      {"markers right-aligned in three columns, four columns a level",
       "<ul><li>Apples<ul><li>Conference<ul><li>deep</ul></ul><li>Pears</ul>",
       "  * Apples\n      o Conference\n          + deep\n  * Pears\n"},
      {"numbers from start, longer markers push the text", "<ol start=9><li>ninth<li>tenth</ol>", " 9. ninth\n10. tenth\n"},
      {"an ol inside a ul counts for the depth", "<ol><li>a<ul><li>b</ul></ol>", " 1. a\n      o b\n"},
      {"value resets the count", "<ol><li>a<li value=7>b<li>c</ol>", " 1. a\n 7. b\n 8. c\n"},
      {"reversed counts down from the number of items", "<ol reversed><li>a<li>b<li>c</ol>", " 3. a\n 2. b\n 1. c\n"},
      {"reversed with a start", "<ol reversed start=10><li>a<li>b</ol>", "10. a\n 9. b\n"},
      {"nested reversed lists count their own items",
       "<ol reversed><li>a<ol reversed><li>x<li>y<li>z</ol><li>b</ol>",
       " 2. a\n     3. x\n     2. y\n     1. z\n 1. b\n"},
      {"letters and Roman numerals", "<ol type=a><li>a<li>b</ol><ol type=I start=4><li>x</ol><ol type=A start=27><li>y</ol>",
       " a. a\n b. b\n\nIV. x\n\nAA. y\n"},
      {"Roman numerals longer than three columns", "<ol type=i start=3><li>c<li>d</ol>", "iii. c\niv. d\n"},
      {"values letters cannot show are decimal", "<ol type=a start=0><li>x<li>y</ol><ol start=-2><li>z</ol>",
       " 0. x\n a. y\n\n-2. z\n"},
      {"lists have margins unless nested", "a<ul><li>b<ul><li>c</ul></ul>d", "a\n\n  * b\n      o c\n\nd\n"},
      {"a li outside a list is a first-level bullet", "<p>x<li>y", "x\n\n  * y\n"},
      {"further blocks of an item begin under its text", "<ul><li>a<p>b</p>c</ul>", "  * a\n\n    b\n\n    c\n"},
      {"an item with no text shows its marker", "<ul><li><li>b</ul>", "  *\n  * b\n"},
      {"unclosed items end at the next item", "<ul><li>a<div>b<li>c</ul>", "  * a\n    b\n  * c\n"},
      {"dt at the indent, dd four columns in, no empty line between",
       "<dl><dt>term<dd>desc<dt>t2<dd>d2</dl>x", "term\n    desc\nt2\n    d2\n\nx\n"},
      {"blockquote four columns in", "<blockquote>q<blockquote>r</blockquote></blockquote>",
       "    q\n\n        r\n"},
  });
}

TEST(WebLayout, PreRulesAndTables) {
  // Only the line break right after <pre> is dropped. The empty lines inside stay, and the spaces
  // after "two" are gone because no line ends in spaces. A rule begins at the indent of its block
  // and ends at the width, so inside a blockquote it has 80 - 4 = 76 signs. In xmp and plaintext
  // even the references stay as written, so "&amp;" and "&lt;" come out letter for letter.
  check({
      {"pre keeps its spaces and empty lines; its first line break goes",
       "a<pre>\n  one\n\n\n  two  </pre>b", "a\n\n  one\n\n\n  two\n\nb\n"},
      {"pre at the indent of its block", "<blockquote><pre>x\n y</pre></blockquote>", "    x\n     y\n"},
      {"CR LF and CR in pre end lines", "<pre>a\r\nb\rc</pre>", "a\nb\nc\n"},
      {"listing and textarea keep white space, xmp shows markup as text",
       "<listing>a  b</listing><textarea>\n<b>c  d</b></textarea><xmp><i>&amp;</i></xmp>",
       "a  b\n\n<b>c  d</b>\n\n<i>&amp;</i>\n"},
      {"plaintext takes the rest of the page", "a<plaintext><b>&lt;</b>", "a\n\n<b>&lt;</b>\n"},
      {"hr: a line to the width, with margins", "a<hr>b", "a\n\n" + kRule80 + "\n\nb\n"},
      {"hr at the indent", "<blockquote><hr></blockquote>", "    " + std::string(76, '\xC4') + "\n"},
  });
}

TEST(WebLayout, Tables) {
  // The spanning "wide cell" needs 9 columns and the two below it have 1 + 2 + 1 = 4, so they grow
  // to 4 and 3, which makes 9 with the gap. At 20 columns "short" keeps its 5, and the long cell
  // gets 20 - 5 - 2 = 13, just enough for "of many words". The words of 8 and 10 letters fit
  // exactly, 8 + 2 + 10 = 20. Two words of 12 need 26 columns and do not fit 18, so those cells
  // are put one under the other.
  check({
      {"columns as wide as their widest cell, two spaces apart, caption above",
       "<table><caption>Sizes</caption><tr><th>Length<th>Signed<th>Unsigned<tr><td>8-bit<td>i8<td>u8"
       "<tr><td>16-bit<td>i16<td>u16</table>x",
       "Sizes\nLength  Signed  Unsigned\n8-bit   i8      u8\n16-bit  i16     u16\n\nx\n"},
      {"missing cells are empty, nothing trails", "<table><tr><td>a<td><td>c<tr><td>dd</table>", "a     c\ndd\n"},
      {"cells without rows, text outside cells before the table", "<table>x<td>a<td>b</table>", "x\na  b\n"},
      {"a row is as tall as its tallest cell; cells hold blocks",
       "<table><tr><td><p>a</p><p>b</p><td><ul><li>c<li>d</ul><tr><td>e<td>f</table>",
       "a  * c\n   * d\nb\ne  f\n"},
      {"colspan takes the columns and the gap between them",
       "<table><tr><td colspan=2>wide cell<td>x<tr><td>a<td>b<td>c</table>", "wide cell  x\na     b    c\n"},
      {"rowspan leaves its place below empty", "<table><tr><td rowspan=2>r<td>a<tr><td>b<tr><td>c<td>d</table>",
       "r  a\n   b\nc  d\n"},
      {"spans past the end and of zero", "<table><tr><td colspan=0>a<td rowspan=99>b<tr><td>c</table>",
       "a  b\nc\n"},
      {"the widest column shrinks first and wraps",
       "<table><tr><td>short<td>a long cell of many words here</table>", "short  a long cell\n       of many words\n       here\n",
       20},
      {"no column below its longest word while another is wider",
       "<table><tr><td>aaaaaaaa bb<td>cccccccccc dd</table>", "aaaaaaaa  cccccccccc\nbb        dd\n", 20},
      // No word that fits the width is cut: a table whose columns cannot
      // hold their longest words is laid out row by row.
      {"when even the longest words do not fit, row by row", "<table><tr><td>abcdefghijkl<td>mnopqrstuvwx</table>",
       "abcdefghijkl\nmnopqrstuvwx\n", 18},
      {"a word joined by a no-break space is one word", "<table><tr><td>abcdef&nbsp;ghij<td>klmnopqrst</table>",
       "abcdef ghij\nklmnopqrst\n", 18},
      {"rows apart", "<table><tr><th>Countries<th>Dependency<tr><td>Norway<td>None</table>",
       "Countries\nDependency\n\nNorway\nNone\n", 14},
      {"a word wider than the width alone is cut at the width", "<table><td><td>abcdefghijklmnopq</table>",
       "abcdefghijklmnop\nq\n", 16},
      {"nested tables inside their cell", "<table><tr><td><table><tr><td>a<td>b<tr><td>c<td>d</table><td>e</table>",
       "a  b  e\nc  d\n"},
      {"layout tables are plain blocks", "<table><tr><td><p>one</p><tr><td>two</table>", "one\n\ntwo\n"},
      {"rows and cells outside a table are plain text", "<tr><td>a<td>b</tr>c", "a b\nc\n"},
      {"a control byte in a cell stays in its cell", "<p>x<table><tr><td>a\x01"
       "b<td>c<tr><td>dd<td>e</table>",
       "x\n\na?b  c\ndd   e\n"},
      {"cells of words that fit their column, and of words that do not",
       "<table><tr><td> a  b <td>c<br><tr><td><p>d</p><td>e f g h</table>", "a b  c\nd    e f g\n     h\n", 10},
  });
}

TEST(WebLayout, Filling) {
  // A line may use its last column: "three four" is exactly 10 wide and stays whole. "abcdef-"
  // shows that a soft hyphen costs a column only where the line breaks at it. The marker
  // "-2147483648." has 12 characters, so at width 10 it is cut after 10, and its text starts on a
  // new line at half the width, 5 columns in. Three quotes would indent by 12 but are held at 5
  // too, which leaves 5 columns for "a b c".
  check({
      {"lines filled to the width", "one two three four five six", "one two\nthree four\nfive six\n", 10},
      {"a word longer than the room is cut", "abcdefghijklmnopqrstuvwxyz", "abcdefghij\nklmnopqrst\nuvwxyz\n", 10},
      {"a line that fills to the last column, then a word that does not fit",
       "aaaa bbbbb cccccccccccccc dd", "aaaa bbbbb\ncccccccccc\ncccc dd\n", 10},
      {"wrapped item lines begin under the text", "<ul><li>one two three four</ul>", "  * one\n    two\n    three\n    four\n",
       10},
      {"a line of no-break spaces is no line", "<p>a</p><p>&nbsp; &nbsp;</p><p>b&nbsp;</p>", "a\n\nb\n"},
      {"nor a piece of one broken at the width",
       "<p>" + [] { std::string s; for (int i = 0; i < 25; ++i) s += "&nbsp;"; return s; }() + "</p>x", "x\n", 10},
      {"no break at a no-break space", "aaaa&nbsp;bbbb cc", "aaaa bbb\nb cc\n", 8},
      {"a zero-width space may break, and shows nothing", "aaaaaa&#x200B;bbbbbb", "aaaaaa\nbbbbbb\n", 10},
      {"a soft hyphen breaks with '-', else shows nothing", "abcdef&shy;ghijk ab&shy;cd", "abcdef-\nghijk abcd\n", 10},
      {"width 0 fills nothing", "<p>" + std::string(300, 'x') + " y", std::string(300, 'x') + " y\n", 0},
      {"a marker too long for half the width stands on lines of its own",
       "<ol start=-2147483648><li>a b<li></ol>", "-214748364\n8.\n     a b\n-214748364\n7.\n", 10},
      {"indentation stops at half the width",
       "<blockquote><blockquote><blockquote>a b c d e</blockquote></blockquote></blockquote>",
       "     a b c\n     d e\n", 10},
  });
}

TEST(WebLayout, BrokenPagesGiveCompleteText) {
  // A number is read as far as it goes: white space and a sign may come first, and what follows
  // the digits is ignored, so ' +5z' is 5. Without any digit the attribute counts as absent and
  // the list starts at 1. A number too large is held at the nearest limit of 32 bits and does not
  // wrap round.
  check({
      {"unclosed lists and tables", "<ul><li>a<ol><li>b<table><tr><td>c", "  * a\n     1. b\n\n        c\n"},
      {"li in p", "<p>a<li>b</p>c", "a\n\n  * b\n\n    c\n"},
      {"end tags with nothing open", "</ul></li></td></table></pre>a", "a\n"},
      {"start and value that are no numbers", "<ol start=abc><li value=x>a<li value=' +5z'>b</ol>", " 1. a\n 5. b\n"},
      {"numbers past 32 bits are held there", "<ol start=-99999999999><li>a</ol>", "-2147483648. a\n"},
  });
}

// 100,000 nested lists and quotes, and a pre of 50 MB: the text is complete.
// Time that grew with the square of the nesting would take hours here, far
// past the test's time limit.
TEST(WebLayout, DeepAndLongPagesInLinearTime) {
  // None of the lists or quotes is closed. Each of the 100,000 </div> matches no open element, so
  // a search through all the open ones for each end tag would take ten thousand million steps.
  std::string lists, quotes;
  for (int i = 0; i < 100000; ++i) lists += "<ul><li>x";
  for (int i = 0; i < 100000; ++i) quotes += "<blockquote>y";
  for (int i = 0; i < 100000; ++i) quotes += "</div>";
  std::string text = lay_out(lists);
  // The first 19 bytes are the whole first line (6 bytes), the whole second (10) and 3 spaces of
  // the third, enough to show that the nesting starts as in a small page.
  EXPECT_EQ(text.substr(0, 19), "  * x\n      o x\n   ");
  // The x is in no marker of these lists, so counting it counts the items whose text has arrived.
  // The quotes are checked by their y in the same way.
  EXPECT_EQ(static_cast<size_t>(std::count(text.begin(), text.end(), 'x')), 100000u);
  text = lay_out(quotes);
  EXPECT_EQ(static_cast<size_t>(std::count(text.begin(), text.end(), 'y')), 100000u);
  std::string pre = "<pre>" + std::string(50 << 20, 'p') + "\n\n" + "</pre>";
  text = lay_out(pre);
  // The size shows two things at once: the line is not broken at 80 columns, since pre-formatted
  // text is not filled, and the two line breaks at the end come out as a single one.
  EXPECT_EQ(text.size(), (50u << 20) + 1);
}

// Images named in nested cells inside one link, each cell settled as it
// ends while the link waits, and links and names in a row: the text is
// complete, and 40 times the cells take about 40 times the time (one walk
// back over the names still waiting at each cell would make it 1,600).
TEST(WebLayout, ImageNamesInLinearTime) {
  // Each cell has an x beside its image and holds the next table. The cells end from the innermost
  // outwards while the one link around them stays open, so a name still waits for the link after
  // its own cell has been settled.
  auto nested = [](size_t cells) {
    std::string p = "<a href=y>";
    for (size_t i = 0; i < cells; ++i) p += "<table><tr><td>x<img src=a.png>";
    for (size_t i = 0; i < cells; ++i) p += "</table>";
    return p + "</a>";
  };
  // The shortest of three runs is taken, since other work on the machine can only make a run
  // longer. Starting from the largest duration lets the first run replace it.
  auto seconds = [](const std::string& p) {
    auto best = std::chrono::duration<double>::max();
    for (int run = 0; run < 3; ++run) {
      auto start = std::chrono::steady_clock::now();
      // Width 0 leaves out the filling of lines, so the time is that of reading the page and
      // settling the names. The text itself is not needed here; it is checked once outside the
      // timing.
      lay_out(p, 0);
      // The type is named for std::min because the difference of two steady_clock times has
      // another duration type than best, and the template could not deduce one type from both.
      best = std::min<std::chrono::duration<double>>(best, std::chrono::steady_clock::now() - start);
    }
    return best.count();
  };
  constexpr size_t kCells = 200000;
  const std::string large = nested(kCells);
  std::string text = lay_out(large, 0);
  EXPECT_EQ(static_cast<size_t>(std::count(text.begin(), text.end(), 'x')), kCells);
  // Each cell has an x and the link holds all of them, so no image is alone anywhere and no name
  // may show.
  EXPECT_EQ(text.find('['), std::string::npos);
  // The small page has 200,000 / 40 = 5,000 cells. Time in step with the cells gives a ratio near
  // 40, time with their square 1,600; the bound of 200 lies between, with room for a slower cache
  // on the large page.
  double ratio = seconds(large) / seconds(nested(kCells / 40));
  EXPECT_LT(ratio, 200.0) << "200,000 nested cells took " << ratio << " times the time of 5,000";

  std::string links;
  // Each turn adds a link that holds an image alone and one that holds y and an image. The second
  // is left open and ends where the next link begins, so its name is settled by that and not by an
  // end tag.
  for (size_t i = 0; i < kCells; ++i) links += "<a href=x><img src=a.png></a><a href=y>y<img src=b.png>";
  text = lay_out(links, 0);
  // Each turn shows "[a]" and "y", 4 bytes, and b.png nothing, since its link has text. With width
  // 0 all of it is one line, so one line end is added: 200,000 * 4 + 1 bytes.
  EXPECT_EQ(text.size(), kCells * 4 + 1);
  EXPECT_EQ(text.substr(0, 8), "[a]y[a]y");
}

// In UTF-8 a character of Latin script is one column, whatever its bytes:
// lines are filled, words cut and columns aligned by characters, never
// inside one.
TEST(WebLayout, Utf8CountsCharacters) {
  const std::string e = "\xC3\xA9";  // é
  // "café café" has 9 columns but 11 bytes. Counted in bytes it would not fit 10, and each word
  // would stand on a line of its own.
  EXPECT_EQ(lay_out_utf8("caf" + e + " caf" + e + " caf" + e, 10), "caf" + e + " caf" + e + "\ncaf" + e + "\n");
  // Twelve é without a place to break are cut after the tenth, at byte 20. A cut at byte 10 would
  // leave only five on the first line.
  EXPECT_EQ(lay_out_utf8(e + e + e + e + e + e + e + e + e + e + e + e, 10),
            e + e + e + e + e + e + e + e + e + e + "\n" + e + e + "\n");
  std::string rule;
  for (int i = 0; i < 10; ++i) rule += "\xE2\x94\x80";  // U+2500
  // The no-break space stays the character U+00A0 in UTF-8 text, where the code page form shows a
  // plain space. The rule has ten signs in thirty bytes.
  EXPECT_EQ(lay_out_utf8("a&nbsp;b<hr>", 10), "a\xC2\xA0" "b\n\n" + rule + "\n");
  // A control's spaces are spaces, a no-break space on the same line what it is.
  EXPECT_EQ(lay_out_utf8("a&nbsp;b <input type=submit value='c d'>", 20), "a\xC2\xA0" "b [c d]\n");
  // The two é are four bytes and "ab" two, yet both fill the same two columns, so x and y must
  // stand under each other.
  EXPECT_EQ(lay_out_utf8("<table><tr><td>" + e + e + "<td>x<tr><td>ab<td>y</table>", 80), e + e + "  x\nab  y\n");
}

// The same rows as check takes, with the text in UTF-8. The expected texts are bytes of UTF-8,
// while each width counts columns.
void check_utf8(const std::vector<Case>& cases) {
  for (const Case& c : cases)
    EXPECT_EQ(lay_out_utf8(c.page, c.width), c.text) << c.what << "\n  page: " << show_bytes(c.page);
}

// Repeats s n times, so that an expected text can be given by its count of characters; n of 0
// gives an empty string.
std::string times(int n, const std::string& s) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// In UTF-8 a character takes the columns a terminal gives it: two for a
// wide one (ideographs, kana, hangul, fullwidth forms, emoji), none for a
// combining mark or a zero-width character. Lines are filled, indented,
// centred and aligned in tables by those columns.
TEST(WebLayout, Utf8ColumnsAsTerminalsShowThem) {
  // Two code points and three bytes, but one column. A line of 10 columns holds ten of them, and a
  // cut between the letter and its accent would show up in the comparison.
  const std::string acute = "e\xCC\x81";  // e and a combining acute accent
  // A wide character is never split over two lines: at 11 columns five ideographs take 10, and the
  // sixth would end at 12, so one column stays free. Centring counts columns as well: 中文 is 4 wide
  // and gets (20 - 4) / 2 = 8 spaces. In the last table 名前 takes 4 and the gap 2, which leaves 18
  // of 24 columns, nine characters a line.
  check_utf8({
      {"ideographs fill a line two columns each", "<p>一二三四五六七八九十一二", "一二三四五\n六七八九十\n一二\n", 10},
      {"a wide character that would pass the width goes on the next line", "<p>一二三四五六", "一二三四五\n六\n", 11},
      {"after letters", "<p>ab一二三四五", "ab一二三四\n五\n", 10},
      {"combining accents take no column", "<p>" + times(12, "e&#x301;"), times(10, acute) + "\n" + times(2, acute) + "\n", 10},
      {"emoji take two", "<p>" + times(6, "&#x1F600;"), times(5, "\xF0\x9F\x98\x80") + "\n\xF0\x9F\x98\x80\n", 10},
      {"zero-width characters take none", "<p>aaaaa&#x2060;aaaaa&#x200C; b",
       "aaaaa\xE2\x81\xA0" "aaaaa\xE2\x80\x8C\nb\n", 10},
      {"centred by columns", "<center>中文</center>", "        中文\n", 20},
      {"right-aligned by columns", "<p align=right>中文</p>", std::string(16, ' ') + "中文\n", 20},
      {"at an indent", "<blockquote>一二三四五六七八九十</blockquote>", "    一二三四五六七八\n    九十\n", 20},
      {"in a list item", "<ul><li>一二三四五六七八九十</ul>", "  * 一二三四五六七八\n    九十\n", 20},
      {"a run without a place to break is cut at the width", "<p>。。。。。。", "。。。。。\n。\n", 10},
      {"no line is filled under width 0", "<p>" + times(50, "中") + " " + times(50, "文"), times(50, "中") + " " + times(50, "文") + "\n", 0},
      {"a table's cells are padded by columns",
       "<table><tr><td>中文<td>x<tr><td>abc<td>y<tr><td>e&#x301;<td>z</table>", "中文  x\nabc   y\n" + acute + "     z\n", 80},
      {"under width 0 too", "<table><tr><td>中文<td>x<tr><td>abc<td>y<tr><td>e&#x301;<td>z</table>",
       "中文  x\nabc   y\n" + acute + "     z\n", 0},
      {"a column of Chinese text is as wide as its widest line, and wraps between its characters",
       "<table><tr><td>名前<td>これは長い説明の文章です。とても長いです。</table>",
       "名前  これは長い説明の文\n      章です。とても長い\n      です。\n", 24},
  });
}

// Chinese and Japanese have no spaces between words: a line breaks between
// two of their characters, but never before closing punctuation or small
// kana, nor after opening punctuation.
TEST(WebLayout, Utf8LinesBreakBetweenIdeographs) {
  // At 10 columns five wide characters fit. Where the sixth may not begin a line, the break moves
  // back by one: in 一二三四五。六七 the 五 goes down with the full stop, and the first line keeps four
  // characters, 8 columns. "三Linux" is held together in the same way: 一二三 and Linux would take 6 +
  // 5 = 11, so the line ends after 二.
  check_utf8({
      {"no line begins with a full stop", "<p>一二三四五。六七", "一二三四\n五。六七\n", 10},
      {"nor with a comma", "<p>一二三四五、六七", "一二三四\n五、六七\n", 10},
      {"nor with a closing bracket", "<p>「一二三四」五", "「一二三\n四」五\n", 10},
      {"no line ends with an opening bracket", "<p>一二三四「五六」", "一二三四\n「五六」\n", 10},
      {"a line may end after a full stop", "<p>一二三四。五六", "一二三四。\n五六\n", 10},
      {"small kana stay with the kana before them", "<p>アイウエオァ", "アイウエ\nオァ\n", 10},
      {"so does the prolonged sound mark", "<p>コンピューター", "コンピュー\nター\n", 10},
      {"Korean breaks at its spaces and between its syllables", "<p>한국어 텍스트입니다", "한국어 텍\n스트입니다\n", 10},
      {"a space is a place to break as well", "<p>一二 三四五六", "一二 三四\n五六\n", 10},
      {"not at a no-break space", "<p>一二三四&nbsp;五六", "一二三\n四\xC2\xA0五六\n", 10},
      {"letters stay with the ideographs they touch", "<p>一二三Linux四", "一二\n三Linux四\n", 10},
  });
}

// A word longer than the room on a line (a URL, a path) breaks after the
// last '/' that fits, not between two, or before a '?', '&' or '#'; only
// where it has none is it cut at the width. Every line stays within it.
TEST(WebLayout, LongWordsBreakInTheirPaths) {
  // The &amp; is written as in a page's source; in the text it is one '&', and the widths below
  // count it as one column.
  const std::string url = "https://example.com/a/very/long/path/name.html?x=1&amp;y=2#frag";
  const std::vector<Case> cases = {
      {"a URL at 10 columns", "<p>see " + url,
       "see\nhttps://\nexample.co\nm/a/very/\nlong/path/\nname.html\n?x=1&y=2\n#frag\n", 10},
      {"at 20", "<p>see " + url, "see\nhttps://example.com/\na/very/long/path/\nname.html?x=1&y=2\n#frag\n", 20},
      {"at 30", "<p>see " + url, "see\nhttps://example.com/a/very/\nlong/path/name.html?x=1&y=2\n#frag\n", 30},
      {"a path from its root", "<p>/usr/share/doc/packages/averylongname",
       "/usr/\nshare/doc/\npackages/\naverylongn\name\n", 10},
      {"two slashes stay together", "<p>aaaaaaaaa//bbbbbbbbb", "aaaaaaaaa\n//bbbbbbbb\nb\n", 10},
      {"a soft hyphen that fits comes first", "<p>ab&shy;cdef/ghijklmn", "ab-\ncdef/\nghijklmn\n", 10},
      {"a URL in a table laid out row by row", "<table><tr><td>" + url + "<td>x</table>",
       "https://example.com/\na/very/long/path/\nname.html?x=1&y=2\n#frag\nx\n", 20},
      {"nothing breaks under width 0", "<p>see " + url, "see https://example.com/a/very/long/path/name.html?x=1&y=2#frag\n", 0},
  };
  // The shown text is plain ASCII, the same bytes in code page 437 and in UTF-8, so one table of
  // cases serves both forms.
  check(cases);
  check_utf8(cases);
}

// Pages of ideographs, punctuation, words, paths, marks and emoji, with
// markup and spaces between them, laid out at many widths: no line takes
// more columns than the width, and every character is there, in order.
// Read as UTF-8 and as bytes (where a character may be cut short).
TEST(WebLayout, EveryLineFitsAndNothingIsLost) {
  // The order matters at the end: the last two pieces are a character cut short and a lone
  // continuation byte, and pages read as UTF-8 leave them out by drawing from all but the last
  // two. New pieces belong before them. The space stands three times so that it is drawn more
  // often.
  const std::vector<std::string> pieces = {
      "中", "文", "字", "。", "、", "「", "」", "（", "）", "ア", "ー", "ッ", "한", "국", "😀", "e\xCC\x81", "\xE2\x80\x8C",
      "word", "a", "https://example.com/", "path/", "name?x=1", "&amp;y", "#f", "//", "/", "Linux", ",", "!",
      " ", " ", " ", "&nbsp;", "&shy;", "&#x200B;", "<b>", "</b>", "<wbr>", "<input type=submit value='c d'>",
      "\xE4\xB8", "\x80"};
  // The seed is fixed, so each run of the test makes the same pages and a failure can be repeated.
  uint32_t seed = 7;
  // The state is moved on first, then its upper 16 bits are returned: in a generator of this kind
  // the low bits repeat after very short periods. The multiplication is unsigned, so its overflow
  // simply wraps.
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 16; };
  // What shows of a text, but for what a line break may take or add:
  // spaces, no-break spaces and the hyphens of soft hyphens.
  auto shown = [](const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
      // No piece has a hyphen in its own text, so leaving out each '-' removes just those that
      // came from soft hyphens. It is done to both texts, so "[c d]" is compared as "[cd]", even
      // where a line breaks inside the button.
      if (text[i] == ' ' || text[i] == '\n' || text[i] == '-') continue;
      // Near the end of the text compare takes the bytes that are left and finds them unequal, so
      // it does not read past the end. The extra step skips the second byte of the no-break space.
      if (text.compare(i, 2, "\xC2\xA0") == 0) {
        ++i;
        continue;
      }
      out += text[i];
    }
    return out;
  };
  // Each page is built together with the text it should show, piece by piece, so the expected text
  // needs no layout of its own.
  for (int page = 0; page < 200; ++page) {
    std::string html = "<p>", text;
    // Odd pages are read as raw bytes and may hold the two broken pieces; even pages are read as
    // UTF-8 and hold whole characters only.
    const bool raw = page % 2 == 1;
    for (int k = 0; k < 60; ++k) {
      const std::string& p = pieces[next() % (raw ? pieces.size() : pieces.size() - 2)];
      html += p;
      // The button adds text although its piece is markup, so this comes before the line that
      // skips each piece beginning with '<'.
      if (p.rfind("<input", 0) == 0) text += "[c d]";
      // These pieces show nothing, or only what shown() leaves out, so they go into the page but
      // not into the expected text.
      if (p[0] == '<' || p == "&shy;" || p == "&#x200B;" || p == "&nbsp;") continue;
      text += p == "&amp;y" ? "&y" : p;
    }
    for (unsigned width : {10u, 13u, 21u, 40u}) {
      // lay_out_as is not used here because it reads each page as UTF-8. These pages choose
      // between that and raw bytes, while the text written is UTF-8 either way.
      const std::string out = run_pass_in_memory(html, [width, raw](Stream* in, Stream* out) {
        Document doc;
        read_web_document(in, TextForm{437, raw ? Encoding::kRaw : Encoding::kUtf8, true}, false, &doc);
        Appender a;
        appender_open(&a, out);
        lay_out_web(&doc, &a, width, true);
        appender_close(&a);
        document_release(&doc);
      });
      for (size_t at = 0, end; at < out.size(); at = end + 1) {
        end = out.find('\n', at);
        const std::string line = out.substr(at, end - at);
        // Columns are compared, not bytes: a line of five ideographs has 15 bytes and fits a width
        // of 10.
        EXPECT_LE(utf8_columns(reinterpret_cast<const unsigned char*>(line.data()), line.size()), width)
            << show_bytes(line) << "\n  page: " << show_bytes(html);
      }
      // The order is checked as well as the presence: a character that is lost, doubled or moved
      // at any of the four widths makes the two strings differ.
      EXPECT_EQ(shown(out), shown(text)) << "width " << width << "\n  page: " << show_bytes(html);
    }
  }
}

// Tables nested 10,000 deep, 100,000 rows, 10,000 columns and cells
// spanning 99,999 columns: every word stays.
TEST(WebLayout, HugeAndDeepTables) {
  // Counts one letter that the page uses for its cells' text. For tables this large the exact text
  // is not compared, only that each cell's word came through.
  auto words = [](const std::string& text, char c) { return static_cast<size_t>(std::count(text.begin(), text.end(), c)); };
  std::string deep;
  for (int i = 0; i < 10000; ++i) deep += "<table><tr><td>d";
  EXPECT_EQ(words(lay_out(deep), 'd'), 10000u);
  std::string rows = "<table>";
  for (int i = 0; i < 100000; ++i) rows += "<tr><td>r<td>s";
  EXPECT_EQ(words(lay_out(rows), 'r'), 100000u);
  std::string columns = "<table><tr>";
  for (int i = 0; i < 10000; ++i) columns += "<td>c";
  // The second row spans far more columns than the 10,000 of the first, and its second cell begins
  // only after that span and reaches far past the last row. Both words must still show, each once,
  // so w and v together make 2.
  columns += "<tr><td colspan=99999>w<td rowspan=99999>v</table>";
  std::string text = lay_out(columns);
  EXPECT_EQ(words(text, 'c'), 10000u);
  EXPECT_EQ(words(text, 'w') + words(text, 'v'), 2u);
  // The same table with no width to fit, where its columns are not squeezed into 80 columns.
  EXPECT_EQ(words(lay_out(columns, 0), 'c'), 10000u);
}

// Twenty times the rows take about twenty times the time, not four hundred:
// the bound leaves room for the larger table's cache misses and for a busy
// machine, and still fails a layout whose time grows with the square.
TEST(WebLayout, TableTimeGrowsWithItsRows) {
  // The number in each row makes the first column's texts differ, and its width depends on the
  // rows near the end, so no column is settled by the first row alone.
  auto page = [](int rows) {
    std::string p = "<table>";
    for (int i = 0; i < rows; ++i) p += "<tr><td>row " + std::to_string(i) + "<td>some text in a cell<td>x";
    return p + "</table>";
  };
  // The shortest of five runs stands for the page, so a pause in one run does not change the
  // ratio.
  auto seconds = [](const std::string& p) {
    auto best = std::chrono::duration<double>::max();
    for (int run = 0; run < 5; ++run) {
      auto start = std::chrono::steady_clock::now();
      lay_out(p);
      best = std::min<std::chrono::duration<double>>(best, std::chrono::steady_clock::now() - start);
    }
    return best.count();
  };
  // Both pages are built before any clock starts, so the time to put their strings together is not
  // measured.
  const std::string small = page(2000), large = page(40000);
  double ratio = seconds(large) / seconds(small);
  EXPECT_LT(ratio, 150.0) << "40,000 rows took " << ratio << " times the time of 2,000";
}

}  // namespace
