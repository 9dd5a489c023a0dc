#include "driver/driver.h"

#include <cstdint>

#include "driver/command_line.h"
#include "driver/scrub_pass.h"
#include "encoding/detect_encoding.h"
#include "entities/code_page.h"
#include "entities/entity_pass.h"
#include "finish/finish_passes.h"
#include "finish/wrap_lines.h"
#include "markup/markup_pass.h"
#include "markup/web_markup.h"
#include "streams/console.h"
#include "streams/file_io.h"
#include "streams/stream.h"
#include "streams/whole_input.h"
#include "zeb_version.h"

namespace {

// The driver's handles, one set for the process.
Stream* in_stream = nullptr;     // source of the pass that runs
Stream* out_stream = nullptr;    // work stream that passes 1 to 5 write
Stream* final_stream = nullptr;  // file2
Stream* link_stream = nullptr;   // file3, only with a third name

// The HTML file and the text file get buffers of the program's own.
unsigned char file1_buffer[2 * kDiskBufferSize + 1];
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
      print_usage(program);
      return 0;
    case CommandAction::kVersion:
      console_print("zeb " ZEB_VERSION "\n");
      return 0;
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
      console_print("\n %s: %s", command.culprit, command.value_rule);
      return 2;
    case CommandAction::kTooManyNames:
      console_print("\n too many file names: %d given, 3 at most", command.name_count);
      return 2;
    case CommandAction::kConvert:
      break;
  }
  return 0;
}

// Every failure ends the run the same way: one message, every Stream still
// open flushed and closed, status 1.
int fail(const char* message, const char* name = nullptr) {
  if (name) console_print(message, name);
  else console_print("%s", message);
  stream_close_all();
  in_stream = out_stream = final_stream = link_stream = nullptr;
  return 1;
}

// Room for what a pass writes, from the size of what it reads: the passes
// write about as many bytes as they read, so the content grows once instead
// of by doubling. The slack covers what a pass may add (a line end per piece
// of a long line, the comment message, the final LF).
void reserve_from(Stream* out, uint64_t source_size) {
  uint64_t want = source_size + source_size / 4096 + 256;
  if (want == static_cast<uint64_t>(static_cast<size_t>(want))) stream_reserve(out, static_cast<size_t>(want));
}

// Ends a pass: flushes the work stream written, closes both, and tells
// whether every byte reached the work stream. The work stream read is not
// read again, so its memory goes back at once.
bool end_pass(const char* read_name) {
  bool written = !stream_has_error(out_stream) && stream_flush(out_stream) == 0;
  stream_close(in_stream);
  in_stream = nullptr;
  if (stream_close(out_stream) != 0) written = false;
  out_stream = nullptr;
  if (read_name) stream_discard_content(read_name);
  return written;
}

// One of passes 2 to 6: what its hand-over opens (first the work stream it
// writes, then the one it reads), what is printed when an open fails, and
// what is printed when its output did not take every byte.
struct Pass {
  const char* write_name;     // work stream the pass writes; null: file2
  const char* write_mode;
  const char* write_failed;
  const char* read_name;      // work stream the pass reads
  const char* read_mode;
  const char* read_failed;
  const char* written_failed;  // null: file2, whose message names it
  void (*run)(Stream* in, Stream* out);
};

uint32_t code_page = 437;  // asked for once, when pass 2's streams are open
uint32_t chosen_code_page = 0;  // --to; 0: the locale's or console's
TextReading reading;            // how pass 3 reads the text
bool detect_from_page = false;  // --from=auto: decided from every byte of file1
bool web_markup = false;        // --web

void run_markup(Stream* in, Stream* out) {
  code_page = chosen_code_page != 0 ? chosen_code_page : query_code_page();
  // Pass 2 reads every byte of file1 (NUL bytes as spaces), so the encoding
  // is decided from its input, before it is taken.
  if (detect_from_page) {
    BytesView page = stream_view_whole(in);
    reading.encoding = detect_encoding(page.data, page.size);
  }
  if (web_markup) strip_markup_web(in, out, link_stream);
  else strip_markup(in, out, link_stream);
}
void run_entities(Stream* in, Stream* out) { decode_entities(in, out, code_page, reading); }

unsigned wrap_width = 0;  // --wrap=N; 0: the text is not wrapped
void run_wrap(Stream* in, Stream* out) { wrap_lines(in, out, wrap_width); }

constexpr Pass kPasses[] = {
    {"__tmp__", "w type=memory", "\n __tmp__ could not be created", "__null_tmp__", "rb type=memory",
     "\n __null_tmp__ could not be opened", "\n __tmp__ could not be written", run_markup},
    {"__tmpc__", "wb type=memory", "\n __tmpc__ could not be created", "__tmp__", "rb type=memory",
     "\n __tmp__ was not found ! ", "\n __tmpc__ could not be written", run_entities},
    {"__tmp1__", "wb type=memory", "\n __tmp1__ could not be created", "__tmpc__", "rb type=memory",
     "\n __tmpc__ was not found ! ", "\n __tmp1__ could not be written", trim_line_ends},
    {"__tmp2__", "w type=memory", "\n __tmp2__ could not be created", "__tmp1__", "r type=memory",
     "\n __tmp1__ was not found ! ", "\n __tmp2__ could not be written", drop_leading_breaks},
    {nullptr, nullptr, nullptr, "__tmp2__", "r type=memory", "\n __tmp2__ was not found ! ", nullptr,
     squeeze_blank_lines},
};

// With --wrap, pass 6 writes one more work stream, and the wrapping step
// writes the text file from it.
constexpr Pass kWrappedEnd[] = {
    {"__tmp3__", "w type=memory", "\n __tmp3__ could not be created", "__tmp2__", "r type=memory",
     "\n __tmp2__ was not found ! ", "\n __tmp3__ could not be written", squeeze_blank_lines},
    {nullptr, nullptr, nullptr, "__tmp3__", "r type=memory", "\n __tmp3__ was not found ! ", nullptr, run_wrap},
};
constexpr size_t kPassCount = sizeof kPasses / sizeof kPasses[0];

// Opens the streams of a pass: first the work stream it writes, then the one
// it reads, and gives the written one room for what the read one holds. 0
// when both are open; otherwise the status of fail(), with the message of
// the open that failed.
int hand_over(const Pass& p) {
  if (p.write_name) {
    out_stream = stream_open(p.write_name, p.write_mode);
    if (!out_stream) return fail(p.write_failed);
  }
  in_stream = stream_open(p.read_name, p.read_mode);
  if (!in_stream) return fail(p.read_failed);
  // The work stream read is discarded after the pass, so the part already
  // read can give its memory back while the pass writes the next one.
  stream_release_behind(in_stream);
  if (p.write_name) reserve_from(out_stream, stream_source_size(in_stream));
  return 0;
}

// Flushes and closes a Stream that was written; whether every byte reached it.
bool close_written(Stream* s) {
  bool written = !stream_has_error(s) && stream_flush(s) == 0;
  if (stream_close(s) != 0) written = false;
  return written;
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
  const char* file1 = command.names[0];
  const char* file2 = command.names[1];
  const char* file3 = command.names[2];

  in_stream = open_named(file1, "r");
  if (!in_stream) return fail("\n %s was not found ! ", file1);
  stream_set_buffer(in_stream, file1_buffer, sizeof file1_buffer);
  final_stream = open_named(file2, "w");
  if (!final_stream) return fail("\n %s could not be created", file2);
  stream_set_buffer(final_stream, file2_buffer, sizeof file2_buffer);
  if (file3) {
    link_stream = open_named(file3, "w");
    if (!link_stream) return fail("\n %s could not be created", file3);
  }
  out_stream = stream_open("__null_tmp__", "wb type=memory");
  if (!out_stream) return fail("\n __null_tmp__ could not be created");
  reserve_from(out_stream, stream_source_size(in_stream));

  // Pass 1. A read that fails ends it as the end of the data would; the
  // error flag tells the two apart.
  scrub_nul_bytes(in_stream, out_stream);
  bool read_failed = stream_has_error(in_stream);
  bool written = end_pass(nullptr);
  if (read_failed) return fail("\n %s could not be read", file1);
  if (!written) return fail("\n __null_tmp__ could not be written");

  // Passes 2 to 6, each reading the work stream that the one before wrote,
  // and the wrapping step when one is asked for.
  wrap_width = command.wrap_width;
  chosen_code_page = command.code_page;
  reading.encoding = command.from;
  reading.web = command.web;
  detect_from_page = command.detect_encoding;
  web_markup = command.web;
  const Pass* run[kPassCount + 1];
  size_t steps = 0;
  for (size_t i = 0; i + 1 < kPassCount; ++i) run[steps++] = &kPasses[i];
  if (wrap_width == 0) {
    run[steps++] = &kPasses[kPassCount - 1];
  } else {
    for (const Pass& p : kWrappedEnd) run[steps++] = &p;
  }
  for (size_t i = 0; i < steps; ++i) {
    const Pass& p = *run[i];
    if (int status = hand_over(p)) return status;
    p.run(in_stream, p.write_name ? out_stream : final_stream);
    if (p.write_name) {
      if (!end_pass(p.read_name)) return fail(p.written_failed);
    } else {
      stream_close(in_stream);
      in_stream = nullptr;
      stream_discard_content(p.read_name);
      bool file2_written = close_written(final_stream);
      final_stream = nullptr;
      if (!file2_written) return fail("\n %s could not be written", file2);
    }
    // The link file is complete once the markup pass has run.
    if (p.run == run_markup && link_stream) {
      bool link_written = close_written(link_stream);
      link_stream = nullptr;
      if (!link_written) return fail("\n %s could not be written", file3);
    }
  }

  stream_remove("__tmp__");
  return 0;
}
