// The command line: zeb [option...] file1 file2 [file3].
//
// Options come before the file names. "--" ends them, so that every
// argument after it is a name, whatever it looks like; "-" on its own is a
// name (standard input or output, as the driver decides). An argument that
// starts with '-' after the first name is refused rather than taken for a
// file name, so that an option put at the end never creates a file named
// after it. An option that takes a value takes it after '=' or as the next
// argument (--wrap=40, --wrap 40).
#ifndef ZEB_DRIVER_COMMAND_LINE_H_
#define ZEB_DRIVER_COMMAND_LINE_H_

#include "driver/pipeline.h"

// What the command line asks for. Every value but kConvert ends the run
// before any file is opened.
enum class CommandAction {
  kConvert,          // names[0..2]: file1, file2 and file3 (null when absent)
  kHelp,             // -h or --help: the usage screen, status 0
  kVersion,          // --version: the version line, status 0
  kMissingNames,     // fewer than two names: the usage screen, status 2
  kUnknownOption,    // `culprit` is no option: a message, status 2
  kOptionAfterNames, // `culprit` looks like an option but follows a name
  kTooManyNames,     // more than three names: a message, status 2
  kBadValue,         // `culprit` is an option with a value it cannot take
                     // (or none: a value's option as the last argument)
};

struct Command {
  CommandAction action = CommandAction::kConvert;
  // The argument that an unknown option, an option after the names or an
  // option with a value it cannot take was.
  const char* culprit = nullptr;
  // For kBadValue: the value when it was given as the next argument (the
  // culprit is then the option alone), else null.
  const char* culprit_value = nullptr;
  // For kBadValue: what the option's value must be, a format that may print
  // kNarrowestWrap and kWidestWrap (finish/wrap_lines.h), in that order.
  const char* value_rule = nullptr;
  // The names in the order given; those past the third are counted only.
  const char* names[3] = {nullptr, nullptr, nullptr};
  int name_count = 0;
  // What a conversion does, as the options ask for it.
  RunPlan run;
  bool from_given = false;  // --from was on the command line
  bool wrap_given = false;  // --wrap was on the command line
};

// Reads argv[1..argc). Arguments are taken left to right, and the first
// that decides the run (-h, --help, --version, or a fault) does; the names
// are gathered all the same, so that the caller knows where the output goes
// even when it only prints a message.
Command parse_command_line(int argc, char** argv);

#endif  // ZEB_DRIVER_COMMAND_LINE_H_
