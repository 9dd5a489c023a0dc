#include "driver/command_line.h"

#include <cstring>

namespace {

// The first argument that decides the run wins; later ones change nothing.
void decide(Command& command, CommandAction action, const char* culprit = nullptr) {
  if (command.action != CommandAction::kConvert) return;
  command.action = action;
  command.culprit = culprit;
}

void ask_help(Command& command) { decide(command, CommandAction::kHelp); }
void ask_version(Command& command) { decide(command, CommandAction::kVersion); }

// One row per spelling of an option. An option that changes the conversion
// gets a field in Command, which its row's function sets.
struct OptionRow {
  const char* spelling;
  void (*apply)(Command& command);
};

constexpr OptionRow kOptions[] = {
    {"-h", ask_help},
    {"--help", ask_help},
    {"--version", ask_version},
};

const OptionRow* find_option(const char* arg) {
  for (const OptionRow& row : kOptions)
    if (std::strcmp(arg, row.spelling) == 0) return &row;
  return nullptr;
}

}  // namespace

Command parse_command_line(int argc, char** argv) {
  Command command;
  bool options_ended = false;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i] ? argv[i] : "";
    bool looks_like_option = !options_ended && arg[0] == '-' && arg[1] != '\0';
    if (looks_like_option) {
      if (std::strcmp(arg, "--") == 0) {
        options_ended = true;
      } else if (command.name_count > 0) {
        decide(command, CommandAction::kOptionAfterNames, arg);
      } else if (const OptionRow* row = find_option(arg)) {
        row->apply(command);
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
  return command;
}
