// Fuzz target: the six passes chained in memory the way the command chains
// them, with the shape of the result checked after every run.
//
// Input: HTML bytes as they come. An input whose first byte is 0xFE is
// expanded first, so that short inputs can reach the 10238-byte limits of
// tags, comments and lines: after the marker, 0xFE n b stands for the byte b
// repeated n * 64 times (n = 0: one b, so 0xFE 0x00 0xFE is a plain 0xFE),
// and every other byte stands for itself. Expansion stops at 24 KiB: room
// to pass each limit twice, small enough to keep runs fast. An input whose
// last byte is from 0x80 to 0xBF (a UTF-8 continuation byte, as a page in
// UTF-8 often ends) has its markup read as --web reads it.
//
// Checked on every input:
//   - pass 1 keeps the length and turns exactly the NUL bytes into spaces;
//   - the markup pass writes the same text with and without a link stream;
//   - the link stream is a sequence of records "<...>" LF, each a captured
//     tag: no '>' inside, "href" or "HREF" in it, at most 10238 bytes;
//     under --web, of lines that are not empty and hold no TAB or CR, with
//     no byte up to the space at either end;
//   - the wrapping step, at a width the input chooses, keeps every line
//     within it and every byte but blanks and line ends;
//   - pass 1 writes the same bytes when the HTML file is read from disk a
//     few bytes at a time as when it is read whole;
//   - for code pages 437 and 850, the final text holds no CR and no NUL,
//     does not begin with LF, never has three LFs in a row, is empty or ends
//     with LF, and has no line longer than 10237 bytes;
//   - the same with the text decoded from an encoding the input chooses
//     (UTF-8, windows-1252, or detected from the page as --from=auto does),
//     and a page without bytes from 0x80 up gives the same text decoded as
//     not;
//   - the same with references read as --web reads them, and a page without
//     '&' gives the same text with them as without.
// A violation aborts, which libFuzzer and the replay report as a crash.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

#include "driver/scrub_pass.h"
#include "encoding/detect_encoding.h"
#include "entities/entity_pass.h"
#include "finish/finish_passes.h"
#include "finish/wrap_lines.h"
#include "markup/markup_pass.h"
#include "markup/web_markup.h"
#include "streams/stream.h"
#include "streams/stream_testing.h"
#include "streams/whole_input.h"

namespace {

constexpr unsigned char kExpandMarker = 0xFE;
constexpr size_t kRunUnit = 64;
constexpr size_t kMaxExpanded = 24 * 1024;
constexpr size_t kMaxLine = 10237;
constexpr size_t kMaxRecord = 10238;  // bytes of a record before its LF

void check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "pipeline_fuzzer: %s\n", what);
  std::abort();
}

std::string expand(const uint8_t* data, size_t size) {
  std::string html;
  if (size == 0 || data[0] != kExpandMarker) {
    html.assign(reinterpret_cast<const char*>(data), size);
    return html;
  }
  for (size_t i = 1; i < size && html.size() < kMaxExpanded; ++i) {
    if (data[i] == kExpandMarker && i + 2 < size) {
      size_t count = data[i + 1] ? data[i + 1] * kRunUnit : 1;
      html.append(count, static_cast<char>(data[i + 2]));
      i += 2;
    } else {
      html += static_cast<char>(data[i]);
    }
  }
  return html;
}

Stream* open_checked(const char* name, const char* mode) {
  Stream* s = stream_open(name, mode);
  check(s != nullptr, "a work stream could not be opened");
  return s;
}

// The content of a closed work stream.
std::string contents(const char* name) {
  Stream* s = open_checked(name, "rb type=memory");
  WholeInput in = stream_take_whole(s);
  std::string bytes(reinterpret_cast<const char*>(in.begin), static_cast<size_t>(in.end - in.begin));
  check(stream_get(s) == -1 && stream_at_end(s), "a work stream did not end where its whole input did");
  stream_close(s);
  return bytes;
}

void put_work_stream_checked(const char* name, const std::string& bytes) {
  Stream* s = open_checked(name, "wb type=memory");
  stream_put_bytes(s, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  stream_close(s);
}

// Whether run_pass reserves room in the work stream it writes, as the
// driver does. The two markup runs differ in it, so that content grown at
// once and content grown by doubling must give the same bytes.
bool reserve_room = true;

// --web: the markup pass of today's pages.
bool web = false;

// One hand-over and one pass, as the driver does it: the work stream to
// write is opened before the one to read, and both are closed after the
// pass, the written one flushed first.
template <typename Pass>
void run_pass(const char* from, const char* from_mode, const char* to, const char* to_mode, Pass pass) {
  Stream* out = open_checked(to, to_mode);
  Stream* in = open_checked(from, from_mode);
  if (reserve_room) {
    uint64_t size = stream_source_size(in);
    stream_reserve(out, static_cast<size_t>(size + size / 4096 + 256));
  }
  pass(in, out);
  check(!stream_has_error(in) && !stream_has_error(out), "a pass left a work stream in error");
  stream_flush(out);
  stream_close(in);
  stream_close(out);
}

// Passes 1 and 2; returns what the markup pass wrote. With `link_name`, the
// link capture writes into that work stream.
std::string strip(const std::string& html, const char* link_name) {
  Stream* input = open_checked("__fuzz_html__", "wb type=memory");
  stream_put_bytes(input, reinterpret_cast<const unsigned char*>(html.data()), html.size());
  stream_close(input);
  run_pass("__fuzz_html__", "rb type=memory", "__null_tmp__", "wb type=memory", scrub_nul_bytes);

  Stream* link = link_name ? open_checked(link_name, "w type=memory") : nullptr;
  run_pass("__null_tmp__", "rb type=memory", "__tmp__", "w type=memory",
           [link](Stream* in, Stream* out) {
             if (web) strip_markup_web(in, out, link);
             else strip_markup(in, out, link);
           });
  if (link) {
    stream_flush(link);
    stream_close(link);
  }
  return contents("__tmp__");
}

// Passes 3 to 6 over what is in "__tmp__"; returns the final text.
std::string finish(uint32_t code_page, TextReading reading = {}) {
  run_pass("__tmp__", "rb type=memory", "__tmpc__", "wb type=memory",
           [code_page, reading](Stream* in, Stream* out) { decode_entities(in, out, code_page, reading); });
  run_pass("__tmpc__", "rb type=memory", "__tmp1__", "wb type=memory", trim_line_ends);
  run_pass("__tmp1__", "r type=memory", "__tmp2__", "w type=memory", drop_leading_breaks);
  run_pass("__tmp2__", "r type=memory", "__fuzz_text__", "w type=memory", squeeze_blank_lines);
  return contents("__fuzz_text__");
}

void check_scrubbed(const std::string& html, const std::string& scrubbed) {
  check(scrubbed.size() == html.size(), "pass 1 changed the length");
  for (size_t i = 0; i < html.size(); ++i)
    check(scrubbed[i] == (html[i] == '\0' ? ' ' : html[i]), "pass 1 changed a byte other than NUL");
}

void check_links(const std::string& links) {
  size_t start = 0;
  while (start < links.size()) {
    check(links[start] == '<', "a link record does not begin with '<'");
    size_t close = links.find('>', start);
    check(close != std::string::npos, "a link record has no '>'");
    check(close + 1 < links.size() && links[close + 1] == '\n', "a link record's '>' is not followed by LF");
    std::string record = links.substr(start, close + 1 - start);
    check(record.size() <= kMaxRecord, "a link record is too long");
    check(record.find("href") != std::string::npos || record.find("HREF") != std::string::npos,
          "a link record holds neither href nor HREF");
    start = close + 2;
  }
}

void check_web_links(const std::string& links) {
  check(links.empty() || links.back() == '\n', "the last link line has no LF");
  size_t start = 0;
  for (size_t lf = links.find('\n'); lf != std::string::npos; lf = links.find('\n', lf + 1)) {
    std::string line = links.substr(start, lf - start);
    check(!line.empty(), "an empty link line");
    check(line.find_first_of("\t\r") == std::string::npos, "a link line holds a TAB or CR");
    check(static_cast<unsigned char>(line.front()) > ' ' && static_cast<unsigned char>(line.back()) > ' ',
          "a link line begins or ends with a byte up to the space");
    start = lf + 1;
  }
}

void check_text(const std::string& text) {
  if (text.empty()) return;
  check(text.front() != '\n', "the text begins with LF");
  check(text.back() == '\n', "the text does not end with LF");
  check(text.find('\r') == std::string::npos, "the text holds a CR");
  check(text.find('\0') == std::string::npos, "the text holds a NUL");
  check(text.find("\n\n\n") == std::string::npos, "the text holds three LFs in a row");
  size_t line_start = 0;
  for (size_t lf = text.find('\n'); lf != std::string::npos; lf = text.find('\n', lf + 1)) {
    check(lf - line_start <= kMaxLine, "a line of the text is too long");
    line_start = lf + 1;
  }
}

// The text without its blanks and line ends.
std::string without_blanks(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != ' ' && c != '\t' && c != '\n') out += c;
  return out;
}

// The wrapping step over the final text: every line fits the width (a TAB
// goes on to the next multiple of 8), no byte but blanks and line ends
// changes, and the shape of the text holds.
void check_wrapped(const std::string& text, unsigned width) {
  put_work_stream_checked("__fuzz_unwrapped__", text);
  run_pass("__fuzz_unwrapped__", "r type=memory", "__fuzz_wrapped__", "w type=memory",
           [width](Stream* in, Stream* out) { wrap_lines(in, out, width); });
  std::string wrapped = contents("__fuzz_wrapped__");
  size_t column = 0;
  for (char c : wrapped) {
    column = c == '\n' ? 0 : c == '\t' ? (column / kTabStop + 1) * kTabStop : column + 1;
    check(column <= width, "a wrapped line is wider than the width");
  }
  check(without_blanks(wrapped) == without_blanks(text), "wrapping changed a byte other than a blank");
  check(wrapped.empty() || wrapped.front() != '\n', "the wrapped text begins with LF");
  check(wrapped.find("\n\n\n") == std::string::npos, "the wrapped text holds three LFs in a row");
  stream_remove("__fuzz_unwrapped__");
  stream_remove("__fuzz_wrapped__");
}

// Pass 1 reads the HTML file in chunks straight into its work stream; the
// text-mode filter keeps a CR or 0x1A that ends a chunk back for the next
// one. A file read a few bytes at a time must give the same work stream as
// one read whole.
void check_chunks_change_nothing(const std::string& html, size_t chunk) {
  char path[] = "/tmp/zeb_fuzz_XXXXXX";
  int fd = mkstemp(path);
  check(fd >= 0, "no scratch file");
  check(write(fd, html.data(), html.size()) == static_cast<ssize_t>(html.size()), "scratch file not written");
  close(fd);
  std::string results[2];
  for (size_t limit : {size_t{0}, chunk}) {
    stream_set_read_chunk_limit(limit);
    Stream* in = stream_open(path, "r");
    stream_set_read_chunk_limit(0);
    check(in != nullptr, "scratch file not opened");
    Stream* out = open_checked("__fuzz_read__", "wb type=memory");
    scrub_nul_bytes(in, out);
    check(!stream_has_error(in) && !stream_has_error(out), "pass 1 left a stream in error");
    stream_close(in);
    stream_close(out);
    results[limit == 0 ? 0 : 1] = contents("__fuzz_read__");
  }
  unlink(path);
  stream_remove("__fuzz_read__");
  check(results[0] == results[1], "pass 1 wrote other bytes from a file read in small chunks");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string html = expand(data, size);
  web = size > 0 && data[size - 1] >= 0x80 && data[size - 1] <= 0xBF;

  reserve_room = true;
  std::string linked = strip(html, "__fuzz_links__");
  check_scrubbed(html, contents("__null_tmp__"));
  if (web) check_web_links(contents("__fuzz_links__"));
  else check_links(contents("__fuzz_links__"));
  reserve_room = false;
  std::string plain = strip(html, nullptr);
  check(plain == linked, "the markup pass wrote other text with a link stream");

  // The encoding: chosen by the second byte, or detected from what pass 1
  // wrote, with room behind it as a work stream has.
  TextReading reading;
  switch (size > 1 ? data[1] % 3 : 0) {
    case 0: reading.encoding = TextEncoding::kUtf8; break;
    case 1: reading.encoding = TextEncoding::kWindows1252; break;
    default: {
      std::string page = contents("__null_tmp__");
      page.append(kReadSlack, '\x80');
      reading.encoding = detect_encoding(reinterpret_cast<const unsigned char*>(page.data()), html.size());
    }
  }
  bool ascii = true;
  for (char c : html) ascii &= static_cast<unsigned char>(c) < 0x80;
  const bool no_ampersand = html.find('&') == std::string::npos;
  for (uint32_t code_page : {437u, 850u}) {
    std::string decoded = finish(code_page, reading);
    check_text(decoded);
    TextReading web_references = reading;
    web_references.web = true;
    std::string web_text = finish(code_page, web_references);
    check_text(web_text);
    check(!no_ampersand || web_text == decoded, "web references changed a page without '&'");
    reserve_room = code_page == 437;
    std::string text = finish(code_page);
    check_text(text);
    check(!ascii || decoded == text, "decoding changed a page without bytes from 0x80 up");
  }
  check_wrapped(contents("__fuzz_text__"), kNarrowestWrap + (size > 2 ? data[2] % 71 : 0));

  check_chunks_change_nothing(html, 1 + (size ? data[size - 1] % 7 : 0));

  for (const char* name : {"__fuzz_html__", "__null_tmp__", "__tmp__", "__tmpc__", "__tmp1__", "__tmp2__",
                           "__fuzz_text__", "__fuzz_links__"})
    stream_remove(name);
  return 0;
}
