#include "driver/command_line.h"

#include <cstring>

#include "bytes/ascii.h"
#include "encoding/encoding_labels.h"
#include "finish/wrap_lines.h"
#include "url/url.h"
#include "web/width.h"

namespace {

// The first argument that decides the run wins; later ones change nothing.
void decide(Command& command, CommandAction action, const char* culprit = nullptr) {
  if (command.action != CommandAction::kConvert) return;
  command.action = action;
  command.culprit = culprit;
}

void ask_help(Command& command) { decide(command, CommandAction::kHelp); }
void ask_version(Command& command) { decide(command, CommandAction::kVersion); }
void set_web(Command& command) { command.run.web = true; }
void set_main(Command& command) { command.run.web = command.run.main_content = true; }
void set_refs(Command& command) { command.run.web = command.run.refs = true; }

// --base=URL: an absolute URL, which only --web resolves links against.
bool set_base(Command& command, const char* value) {
  if (!is_absolute_url(value)) return false;
  command.run.web = true;
  command.run.base = value;
  return true;
}

// --wrap=N: 0, or a width from kNarrowestWrap to kWidestWrap, in decimal
// digits only (no sign, no blanks).
bool set_wrap(Command& command, const char* value) {
  command.wrap_given = true;
  if (*value == '\0') return false;
  unsigned long width = 0;
  for (const char* p = value; *p; ++p) {
    if (*p < '0' || *p > '9') return false;
    width = width * 10 + static_cast<unsigned long>(*p - '0');
    if (width > kWidestWrap) return false;
  }
  if (width != 0 && width < kNarrowestWrap) return false;
  command.run.wrap_width = static_cast<unsigned>(width);
  return true;
}

// Whether `value` is `word`, read as an encoding label is read (white space
// around it dropped, letters in any case).
bool names(const char* value, const char* word) { return label_reads_as(value, std::strlen(value), word); }

// --from=ENCODING: auto, raw, or a label of UTF-8 or windows-1252, all read
// as the WHATWG Encoding Standard reads labels (white space around it
// dropped, letters in any case).
bool set_from(Command& command, const char* value) {
  command.from_given = true;
  RunPlan& run = command.run;
  run.detect_encoding = names(value, "auto");
  if (run.detect_encoding || names(value, "raw")) {
    run.encoding = Encoding::kRaw;
    return true;
  }
  Encoding e = encoding_for_label(value, std::strlen(value));
  if (e != Encoding::kUtf8 && e != Encoding::kWindows1252) return false;
  run.encoding = e;
  return true;
}

bool starts_with_nocase(const char* text, const char* upper_prefix) {
  size_t n = std::strlen(upper_prefix);
  return std::strlen(text) >= n && equals_upper(reinterpret_cast<const unsigned char*>(text), upper_prefix, n);
}

// --to=437 or --to=850: the code page, instead of the one of the locale.
// The number may also be spelt as a locale's charset names it (see
// entities/code_page.h): after CP, IBM or IBM-, in any case (cp437, IBM850,
// ibm-850). --to=utf-8 (or utf8, in any case): the text in UTF-8, with the
// references of the 437 tables.
bool set_to(Command& command, const char* value) {
  RunPlan& run = command.run;
  size_t n = std::strlen(value);
  if ((n == 5 && starts_with_nocase(value, "UTF-8")) || (n == 4 && starts_with_nocase(value, "UTF8"))) {
    run.utf8 = true;
    run.code_page = 437;
    return true;
  }
  const char* digits = value;
  if (starts_with_nocase(value, "IBM-")) digits += 4;
  else if (starts_with_nocase(value, "IBM")) digits += 3;
  else if (starts_with_nocase(value, "CP")) digits += 2;
  if (std::strcmp(digits, "437") == 0) run.code_page = 437;
  else if (std::strcmp(digits, "850") == 0) run.code_page = 850;
  else return false;
  run.utf8 = false;
  return true;
}

// One row per spelling of an option. An option that changes the conversion
// gets a field in Command, which its row's function sets. A spelling that
// ends in '=' takes a value, which its row's function checks: the rest of
// the argument (--wrap=40), or, when the argument is the spelling without
// its '=', the next argument, whatever it is (--wrap 40), as getopt does.
struct OptionRow {
  const char* spelling;
  void (*apply)(Command& command);
  bool (*apply_value)(Command& command, const char* value);
  // Said when the value is refused: a format that may print kNarrowestWrap
  // and kWidestWrap, in that order.
  const char* value_rule;
};

constexpr OptionRow kOptions[] = {
    {"-h", ask_help, nullptr, nullptr},
    {"--help", ask_help, nullptr, nullptr},
    {"--version", ask_version, nullptr, nullptr},
    {"--wrap=", nullptr, set_wrap, "the width must be 0 or from %u to %u"},
    {"--from=", nullptr, set_from, "the encoding must be utf-8, windows-1252 (or one of their labels), auto or raw"},
    {"--to=", nullptr, set_to, "the code page must be 437, 850 or utf-8"},
    {"--web", set_web, nullptr, nullptr},
    {"--main", set_main, nullptr, nullptr},
    {"--refs", set_refs, nullptr, nullptr},
    {"--base=", nullptr, set_base, "the base must be an absolute URL"},
};

// The row for an argument, and in *value the text after a value's '=';
// *value is null when the argument is a value's spelling without the '=',
// so that the value is the next argument.
const OptionRow* find_option(const char* arg, const char** value) {
  for (const OptionRow& row : kOptions) {
    size_t n = std::strlen(row.spelling);
    if (!row.apply_value) {
      if (std::strcmp(arg, row.spelling) != 0) continue;
      *value = arg + n;
    } else if (std::strncmp(arg, row.spelling, n) == 0) {
      *value = arg + n;
    } else if (std::strncmp(arg, row.spelling, n - 1) == 0 && arg[n - 1] == '\0') {
      *value = nullptr;
    } else {
      continue;
    }
    return &row;
  }
  return nullptr;
}

}  // namespace

Command parse_command_line(int argc, char** argv) {
  Command command;
  bool options_ended = false;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i] ? argv[i] : "";
    bool looks_like_option = !options_ended && arg[0] == '-' && arg[1] != '\0';
    const char* value = nullptr;
    if (looks_like_option) {
      if (std::strcmp(arg, "--") == 0) {
        options_ended = true;
      } else if (command.name_count > 0) {
        decide(command, CommandAction::kOptionAfterNames, arg);
      } else if (const OptionRow* row = find_option(arg, &value)) {
        if (row->apply) {
          row->apply(command);
          continue;
        }
        // The value as the next word; an option at the very end has none.
        const char* word = nullptr;
        if (!value) {
          if (i + 1 < argc) {
            word = argv[++i] ? argv[i] : "";
            value = word;
          }
        }
        if ((!value || !row->apply_value(command, value)) && command.action == CommandAction::kConvert) {
          decide(command, CommandAction::kBadValue, arg);
          command.culprit_value = word;
          command.value_rule = row->value_rule;
        }
      } else {
        decide(command, CommandAction::kUnknownOption, arg);
      }
      continue;
    }
    if (command.name_count < 3) command.names[command.name_count] = arg;
    else decide(command, CommandAction::kTooManyNames);
    ++command.name_count;
  }
  if (command.name_count < 2) decide(command, CommandAction::kMissingNames);
  // Today's markup comes in today's encodings, and a text written in UTF-8
  // can show every character of them: --web and --to=utf-8 let the page
  // tell, unless --from says otherwise.
  if ((command.run.web || command.run.utf8) && !command.from_given) command.run.detect_encoding = true;
  // A page laid out as a browser lays it out is filled to a console's width.
  if (command.run.web && !command.wrap_given) command.run.wrap_width = kWebWidth;
  return command;
}
