#include "markup/web_markup.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "markup/markup_cases.h"
#include "streams/stream.h"
#include "streams/stream_testing.h"
#include "streams/test_support.h"

namespace {

const std::string kBlank = "\n\r\n";  // what p and the headings leave: an empty line

using Case = MarkupCase;

std::vector<Case> tag_cases() {
  return {
      {"the forms of today", "a<br/>b<br />c<p class=x>d<div>e</div>f", "a\nb\nc" + kBlank + "d\ne\nf", ""},
      {"case, attributes and slash change nothing", "<BR CLEAR=all>|<Br>|</P >|<p/>|<TD nowrap>|<tD>",
       "\n|\n|" + kBlank + "|" + kBlank + "|\n|\n", ""},
      {"white space after the name", "<br\n>|<br\t/>|<p\fclass=x>|<li\r>|</td\n>", "\n|\n|" + kBlank + "|\n|\n", ""},
      {"classic rows keep their bytes", "<hr>|<lh>|<dt>|<dd>|<ul>|</ul>|<pre>|</pre>|<tr>|</tr>|</td>",
       "\n|\n|\n|\n|\n|\n|\n|\n|\n| |\n", ""},
      {"blocks end the line, open and closed", "<div>a</div><section>b</section><nav>c</nav><blockquote>d</blockquote>",
       "a\nb\nc\nd\n", ""},
      {"more blocks", "<table><th>x</th></table><ol><li>y</li></ol><figcaption>z", "x\n\ny\nz", ""},
      {"a block ends a line only where there is one", "a</div>  <div>b\n<div>c \t<div>d<div>\n \n<div>e",
       "a\n  b\nc \t\nd\n\n \ne", ""},
      {"the start of the text is the start of a line", "<div>a", "a", ""},
      {"'<' as text is no line start", "\n< <div>a", "\n< \na", ""},
      {"classic rows break where the line is empty too", "<br><br>|</td><td>|<li></li><li>", "\n\n|\n\n|\n\n", ""},
      {"headings get an empty line on both sides", "<h1>T</h1><H6 id=x>U</H6 >", kBlank + "T" + kBlank + kBlank + "U" + kBlank,
       ""},
      {"a browser reads </br> as <br>", "a</br>b", "a\nb", ""},
      {"void and obsolete ends leave nothing", "a</hr>b</lh>c", "abc", ""},
      {"inline elements stay invisible", "<a href=x>a</a><span class=s>b</span><b>c</b><em>d</em><code>e</code>",
       "abcde", "x\n"},
      {"unknown and custom tags", "<custom-el>a</custom-el><foo bar>b</foo>", "ab", ""},
      {"near misses", "<brx>|<b>|<pre-x>|<br-x>|<divx>|<p2>|<h7>|<blockquotes>|<dl:x>", "||||||||", ""},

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
      {"quoted '>' in values", "<a title='x>y'>t|<p title=\"a>b\" >u", "t|" + kBlank + "u", ""},
      {"a quote that opens no value hides nothing", "<a \"x>y\">t|<a b=x\"y>z", "y\">t|z", ""},
      {"white space around '='", "<a title = 'x>y' >t|<br a =\n\"</p>\">u", "t|\nu", ""},
      {"'=' as the first byte of a name", "<p =x>y", kBlank + "y", ""},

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
      {"noscript content stays", "a<noscript>b<br>c</noscript>d", "ab\ncd", ""},
      {"title text stays, tags in it are text", "<title>A <b> &amp; B</title>x", "A <b> &amp; B\nx", ""},
      {"textarea text stays", "<textarea rows=2>a<br>b</TEXTAREA>c", "a<br>bc", ""},
      {"title without its end tag", "a<title>x</title", "a\nx</title", ""},
  };
}

std::vector<Case> link_cases() {
  return {
      {"quoted and unquoted", "<a href=x.html>a</a><A HREF='b c'>b</A><a href=\"d\">", "ab", "x.html\nb c\nd\n"},
      {"any case of the name", "<a Href=e><area hReF=f>", "", "e\nf\n"},
      {"white space trimmed, TAB LF CR left out", "<a href=\" \n y\tz\r\n \">", "", "yz\n"},
      {"empty values give no line", "<a href=''><a href><a href=\" \t\"><a href=x>", "", "x\n"},
      {"the first href wins", "<a href=one href=two><a href href=three>", "", "one\n"},
      {"every element's href, in page order", "<link rel=stylesheet href=s.css><base href=/><p><a href=2>", kBlank,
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

void check(const std::vector<Case>& cases) { check_markup_cases(strip_markup_web, cases); }

TEST(WebMarkup, TagForms) { check(tag_cases()); }

// Every element that ends the line when it opens and when it closes, its
// name in lower, upper and mixed case: a name is looked up by its letters and
// its length, and no element may be lost on the way.
TEST(WebMarkup, EveryBlockElementInAnyCase) {
  const char* const names[] = {"address", "article", "aside",   "blockquote", "caption", "center", "details",
                               "dialog",  "dir",     "div",     "dl",         "fieldset", "figcaption", "figure",
                               "footer",  "form",    "header",  "hgroup",     "legend",  "listing", "main",
                               "menu",    "nav",     "ol",      "search",     "section", "summary", "table",
                               "th",      "xmp"};
  std::vector<Case> cases;
  for (const char* name : names) {
    std::string lower = name, upper, mixed;
    for (size_t i = 0; i < lower.size(); ++i) {
      char u = static_cast<char>(lower[i] - 'a' + 'A');
      upper += u;
      mixed += i % 2 ? u : lower[i];
    }
    cases.push_back({name, "a<" + lower + ">b</" + upper + ">c<" + mixed + " id=x>d</" + mixed + "\n>e",
                     "a\nb\nc\nd\ne", ""});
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
  for (size_t n = 0; n < 150; ++n) {
    const std::string between(n % 37, 't');
    input += between + "<a title='" + std::string(n, '>') + "' href=" + std::to_string(n) + "><br " +
             std::string(n, 'x') + "><!--" + std::string(n, '-') + "->" + "<script>" + std::string(n, '<') +
             "</script>";
    text += between + "\n";
    links += std::to_string(n) + "\n";
  }
  const std::string mib(1 << 20, 'm');
  input += mib + "<p>y" + mib.substr(1) + "<br>z";
  text += mib + kBlank + "y" + mib.substr(1) + "\nz";
  check({{"tokens at every place", input, text, links}});
}

}  // namespace
