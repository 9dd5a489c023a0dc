// Fuzz target: the conversion run through the product's own pipeline
// (run_pipeline) on work streams, with the shape of the result checked
// after every run.
//
// Input: HTML bytes as they come. An input whose first byte is 0xFE is
// expanded first, so that short inputs can reach the 10238-byte limits of
// tags, comments and lines: after the marker, 0xFE n b stands for the byte b
// repeated n * 64 times (n = 0: one b, so 0xFE 0x00 0xFE is a plain 0xFE),
// and every other byte stands for itself. Expansion stops at 24 KiB: room
// to pass each limit twice, small enough to keep runs fast. An input whose
// last byte is from 0x80 to 0xBF (a UTF-8 continuation byte, as a page in
// UTF-8 often ends) is converted as --web converts it, and when its first
// byte is odd too, as --main does.
//
// Checked on every input:
//   - pass 1 keeps the length and turns exactly the NUL bytes into spaces;
//   - the markup pass, where it runs (not under --web), writes the same text
//     with and without a link file;
//   - the link file is a sequence of records "<...>" LF, each a captured
//     tag: no '>' inside, "href" or "HREF" in it, at most 10238 bytes;
//     under --web, of lines that are not empty and hold no TAB or CR, with
//     no byte up to the space at either end;
//   - with a width the input chooses, every line fits it (under --web, when
//     the page has no pre-formatted text) and no byte but blanks and line
//     ends changes (under --web, nor the hyphens of soft hyphens and the
//     length of rules, and the bytes may change places as table cells
//     change from side by side to one under another);
//   - the HTML file read from disk a few bytes at a time gives the same text
//     as read whole;
//   - for code pages 437 and 850, the text holds no CR and no NUL, does not
//     begin with LF, is empty or ends with LF, and never has three LFs in a
//     row nor a line longer than 10237 bytes (under --web: no line ends in a
//     blank and the text does not end with an empty line);
//   - with --to=utf-8, the text's shape, UTF-8 that is well formed where
//     the page was decoded, and lines that fit a width in characters;
//   - the same with the text decoded from an encoding the input chooses
//     (UTF-8, windows-1252, or detected from the page as --from=auto does),
//     and a page without bytes from 0x80 up gives the same text decoded as
//     not.
// A violation aborts, which libFuzzer and the replay report as a crash.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

#include "driver/pipeline.h"
#include "finish/wrap_lines.h"
#include "layout/unicode_text.h"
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
  std::string bytes(reinterpret_cast<const char*>(in.bytes.begin()), in.bytes.size());
  check(stream_get(s) == -1 && stream_at_end(s), "a work stream did not end where its whole input did");
  stream_close(s);
  return bytes;
}

void put_work_stream_checked(const char* name, const std::string& bytes) {
  Stream* s = open_checked(name, "wb type=memory");
  stream_put_bytes(s, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  stream_close(s);
}

// What a run left: the text, the links, and what passes 1 and 2 wrote.
struct Converted {
  std::string scrubbed;
  std::string markup;
  std::string text;
  std::string links;
};

// Keeps what passes 1 and 2 wrote while their work streams still hold it
// (under --web step 1 reads the page into a document, and writes none).
void keep_early_output(void* context, size_t step, const char* written) {
  Converted* c = static_cast<Converted*>(context);
  if (step == 0) c->scrubbed = contents(written);
  if (step == 1 && written) c->markup = contents(written);
}

// One run of the product's pipeline from `file1` (open for reading) into
// work streams of the fuzzer's own for the text and, with `with_links`, the
// links.
Converted run(Stream* file1, const RunPlan& plan, bool with_links) {
  check(file1 != nullptr, "the HTML could not be opened");
  RunFiles files{};
  files.file1 = file1;
  files.file2 = open_checked("__fuzz_text__", "w type=memory");
  files.file3 = with_links ? open_checked("__fuzz_links__", "w type=memory") : nullptr;
  files.name1 = "html";
  files.name2 = "text";
  files.name3 = "links";
  Converted c;
  PipelineWatch watch{nullptr, keep_early_output, &c};
  check(run_pipeline(plan, files, &watch) == 0, "the pipeline failed");
  c.text = contents("__fuzz_text__");
  if (with_links) c.links = contents("__fuzz_links__");
  return c;
}

// The same from the HTML in memory.
Converted convert(const std::string& html, const RunPlan& plan, bool with_links) {
  put_work_stream_checked("__fuzz_html__", html);
  return run(stream_open("__fuzz_html__", "rb type=memory"), plan, with_links);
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

void check_text(const std::string& text, bool web, bool utf8 = false) {
  if (text.empty()) return;
  check(text.front() != '\n', "the text begins with LF");
  check(text.back() == '\n', "the text does not end with LF");
  check(text.find('\r') == std::string::npos, "the text holds a CR");
  check(text.find('\0') == std::string::npos, "the text holds a NUL");
  if (web) {
    // Laid out: br and pre may make empty lines in a row, and a paragraph
    // is one line, but no line ends in a blank and the text does not end
    // with an empty line.
    check(text.find(" \n") == std::string::npos && text.find("\t\n") == std::string::npos,
          "a line of the laid-out text ends in a blank");
    check(text.size() < 2 || text[text.size() - 2] != '\n', "the laid-out text ends with an empty line");
    return;
  }
  check(text.find("\n\n\n") == std::string::npos, "the text holds three LFs in a row");
  // In UTF-8 a line is as long as its characters, a cut falling at the
  // start of one.
  size_t line = 0;
  for (char c : text) {
    if (c == '\n') {
      line = 0;
      continue;
    }
    if (!(utf8 && (static_cast<unsigned char>(c) & 0xC0) == 0x80)) ++line;
    check(line <= kMaxLine, "a line of the text is too long");
  }
}

// The text without its blanks and line ends; under web also without the
// bytes that a width adds or takes away (the '-' of a soft hyphen where a
// line breaks, the horizontal line sign of a rule, as long as the width),
// and in the order of the bytes' values: a table's cells stand side by side
// at one width and one under another at a narrower one, so the bytes stay
// but their order may not.
std::string without_blanks(const std::string& text, bool web) {
  std::string out;
  for (char c : text)
    if (c != ' ' && c != '\t' && c != '\n' && !(web && (c == '-' || c == '\xC4'))) out += c;
  if (web) std::sort(out.begin(), out.end());
  return out;
}

// Whether the page may hold text that keeps its lines whatever the width.
bool may_hold_preformatted(const std::string& html) {
  std::string lower;
  for (char c : html) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  for (const char* tag : {"<pre", "<listing", "<xmp", "<plaintext", "<textarea"})
    if (lower.find(tag) != std::string::npos) return true;
  return false;
}

// The text at a width: every line fits it (a TAB goes on to the next
// multiple of 8), no byte but blanks and line ends changes, and the shape of
// the text holds.
void check_wrapped(const std::string& html, RunPlan plan, const std::string& text, unsigned width) {
  plan.wrap_width = width;
  std::string wrapped = convert(html, plan, false).text;
  const bool fits = !plan.web || !may_hold_preformatted(html);
  size_t column = 0;
  for (char c : wrapped) {
    column = c == '\n' ? 0 : c == '\t' ? (column / kTabStop + 1) * kTabStop : column + 1;
    check(!fits || column <= width, "a wrapped line is wider than the width");
  }
  check(without_blanks(wrapped, plan.web) == without_blanks(text, plan.web),
        "wrapping changed a byte other than a blank");
  check(wrapped.empty() || wrapped.front() != '\n', "the wrapped text begins with LF");
  check(plan.web || wrapped.find("\n\n\n") == std::string::npos, "the wrapped text holds three LFs in a row");
}

// Whether `text` is UTF-8 as the decoder wrote it: every lead byte followed
// by as many bytes from 0x80 to 0xBF as it asks for.
bool well_formed_utf8(const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    size_t n = c < 0x80 ? 1 : c >= 0xC2 && c < 0xE0 ? 2 : c >= 0xE0 && c < 0xF0 ? 3 : c >= 0xF0 && c < 0xF5 ? 4 : 0;
    if (n == 0 || i + n > text.size()) return false;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

// --to=utf-8 with a decoding the input chose: the text's shape holds, it is
// UTF-8 when the page was decoded, and at a width every line fits it in
// characters (under --web, when the page has no pre-formatted text).
void check_utf8(const std::string& html, RunPlan plan, unsigned width) {
  plan.utf8 = true;
  plan.code_page = 437;
  if (!plan.detect_encoding && plan.encoding == Encoding::kRaw) plan.encoding = Encoding::kUtf8;
  std::string text = convert(html, plan, false).text;
  check_text(text, plan.web, true);
  check(plan.detect_encoding || well_formed_utf8(text), "--to=utf-8 wrote bytes that are no UTF-8");
  plan.wrap_width = width;
  std::string wrapped = convert(html, plan, false).text;
  check_text(wrapped, plan.web, true);
  if (plan.web && may_hold_preformatted(html)) return;
  // --web counts the columns a terminal gives each character (a combining
  // mark none, a wide one two); the wrap of the passes one a character.
  size_t column = 0;
  for (size_t i = 0; i < wrapped.size();) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(wrapped.data()) + i;
    const unsigned char b = *p;
    if (b == '\n' || b == '\t' || !plan.web) {
      if ((b & 0xC0) != 0x80)
        column = b == '\n' ? 0 : b == '\t' ? (column / kTabStop + 1) * kTabStop : column + 1;
      ++i;
    } else {
      const TextCharacter c = text_character(p, p + (wrapped.size() - i));
      column += c.columns;
      i += c.length;
    }
    check(column <= width, "a line of UTF-8 text is wider than the width");
  }
}

// Pass 1 reads the HTML file in chunks straight into its work stream; the
// text-mode filter keeps a CR or 0x1A that ends a chunk back for the next
// one. A file read a few bytes at a time must give the same text as one
// read whole.
void check_chunks_change_nothing(const std::string& html, const RunPlan& plan, size_t chunk) {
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
    results[limit == 0 ? 0 : 1] = run(in, plan, false).text;
  }
  unlink(path);
  check(results[0] == results[1], "a file read in small chunks gave another text");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string html = expand(data, size);
  RunPlan plan;
  plan.code_page = 437;
  plan.web = size > 0 && data[size - 1] >= 0x80 && data[size - 1] <= 0xBF;
  // Some of the --web runs keep only the main content.
  plan.main_content = plan.web && (data[0] & 1) != 0;
  // Some number their links, some against a base URL.
  plan.refs = plan.web && (data[0] & 2) != 0;
  if (plan.web && (data[0] & 4) != 0) plan.base = "https://h.example/a/b.html?q#f";

  Converted linked = convert(html, plan, true);
  check_scrubbed(html, linked.scrubbed);
  if (plan.web) check_web_links(linked.links);
  else check_links(linked.links);
  if (plan.refs) {
    // The link file is the list at the end of the text, in its order.
    size_t number = 0, start = 0;
    for (size_t lf = linked.links.find('\n'); lf != std::string::npos; lf = linked.links.find('\n', lf + 1)) {
      std::string item = std::to_string(++number) + ". " + linked.links.substr(start, lf - start) + "\n";
      check(linked.text.find(item) != std::string::npos, "a listed URL is not in the list of references");
      start = lf + 1;
    }
  }
  Converted plain = convert(html, plan, false);
  check(plain.markup == linked.markup, "the markup pass wrote other text with a link file");
  check(plain.text == linked.text, "the link file changed the text");

  // The encoding: chosen by the second byte, or detected from the page.
  RunPlan decoding = plan;
  switch (size > 1 ? data[1] % 3 : 0) {
    case 0: decoding.encoding = Encoding::kUtf8; break;
    case 1: decoding.encoding = Encoding::kWindows1252; break;
    default: decoding.detect_encoding = true;
  }
  bool ascii = true;
  for (char c : html) ascii &= static_cast<unsigned char>(c) < 0x80;
  for (uint32_t code_page : {437u, 850u}) {
    decoding.code_page = plan.code_page = code_page;
    std::string decoded = convert(html, decoding, false).text;
    check_text(decoded, plan.web);
    std::string text = convert(html, plan, false).text;
    check_text(text, plan.web);
    check(!ascii || decoded == text, "decoding changed a page without bytes from 0x80 up");
  }
  plan.code_page = 437;
  check_wrapped(html, plan, plain.text, kNarrowestWrap + (size > 2 ? data[2] % 71 : 0));
  check_utf8(html, decoding, kNarrowestWrap + (size > 3 ? data[3] % 71 : 0));

  check_chunks_change_nothing(html, plan, 1 + (size ? data[size - 1] % 7 : 0));

  for (const char* name : {"__fuzz_html__", "__fuzz_text__", "__fuzz_links__"}) stream_remove(name);
  return 0;
}
