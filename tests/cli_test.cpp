// The command line end to end: options, usage, every message with its exit
// status, which files exist after each run, and what must never be touched.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "zeb_process.h"
#include "zeb_version.h"

namespace {

const std::string kZeb = ZEB_BINARY;

// What the console receives: every LF of a message arrives as CR LF.
std::string console(const std::string& printed) {
  std::string out;
  for (char c : printed) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

class Cli : public ::testing::Test {
 protected:
  ZebRun zeb(const std::vector<std::string>& args, const std::string& input = "") {
    return run_program(kZeb, args, tmp_.dir, input);
  }
  std::string path(const std::string& name) const { return tmp_.path(name); }
  size_t entries() const {
    size_t n = 0;
    for (auto it = std::filesystem::directory_iterator(tmp_.dir); it != std::filesystem::directory_iterator(); ++it) ++n;
    return n;
  }
  TempDir tmp_;
};

// The folder as a test leaves it: every entry and what it holds.
using Files = std::map<std::string, std::string>;

Files folder(const std::string& dir) {
  Files files;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    files[entry.path().filename().string()] = entry.is_directory() ? "<folder>" : read_file(entry.path().string());
  return files;
}

const std::string kUsage = console(
    "\r\n ZEB " ZEB_VERSION "  HTML stripper "
    "\n Turns an HTML file into plain text for a character-mode console:"
    "\n tags and comments go, break tags become line breaks, character"
    "\n references become bytes of code page 437 or 850, and every tag"
    "\n that holds a link can be listed in a link file.\n"
    "\n usage:  " + kZeb + "  file1 file2 <file3>"
    "\n\tfile1 == html file\n"
    "\tfile2 == stripped text output file\n"
    "\tfile3 == URLs from html source file - optional\n");

// --help: the usage line, the options and the exit statuses, in LF lines.
const std::string kHelp =
    "Usage: " + kZeb + " [option] file1 file2 [file3]\n"
    "Turns an HTML file into plain text for a character-mode console: bytes of\n"
    "code page 437 or 850 (or UTF-8), lines ending in CR LF; every tag with a\n"
    "link may go to a link file.\n"
    "\n"
    "  file1          the HTML file to read; - reads standard input\n"
    "  file2          the text file to write; - writes standard output\n"
    "  file3          optional: the link file; - writes standard output\n"
    "\n"
    "Options, before the names (a value may also follow as the next word):\n"
    "  -h, --help     print this help\n"
    "      --version  print the version\n"
    "      --wrap=N   break lines longer than N columns (10 to 10000; 0: none);\n"
    "                 default: none, 80 columns under --web\n"
    "      --from=ENC read the page as utf-8, windows-1252 (or a label), auto, raw;\n"
    "                 default: raw, auto under --web and --to=utf-8\n"
    "      --to=CP    write for code page 437 or 850 (also cp850, IBM850, IBM-850),\n"
    "                 or utf-8 (also utf8): the text in UTF-8; default: the code\n"
    "                 page of the locale (of the console on Windows)\n"
    "      --web      read the markup as today's browsers do\n"
    "      --main     only the page's main content, the article (implies --web)\n"
    "      --refs     number the links in the text and list their URLs at its end;\n"
    "                 the link file then holds that list (implies --web)\n"
    "      --base=URL the page's own URL, an absolute one, which its links are\n"
    "                 resolved against (implies --web); default: none\n"
    "      --         end the options (a name after it may start with -)\n"
    "\n"
    "Exit status:\n"
    "  0  the conversion is complete, or the help or the version was printed\n"
    "  1  a file could not be opened, read or written, or memory ran out\n"
    "  2  the command line is wrong; no file was opened\n";

// Every run starts in a folder holding page.html and a page in a file named
// "-"; what it creates or changes is listed in `after`, and nothing else may
// differ.
const std::string kPage = "<p>Hello &amp; <a href=\"x.html\">bye</a>";
const std::string kText = "Hello & bye\r\n";
const std::string kLinks = "<a href=\"x.html\">\r\n";
const std::string kDashPage = "<p>dash";

struct CommandCase {
  const char* title;
  std::vector<std::string> args;
  std::string input;   // standard input, a pipe
  int status;
  std::string output;  // standard output
  std::string errors;  // standard error
  Files after;         // files created or changed
};

TEST_F(Cli, EveryCommandLineHasItsOutputStatusAndFiles) {
  const std::string none;
  const CommandCase cases[] = {
      {"no name", {}, none, 2, kUsage, none, {}},
      {"one name", {"page.html"}, none, 2, kUsage, none, {}},
      {"four names", {"page.html", "out.txt", "links.txt", "more.txt"}, none, 2,
       console("\n too many file names: 4 given, 3 at most"), none, {}},
      {"--help", {"--help"}, none, 0, kHelp, none, {}},
      {"-h before names", {"-h", "page.html", "out.txt"}, none, 0, kHelp, none, {}},
      {"--help while - is file2", {"--help", "page.html", "-"}, none, 0, kHelp, none, {}},
      {"--version", {"--version"}, none, 0, console("zeb " ZEB_VERSION "\n"), none, {}},
      {"-- before names", {"--", "page.html", "out.txt"}, none, 0, none, none, {{"out.txt", kText}}},
      {"-- makes --help a name", {"--", "--help", "out.txt"}, none, 1, console("\n --help was not found ! "), none,
       {}},
      {"unknown option", {"--frob", "page.html", "out.txt"}, none, 2, console("\n unknown option: --frob"), none, {}},
      {"option after the names", {"page.html", "out.txt", "--help"}, none, 2,
       console("\n option after the file names: --help"), none, {}},
      {"three names", {"page.html", "out.txt", "links.txt"}, none, 0, none, none,
       {{"out.txt", kText}, {"links.txt", kLinks}}},
      // "-": standard input as file1, a pipe here; standard output as file2
      // or file3, with messages then on standard error.
      {"- as file1", {"-", "out.txt", "links.txt"}, kPage, 0, none, none,
       {{"out.txt", kText}, {"links.txt", kLinks}}},
      {"- as file2", {"page.html", "-", "links.txt"}, none, 0, kText, none, {{"links.txt", kLinks}}},
      {"- as file3", {"page.html", "out.txt", "-"}, none, 0, kLinks, none, {{"out.txt", kText}}},
      {"- as file1 and file2", {"-", "-"}, kPage, 0, kText, none, {}},
      {"- as file2 and file3", {"page.html", "-", "-"}, none, 1, none, console("\n - could not be created"), {}},
      {"a message while - is file2", {"none.html", "-"}, none, 1, none, console("\n none.html was not found ! "), {}},
      {"a usage fault while - is file3", {"--frob", "page.html", "out.txt", "-"}, none, 2, none,
       console("\n unknown option: --frob"), {}},
      {"./- as file1", {"./-", "out.txt"}, kPage, 0, none, none, {{"out.txt", "dash\r\n"}}},
      {"./- as file2", {"page.html", "./-"}, none, 0, none, none, {{"-", kText}}},
      {"--wrap=0 wraps nothing", {"--wrap=0", "page.html", "out.txt"}, none, 0, none, none, {{"out.txt", kText}}},
      {"--wrap=10", {"--wrap=10", "page.html", "out.txt"}, none, 0, none, none, {{"out.txt", "Hello &\r\nbye\r\n"}}},
      {"--wrap=10000", {"--wrap=10000", "page.html", "out.txt"}, none, 0, none, none, {{"out.txt", kText}}},
      {"--wrap below 10", {"--wrap=9", "page.html", "out.txt"}, none, 2,
       console("\n --wrap=9: the width must be 0 or from 10 to 10000"), none, {}},
      {"--wrap above 10000", {"--wrap=10001", "page.html", "out.txt"}, none, 2,
       console("\n --wrap=10001: the width must be 0 or from 10 to 10000"), none, {}},
      {"--wrap without a number", {"--wrap=", "page.html", "out.txt"}, none, 2,
       console("\n --wrap=: the width must be 0 or from 10 to 10000"), none, {}},
      {"--wrap with a sign", {"--wrap=+80", "page.html", "out.txt"}, none, 2,
       console("\n --wrap=+80: the width must be 0 or from 10 to 10000"), none, {}},
      // A value's option without '=' takes the next word, whatever it is.
      {"--wrap 10", {"--wrap", "10", "page.html", "out.txt"}, none, 0, none, none,
       {{"out.txt", "Hello &\r\nbye\r\n"}}},
      {"--wrap 9", {"--wrap", "9", "page.html", "out.txt"}, none, 2,
       console("\n --wrap 9: the width must be 0 or from 10 to 10000"), none, {}},
      {"--wrap before the names", {"--wrap", "page.html", "out.txt"}, none, 2,
       console("\n --wrap page.html: the width must be 0 or from 10 to 10000"), none, {}},
      {"--wrap as the last word", {"page.txt", "--wrap"}, none, 2, console("\n option after the file names: --wrap"),
       none, {}},
      {"--wrap alone", {"--wrap"}, none, 2, console("\n --wrap: the width must be 0 or from 10 to 10000"), none, {}},
      {"--from utf-8 --to 850", {"--from", "utf-8", "--to", "850", "page.html", "out.txt"}, none, 0, none, none,
       {{"out.txt", kText}}},
      {"--from with an empty word", {"--from", "", "page.html", "out.txt"}, none, 2,
       console("\n --from : the encoding must be utf-8, windows-1252 (or one of their labels), auto or raw"), none,
       {}},
      {"--to --web", {"--to", "--web", "page.html", "out.txt"}, none, 2,
       console("\n --to --web: the code page must be 437, 850 or utf-8"), none, {}},
      // --from and --to: the page here is ASCII, which every encoding reads alike.
      {"--from=utf-8", {"--from=utf-8", "page.html", "out.txt"}, none, 0, none, none, {{"out.txt", kText}}},
      {"--from=auto with --to=850", {"--from=auto", "--to=850", "page.html", "out.txt"}, none, 0, none, none,
       {{"out.txt", kText}}},
      {"--from with a label in capitals", {"--from= Latin1", "page.html", "out.txt"}, none, 0, none, none,
       {{"out.txt", kText}}},
      {"--from with an unknown encoding", {"--from=klingon", "page.html", "out.txt"}, none, 2,
       console("\n --from=klingon: the encoding must be utf-8, windows-1252 (or one of their labels), auto or raw"),
       none, {}},
      {"--from with an encoding zeb does not decode", {"--from=iso-8859-2", "page.html", "out.txt"}, none, 2,
       console("\n --from=iso-8859-2: the encoding must be utf-8, windows-1252 (or one of their labels), auto or raw"),
       none, {}},
      {"--from without a value", {"--from=", "page.html", "out.txt"}, none, 2,
       console("\n --from=: the encoding must be utf-8, windows-1252 (or one of their labels), auto or raw"), none, {}},
      {"--to with another code page", {"--to=852", "page.html", "out.txt"}, none, 2,
       console("\n --to=852: the code page must be 437, 850 or utf-8"), none, {}},
      {"--to=cp852", {"--to=cp852", "page.html", "out.txt"}, none, 2,
       console("\n --to=cp852: the code page must be 437, 850 or utf-8"), none, {}},
      {"--to=IBM 850", {"--to=IBM 850", "page.html", "out.txt"}, none, 2,
       console("\n --to=IBM 850: the code page must be 437, 850 or utf-8"), none, {}},
      {"--to=cp-850", {"--to=cp-850", "page.html", "out.txt"}, none, 2,
       console("\n --to=cp-850: the code page must be 437, 850 or utf-8"), none, {}},
      {"--to=IBM-", {"--to=IBM-", "page.html", "out.txt"}, none, 2,
       console("\n --to=IBM-: the code page must be 437, 850 or utf-8"), none, {}},
      {"--to=8500", {"--to=8500", "page.html", "out.txt"}, none, 2,
       console("\n --to=8500: the code page must be 437, 850 or utf-8"), none, {}},
      {"--web: the link file holds the URLs", {"--web", "page.html", "out.txt", "links.txt"}, none, 0, none, none,
       {{"out.txt", kText}, {"links.txt", "x.html\r\n"}}},
      {"--web with --wrap", {"--wrap=10", "--web", "page.html", "out.txt"}, none, 0, none, none,
       {{"out.txt", "Hello &\r\nbye\r\n"}}},
      {"--web after the names", {"page.html", "out.txt", "--web"}, none, 2,
       console("\n option after the file names: --web"), none, {}},
      {"--web with a value", {"--web=1", "page.html", "out.txt"}, none, 2, console("\n unknown option: --web=1"), none,
       {}},
      // --refs: text and list to one stream, as a mail viewer reads them.
      {"--refs - -", {"--refs", "-", "-"}, kPage, 0, "Hello & bye[1]\r\n\r\nReferences\r\n\r\n 1. x.html\r\n", none, {}},
      {"--refs: the link file holds the list", {"--refs", "--base=http://h.example/a/", "page.html", "out.txt", "links.txt"},
       none, 0, none, none,
       {{"out.txt", "Hello & bye[1]\r\n\r\nReferences\r\n\r\n 1. http://h.example/a/x.html\r\n"},
        {"links.txt", "http://h.example/a/x.html\r\n"}}},
      {"--base resolves the link file under --web", {"--base", "https://h.example/", "page.html", "out.txt", "links.txt"},
       none, 0, none, none, {{"out.txt", kText}, {"links.txt", "https://h.example/x.html\r\n"}}},
      {"--base that is no absolute URL", {"--base=h.example/a", "page.html", "out.txt"}, none, 2,
       console("\n --base=h.example/a: the base must be an absolute URL"), none, {}},
      {"--base without a value", {"--base=", "page.html", "out.txt"}, none, 2,
       console("\n --base=: the base must be an absolute URL"), none, {}},
  };
  for (const CommandCase& c : cases) {
    TempDir tmp;
    write_file(tmp.path("page.html"), kPage);
    write_file(tmp.path("-"), kDashPage);
    Files expected = folder(tmp.dir);
    for (const auto& [name, bytes] : c.after) expected[name] = bytes;
    ZebRun run = run_program(kZeb, c.args, tmp.dir, c.input);
    EXPECT_EQ(run.status, c.status) << c.title;
    EXPECT_EQ(run.output, c.output) << c.title;
    EXPECT_EQ(run.errors, c.errors) << c.title;
    EXPECT_EQ(folder(tmp.dir), expected) << c.title;
  }
}

// --from and --to through the whole program: a page in UTF-8 and its
// windows-1252 twin give the same text; auto finds each; --to chooses the
// code page whatever the locale says; the link file keeps the tag's bytes.
TEST_F(Cli, FromAndToReadThePageAndChooseTheCodePage) {
  const std::string utf8_page =
      "<h1>Caf\xC3\xA9 \xE2\x80\x94 \xE2\x80\x9C" "cr\xC3\xA8me\xE2\x80\x9D</h1><p>\xC3\x93 &eacute; \xE2\x82\xAC" "5"
      "<a href=\"caf\xC3\xA9.html\">x</a>";
  const std::string w1252_page =
      "<h1>Caf\xE9 \x97 \x93" "cr\xE8me\x94</h1><p>\xD3 &eacute; \x80" "5<a href=\"caf\xE9.html\">x</a>";
  const std::string text_437 = "Caf\x82 \xC4 \"cr\x8Ame\"\r\n\r\n\xA2 \x82 EUR5x\r\n";
  const std::string text_850 = "Caf\x82 \xC4 \"cr\x8Ame\"\r\n\r\n\xE0 \x82 EUR5x\r\n";
  struct Case {
    const char* title;
    std::vector<std::string> options;
    const std::string& page;
    std::string text;
    std::string links;
  } const cases[] = {
      {"UTF-8", {"--from=utf-8"}, utf8_page, text_437, "<a href=\"caf\xC3\xA9.html\">\r\n"},
      {"windows-1252", {"--from=windows-1252"}, w1252_page, text_437, "<a href=\"caf\xE9.html\">\r\n"},
      {"UTF-8 found", {"--from=auto"}, utf8_page, text_437, "<a href=\"caf\xC3\xA9.html\">\r\n"},
      {"windows-1252 found", {"--from=auto"}, w1252_page, text_437, "<a href=\"caf\xE9.html\">\r\n"},
      {"UTF-8 for 850", {"--from=utf8", "--to=850"}, utf8_page, text_850, "<a href=\"caf\xC3\xA9.html\">\r\n"},
      {"windows-1252 for 850", {"--to=850", "--from=L1"}, w1252_page, text_850, "<a href=\"caf\xE9.html\">\r\n"},
      // --to in the spellings of a locale's charset.
      {"CP850", {"--from=utf-8", "--to=CP850"}, utf8_page, text_850, "<a href=\"caf\xC3\xA9.html\">\r\n"},
      {"ibm850", {"--from=utf-8", "--to", "ibm850"}, utf8_page, text_850, "<a href=\"caf\xC3\xA9.html\">\r\n"},
      {"IBM-850", {"--from=utf-8", "--to=IBM-850"}, utf8_page, text_850, "<a href=\"caf\xC3\xA9.html\">\r\n"},
      {"cp437", {"--from=utf-8", "--to=cp437"}, utf8_page, text_437,
       "<a href=\"caf\xC3\xA9.html\">\r\n"},
      {"Ibm-437", {"--from=utf-8", "--to=Ibm-437"}, utf8_page, text_437, "<a href=\"caf\xC3\xA9.html\">\r\n"},
      {"raw", {"--from=raw", "--to=437"}, w1252_page, "Caf\xE9 \x97 \x93" "cr\xE8me\x94\r\n\r\n\xD3 \x82 \x80" "5x\r\n",
       "<a href=\"caf\xE9.html\">\r\n"},
  };
  for (const Case& c : cases) {
    TempDir tmp;
    write_file(tmp.path("page.html"), c.page);
    std::vector<std::string> args = c.options;
    for (const char* name : {"page.html", "out.txt", "links.txt"}) args.push_back(name);
    ZebRun run = run_program(kZeb, args, tmp.dir);
    EXPECT_EQ(run.status, 0) << c.title << ": " << run.output << run.errors;
    EXPECT_EQ(read_file(tmp.path("out.txt")), c.text) << c.title;
    EXPECT_EQ(read_file(tmp.path("links.txt")), c.links) << c.title;
  }
}

// --to=utf-8 and --web's printable signs through the whole program: the
// page is found as --from=auto finds it unless --from says otherwise;
// references keep the 437 tables without --web and are their characters
// with it; --wrap counts characters; the link file keeps the tag's bytes.
TEST_F(Cli, ToUtf8AndWebSigns) {
  const std::string utf8_page =
      "<h1>Caf\xC3\xA9 \xE2\x80\x94 \xE2\x80\x9C" "cr\xC3\xA8me\xE2\x80\x9D</h1><p>\xC3\x93 &eacute; \xE2\x82\xAC" "5"
      "<a href=\"caf\xC3\xA9.html\">x</a>";
  const std::string w1252_page =
      "<h1>Caf\xE9 \x97 \x93" "cr\xE8me\x94</h1><p>\xD3 &eacute; \x80" "5<a href=\"caf\xE9.html\">x</a>";
  const std::string text =
      "Caf\xC3\xA9 \xE2\x80\x94 \xE2\x80\x9C" "cr\xC3\xA8me\xE2\x80\x9D\r\n\r\n\xC3\x93 \xC3\xA9 \xE2\x82\xAC" "5x\r\n";
  const std::string signs = "<p>&copy; 2024 ACME&reg; &para;3 &sect;4 x&sup3; &#151; <a href=\"a.html\">a</a>";
  const std::string wide = "<p>\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9 \xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC"
                           "\xE2\x82\xAC \xC3\xA9\xC3\xA9\xC3\xA9";
  struct Case {
    const char* title;
    std::vector<std::string> options;
    const std::string& page;
    std::string text;
    std::string links;
  } const cases[] = {
      {"UTF-8 found", {"--to=utf-8"}, utf8_page, text, "<a href=\"caf\xC3\xA9.html\">\r\n"},
      {"windows-1252 found", {"--to=UTF8"}, w1252_page, text, "<a href=\"caf\xE9.html\">\r\n"},
      {"windows-1252 told", {"--from=latin1", "--to", "utf-8"}, w1252_page, text, "<a href=\"caf\xE9.html\">\r\n"},
      {"raw bytes stay", {"--from=raw", "--to=utf-8"}, w1252_page,
       "Caf\xE9 \x97 \x93" "cr\xE8me\x94\r\n\r\n\xD3 \xC3\xA9 \x80" "5x\r\n", "<a href=\"caf\xE9.html\">\r\n"},
      // References keep the 437 tables: the copyright sign's space, the
      // pilcrow's and section sign's bytes as the signs 437 shows.
      {"references without --web", {"--to=utf-8"}, signs,
       "  2024 ACME  \xC2\xB6" "3 \xC2\xA7" "4 x  \xE2\x94\x80 a\r\n", "<a href=\"a.html\">\r\n"},
      {"references with --web", {"--web", "--to=utf-8"}, signs,
       "\xC2\xA9 2024 ACME\xC2\xAE \xC2\xB6" "3 \xC2\xA7" "4 x\xC2\xB3 \xE2\x80\x94 a\r\n", "a.html\r\n"},
      {"--web in code page 437", {"--web", "--to=437"}, signs, "(c) 2024 ACME(R) P3 S4 x^3 \xC4 a\r\n", "a.html\r\n"},
      {"--web in code page 850", {"--web", "--to=850"}, signs,
       "\xB8 2024 ACME\xA9 \xF4" "3 \xF5" "4 x\xFC \xC4 a\r\n", "a.html\r\n"},
      {"without --web as ever", {"--to=437"}, signs, "  2024 ACME  \x14" "3 \x15" "4 x  \xC4 a\r\n",
       "<a href=\"a.html\">\r\n"},
      {"--wrap counts characters", {"--to=utf-8", "--wrap=10"}, wide,
       "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\r\n\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC "
       "\xC3\xA9\xC3\xA9\xC3\xA9\r\n", ""},
  };
  for (const Case& c : cases) {
    TempDir tmp;
    write_file(tmp.path("page.html"), c.page);
    std::vector<std::string> args = c.options;
    for (const char* name : {"page.html", "out.txt", "links.txt"}) args.push_back(name);
    ZebRun run = run_program(kZeb, args, tmp.dir);
    EXPECT_EQ(run.status, 0) << c.title << ": " << run.output << run.errors;
    EXPECT_EQ(read_file(tmp.path("out.txt")), c.text) << c.title;
    EXPECT_EQ(read_file(tmp.path("links.txt")), c.links) << c.title;
  }
}

// How a shell command line starts the zeb under test: "$0" is its path.
#if defined(ZEB_EMULATOR)
const std::string kRunZeb = ZEB_EMULATOR " \"$0\"";
#else
const std::string kRunZeb = "\"$0\"";
#endif

ZebRun shell(const std::string& dir, const std::string& command_line) {
  return run_program("/bin/sh", {"-c", command_line, kZeb}, dir);
}

// A shell expands "*.html out.txt" in a folder of pages into four names:
// refused before anything is opened, so no page is overwritten.
TEST_F(Cli, AGlobThatGivesFourNamesChangesNothing) {
  for (const char* name : {"a.html", "b.html", "c.html"}) write_file(path(name), std::string("<p>") + name);
  Files before = folder(tmp_.dir);
  ZebRun run = shell(tmp_.dir, "exec " + kRunZeb + " *.html out.txt");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.output, console("\n too many file names: 4 given, 3 at most"));
  EXPECT_EQ(folder(tmp_.dir), before);
}

// Standard input and output that a shell opened on files: read and written
// by the rules of a disk file (only a final 0x1A is dropped), never emptied
// by zeb (">>" appends), and under the same-file rule.
TEST_F(Cli, StandardStreamsOnFilesFollowTheRulesOfFiles) {
  struct Case {
    const char* title;
    std::string redirected;  // what follows the zeb command
    int status;
    std::string output;
    std::string errors;
    Files after;
  };
  const std::string page = "<p>a\x1A" "b\x1A";
  const Case cases[] = {
      {"< page.html", "- out.txt < page.html", 0, "", "", {{"out.txt", "a\x1A" "b\r\n"}}},
      {">> log.txt", "page.html - >> log.txt", 0, "", "", {{"log.txt", "old\r\na\x1A" "b\r\n"}}},
      {"file2 is standard input", "- page.html < page.html", 1, console("\n page.html could not be created"), "", {}},
      {"standard output is file1", "page.html - 1<> page.html", 1, "", console("\n - could not be created"), {}},
  };
  for (const Case& c : cases) {
    TempDir tmp;
    write_file(tmp.path("page.html"), page);
    write_file(tmp.path("log.txt"), "old\r\n");
    Files expected = folder(tmp.dir);
    for (const auto& [name, bytes] : c.after) expected[name] = bytes;
    ZebRun run = shell(tmp.dir, "exec " + kRunZeb + " " + c.redirected);
    EXPECT_EQ(run.status, c.status) << c.title;
    EXPECT_EQ(run.output, c.output) << c.title;
    EXPECT_EQ(run.errors, c.errors) << c.title;
    EXPECT_EQ(folder(tmp.dir), expected) << c.title;
  }
}

// "-" names a standard stream only when the program was started with it
// open: closed, it is neither an empty page nor a sink for the text. What
// --help and --version print fails as any write does.
TEST_F(Cli, ClosedOrFullStandardStreamsFailWithStatusOne) {
  struct Case {
    const char* redirected;  // what follows the zeb command
    int status;
    std::string output;
    std::string errors;
    Files after;
  };
  const Case cases[] = {
      {"page.html - >&-", 1, "", console("\n - could not be created"), {}},
      {"page.html out.txt - >&-", 1, "", console("\n - could not be created"), {{"out.txt", ""}}},
      {"page.html - >&- 2>&-", 1, "", "", {}},
      {"- out.txt <&-", 1, console("\n - was not found ! "), "", {}},
      {"- - <&-", 1, "", console("\n - was not found ! "), {}},
      {"--help >/dev/full", 1, "", console("\n - could not be written"), {}},
      {"-h >&-", 1, "", console("\n - could not be written"), {}},
      {"--version >/dev/full", 1, "", console("\n - could not be written"), {}},
      {"--version >&-", 1, "", console("\n - could not be written"), {}},
      // Only the stream that was closed is missed.
      {"page.html - 2>&-", 0, kText, "", {}},
      {"page.html out.txt <&-", 0, "", "", {{"out.txt", kText}}},
      {"--version 2>&-", 0, console("zeb " ZEB_VERSION "\n"), "", {}},
  };
  for (const Case& c : cases) {
    TempDir tmp;
    write_file(tmp.path("page.html"), kPage);
    Files expected = folder(tmp.dir);
    for (const auto& [name, bytes] : c.after) expected[name] = bytes;
    ZebRun run = shell(tmp.dir, "exec " + kRunZeb + " " + c.redirected);
    EXPECT_EQ(run.status, c.status) << c.redirected;
    EXPECT_EQ(run.output, c.output) << c.redirected;
    EXPECT_EQ(run.errors, c.errors) << c.redirected;
    EXPECT_EQ(folder(tmp.dir), expected) << c.redirected;
  }
}

struct FailureCase {
  const char* name;
  std::vector<std::string> args;
  const char* message;      // printed; %s is not used, names are spelled out
  bool file2_exists;
  bool file3_exists;
};

TEST_F(Cli, EveryOpeningFailureHasItsMessageAndStatusOne) {
  write_file(path("page.html"), "<p>text</p>");
  mkdir(path("folder").c_str(), 0755);
  const FailureCase cases[] = {
      {"missing file1", {"nope.html", "out.txt", "links.txt"}, "\n nope.html was not found ! ", false, false},
      {"file1 a folder", {"folder", "out.txt"}, "\n folder was not found ! ", false, false},
      {"file2 in a missing folder", {"page.html", "none/out.txt", "links.txt"},
       "\n none/out.txt could not be created", false, false},
      {"file2 a folder", {"page.html", "folder", "links.txt"}, "\n folder could not be created", false, false},
      {"file3 in a missing folder", {"page.html", "out.txt", "none/links.txt"},
       "\n none/links.txt could not be created", true, false},
      {"file2 is file1", {"page.html", "page.html"}, "\n page.html could not be created", false, false},
      {"file3 is file1", {"page.html", "out.txt", "page.html"}, "\n page.html could not be created", true, false},
      {"file3 is file2", {"page.html", "out.txt", "out.txt"}, "\n out.txt could not be created", true, false},
  };
  for (const FailureCase& c : cases) {
    std::filesystem::remove(path("out.txt"));
    std::filesystem::remove(path("links.txt"));
    ZebRun run = zeb(c.args);
    EXPECT_EQ(run.status, 1) << c.name;
    EXPECT_EQ(run.output, console(c.message)) << c.name;
    EXPECT_EQ(file_exists(path("out.txt")), c.file2_exists) << c.name;
    if (c.file2_exists) {
      EXPECT_EQ(read_file(path("out.txt")), "") << c.name;
    }
    EXPECT_EQ(file_exists(path("links.txt")), c.file3_exists) << c.name;
    EXPECT_EQ(read_file(path("page.html")), "<p>text</p>") << c.name;
  }
}

TEST_F(Cli, File1IsNeverOverwrittenThroughALink) {
  const std::string page = "<a href=x>link</a>\n";
  write_file(path("page.html"), page);
  ASSERT_EQ(symlink("page.html", path("sym.html").c_str()), 0);
  ASSERT_EQ(link(path("page.html").c_str(), path("hard.html").c_str()), 0);
  for (const char* other : {"sym.html", "hard.html"}) {
    ZebRun run = zeb({"page.html", other});
    EXPECT_EQ(run.status, 1) << other;
    EXPECT_EQ(run.output, console(std::string("\n ") + other + " could not be created"));
    run = zeb({"page.html", "out.txt", other});
    EXPECT_EQ(run.status, 1) << other;
    EXPECT_EQ(read_file(path("out.txt")), "");
    EXPECT_EQ(read_file(path("page.html")), page) << other;
  }
}

TEST_F(Cli, EmptyInputGivesEmptyFiles) {
  write_file(path("empty.html"), "");
  write_file(path("out.txt"), "old");
  write_file(path("links.txt"), "old");
  ZebRun run = zeb({"empty.html", "out.txt", "links.txt"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, "");
  EXPECT_TRUE(file_exists(path("out.txt")));
  EXPECT_EQ(read_file(path("out.txt")), "");
  EXPECT_EQ(read_file(path("links.txt")), "");
}

TEST_F(Cli, WriteFailuresAreReportedNotHidden) {
  write_file(path("page.html"), "<a href=x>one</a> two\n");
  // The text file cannot be written: reported after the last pass, with the
  // link file already complete.
  ZebRun run = zeb({"page.html", "/dev/full", "links.txt"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output, console("\n /dev/full could not be written"));
  EXPECT_EQ(read_file(path("links.txt")), "<a href=x>\r\n");

  // The link file cannot be written: reported after the markup pass, and the
  // text file stays empty.
  run = zeb({"page.html", "out.txt", "/dev/full"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output, console("\n /dev/full could not be written"));
  EXPECT_TRUE(file_exists(path("out.txt")));
  EXPECT_EQ(read_file(path("out.txt")), "");
}

TEST_F(Cli, AFailedReadOfFile1EndsTheRunWithAMessage) {
  // Reading the first bytes of a process's own memory fails with an I/O
  // error: a read failure that is not the end of the data.
  ZebRun run = zeb({"/proc/self/mem", "out.txt"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output, console("\n /proc/self/mem could not be read"));
  EXPECT_EQ(read_file(path("out.txt")), "");
}

TEST_F(Cli, ADiskFileNamedLikeAWorkStreamSurvives) {
  write_file(path("__tmp__"), "mine");
  write_file(path("__null_tmp__"), "mine too");
  write_file(path("page.html"), "x");
  EXPECT_EQ(zeb({"page.html", "out.txt"}).status, 0);
  EXPECT_EQ(read_file(path("__tmp__")), "mine");
  EXPECT_EQ(read_file(path("__null_tmp__")), "mine too");
}

TEST_F(Cli, NulBytesBecomeSpacesAndFFIsData) {
  write_file(path("page.html"), std::string("a\0b\xFF\xFF" "c\r\n", 8));
  EXPECT_EQ(zeb({"page.html", "out.txt"}).status, 0);
  EXPECT_EQ(read_file(path("out.txt")), "a b\xFF\xFF" "c\r\n\r\n");
}

#if !defined(ZEB_SANITIZED)
// Runs zeb with `args` in `dir`, its address space limited to about 120 MiB;
// `how` tells by what. Run natively, zeb is held by the shell's ulimit -v.
// Under qemu-user that limit would hold the emulator too, which cannot even
// start within it (its code buffer alone is larger); there the guest address
// space that QEMU_RESERVED_VA reserves holds zeb alone. It counts from
// address 0, and a 32-bit program is loaded at 128 MiB, hence a little more.
//
// A cross build's zeb may run either way: an x86-64 kernel that runs 32-bit
// programs itself runs the i386 zeb natively, even when the test runs under
// qemu (qemu-user hands execve to the kernel); elsewhere the kernel hands it
// to qemu (binfmt_misc), or the kernel refuses it and run_program starts it
// under the tests' emulator. Which limit holds is found by starting zeb under
// the shell's limit: only a zeb that runs natively starts there.
ZebRun run_zeb_in_120_mib(const std::vector<std::string>& args, const std::string& dir, std::string* how) {
  const std::string ulimit = "ulimit -v 122880";
  auto under_ulimit = [&](const std::vector<std::string>& zeb_args, const std::string& redirections) {
    std::vector<std::string> sh = {"-c", ulimit + " && exec \"$0\" \"$@\"" + redirections, kZeb};
    sh.insert(sh.end(), zeb_args.begin(), zeb_args.end());
    return run_program("/bin/sh", sh, dir);
  };
#if defined(ZEB_EMULATOR)
  // What the shell or qemu says when zeb does not start is no failure here.
  ZebRun probe = under_ulimit({"--version"}, " 2>/dev/null");
  if (probe.status != 0 || probe.output != console("zeb " ZEB_VERSION "\n")) {
    *how = "QEMU_RESERVED_VA=160M (zeb does not start under " + ulimit + ": it runs under qemu)";
    return run_program(kZeb, args, dir, "", {"QEMU_RESERVED_VA=160M"});
  }
#endif
  *how = ulimit + " (zeb runs natively)";
  return under_ulimit(args, "");
}
#endif

TEST_F(Cli, RunningOutOfMemoryIsReportedWithTheWorkStreamName) {
#if defined(ZEB_SANITIZED)
  GTEST_SKIP() << "a sanitizer build needs more address space than this test allows";
#else
  // 200 MiB of text in a process limited to about 120 MiB of address space:
  // the first work stream cannot hold it.
  {
    std::ofstream f(path("big.html"), std::ios::binary);
    std::string line(1023, 'x');
    line += '\n';
    for (int i = 0; i < 200 * 1024; ++i) f << line;
  }
  std::string how;
  ZebRun run = run_zeb_in_120_mib({"big.html", "out.txt"}, tmp_.dir, &how);
  EXPECT_EQ(run.status, 1) << "zeb limited by " << how;
  EXPECT_EQ(run.output, console("\n __null_tmp__ could not be written")) << "zeb limited by " << how;
  // Measured, not read: a zeb that the limit did not hold wrote all 200 MiB
  // there, more than a 32-bit test process can take in.
  std::error_code absent;
  const uintmax_t written = std::filesystem::file_size(path("out.txt"), absent);
  EXPECT_EQ(absent ? 0 : written, 0u) << "bytes of text in out.txt; zeb limited by " << how;
#endif
}

TEST_F(Cli, ReadsAPipeAndWritesStandardOutput) {
  ZebRun run = zeb({"/dev/stdin", "/dev/stdout", "links.txt"},
                   "<h1>Title</h1>\r\n<p>Body <a HREF=\"u\">u</a>\x1A kept\x1A");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, "Title\r\n\r\nBody u\x1A kept\r\n");
  EXPECT_EQ(read_file(path("links.txt")), "<a HREF=\"u\">\r\n");
}

// Standard input is read as a disk file of the same bytes, whatever it is:
// a 0x1A inside the page is data, only a final one is dropped.
TEST_F(Cli, StandardInputIsReadAsAFileOfTheSameBytes) {
  const struct {
    std::string page;
    std::string text;
  } cases[] = {
      {"first\x1Asecond", "first\x1Asecond\r\n"},
      {"a\r\n\x1A" "b\x1A", "a\r\n\x1A" "b\r\n"},
      {"a\x1A\x1A", "a\x1A\r\n"},
      {"\x1A", ""},
  };
  for (const auto& c : cases) {
    write_file(path("page.html"), c.page);
    ZebRun piped = zeb({"-", "-"}, c.page);
    ZebRun named = zeb({"page.html", "-"});
    EXPECT_EQ(piped.status, 0) << testing::PrintToString(c.page);
    EXPECT_EQ(piped.output, c.text) << testing::PrintToString(c.page);
    EXPECT_EQ(named.output, c.text) << testing::PrintToString(c.page);
    ZebRun redirected = shell(tmp_.dir, "exec " + kRunZeb + " - - < page.html");
    EXPECT_EQ(redirected.output, c.text) << testing::PrintToString(c.page);
  }
}

}  // namespace
