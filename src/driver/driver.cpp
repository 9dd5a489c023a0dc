#include "driver/driver.h"

#include <cstring>

#include "driver/command_line.h"
#include "driver/pipeline.h"
#include "finish/wrap_lines.h"
#include "streams/console.h"
#include "streams/file_io.h"
#include "streams/stream.h"
#include "zeb_version.h"

namespace {

// The text file gets a buffer of the program's own.
unsigned char file2_buffer[kDiskBufferSize];

void print_usage(const char* program) {
  console_print("\r\n ZEB " ZEB_VERSION "  HTML stripper ");
  console_print("\n Turns an HTML file into plain text for a character-mode console:");
  console_print("\n tags and comments go, break tags become line breaks, character");
  console_print("\n references become bytes of code page 437 or 850, and every tag");
  console_print("\n that holds a link can be listed in a link file.\n");
  console_print("\n usage:  %s  file1 file2 <file3>", program);
  console_print("\n\tfile1 == html file\n");
  console_print("\tfile2 == stripped text output file\n");
  console_print("\tfile3 == URLs from html source file - optional\n");
}

#ifdef _WIN32
constexpr const char* kSystemLineEnd = "\r\n";
#else
constexpr const char* kSystemLineEnd = "\n";
#endif

// --help: the usage line, every option with one line of explanation and the
// exit statuses, in the system's own line ends, as other command-line
// programs print theirs. (The usage screen of a command line without names
// stays the program's historic screen.) False when it could not all be
// written.
bool print_help(const char* program) {
  const char* const lines[] = {
      "Usage: %s [option] file1 file2 [file3]",
      "Turns an HTML file into plain text for a character-mode console: bytes of",
      "code page 437 or 850 (or UTF-8), lines ending in CR LF; every tag with a",
      "link may go to a link file.",
      "",
      "  file1          the HTML file to read; - reads standard input",
      "  file2          the text file to write; - writes standard output",
      "  file3          optional: the link file; - writes standard output",
      "",
      "Options, before the names (a value may also follow as the next word):",
      "  -h, --help     print this help",
      "      --version  print the version",
      "      --wrap=N   break lines longer than N columns (10 to 10000; 0: none);",
      "                 default: none, 80 columns under --web",
      "      --from=ENC read the page as utf-8, windows-1252 (or a label), auto, raw;",
      "                 default: raw, auto under --web and --to=utf-8",
      "      --to=CP    write for code page 437 or 850 (also cp850, IBM850, IBM-850),",
      "                 or utf-8 (also utf8): the text in UTF-8; default: the code",
      "                 page of the locale (of the console on Windows)",
      "      --web      read the markup as today's browsers do",
      "      --main     only the page's main content, the article (implies --web)",
      "      --refs     number the links in the text and list their URLs at its end;",
      "                 the link file then holds that list (implies --web)",
      "      --base=URL the page's own URL, an absolute one, which its links are",
      "                 resolved against (implies --web); default: none",
      "      --         end the options (a name after it may start with -)",
      "",
      "Exit status:",
      "  0  the conversion is complete, or the help or the version was printed",
      "  1  a file could not be opened, read or written, or memory ran out",
      "  2  the command line is wrong; no file was opened",
  };
  int fd = os_stdout();
  if (fd < 0) return false;
  auto write = [fd](const char* bytes, size_t n) {
    return os_write_all(fd, reinterpret_cast<const unsigned char*>(bytes), n) == 0;
  };
  for (const char* line : lines) {
    const char* at = std::strstr(line, "%s");
    bool ok = at ? write(line, static_cast<size_t>(at - line)) && write(program, std::strlen(program)) &&
                       write(at + 2, std::strlen(at + 2))
                 : write(line, std::strlen(line));
    if (!ok || !write(kSystemLineEnd, std::strlen(kSystemLineEnd))) return false;
  }
  return true;
}

// What was asked for could not be written to standard output: said on
// standard error, as any failed write of "-" is.
int fail_asked_output() {
  console_to_standard_error(true);
  console_print("\n - could not be written");
  return 1;
}

// "-" names standard input as file1 and standard output as file2 or file3;
// any other name, "./-" among them, is a file.
bool is_standard(const char* name) { return name && name[0] == '-' && name[1] == '\0'; }

Stream* open_named(const char* name, const char* mode) {
  return is_standard(name) ? stream_open_standard(mode) : stream_open(name, mode);
}

// The runs that convert nothing: the usage screen, the version, and the
// command lines that are refused before any file is opened. Each prints one
// screen, line or message and returns the exit status.
int answer_without_converting(const Command& command, const char* program) {
  switch (command.action) {
    case CommandAction::kHelp:
      return print_help(program) ? 0 : fail_asked_output();
    case CommandAction::kVersion:
      return console_print("zeb " ZEB_VERSION "\n") ? 0 : fail_asked_output();
    case CommandAction::kMissingNames:
      print_usage(program);
      return 2;
    case CommandAction::kUnknownOption:
      console_print("\n unknown option: %s", command.culprit);
      return 2;
    case CommandAction::kOptionAfterNames:
      console_print("\n option after the file names: %s", command.culprit);
      return 2;
    case CommandAction::kBadValue:
      if (command.culprit_value) console_print("\n %s %s: ", command.culprit, command.culprit_value);
      else console_print("\n %s: ", command.culprit);
      console_print(command.value_rule, kNarrowestWrap, kWidestWrap);
      return 2;
    case CommandAction::kTooManyNames:
      console_print("\n too many file names: %d given, 3 at most", command.name_count);
      return 2;
    case CommandAction::kConvert:
      break;
  }
  return 0;
}

}  // namespace

int zeb_main(int argc, char** argv) {
  // Started with standard output closed, the text file would get its
  // descriptor and a failure message would land in it.
  if (!os_standard_descriptors_open()) {
    console_print("\n /dev/null could not be opened");
    return 1;
  }
  const char* program = argc > 0 && argv[0] ? argv[0] : "zeb";
  Command command = parse_command_line(argc, argv);
  // When the text or the links go to standard output, messages go to
  // standard error, so that nothing but data reaches the reader of the text.
  // What was asked for (--help, --version) goes to standard output.
  bool asked = command.action == CommandAction::kHelp || command.action == CommandAction::kVersion;
  console_to_standard_error(!asked && (is_standard(command.names[1]) || is_standard(command.names[2])));
  if (command.action != CommandAction::kConvert) return answer_without_converting(command, program);
  RunFiles files{};
  files.name1 = command.names[0];
  files.name2 = command.names[1];
  files.name3 = command.names[2];
  files.file1 = open_named(files.name1, "r");
  if (!files.file1) return fail_run("\n %s was not found ! ", files.name1);
  files.file2 = open_named(files.name2, "w");
  if (!files.file2) return fail_run("\n %s could not be created", files.name2);
  stream_set_buffer(files.file2, file2_buffer, sizeof file2_buffer);
  if (files.name3) {
    files.file3 = open_named(files.name3, "w");
    if (!files.file3) return fail_run("\n %s could not be created", files.name3);
  }
  return run_pipeline(command.run, files);
}
