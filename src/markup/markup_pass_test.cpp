#include "markup/markup_pass.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "markup/markup_cases.h"
#include "streams/stream.h"
#include "streams/stream_testing.h"
#include "streams/test_support.h"

namespace {

const std::string kMessage = "!! EOF found - HTML comment may not be terminated !!\n";
const std::string kPara = "\n\r\n";

// A tag cut off or completed at the store limit of 10238 bytes.
std::string filled(std::string head, size_t stored) {
  head.resize(stored, 'x');
  return head;
}

using Case = MarkupCase;

std::vector<Case> cases() {
  std::vector<Case> t = {
      // Tags disappear; bare break tags leave their bytes.
      {"plain tag", "a<b>c", "ac", ""},
      {"paragraph", "<P>|<p>|</p>|</P>", kPara + "|" + kPara + "|" + kPara + "|" + kPara, ""},
      {"line break rows", "1<HR>2<br>3<LH>4<li>5<DT>6<dd>7<TD>8<tr>9<UL>",
       "1\n2\n3\n4\n5\n6\n7\n8\n9\n", ""},
      {"closing rows", "1</td>2</TR>3</h1>4</H2>5</h3>6</H4>7</h5>8</H6>9</ul>a<pre>b</PRE>",
       "1\n2 3\n4\n5\n6\n7\n8\n9\na\nb\n", ""},
      {"attributes defeat rows", "<P ALIGN=center>|<p >|<br/>|<BR />|<br\n>|<hr size=1>", "|||||", ""},
      {"font row never matches", "<FONT colo>|<font colo>", "|", ""},
      {"opening headings are not rows", "<H1>Title</H1>", "Title\n", ""},
      {"mixed case", "<tD>|</Tr>|<Pre>", "\n| |\n", ""},

      // Table cells with attributes: only a space right after the name.
      {"td with attributes", "<td nowrap>|<TD >|<td\tx>|<td\nx>|<tdx >", "\r\n|\r\n|||", ""},
      {"td with attributes, mixed case", "<Td x>|<tD nowrap>|<t d x>|<TD", "\r\n|\r\n||<TD", ""},
      // The bytes after a tag's '>' are no part of it, even where they would
      // complete a row or the "<TD " rule.
      {"bytes after the '>'", "<t>d nowrap>|<P>R>xxxxxxxxxxxxxxxx", "d nowrap>|" + kPara + "R>xxxxxxxxxxxxxxxx", ""},

      // Comments end at the first '>' after their opening.
      {"comments", "<!-- note -->x|<!---->y|<!-->z", "x|y|z", ""},
      {"comment ends at first '>'", "<!-- a > b -->", " b -->", ""},
      {"no link from a comment", "<!-- <a href=x> -->", " -->", ""},
      {"not comments", "<!->x|<!DOCTYPE html>y|<>z|<!>w|<!-x>v", "x|y|z|w|v", ""},
      {"comment at end of input", "a<!-- never closed", "a" + kMessage, ""},
      {"opening alone at end of input", "<!--", kMessage, ""},

      // '>' outside a tag is text; '<' inside a tag is stored.
      {"greater-than is text", "1 > 0", "1 > 0", ""},
      {"everything up to the next '>' is a tag", "a < b and c > d", "a  d", ""},
      {"'<' inside a tag", "<<p>>x", ">x", ""},
      {"high bytes pass", "\xFF\x80<p>\xE9", "\xFF\x80" + kPara + "\xE9", ""},

      // Unfinished tags at the end of input go back into the text.
      {"lone '<'", "<", "<", ""},
      {"lone '<!'", "<!", "<!", ""},
      {"lone '<!-'", "<!-", "<!-", ""},
      {"tag cut by end of input", "a < b", "a < b", ""},
      {"link tag cut by end of input", "x<a href=y\n", "x<a href=y\n", ""},
      {"'<p' at end of input", "x<p", "x<p", ""},
      {"long tag cut by end of input", "<a title='" + std::string(40, 't'), "<a title='" + std::string(40, 't'), ""},

      // Tokens that end the input with their last byte; the row search
      // reads past a short tag's end.
      {"break tag ends the input", "ab<br>", "ab\n", ""},
      {"break tag alone", "<p>", kPara, ""},
      {"'<>' ends the input", "a<>", "a", ""},
      {"cell ends the input", "<td nowrap>", "\r\n", ""},
      {"link ends the input", "<a href=x>", "", "<a href=x>\n"},
      {"link word at the tag's end", "<a x=href>|<A HREF>", "|", "<a x=href>\n<A HREF>\n"},
      {"comment ends the input", "x<!-- c -->", "x", ""},

      // Link capture.
      {"href", "<a href=x.html>t", "t", "<a href=x.html>\n"},
      {"HREF", "<A HREF=X.HTML>", "", "<A HREF=X.HTML>\n"},
      {"mixed-case href is not a link", "<a Href=x>|<a hRef=y>", "|", ""},
      {"href anywhere in the tag", "<img src=a.gif alt=HREF><link hreflang=en><href><a xhref>", "",
       "<img src=a.gif alt=HREF>\n<link hreflang=en>\n<href>\n<a xhref>\n"},
      {"near misses", "<hre><a hre f>", "", ""},
      {"any tag", "<base href=x/><link rel=stylesheet href=s.css>", "",
       "<base href=x/>\n<link rel=stylesheet href=s.css>\n"},
      {"one record for both forms", "<a href=x HREF=y>", "", "<a href=x HREF=y>\n"},
      {"records in input order", "<a href=1>a</a><a href=2>b", "ab", "<a href=1>\n<a href=2>\n"},
      {"record spanning lines", "<a\nhref=x>", "", "<a\nhref=x>\n"},
      {"'>' in quotes ends the tag", "<a href='x>y'>z", "y'>z", "<a href='x>\n"},
      {"link in a table cell", "<td href=x>", "\r\n", "<td href=x>\n"},
      {"link in a bare break tag name", "<p href>", "", "<p href>\n"},
  };

  // Comments store only '-' and '>': the limit comes after 10234 dashes.
  const std::string dashes_10233(10233, '-');
  const std::string dashes_10234(10234, '-');
  std::string spread;  // 10234 dashes with other bytes between them
  for (int i = 0; i < 10234; ++i) spread += "a-";
  t.push_back({"'>' as the 10238th stored byte", "<!--" + dashes_10233 + ">x", kMessage + "x", ""});
  t.push_back({"comment at the limit", "<!--" + dashes_10234 + ">x", kMessage + ">x", ""});
  t.push_back({"only dashes count", "<!--" + spread + ">x", kMessage + ">x", ""});
  t.push_back({"text after the limit is read as input", "<!--" + dashes_10234 + "<p>", kMessage + kPara, ""});
  t.push_back({"cut at the 10234th dash", "<!--" + dashes_10234 + "-x>", kMessage + "-x>", ""});
  t.push_back({"cut at a spread dash", "<!--" + spread + "b->", kMessage + "b->", ""});
  t.push_back({"spread dashes, '>' as the 10238th", "<!--" + spread.substr(2) + ">x", kMessage + "x", ""});
  t.push_back({"10232 dashes: no message", "<!--" + dashes_10233.substr(1) + ">x", "x", ""});
  t.push_back({"'>' as the 10238th byte ends the input", "<!--" + dashes_10233 + ">", kMessage, ""});
  t.push_back({"10233 dashes, then the end", "<!--" + dashes_10233, kMessage, ""});
  t.push_back({"10234 dashes, then the end", "<!--" + dashes_10234, kMessage, ""});
  t.push_back({"long comment without a '>'", "<!--" + spread.substr(0, 5000), kMessage, ""});

  // Tags: complete with 10237 stored bytes, cut off at 10238.
  const std::string tag_10237 = filled("<a ", 10237);
  const std::string tag_10238 = filled("<a ", 10238);
  const std::string link_10237 = filled("<a href=", 10237);
  const std::string link_10238 = filled("<a href=", 10238);
  const std::string cell_10237 = filled("<td ", 10237);
  const std::string cell_10238 = filled("<td ", 10238);
  t.push_back({"tag of 10237 bytes", tag_10237 + ">z", "z", ""});
  t.push_back({"cell of 10237 bytes", cell_10237 + ">z", "\r\nz", ""});
  t.push_back({"link of 10237 bytes", link_10237 + ">z", "z", link_10237 + ">\n"});
  t.push_back({"tag of 10238 bytes: '>' copied", tag_10238 + ">z", tag_10238 + ">z", ""});
  t.push_back({"cell of 10238 bytes: no break", cell_10238 + ">", cell_10238 + ">", ""});
  t.push_back({"link of 10238 bytes: no record", link_10238 + ">", link_10238 + ">", ""});
  t.push_back({"'<' in hand opens a tag", tag_10238 + "<p>z", tag_10238 + kPara + "z", ""});
  t.push_back({"'<' in hand opens a comment", tag_10238 + "<!-- c -->z", tag_10238 + "z", ""});
  t.push_back({"limit at end of input", tag_10238, tag_10238, ""});
  t.push_back({"tag of 10237 bytes ends the input", tag_10237 + ">", "", ""});
  t.push_back({"10237 bytes without '>' at end of input", tag_10237, tag_10237, ""});
  t.push_back({"limit after '<!-'", filled("<!-", 10238) + ">", filled("<!-", 10238) + ">", ""});

  // Text of every length around the fixed-size copy, before a tag and at
  // the end of the input.
  for (size_t n : {1, 15, 16, 31, 32, 33, 63, 64, 65, 300}) {
    std::string text;
    for (size_t i = 0; i < n; ++i) text += static_cast<char>('a' + i % 26);
    t.push_back({"text before a tag", text + "<b>", text, ""});
    t.push_back({"text at end of input", "<b>" + text, text, ""});
  }

  // Tags of every length up to past a vector window, with text of a few
  // lengths between them, so that both ends of a tag fall at every place
  // of a window; a cell and a link among them.
  std::string input, text, links;
  for (size_t n = 0; n < 150; ++n) {
    const std::string between(n % 7, 't');
    input += between + "<" + std::string(n, 'a') + "><br>";
    text += between + "\n";
    if (n % 10 == 3) {
      input += "<td " + std::string(n, 'c') + "><a " + std::string(n, 'd') + " href>";
      text += "\r\n";
      links += "<a " + std::string(n, 'd') + " href>\n";
    }
  }
  t.push_back({"tags at every place", input, text, links});

  // Many '<' and '>' in one 64-byte step: every one is found, those inside
  // a tag and those in the text alike.
  const std::string lts(100, '<');
  const std::string gts(100, '>');
  t.push_back({"a hundred '<' in a tag", "a" + lts + ">b", "ab", ""});
  t.push_back({"a hundred '>' in the text", "a" + gts + "<br>b", "a" + gts + "\nb", ""});
  std::string pairs, pair_text;
  for (int i = 0; i < 40; ++i) {
    pairs += "<>x<p>";
    pair_text += "x" + kPara;
  }
  t.push_back({"tags packed close", pairs, pair_text, ""});

  // The '<' and '>' are found 4096 bytes at a time: tags and comments at
  // every place around the edge of such a block.
  for (size_t n = 4088; n <= 4100; ++n) {
    const std::string lead(n, 'x');
    t.push_back({"tag at a block edge", lead + "<br>y", lead + "\ny", ""});
    t.push_back({"comment at a block edge", lead + "<!-- c -->y", lead + "y", ""});
  }

  // Text longer than the pieces it is written in, with a tag at the end of
  // the first piece and right after it.
  const std::string mib(1 << 20, 'm');
  t.push_back({"a MiB of text, then a tag", mib + "<p>y", mib + kPara + "y", ""});
  t.push_back({"a tag at the last byte of a MiB", mib.substr(1) + "<p>y", mib.substr(1) + kPara + "y", ""});
  return t;
}

TEST(MarkupPass, Cases) { check_markup_cases(strip_markup, cases()); }

// A Stream that cannot give its bytes as one block (here one open for
// writing) is an empty input: the pass writes nothing.
TEST(MarkupPass, UnreadableInputWritesNothing) {
  Stream* unreadable = stream_open("__test_unreadable__", "wb type=memory");
  Stream* out = stream_open("__test_out__", "wb type=memory");
  strip_markup(unreadable, out, nullptr);
  stream_close(unreadable);
  stream_close(out);
  EXPECT_EQ(work_stream_bytes("__test_out__"), "");
  stream_remove("__test_unreadable__");
  stream_remove("__test_out__");
}

// On disk the link file is a text-mode file: every LF, inside a record or
// ending one, is stored as CR LF.
TEST(MarkupPass, LinkFileOnDiskIsTextMode) {
  const std::string path = testing::TempDir() + "zeb_markup_links.txt";
  Stream* link = stream_open(path.c_str(), "w");
  ASSERT_NE(link, nullptr);
  std::string text = run_pass_in_memory("<a href=x>a<a\nhref=y>b<p>",
                                        [&](Stream* in, Stream* out) { strip_markup(in, out, link); });
  stream_close(link);
  std::ifstream f(path, std::ios::binary);
  std::string disk((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  std::remove(path.c_str());
  EXPECT_EQ(text, "ab" + kPara);
  EXPECT_EQ(disk, "<a href=x>\r\n<a\r\nhref=y>\r\n") << show_bytes(disk);
}

}  // namespace
