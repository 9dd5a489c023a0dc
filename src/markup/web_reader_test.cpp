// The page read into a document: its markup, its references and its
// characters. Each page is read in memory and its tape written out as
// web/document_testing.h writes it ("[P]" for a start token, "{shy}" for a
// soft hyphen ...), and every document is checked for what any document is.
#include "markup/web_reader.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "entities/entity_pass.h"
#include "streams/test_support.h"
#include "web/document.h"
#include "web/document_testing.h"
#include "web/elements.h"

namespace {

using namespace std::string_view_literals;

constexpr TextForm kUtf8Page437 = {437, Encoding::kUtf8, false};

// --- Markup ----------------------------------------------------------------

struct Case {
  const char* what;
  std::string input;
  std::string tape;   // the tape written out, with or without the link file
  std::string links;  // the link file's lines
};

// Each page is read with and without the link file, its bytes from 0x80 up
// as they are and as UTF-8 (the cases are ASCII but for their links, so the
// two give the same): the tape is the case's each time, the links are the
// case's with the link file and none without.
void check(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    for (const TextForm& form : {kRaw437, kUtf8Page437}) {
      for (bool links : {true, false}) {
        ReadPage r(c.input, form, links);
        const std::string what = std::string(c.what) + (links ? ", with links" : ", without links");
        EXPECT_TRUE(r.ok) << what;
        EXPECT_TRUE(r.at_end) << what << ": the input was not taken whole";
        EXPECT_TRUE(r.shown() == c.tape) << what << "\n  input: " << shown_short(c.input) << "\n  got:   "
                                     << shown_short(r.shown()) << "\n  want:  " << shown_short(c.tape);
        EXPECT_TRUE(r.links() == (links ? c.links : "")) << what << "\n  got:  " << shown_short(r.links());
        expect_well_formed(r.doc, what);
      }
    }
  }
}

std::vector<Case> tag_cases() {
  return {
      {"the forms of today", "a<br/>b<br />c<p class=x>d<div>e</div>f", "a[BR]b[BR]c[P]d[/P][DIV]e[/DIV]f", ""},
      // "</P >" with no p open makes an empty p, as a browser makes one.
      {"case, attributes and slash change nothing", "<BR CLEAR=all>|<Br>|</P >|<p/>|<TD nowrap>|<tD>",
       "[BR]|[BR]|[P][/P]|[P]|[TD]|[/TD][TD][/TD][/P]", ""},
      {"white space after the name", "<br\n>|<br\t/>|<p\fclass=x>|<li\r>|</td\n>", "[BR]|[BR]|[P]|[/P][LI]|[/LI]",
       ""},
      // The "</div>" closes no open div, so it leaves nothing.
      {"text and white space stay as they are", "a</div>  <div>b\n<div>c \t<div>",
       "a  [DIV]b\n[DIV]c \t[DIV][/DIV][/DIV][/DIV]", ""},
      {"headings", "<h1>T</h1><H6 id=x>U</H6 >", "[H1]T[/H1][H6]U[/H6]", ""},
      {"inline elements leave nothing", "<a href=x>a</a><span class=s>b</span><b>c</b><em>d</em><code>e</code>",
       "abcde", "x\n"},
      {"unknown and custom tags", "<custom-el>a</custom-el><foo bar>b</foo>", "ab", ""},
      {"near misses", "<brx>|<b>|<pre-x>|<br-x>|<divx>|<p2>|<h7>|<blockquotes>|<dl:x>", "||||||||", ""},
      {"images give their alt text, references read", "a<img src=x alt='Prev'>b<IMG ALT=\"&lt;\">c<img>d",
       "aPrevb<cd", ""},
      // A reference never goes on across markup: the tag ends the text that
      // the reference is read in ("&#1" is U+0001, shown as '?').
      {"a reference ends at markup", "&am<b>p; &#1<!-- -->2 &<i>x &x; <b>a", "&amp; ?2 &x &x; a", ""},
      // What a '<' opens.
      {"'<' without a letter is text", "a < b|1<2|<3|< p>|<>|<=|<.x>", "a < b|1<2|<3|< p>|<>|<=|<.x>", ""},
      {"'<' at the end is text", "a<", "a<", ""},
      {"'</' at the end is text", "a</", "a</", ""},
      {"'</>' is dropped", "a</>b", "ab", ""},
      {"'</' and no letter: up to the '>'", "a</ p>b|</3 x>c", "ab|c", ""},
      {"declarations end at the next '>'", "<!DOCTYPE html>a|<!doctype html PUBLIC \"x>\">b|<!x>c|<!>d|<?xml v?>e",
       "a|\">b|c|d|e", ""},
      {"CDATA is a declaration", "<![CDATA[x<p>y]]>z", "y]]>z", ""},

      // Quotes in attribute values.
      {"quoted '>' in values", "<a title='x>y'>t|<p title=\"a>b\" >u", "t|[P]u[/P]", ""},
      {"a quote that opens no value hides nothing", "<a \"x>y\">t|<a b=x\"y>z", "y\">t|z", ""},
      {"white space around '='", "<a title = 'x>y' >t|<br a =\n\"</p>\">u", "t|[BR]u", ""},
      {"'=' as the first byte of a name", "<p =x>y", "[P]y[/P]", ""},

      // Comments.
      {"comments end at -->", "<!-- a > b -->x|<!-- <p> -->y", "x|y", ""},
      {"empty comments", "<!-->a|<!--->b|<!---->c", "a|b|c", ""},
      {"--!> ends a comment", "<!-- a --!>x", "x", ""},
      {"near ends", "<!-- a -- >b -!>c --->x", "x", ""},
      {"no nesting", "<!-- <!-- a -->b-->", "b-->", ""},

      // What the end of the input cuts off is dropped.
      {"tag cut off", "a<p class='x", "a", ""},
      {"tag cut off after its name", "a<div", "a", ""},
      {"value cut off, '>' inside", "a<a href='x>'", "a", ""},
      {"comment cut off", "a<!-- x -- >", "a", ""},
      {"comment opening cut off", "a<!-", "a", ""},
      {"declaration cut off", "a<!DOCTYPE", "a", ""},
      {"end tag cut off", "a</p", "a", ""},
      {"cut off after an img's alt", "a<img alt=x", "a", ""},
  };
}

std::vector<Case> content_cases() {
  return {
      {"script dropped", "a<script>if (a<b) x='</p>';</script>b", "ab", ""},
      {"style dropped", "a<style>p>b{}</style>b", "ab", ""},
      {"template dropped", "a<template><p>x</p></template>b", "ab", ""},
      {"end tag in another case", "a<SCRIPT>x</sCrIpT>b", "ab", ""},
      {"end tags of other elements do not end it", "a<script>x</style></scriptx></scrip>y</script>b", "ab", ""},
      {"end tag with white space, slash or attributes", "a<script>x</script >b<style>y</style/>c<script>z</script a='>'>d",
       "abcd", ""},
      {"end tag at the end of the input", "a<script>x</script", "a", ""},
      {"no end tag: dropped to the end", "a<style>p{}<p>b", "a", ""},
      {"a self-closing slash still opens it", "a<script src=x />b</script>c", "ac", ""},
      {"comment-like text does not hide the end tag", "a<script><!-- x </script> -->b", "a -->b", ""},
      {"no link from a script", "a<script>'<a href=x>'</script>", "a", ""},
      {"a quoted end tag in the start tag is no end", "<script title='</script>'>x</script>y", "y", ""},
      {"noscript content stays", "a<noscript>b<br>c</noscript>d", "ab[BR]cd", ""},
      {"title dropped", "<title>A <b> &amp; B</title>x|a<title>x</title", "x|a", ""},
      {"textarea text stays, references read", "<textarea rows=2>a<br>&lt;</TEXTAREA>c",
       "[TEXTAREA]a<br><[/TEXTAREA]c", ""},
      // Raw text is only not decoded: its '&' stays as it is.
      {"xmp text stays, references not read", "<xmp>a<br>&lt;&</xmp>c", "[XMP]a<br>&lt;&[/XMP]c", ""},
      {"xmp and textarea without their end tag", "<xmp>a|<textarea>b", "[XMP]a|<textarea>b[/XMP]", ""},
      {"textarea without its end tag", "<textarea>a&amp;<p>b", "[TEXTAREA]a&<p>b[/TEXTAREA]", ""},
      {"plaintext takes the rest", "a<plaintext>b</plaintext>&c", "a[PLAINTEXT]b</plaintext>&c[/PLAINTEXT]", ""},
      {"an end tag of another case ends xmp and textarea", "<xmp>a</XMP >b<textarea>c</TextArea\n>d",
       "[XMP]a[/XMP]b[TEXTAREA]c[/TEXTAREA]d", ""},
      {"a longer name is no end tag", "<xmp>a</xmpx></xm>b</xmp>", "[XMP]a</xmpx></xm>b[/XMP]", ""},
  };
}

std::vector<Case> link_cases() {
  return {
      {"quoted and unquoted", "<a href=x.html>a</a><A HREF='b c'>b</A><a href=\"d\">", "ab", "x.html\nb c\nd\n"},
      {"any case of the name", "<a Href=e><area hReF=f>", "", "e\nf\n"},
      {"white space trimmed, TAB LF CR left out", "<a href=\" \n y\tz\r\n \">", "", "yz\n"},
      {"empty values give no line", "<a href=''><a href><a href=\" \t\"><a href=x>", "", "x\n"},
      {"the first href wins", "<a href=one href=two><a href href=three>", "", "one\n"},
      {"every element's href, in page order", "<link rel=stylesheet href=s.css><base href=/><p><a href=2>", "[P][/P]",
       "s.css\n/\n2\n"},
      {"elements of the table give theirs too", "<td href=c><img href=i alt=A><ol href=o>", "[TD]A[OL][/OL][/TD]",
       "c\ni\no\n"},
      {"other attributes are no links", "<a xhref=x hreflang=en data-href=y href-x=z>", "", ""},
      {"no link from an end tag, a comment or a cut tag", "</a href=x><!-- <a href=y> --><a href=z", "", ""},
      {"quoted '>' in the value", "<a href='a>b'>c", "c", "a>b\n"},
      {"bytes of the page stay as they are", "<a href=caf\xC3\xA9>", "", "caf\xC3\xA9\n"},
      {"references decoded",
       "<a href='?a=1&amp;b=2&lt;3&gt;&quot;&apos;&#65;&#x42;&#X43;&#68&amp'>", "", "?a=1&b=2<3>\"'ABCD&\n"},
      {"a name without ';' before '=' or a letter or digit stays", "<a href='?x&lt=1&ampy&amp;z&gt-'>", "",
       "?x&lt=1&ampy&z>-\n"},
      {"no reference", "<a href='&bogus;&#;&#x;&;&'>", "", "&bogus;&#;&#x;&;&\n"},
      {"every name of HTML, the older ones without ';' only before another byte",
       "<a href='?q=&hellip;&fjlig;&copy=2&notit&not-&#150;'>", "", "?q=%E2%80%A6fj&copy=2&notit%C2%AC-%E2%80%93\n"},
      {"code points past ASCII percent-encoded", "<a href='&#233;&#x2014;&#x1F600;&#x7F;'>", "",
       "%C3%A9%E2%80%94%F0%9F%98%80\x7F\n"},
      {"zero, surrogates and past U+10FFFF: U+FFFD", "<a href='&#0;&#xD800;&#x110000;&#99999999999999999999;'>", "",
       "%EF%BF%BD%EF%BF%BD%EF%BF%BD%EF%BF%BD\n"},
      {"references made white space are trimmed", "<a href='&#32;x&#9;y&#10;'>", "", "xy\n"},
      {"controls trimmed from the ends, kept inside", "<a href='\x01 x\x1F\x7Fy\x0B \x1F'>", "", "x\x1F\x7Fy\n"},
  };
}

TEST(WebReader, TagForms) { check(tag_cases()); }

// An empty page is an empty document, whether its work stream has memory
// (it held more before) or none at all.
TEST(WebReader, EmptyPage) {
  for (std::string_view after : {""sv, "<p>x&amp;"sv}) {
    ReadPage r("", kUtf8Page437, true, after);
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(r.at_end);
    EXPECT_EQ(r.shown(), "");
    EXPECT_EQ(r.links(), "");
    expect_well_formed(r.doc, "empty");
  }
}

// The attributes the document keeps: read as the HTML parser reads an
// integer (white space, a sign, digits up to another byte, held to 32
// bits), a type of one letter that names a numbering.
TEST(WebReader, OlAndLiAttributes) {
  check({
      // The outer list's start stays -12 whatever items follow: an ol's
      // number is its first item's.
      {"ol and li attributes", "<ol start=' -12x' reversed type=A><li value=+7><ol start=x type=Q><li value=99999999999>",
       "[OL start=-12 reversed type=A][LI value=7][OL][LI value=2147483647][/LI][/OL][/LI][/OL]", ""},
      {"an ol without items", "<ol start=5 type=i></ol><ol start=-3 reversed></ol>",
       "[OL start=5 type=i][/OL][OL start=-3 reversed][/OL]", ""},
      {"the first of each attribute counts", "<ol start=4 start=9 type=a type=I><li value=3 value=8>",
       "[OL start=4 type=a][LI value=3][/LI][/OL]", ""},
      {"what is no number or no numbering is none", "<ol start=x type=b><li value=' '><ol type=ii>",
       "[OL][LI][OL][/OL][/LI][/OL]", ""},
  });
}

// Every element of the table that is read as markup and has a place in the
// layout, its name in lower, upper and mixed case: a name is looked up by
// its letters and its length, and no element may be lost on the way. A
// browser reads "</br>" as a br and drops "</hr>".
TEST(WebReader, EveryLayoutElementInAnyCase) {
  std::vector<Case> cases;
  for (const WebElement& e : kWebElements) {
    if (e.content != Content::kMarkup || e.role == Role::kInline) continue;
    std::string upper = e.text, lower, mixed;
    for (size_t i = 0; i < upper.size(); ++i) {
      char l = static_cast<char>(upper[i] >= 'A' && upper[i] <= 'Z' ? upper[i] - 'A' + 'a' : upper[i]);
      lower += l;
      mixed += i % 2 ? upper[i] : l;
    }
    const std::string start = "[" + upper + "]";
    std::string end = "[/" + upper + "]";
    if (e.role == Role::kBreak) end = start;
    if (e.role == Role::kRule) end = "";
    cases.push_back({e.text, "a<" + lower + ">b</" + upper + ">c<" + mixed + " id=x>d</" + mixed + "\n>e",
                     "a" + start + "b" + end + "c" + start + "d" + end + "e", ""});
  }
  ASSERT_GT(cases.size(), 40u);
  check(cases);
}

TEST(WebReader, ScriptStyleTemplateAndText) { check(content_cases()); }

// A carriage return right after the start tag is that first line break
// by itself when markup or a reference parts it from a line feed, as a
// browser reads a CR LF only in the page's bytes: the line feed after it
// is text.
TEST(WebReader, ACarriageReturnAloneIsTheFirstLineBreak) {
  check({
      {"a tag between", "<pre>\r<b>\nx</pre>", "[PRE]\nx[/PRE]", ""},
      {"a comment between", "<pre>\r<!-- -->\nx</pre>", "[PRE]\nx[/PRE]", ""},
      {"text between, a textarea's", "<textarea>\r<!-- -->\nx</textarea>", "[TEXTAREA]<!-- -->\nx[/TEXTAREA]", ""},
      {"a line feed written as a reference", "<pre>\r&#10;x</pre>", "[PRE]\nx[/PRE]", ""},
  });
}

// The first line break right after the start tag of pre, listing or
// textarea is no text, when nothing that the document holds comes before
// it: no text and no element's tag (a tag of the table that closes nothing
// counts; an unknown one or a comment leaves nothing, so it does not).
TEST(WebReader, FirstLineBreakOfPreformattedText) {
  check({
      {"LF", "<pre>\nx</pre>", "[PRE]x[/PRE]", ""},
      {"CR LF", "<pre>\r\nx</pre>", "[PRE]x[/PRE]", ""},
      {"CR", "<pre>\rx</pre>", "[PRE]x[/PRE]", ""},
      {"only the first of two", "<pre>\n\nx</pre><pre>\r\rx</pre><pre>\r\n\r\nx",
       "[PRE]\nx[/PRE][PRE]\rx[/PRE][PRE]\r\nx[/PRE]", ""},
      {"written as a reference", "<pre>&#10;x", "[PRE]x[/PRE]", ""},
      {"listing and textarea", "<listing>\nx</listing><textarea>\r\ny</textarea>",
       "[LISTING]x[/LISTING][TEXTAREA]y[/TEXTAREA]", ""},
      {"after what leaves nothing", "<pre><b><!-- c -->\nx", "[PRE]x[/PRE]", ""},
      {"not after text", "<pre> \nx</pre><pre>&nbsp;\ny</pre><pre>&shy;\nz",
       "[PRE] \nx[/PRE][PRE]{nbsp: }\ny[/PRE][PRE]{shy}\nz[/PRE]", ""},
      {"not after an element's tag", "<pre><br>\nx</pre><pre></h1>\ny", "[PRE][BR]\nx[/PRE][PRE]\ny[/PRE]", ""},
      {"not in other elements", "<xmp>\nx</xmp><div>\ny</div><plaintext>\nz",
       "[XMP]\nx[/XMP][DIV]\ny[/DIV][PLAINTEXT]\nz[/PLAINTEXT]", ""},
      {"not a later one", "<pre>x\ny</pre>\nz", "[PRE]x\ny[/PRE]\nz", ""},
  });
}

TEST(WebReader, LinkFile) { check(link_cases()); }

// Tags and text of every length around the fixed-size copy and past a
// vector's width, so that each end of a token falls at every place; and
// text longer than the stretches it is copied in, read once with the
// memory it has passed given back.
TEST(WebReader, TokensAtEveryPlace) {
  std::string input, tape, links;
  for (size_t n = 0; n < 150; ++n) {
    const std::string between(n % 37, 't');
    input += between + "<a title='" + std::string(n, '>') + "' href=" + std::to_string(n) + "><br " +
             std::string(n, 'x') + "><!--" + std::string(n, '-') + "->" + "<script>" + std::string(n, '<') +
             "</script>";
    tape += between + "[BR]";
    links += std::to_string(n) + "\n";
  }
  const std::string mib(1 << 20, 'm');
  input += mib + "<p>y" + mib.substr(1) + "<br>z";
  tape += mib + "[P]y" + mib.substr(1) + "[BR]z[/P]";
  check({{"tokens at every place", input, tape, links}});
  std::string big = input;
  for (int i = 0; i < 6; ++i) big += "<p>" + mib + "&amp;\xC3\xA9";
  std::string big_tape = tape.substr(0, tape.size() - 4);
  for (int i = 0; i < 6; ++i) big_tape += "[/P][P]" + mib + "&\x82";
  big_tape += "[/P]";
  ReadPage r(big, kUtf8Page437, true, {}, true);
  EXPECT_TRUE(r.ok);
  EXPECT_TRUE(r.shown() == big_tape) << "got " << shown_short(r.shown());
  EXPECT_EQ(r.links(), links);
}

// Neither a tag nor a comment nor a value has a length limit.
TEST(WebReader, LongMarkup) {
  const std::string long_value(3 << 20, '>');
  check({
      {"a long quoted value", "a<p title='" + long_value + "' class=x>b", "a[P]b[/P]", ""},
      {"a long comment", "a<!--" + std::string(3 << 20, '-') + ">b", "ab", ""},
      {"a long declaration", "a<!" + std::string(3 << 20, 'd') + ">b", "ab", ""},
      {"a long end tag", "<div>a</div " + std::string(3 << 20, ' ') + ">b", "[DIV]a[/DIV]b", ""},
      {"a long href", "<a href='" + std::string(1 << 20, 'h') + "'>", "", std::string(1 << 20, 'h') + "\n"},
      {"a long alt", "<img alt='" + std::string(1 << 20, 'i') + "'>", std::string(1 << 20, 'i'), ""},
  });
}

// --- Text ------------------------------------------------------------------

// Bytes in memory after the end of the page that would change a result if
// they were read as page: letters, digits, zeros, ';', references and
// tags.
const std::string_view kBytesAfter[] = {
    ""sv,
    ";;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;"sv,
    "0000000000000000000000000000000000000000000000000000000000000000"sv,
    "x41;zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz"sv,
    "#65;&amp;&amp;&amp;&amp;&amp;&amp;&amp;&amp;&amp;&amp;&amp;&amp;"sv,
    "\xA9\xA9\xA9\xA9<p>-->'\"<br><p><p><p><p><p><p><p><p><p><p><p><p><p>"sv,
};

// The tape of `page` read in `form`, with `after` right past it in memory.
std::string read_text(std::string_view page, const TextForm& form, std::string_view after = {}) {
  ReadPage r(page, form, false, after);
  EXPECT_TRUE(r.ok);
  expect_well_formed(r.doc, show_bytes(page));
  return r.shown();
}

std::string read_text(std::string_view page, uint32_t code_page) {
  return read_text(page, TextForm{code_page, Encoding::kRaw, false});
}

// What the reference pass without the browser's rules gives for `text`,
// without the line feed it ends with: the decimal tables' bytes.
std::string table_decode(std::string_view text, uint32_t code_page) {
  std::string out = run_pass_in_memory(text, [code_page](Stream* in, Stream* out) {
    decode_entities(in, out, code_page, Encoding::kRaw);
  });
  EXPECT_FALSE(out.empty());
  if (!out.empty()) out.pop_back();
  return out;
}

struct TextCase {
  std::string_view input;
  std::string_view out_437;
  std::string_view out_850;  // empty: same as out_437
};

// Every reference that browsers read, each code point written as the code
// page spells it; what is no reference stays exactly as it is.
const TextCase kWebCases[] = {
    {"a & b && c&"sv, "a & b && c&"sv, ""sv},
    {"&bogus; &Amp; &#; &#x; &#xg &hellip"sv, "&bogus; &Amp; &#; &#x; &#xg &hellip"sv, ""sv},
    {"&amp;lt; &amp &AMP; &lt&gt;"sv, "&lt; & & <>"sv, ""sv},
    // One sign, three ways to write it, the same bytes.
    {"&mdash;&#8212;&#x2014&#151;"sv, "\xC4\xC4\xC4\xC4"sv, ""sv},
    {"&rsquo;&#8217;&#146;"sv, "'''"sv, ""sv},
    {"&eacute;&eacute&#233;&#xE9"sv, "\x82\x82\x82\x82"sv, ""sv},
    // Signs that the tables give as a control byte or a stand-in space: the
    // chart's byte, else a transliteration, else '?'.
    {"&copy;&#169;"sv, "(c)(c)"sv, "\xB8\xB8"sv},
    {"&frac34;&frac34"sv, "3/43/4"sv, "\xF3\xF3"sv},
    {"&para;&#182;&sect;&#xA7;"sv, "PPSS"sv, "\xF4\xF4\xF5\xF5"sv},
    {"&reg;&sup3;&sup1;&times;&curren;"sv, "(R)^3^1x?"sv, "\xA9\xFC\xFB\x9E\xCF"sv},
    {"&uml;&macr;&cedil;&THORN;&thorn;"sv, "\"-,THth"sv, "\xF9\xEE\xF7\xE8\xE7"sv},
    {"&frac12;&frac14;"sv, "\xAB\xAC"sv, ""sv},
    {"&boxh;&block;"sv, "\xC4\xDB"sv, ""sv},
    // Spelled with several bytes, or two code points.
    {"&hellip;&euro;&#128;&trade;"sv, "...EUREURTM"sv, ""sv},
    {"&fjlig;"sv, "fj"sv, ""sv},
    // What the code page lacks, and what no character is.
    {"&check;&#x1F600;&#1000;"sv, "???"sv, ""sv},
    {"&#0;&#x110000;&#xD800;&#99999999999999999999;"sv, "????"sv, ""sv},
    // Older names inside words; digits only as far as they go.
    {"&notit; &ampere; &#65abc; &#x41g"sv, "\xAAit; &ere; Aabc; Ag"sv, ""sv},
    // In text, unlike in an attribute value, an older name before '=' is a
    // reference.
    {"&copy=2 &lt=1"sv, "(c)=2 <=1"sv, "\xB8=2 <=1"sv},
    // Controls: TAB and LF themselves, the form feed a space (white space,
    // as a carriage return, which browsers show as a space), the others '?'.
    {"&#9;&#10;&#1;&#x1F;&#x7F;&#12;"sv, "\t\n??? "sv, ""sv},
    {"a&#13;b&#xD&#13"sv, "a b  "sv, ""sv},
};

TEST(WebReaderText, References) {
  for (const TextCase& c : kWebCases) {
    for (uint32_t code_page : {437u, 850u}) {
      std::string want(code_page == 850 && !c.out_850.empty() ? c.out_850 : c.out_437);
      for (std::string_view after : kBytesAfter) {
        std::string got = read_text(c.input, TextForm{code_page, Encoding::kRaw, false}, after);
        EXPECT_EQ(want, got) << "input " << show_bytes(c.input) << ", code page " << code_page << ", then "
                             << show_bytes(after.substr(0, 4)) << ": " << show_bytes(got);
      }
    }
  }
}

// Every code that the decimal tables hold gives the same bytes as its
// decimal reference gives through those tables, in decimal and in
// hexadecimal form, where that is a printable byte: the reader's numbers,
// its windows-1252 signs for 146 to 151 and the spelling of their code
// points all lead back to the table's byte. The rows of control bytes and
// stand-in spaces are the cases above.
TEST(WebReaderText, NumbersGiveWhatTheDecimalTablesGive) {
  for (uint32_t code_page : {437u, 850u}) {
    std::string decimal, hex, unprintable;
    for (int code = 1; code <= 255; ++code) {
      std::string text = "&#" + std::to_string(code) + ";";
      std::string table = table_decode(text, code_page);
      if (table == text) continue;               // not in the table
      if (code == 160 || code == 173) continue;  // tokens of their own, below
      unsigned char byte = static_cast<unsigned char>(table[0]);
      if ((byte < 0x20 && byte != '\t' && byte != '\n') || (byte == ' ' && code != ' ')) {
        unprintable += text;
        continue;
      }
      decimal += "<" + text + ">";
      char h[16];
      std::snprintf(h, sizeof h, "<&#x%x;>", static_cast<unsigned>(code));
      hex += h;
    }
    ASSERT_GT(decimal.size(), 0u);
    std::string want = table_decode(decimal, code_page);
    EXPECT_EQ(want, read_text(decimal, code_page)) << "code page " << code_page;
    EXPECT_EQ(want, read_text(hex, code_page)) << "code page " << code_page;
    // What the reader writes for the others has no control byte and no space.
    std::string web = read_text(unprintable, code_page);
    ASSERT_FALSE(web.empty());
    for (char c : web) EXPECT_TRUE(c != ' ' && static_cast<unsigned char>(c) >= 0x20) << show_bytes(web);
    EXPECT_EQ(code_page == 437 ? "&#164;&#167;&#168;&#169;&#174;&#175;&#179;&#182;&#184;&#185;&#190;&#222;&#254;"
                               : "&#167;&#182;&#184;",
              unprintable)
        << "code page " << code_page;
  }
}

// The no-break space, the soft hyphen and the zero-width space tell the
// layout where a line may or may not break, however they are written: each
// is a token of its own, the no-break space with the bytes that show it
// (the table's byte for "&#160;", or its UTF-8).
TEST(WebReaderText, BreakCharactersAreTokens) {
  for (uint32_t code_page : {437u, 850u}) {
    const std::string nbsp = "{nbsp:" + table_decode("&#160;", code_page) + "}", shy = "{shy}", zwsp = "{zwsp}";
    const TextForm raw = {code_page, Encoding::kRaw, false}, utf8 = {code_page, Encoding::kUtf8, false},
                   w1252 = {code_page, Encoding::kWindows1252, false};
    EXPECT_EQ(read_text("a&nbsp;b&#xA0;c&nbsp", raw), "a" + nbsp + "b" + nbsp + "c" + nbsp);
    EXPECT_EQ(read_text("a&shy;b&#173;c&shy", raw), "a" + shy + "b" + shy + "c" + shy);
    EXPECT_EQ(read_text("a&#x200B;b&ZeroWidthSpace;", raw), "a" + zwsp + "b" + zwsp);
    EXPECT_EQ(read_text("a\xC2\xAD" "b\xE2\x80\x8B" "c\xC2\xA0", utf8), "a" + shy + "b" + zwsp + "c" + nbsp);
    EXPECT_EQ(read_text("a\xAD" "b\xA0", w1252), "a" + shy + "b" + nbsp);
    EXPECT_EQ(read_text("<p>&nbsp;</p><img alt='&shy;&nbsp;'>", raw), "[P]" + nbsp + "[/P]" + shy + nbsp);
    // Bytes that are not decoded are no characters.
    EXPECT_EQ(read_text("a\xA0\xAD", raw), "a\xA0\xAD");
    EXPECT_EQ(read_text("&nbsp;", TextForm{code_page, Encoding::kRaw, true}), "{nbsp:\xC2\xA0}");
  }
}

// A reference and the character it stands for, decoded from the page, give
// the same tokens: every code point from U+00A0 to U+2FFF as a number
// against its UTF-8 form, 128 to 159 against windows-1252's bytes there,
// and a few names.
TEST(WebReaderText, ReferencesGiveWhatTheDecodedCharacterGives) {
  std::string numbers, characters, c1_numbers, c1_bytes;
  for (uint32_t cp = 0xA0; cp < 0x3000; ++cp) {
    numbers += "<&#" + std::to_string(cp) + ";>";
    characters += "<" + utf8_bytes(cp) + ">";
  }
  for (int b = 0x80; b <= 0x9F; ++b) {
    c1_numbers += "<&#" + std::to_string(b) + ";>";
    c1_bytes += "<" + std::string(1, static_cast<char>(b)) + ">";
  }
  const std::string names = "&mdash;&hellip;&eacute;&euro;&rsquo;&ldquo;&trade;&copy;&nbsp;&frac34;&Scaron;";
  const std::string named = "\xE2\x80\x94\xE2\x80\xA6\xC3\xA9\xE2\x82\xAC\xE2\x80\x99\xE2\x80\x9C"
                            "\xE2\x84\xA2\xC2\xA9\xC2\xA0\xC2\xBE\xC5\xA0";
  for (uint32_t code_page : {437u, 850u}) {
    const TextForm utf8_page = {code_page, Encoding::kUtf8, false};
    const TextForm windows_1252_page = {code_page, Encoding::kWindows1252, false};
    EXPECT_EQ(read_text(characters, utf8_page), read_text(numbers, utf8_page)) << "code page " << code_page;
    EXPECT_EQ(read_text(c1_bytes, windows_1252_page), read_text(c1_numbers, windows_1252_page))
        << "code page " << code_page;
    std::string got = read_text(names, utf8_page);
    EXPECT_EQ(read_text(named, utf8_page), got) << "code page " << code_page << ": " << show_bytes(got);
  }
}

// --to=utf-8: every reference and every decoded character as itself; the
// break characters as their tokens; control characters '?'. The code page
// asked for changes nothing.
TEST(WebReaderText, Utf8Cases) {
  constexpr Encoding U = Encoding::kUtf8, W = Encoding::kWindows1252, R = Encoding::kRaw;
  const std::string nbsp = "{nbsp:\xC2\xA0}", shy = "{shy}";
  struct Utf8Case {
    Encoding encoding;
    std::string_view input;
    std::string out;
  } const cases[] = {
      {R, "&copy;&para;&mdash;&#x1F600;&check;&#128;"sv,
       "\xC2\xA9\xC2\xB6\xE2\x80\x94\xF0\x9F\x98\x80\xE2\x9C\x93\xE2\x82\xAC"},
      {R, "a&nbsp;b&shy;c&#1;&#x81;&#13;"sv, "a" + nbsp + "b" + shy + "c?? "},
      {U, "a\xC2\xA0" "b\xC2\xAD" "c\xC2\x85\xEF\xBB\xBF" "d"sv, "a" + nbsp + "b" + shy + "c?d"},
      {W, "\xA0\x85\x81"sv, nbsp + "\xE2\x80\xA6?"},
      // Bytes not decoded are copied; a malformed sequence is U+FFFD.
      {R, "Caf\xC3\xA9 \xE9"sv, "Caf\xC3\xA9 \xE9"},
      {U, "\xC3(\xE2\x80\xFF&amp;\xED\xA0\x80"sv,
       "\xEF\xBF\xBD(\xEF\xBF\xBD\xEF\xBF\xBD&\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
  };
  for (const Utf8Case& c : cases) {
    for (uint32_t code_page : {437u, 850u}) {
      for (std::string_view after : kBytesAfter) {
        std::string got = read_text(c.input, TextForm{code_page, c.encoding, true}, after);
        EXPECT_EQ(c.out, got) << "input " << show_bytes(c.input) << ", code page " << code_page << ": "
                              << show_bytes(got);
      }
    }
  }
}

// A reference and the character it stands for give the same UTF-8 too:
// every code point from U+00A0 to U+2FFF but the three of tokens of their
// own.
TEST(WebReaderText, Utf8ReferencesGiveTheirCharacters) {
  std::string numbers, characters;
  for (uint32_t cp = 0xA0; cp < 0x3000; ++cp) {
    if (cp == 0xA0 || cp == 0xAD || cp == 0x200B) continue;  // tokens of their own
    char h[16];
    std::snprintf(h, sizeof h, "<&#x%X;>", static_cast<unsigned>(cp));
    numbers += h;
    characters += "<" + utf8_bytes(cp) + ">";
  }
  EXPECT_EQ(characters, read_text(numbers, TextForm{437, Encoding::kRaw, true}));
  EXPECT_EQ(characters, read_text(characters, TextForm{850, Encoding::kUtf8, true}));
}

// A page's characters in the code page: UTF-8 and windows-1252 decoded, a
// malformed UTF-8 sequence one '?' per maximal subpart, other pages' bytes
// as they are.
TEST(WebReaderText, PageCharacters) {
  constexpr Encoding U = Encoding::kUtf8, W = Encoding::kWindows1252, R = Encoding::kRaw;
  struct CharacterCase {
    Encoding encoding;
    std::string_view input;
    std::string_view out;
  } const cases[] = {
      {R, "Caf\xC3\xA9 \x80"sv, "Caf\xC3\xA9 \x80"sv},
      {U, "\xE2\x80\x9C" "Quote\xE2\x80\x9D \xE2\x80\x94 \xE2\x80\x98" "a\xE2\x80\x99 \xE2\x80\xA6"sv,
       "\"Quote\" \xC4 'a' ..."sv},
      {U, "\xC3(\xE2\x80\xF0\x9F\x98\x80\xFF\xED\xA0\x80"sv, "?(??????"sv},
      {U, "\xC3&amp;\xC3"sv, "?&?"sv},
      {U, "end \xE2\x80"sv, "end ?"sv},
      {W, "\x93Quote\x94 \x97 \x80 \x85 \x81 \xE9"sv, "\"Quote\" \xC4 EUR ... ? \x82"sv},
      // A letter past ASCII opens no tag.
      {U, "<\xC3\xA9>"sv, "<\x82>"sv},
  };
  for (const CharacterCase& c : cases) {
    for (std::string_view after : kBytesAfter) {
      std::string got = read_text(c.input, TextForm{437, c.encoding, false}, after);
      EXPECT_EQ(c.out, got) << "input " << show_bytes(c.input) << ": " << show_bytes(got);
    }
  }
}

// Markup ends the text that a reference or a character is read in, as a
// browser decodes the page's bytes before it reads its markup: a UTF-8
// sequence that a tag cuts is malformed on both sides, and a reference
// takes nothing from after the tag, in text and in alt text alike. A tag
// that leaves nothing still leaves the text one token (the tape checks).
TEST(WebReaderText, MarkupEndsReferencesAndCharacters) {
  struct CutCase {
    std::string_view input;
    std::string_view out;
  } const cases[] = {
      {"\xC3<b></b>\xA9"sv, "??"sv},
      {"\xE2\x80<!-- -->\x94"sv, "??"sv},
      {"\xC3<p>\xA9"sv, "?[P]?[/P]"sv},
      {"&eacute<b>;"sv, "\x82;"sv},
      {"&#23<b>3;"sv, "?3;"sv},
      {"&#x<b>41;"sv, "&#x41;"sv},
      {"&n<b>bsp;"sv, "&nbsp;"sv},
      {"<img alt='&am'>p;"sv, "&amp;"sv},
      {"<img alt='&#6'>5"sv, "?5"sv},
      {"<img alt='\xC3'>\xA9"sv, "??"sv},
      {"<textarea>&amp</textarea>;"sv, "[TEXTAREA]&[/TEXTAREA];"sv},
  };
  for (const CutCase& c : cases) {
    std::string got = read_text(c.input, kUtf8Page437);
    EXPECT_EQ(c.out, got) << "input " << show_bytes(c.input) << ": " << show_bytes(got);
  }
}

// References and characters to decode at every distance from the markup
// before them and from the next, around the 64 bytes the reader looks at
// in one step and past them.
TEST(WebReaderText, ReferencesAndCharactersAtEveryPlace) {
  std::string page, tape;
  for (size_t n = 0; n < 200; ++n) {
    const std::string before(n, 'x'), between(n % 67, 'y'), after(n % 5, 'z');
    page += "<br>" + before + "&lt;" + between + "\xC3\xA9" + after + "&#233" + after + "&copy=";
    tape += "[BR]" + before + "<" + between + "\x82" + after + "\x82" + after + "(c)=";
    if (n % 3 == 0) {
      page += "\xE2\x80";  // a sequence that the tag cuts
      tape += "?";
    }
  }
  for (std::string_view after : kBytesAfter) {
    ReadPage r(page, kUtf8Page437, false, after);
    EXPECT_TRUE(r.ok);
    expect_well_formed(r.doc, "every place");
    const std::string got = r.shown();
    size_t at = 0;
    while (at < got.size() && at < tape.size() && got[at] == tape[at]) ++at;
    EXPECT_TRUE(got == tape) << "first difference at " << at << ": got " << show_bytes(got.substr(at, 20))
                             << ", want " << show_bytes(tape.substr(at, 20));
  }
}

// An image's name is read from its src as its alt text would be (the page's
// characters and references, in the form of the text), its percent-escapes
// as UTF-8; in a page read as it is, the bytes from 0x80 up, escaped or
// not, stay as they are. A name that shows nothing stays on the tape.
TEST(WebReaderText, ImageNamesInTheFormOfTheText) {
  constexpr Encoding U = Encoding::kUtf8, W = Encoding::kWindows1252, R = Encoding::kRaw;
  struct NameCase {
    Encoding encoding;
    bool utf8;
    std::string_view input;
    std::string out;
  } const cases[] = {
      {W, false, "<a href=x><img src=\"caf\xE9.png\"></a>"sv, "{name:[caf\x82]}"},
      {U, false, "<a href=x><img src=\"caf\xC3\xA9.png\"></a>"sv, "{name:[caf\x82]}"},
      {U, false, "<a href=x><img src=\"caf%C3%A9.png\"></a>"sv, "{name:[caf\x82]}"},
      {U, false, "<a href=x><img src=\"caf\xC3.png\"></a>|<a href=x><img src=\"a%E2%82.png\"></a>"sv,
       "{name:[caf?]}|{name:[a?]}"},
      {R, false, "<a href=x><img src=\"caf\xC3\xA9.png\"></a>|<a href=x><img src=\"caf%C3%A9.png\"></a>"sv,
       "{name:[caf\xC3\xA9]}|{name:[caf\xC3\xA9]}"},
      {R, false, "<a href=x><img src=\"caf&eacute;.png\"></a>"sv, "{name:[caf\x82]}"},
      {W, true, "<a href=x><img src=\"\x80&euro;.png\"></a>"sv, "{name:[\xE2\x82\xAC\xE2\x82\xAC]}"},
      {R, true, "<a href=x><img src=\"caf&eacute;.png\"></a>"sv, "{name:[caf\xC3\xA9]}"},
      {U, false, "<a href=x><img src=\"a&copy=b.png\"></a>"sv, "{name:[a&copy=b]}"},
      {U, false, "<a href=x><img src=\"a&#47;b&#46;png\"></a>"sv, "{name:[b]}"},
      {U, false, "<td>x<img src=a.png><td><img src=b.png>"sv, "[TD]x{unshown:[a]}[/TD][TD]{name:[b]}[/TD]"},
  };
  for (const NameCase& c : cases) {
    std::string got = read_text(c.input, TextForm{437, c.encoding, c.utf8});
    EXPECT_EQ(c.out, got) << "input " << show_bytes(c.input) << ": " << show_bytes(got);
  }
}

// Alt text is read as an attribute value: an older name before '=' or a
// letter or digit is no reference there, as in a link's query.
TEST(WebReaderText, AltTextIsReadAsAnAttributeValue) {
  struct AltCase {
    std::string_view input;
    std::string_view out;
  } const cases[] = {
      {"<img alt=\"a&copy=b\">"sv, "a&copy=b"sv},
      {"<img alt=\"&copyx &copy; &copy\">"sv, "&copyx (c) (c)"sv},
      {"<img alt=\"&amp\">;"sv, "&;"sv},
      {"<img alt=&lt=&gt->"sv, "&lt=>-"sv},
      {"<img alt='&#13;x&#10;'>"sv, " x\n"sv},
  };
  for (const AltCase& c : cases) {
    std::string got = read_text(c.input, 437u);
    EXPECT_EQ(c.out, got) << "input " << show_bytes(c.input) << ": " << show_bytes(got);
  }
}

}  // namespace
