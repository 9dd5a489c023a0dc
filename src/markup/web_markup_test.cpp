/*
 * Runs strip_markup_web over tables of small pages and compares both what it writes and what it
 * sends to the link file. A case gives a title, the page, the expected text and the expected
 * links. check passes each table to check_markup_cases with read_web as the reader; read_web runs
 * the pass into a memory stream, and shown_commands turns the command bytes there into readable
 * marks before they are compared. Links go straight to the link stream with no such step. Two
 * further tests build their cases in loops, one from the layout's element table and one from token
 * lengths.
 */
#include "markup/web_markup.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "layout/web_commands.h"
#include "layout/web_elements.h"
#include "markup/markup_cases.h"
#include "streams/stream.h"
#include "streams/stream_testing.h"
#include "streams/test_support.h"

namespace {

using Case = MarkupCase;

// The reader's output with its commands written out: "[P]" and "[/P]" for
// the start and end tags of the elements the layout knows, "[n=5]", "[r]"
// and "[t=a]" for their attributes, '^' where text is cut apart.
std::string shown_commands(const std::string& bytes) {
  std::string s;
  for (size_t i = 0; i < bytes.size(); ++i) {
    // A zero byte is read as the start of a command, and the branches below step over as many
    // bytes as its kind carries. A branch that moved i too little would show the rest of its
    // command as page text.
    if (bytes[i] != '\0') {
      s += bytes[i];
      continue;
    }
    char kind = bytes[++i];
    if (kind == kStartTag || kind == kEndTag) {
      s += kind == kStartTag ? "[" : "[/";
      // put_tag writes the row as kRowBase + row in one byte. The cast comes before the
      // subtraction because plain char may be signed, and a byte from 0x80 up would then give a
      // negative index.
      s += kWebElements[static_cast<unsigned char>(bytes[++i]) - kRowBase].text;
      s += "]";
    } else if (kind == kNumberAttribute) {
      // put_number ends its digits with ';'. For start=-12 the bytes after the kind are "-12;", so
      // the length semicolon - i - 1 is 3; leaving i on the ';' lets the loop step past it.
      size_t semicolon = bytes.find(';', i);
      s += "[n=" + bytes.substr(i + 1, semicolon - i - 1) + "]";
      i = semicolon;
    } else if (kind == kReversedAttribute) {
      s += "[r]";
    } else if (kind == kTypeAttribute) {
      s += std::string("[t=") + bytes[++i] + "]";
    } else if (kind == kCut) {
      s += "^";
    } else {
      // A kind that no branch names, such as kColspanAttribute, comes out as this mark, and its
      // digits and ';' then follow as plain text.
      s += "[?]";
    }
  }
  return s;
}

void read_web(Stream* in, Stream* out, Stream* link) {
  // The raw commands go to a stream of their own, so that out receives just the readable form.
  Stream* marked = stream_open("__test_marked__", "w type=memory");
  strip_markup_web(in, marked, link);
  // strip_markup_web closes nothing, so its output stream is closed here before the bytes are read
  // back; the removal below frees the name for the next case.
  stream_close(marked);
  std::string shown = shown_commands(work_stream_bytes("__test_marked__"));
  stream_remove("__test_marked__");
  stream_put_bytes(out, reinterpret_cast<const unsigned char*>(shown.data()), shown.size());
}

// Tags are written one by one and not paired, so "</div>" with no start tag still gives "[/DIV]".
// In the ol case, start=x has no digit and type=Q is no list type, so neither leaves a mark, while
// 99999999999 is held to 2147483647. "&am" before a tag ends in a possible reference and gets '^';
// "&x; " ends in a space and does not.
std::vector<Case> tag_cases() {
  return {
      {"the forms of today", "a<br/>b<br />c<p class=x>d<div>e</div>f", "a[BR]b[BR]c[P]d[DIV]e[/DIV]f", ""},
      {"case, attributes and slash change nothing", "<BR CLEAR=all>|<Br>|</P >|<p/>|<TD nowrap>|<tD>",
       "[BR]|[BR]|[/P]|[P]|[TD]|[TD]", ""},
      {"white space after the name", "<br\n>|<br\t/>|<p\fclass=x>|<li\r>|</td\n>", "[BR]|[BR]|[P]|[LI]|[/TD]", ""},
      {"text and white space stay as they are", "a</div>  <div>b\n<div>c \t<div>", "a[/DIV]  [DIV]b\n[DIV]c \t[DIV]", ""},
      {"headings", "<h1>T</h1><H6 id=x>U</H6 >", "[H1]T[/H1][H6]U[/H6]", ""},
      {"inline elements leave nothing", "<a href=x>a</a><span class=s>b</span><b>c</b><em>d</em><code>e</code>",
       "abcde", "x\n"},
      {"unknown and custom tags", "<custom-el>a</custom-el><foo bar>b</foo>", "ab", ""},
      {"near misses", "<brx>|<b>|<pre-x>|<br-x>|<divx>|<p2>|<h7>|<blockquotes>|<dl:x>", "||||||||", ""},
      {"images give their alt text", "a<img src=x alt='Prev'>b<IMG ALT=\"&lt;\">c<img>d", "aPrevb&lt;cd", ""},
      {"ol and li attributes",
       "<ol start=' -12x' reversed type=A><li value=+7><ol start=x type=Q><li value=99999999999>",
       "[OL][n=-12][r][t=A][LI][n=7][OL][LI][n=2147483647]", ""},
      {"text where a reference may go on is cut from the next",
       "&am<b>p; &#1<!-- -->2 &<i>x &x; <b>a", "&am^p; &#1^2 &^x &x; a", ""},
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
      {"quoted '>' in values", "<a title='x>y'>t|<p title=\"a>b\" >u", "t|[P]u", ""},
      {"a quote that opens no value hides nothing", "<a \"x>y\">t|<a b=x\"y>z", "y\">t|z", ""},
      {"white space around '='", "<a title = 'x>y' >t|<br a =\n\"</p>\">u", "t|[BR]u", ""},
      {"'=' as the first byte of a name", "<p =x>y", "[P]y", ""},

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
  };
}

// An end tag counts only when white space, '/' or '>' follows the name, so "</scriptx>" does not
// close a script, nor does "</script" as the last bytes of the page. An xmp left open gets its
// "[/XMP]" at the end of the input; plaintext gets no end mark.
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
      {"textarea text stays, references to be read", "<textarea rows=2>a<br>&lt;</TEXTAREA>c",
       "[TEXTAREA]a<br>&lt;[/TEXTAREA]c", ""},
      {"xmp text stays, references not read", "<xmp>a<br>&lt;&</xmp>c", "[XMP]a<br>&amp;lt;&amp;[/XMP]c", ""},
      {"xmp and textarea without their end tag", "<xmp>a|<textarea>b", "[XMP]a|<textarea>b[/XMP]", ""},
      {"plaintext takes the rest", "a<plaintext>b</plaintext>&c", "a[PLAINTEXT]b</plaintext>&amp;c", ""},
  };
}

// Ends are trimmed after decoding, so "&#32;" at the front goes like a typed space. In " \n
// y\tz\r\n " the kept range is offsets 3 to 5, and the TAB inside it is left out, giving "yz". An
// empty first href still counts as the first, so href=three gives no line. Percent-encoding
// applies to decoded references: "&#233;" becomes %C3%A9, while the same bytes typed in the page
// stay raw.
std::vector<Case> link_cases() {
  return {
      {"quoted and unquoted", "<a href=x.html>a</a><A HREF='b c'>b</A><a href=\"d\">", "ab", "x.html\nb c\nd\n"},
      {"any case of the name", "<a Href=e><area hReF=f>", "", "e\nf\n"},
      {"white space trimmed, TAB LF CR left out", "<a href=\" \n y\tz\r\n \">", "", "yz\n"},
      {"empty values give no line", "<a href=''><a href><a href=\" \t\"><a href=x>", "", "x\n"},
      {"the first href wins", "<a href=one href=two><a href href=three>", "", "one\n"},
      {"every element's href, in page order", "<link rel=stylesheet href=s.css><base href=/><p><a href=2>", "[P]",
       "s.css\n/\n2\n"},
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
  };
}

void check(const std::vector<Case>& cases) { check_markup_cases(read_web, cases); }

TEST(WebMarkup, TagForms) { check(tag_cases()); }

// Every element of the layout's table, its name in lower, upper and mixed
// case: a name is looked up by its letters and its length, and no element
// may be lost on the way.
TEST(WebMarkup, EveryLayoutElementInAnyCase) {
  std::vector<Case> cases;
  for (const WebElement& e : kWebElements) {
    // Elements with other content do not have their inner text read as markup, and inline ones
    // write no command, so neither fits the expected string built below.
    if (e.content != Content::kMarkup || e.role == Role::kInline) continue;
    std::string upper = e.text, lower, mixed;
    for (size_t i = 0; i < upper.size(); ++i) {
      // Just 'A' to 'Z' are shifted, so the digit in a name such as H1 stays.
      char l = static_cast<char>(upper[i] >= 'A' && upper[i] <= 'Z' ? upper[i] - 'A' + 'a' : upper[i]);
      lower += l;
      // Odd places keep the capital: DIV becomes "dIv".
      mixed += i % 2 ? upper[i] : l;
    }
    const std::string start = "[" + upper + "]", end = "[/" + upper + "]";
    // The name is ended in turn by '>', a space and a line feed. DIV gives "a<div>b</DIV>c<dIv
    // id=x>d</dIv\n>e" and expects "a[DIV]b[/DIV]c[DIV]d[/DIV]e".
    cases.push_back({e.text, "a<" + lower + ">b</" + upper + ">c<" + mixed + " id=x>d</" + mixed + "\n>e",
                     "a" + start + "b" + end + "c" + start + "d" + end + "e", ""});
  }
  check(cases);
}

TEST(WebMarkup, ScriptStyleTemplateAndText) { check(content_cases()); }

TEST(WebMarkup, LinkFile) { check(link_cases()); }

// Tags and text of every length around the fixed-size copy and past a
// vector's width, so that each end of a token falls at every place; and
// text longer than the pieces it is written in.
TEST(WebMarkup, TokensAtEveryPlace) {
  std::string input, text, links;
  // Lengths up to 149 take the quoted value past the 64 bytes that find_near looks at in one mask,
  // so its find_in path runs too.
  for (size_t n = 0; n < 150; ++n) {
    const std::string between(n % 37, 't');
    // Each part repeats a byte that could mislead its search: '>' inside quotes, '-' before a
    // comment's end, '<' before the script's end tag. With n = 0 the comment is "<!--->", which
    // closes at once as an empty one. Of all this, the text run and the br alone leave output.
    input += between + "<a title='" + std::string(n, '>') + "' href=" + std::to_string(n) + "><br " +
             std::string(n, 'x') + "><!--" + std::string(n, '-') + "->" + "<script>" + std::string(n, '<') +
             "</script>";
    text += between + "[BR]";
    links += std::to_string(n) + "\n";
  }
  const std::string mib(1 << 20, 'm');
  // The 'y' marks the first byte after the tag, so losing it would show among the equal letters.
  // The runs hold no '&', so no '^' is expected before the tags.
  input += mib + "<p>y" + mib.substr(1) + "<br>z";
  text += mib + "[P]y" + mib.substr(1) + "[BR]z";
  // All rounds form one page, so a token read too far or too short upsets what follows it.
  check({{"tokens at every place", input, text, links}});
}

}  // namespace
