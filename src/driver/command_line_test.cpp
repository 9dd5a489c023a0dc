// The parser's order rules, which the end-to-end table does not reach: which
// of several deciding arguments wins, and that the names are gathered past a
// fault (the driver sends its message to standard error when file2 or file3
// is "-").
#include "driver/command_line.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "web/width.h"

namespace {

// Parses "zeb" and `args`; the strings outlive the Command that points into them.
Command parse(std::vector<std::string>& args) {
  // The pointers go into the caller's strings, so `args` comes by reference: with a copy, the
  // names and culprit in the returned Command would dangle. The closing null is not counted in
  // argc, as in a real argv.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  return parse_command_line(static_cast<int>(args.size()), argv.data());
}

// A conversion of in.html to out.txt with `options`.
Command parse_conversion(const std::vector<std::string>& options) {
  std::vector<std::string> args = {"zeb"};
  args.insert(args.end(), options.begin(), options.end());
  args.push_back("in.html");
  args.push_back("out.txt");
  return parse(args);
}

std::string shown(const std::vector<std::string>& args) {
  std::string text;
  for (const std::string& a : args) text += a + " ";
  return text;
}

// An expected `culprit` or `file2` is null where the parser should leave it unset. `name_count`
// goes past the three names that are stored.
struct OrderCase {
  std::vector<std::string> args;
  CommandAction action;
  const char* culprit;
  int name_count;
  const char* file2;  // names[1]
};

TEST(CommandLine, TheFirstDecidingArgumentWinsAndNamesAreStillGathered) {
  using A = CommandAction;
  // In "a --help b c d" the option follows a name, so it is refused as kOptionAfterNames instead
  // of asking for help. The fourth name, "d", would be kTooManyNames, but the run is already
  // decided and it is only counted. In "-- --" the first ends the options and the second is a
  // name, which leaves one name too few.
  const OrderCase cases[] = {
      {{"--help", "--bogus"}, A::kHelp, nullptr, 0, nullptr},
      {{"--bogus", "--help", "in.html", "-"}, A::kUnknownOption, "--bogus", 2, "-"},
      {{"--version", "-h"}, A::kVersion, nullptr, 0, nullptr},
      {{"-h", "a", "b", "c", "d"}, A::kHelp, nullptr, 4, "b"},
      {{"a", "b", "c", "d", "--help"}, A::kTooManyNames, nullptr, 4, "b"},
      {{"a", "--help", "b", "c", "d"}, A::kOptionAfterNames, "--help", 4, "b"},
      {{"a", "b", "--", "--help", "e"}, A::kTooManyNames, nullptr, 4, "b"},
      {{"--", "-h", "-", "-"}, A::kConvert, nullptr, 3, "-"},
      {{"--", "--"}, A::kMissingNames, nullptr, 1, nullptr},
      {{"-", "--x"}, A::kOptionAfterNames, "--x", 1, nullptr},
  };
  for (const OrderCase& c : cases) {
    // Parsing starts at argv[1], so a program name has to fill the first place.
    std::vector<std::string> args = {"zeb"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    Command command = parse(args);
    EXPECT_EQ(command.action, c.action) << shown(c.args);
    // EXPECT_STREQ compares the text and takes two nulls as equal, so the rows without a culprit
    // need no check of their own.
    EXPECT_STREQ(command.culprit, c.culprit) << shown(c.args);
    EXPECT_EQ(command.name_count, c.name_count) << shown(c.args);
    EXPECT_STREQ(command.names[1], c.file2) << shown(c.args);
  }
}

// A value's option without '=' takes the next word as its value, whatever it
// looks like, and the names go on after it.
TEST(CommandLine, AValueMayFollowAsTheNextWord) {
  using A = CommandAction;
  // `culprit_value` tells the two ways of giving a bad value apart: it is set only when the value
  // was a word of its own. `wrap` and `code_page` are 0 where no option sets them.
  struct ValueCase {
    std::vector<std::string> args;
    CommandAction action;
    const char* culprit;
    const char* culprit_value;
    unsigned wrap;
    uint32_t code_page;
    int name_count;
  };
  // "--wrap a b" uses up "a" as the width, so one name is left, yet the bad value was found first
  // and stands. "--wrap= 40 a" has an empty value after the '=', so "40" counts as a name.
  // "--wrapped" matches the six letters of "--wrap" but does not end there, so it is unknown.
  const ValueCase cases[] = {
      {{"--wrap", "40", "a", "b"}, A::kConvert, nullptr, nullptr, 40, 0, 2},
      {{"--wrap=40", "--to", "850", "a", "b"}, A::kConvert, nullptr, nullptr, 40, 850, 2},
      {{"--to", "IBM-850", "--wrap", "0", "a", "b"}, A::kConvert, nullptr, nullptr, 0, 850, 2},
      {{"--wrap", "-", "a", "b"}, A::kBadValue, "--wrap", "-", 0, 0, 2},
      {{"--wrap", "--", "a", "b"}, A::kBadValue, "--wrap", "--", 0, 0, 2},
      {{"--wrap", "a", "b"}, A::kBadValue, "--wrap", "a", 0, 0, 1},
      {{"a", "b", "--wrap", "40"}, A::kOptionAfterNames, "--wrap", nullptr, 0, 0, 3},
      {{"--wrap"}, A::kBadValue, "--wrap", nullptr, 0, 0, 0},
      {{"--wrap=", "40", "a"}, A::kBadValue, "--wrap=", nullptr, 0, 0, 2},
      {{"--wrapped", "a", "b"}, A::kUnknownOption, "--wrapped", nullptr, 0, 0, 2},
      {{"--to", "cp437", "--from", "utf-8", "a", "b"}, A::kConvert, nullptr, nullptr, 0, 437, 2},
  };
  for (const ValueCase& c : cases) {
    std::vector<std::string> args = {"zeb"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    Command command = parse(args);
    EXPECT_EQ(command.action, c.action) << shown(c.args);
    EXPECT_STREQ(command.culprit, c.culprit) << shown(c.args);
    EXPECT_STREQ(command.culprit_value, c.culprit_value) << shown(c.args);
    // No row uses --web, which without --wrap would set a width of its own.
    EXPECT_EQ(command.run.wrap_width, c.wrap) << shown(c.args);
    EXPECT_EQ(command.run.code_page, c.code_page) << shown(c.args);
    EXPECT_EQ(command.name_count, c.name_count) << shown(c.args);
  }
}

// What --from and --web together leave the run to read the page with,
// whichever comes first.
TEST(CommandLine, WebDetectsTheEncodingUnlessFromIsGiven) {
  struct EncodingCase {
    std::vector<std::string> args;
    bool web;
    Encoding from;
    bool detect;
  };
  const EncodingCase cases[] = {
      {{}, false, Encoding::kRaw, false},
      {{"--web"}, true, Encoding::kRaw, true},
      {{"--web", "--from=raw"}, true, Encoding::kRaw, false},
      {{"--from=utf-8", "--web"}, true, Encoding::kUtf8, false},
      {{"--web", "--from=latin1"}, true, Encoding::kWindows1252, false},
      {{"--from=auto"}, false, Encoding::kRaw, true},
      {{"--from=auto", "--from=utf-8"}, false, Encoding::kUtf8, false},
      // --to=utf-8 lets the page tell as --web does.
      {{"--to=utf-8"}, false, Encoding::kRaw, true},
      {{"--to=utf-8", "--from=raw"}, false, Encoding::kRaw, false},
      {{"--from=windows-1252", "--to=utf-8"}, false, Encoding::kWindows1252, false},
      {{"--to=utf-8", "--to=437"}, false, Encoding::kRaw, false},
  };
  for (const EncodingCase& c : cases) {
    Command command = parse_conversion(c.args);
    EXPECT_EQ(command.action, CommandAction::kConvert) << shown(c.args);
    EXPECT_EQ(command.run.web, c.web) << shown(c.args);
    EXPECT_EQ(command.run.encoding, c.from) << shown(c.args);
    EXPECT_EQ(command.run.detect_encoding, c.detect) << shown(c.args);
  }
}

// Under --web lines are filled to kWebWidth columns (80, as the README
// says) unless --wrap gives a width, 0 (no filling) included, wherever it
// stands; without --web, no filling unless asked for.
TEST(CommandLine, WebFillsLinesToItsWidthUnlessOneIsGiven) {
  struct WidthCase {
    std::vector<std::string> args;
    unsigned wrap;
  };
  const WidthCase cases[] = {
      {{"--web"}, kWebWidth},
      {{"--web", "--wrap=0"}, 0},
      {{"--wrap=0", "--web"}, 0},
      {{"--wrap=40", "--web"}, 40},
      {{"--web", "--wrap", "120"}, 120},
      {{}, 0},
      {{"--wrap=40"}, 40},
  };
  for (const WidthCase& c : cases) {
    Command command = parse_conversion(c.args);
    EXPECT_EQ(command.action, CommandAction::kConvert) << shown(c.args);
    EXPECT_EQ(command.run.wrap_width, c.wrap) << shown(c.args);
  }
  EXPECT_EQ(kWebWidth, 80u);
}

// --to=utf-8 in its spellings: the text in UTF-8 with the 437 tables; a
// code page after it takes its place, and a near miss is refused.
TEST(CommandLine, ToUtf8) {
  struct ToCase {
    std::string value;
    bool accepted;
    bool utf8;
    uint32_t code_page;
  };
  const ToCase cases[] = {
      {"utf-8", true, true, 437},  {"UTF-8", true, true, 437},  {"Utf8", true, true, 437},
      {"utf8", true, true, 437},   {"850", true, false, 850},   {"utf-16", false, false, 0},
      {"utf", false, false, 0},    {"utf-8 ", false, false, 0}, {"unicode-1-1-utf-8", false, false, 0},
      {"utf--8", false, false, 0}, {"65001", false, false, 0},
  };
  for (const ToCase& c : cases) {
    for (bool as_next_word : {false, true}) {
      const std::vector<std::string> args =
          as_next_word ? std::vector<std::string>{"--to", c.value} : std::vector<std::string>{"--to=" + c.value};
      Command command = parse_conversion(args);
      EXPECT_EQ(command.action, c.accepted ? CommandAction::kConvert : CommandAction::kBadValue) << shown(args);
      EXPECT_EQ(command.run.utf8, c.utf8) << shown(args);
      if (c.accepted) {
        EXPECT_EQ(command.run.code_page, c.code_page) << shown(args);
      }
    }
  }
  std::vector<std::string> args = {"zeb", "--to=utf-8", "--to=cp850", "in.html", "out.txt"};
  Command command = parse(args);
  EXPECT_FALSE(command.run.utf8);
  EXPECT_EQ(command.run.code_page, 850u);
}

}  // namespace
