#include "driver/pipeline.h"

#include <cstdint>
#include <string_view>

#include "driver/scrub_pass.h"
#include "encoding/detect_encoding.h"
#include "entities/code_page.h"
#include "entities/entity_pass.h"
#include "finish/finish_passes.h"
#include "finish/wrap_lines.h"
#include "layout/link_numbers.h"
#include "layout/web_layout.h"
#include "web/document.h"
#include "web/main_content.h"
#include "markup/markup_pass.h"
#include "markup/web_reader.h"
#include "streams/appender.h"
#include "streams/console.h"
#include "streams/whole_input.h"

namespace {

// The handles of one run. in_stream is the source of the pass that runs,
// out_stream the work stream that passes 1 to 5 write (under --web, pass 1
// and the layout), final_stream file2 (open until the last pass has ended)
// and link_stream file3 (open until the markup pass, or under --web the
// reader, has ended, only with a third name).
struct Handles {
  Stream* in_stream;
  Stream* out_stream;
  Stream* final_stream;
  Stream* link_stream;
};

// What the passes after pass 1 read the page with: the plan, and what is
// decided once the markup pass's streams are open.
struct Reading {
  const RunPlan& plan;
  Stream* link_stream;
  uint32_t code_page;
  Encoding encoding;
};

void markup_pass(Stream* in, Stream* out, const Reading& r) { strip_markup(in, out, r.link_stream); }
void entity_pass(Stream* in, Stream* out, const Reading& r) {
  decode_entities(in, out, r.code_page, r.encoding, r.plan.utf8);
}
void trim_pass(Stream* in, Stream* out, const Reading& r) {
  if (r.plan.utf8) trim_utf8_line_ends(in, out);
  else trim_line_ends(in, out);
}
void leading_pass(Stream* in, Stream* out, const Reading&) { drop_leading_breaks(in, out); }
void squeeze_pass(Stream* in, Stream* out, const Reading&) { squeeze_blank_lines(in, out); }
void wrap_pass(Stream* in, Stream* out, const Reading& r) { wrap_lines(in, out, r.plan.wrap_width, r.plan.utf8); }

// One of passes 2 to 6, or the wrapping step: the work stream it writes
// (null: file2) and the one it reads, with their modes. Its hand-over opens
// the first, then the second; a failed open prints "could not be created"
// or `read_failed` with the name, and output that did not take every byte
// "could not be written".
struct Step {
  const char* write_name;
  const char* write_mode;
  const char* read_name;
  const char* read_mode;
  const char* read_failed;
  void (*run)(Stream* in, Stream* out, const Reading& r);
};

constexpr char kNotFound[] = "\n %s was not found ! ";

constexpr Step kSteps[] = {
    {"__tmp__", "w type=memory", "__null_tmp__", "rb type=memory", "\n %s could not be opened", markup_pass},
    {"__tmpc__", "wb type=memory", "__tmp__", "rb type=memory", kNotFound, entity_pass},
    {"__tmp1__", "wb type=memory", "__tmpc__", "rb type=memory", kNotFound, trim_pass},
    {"__tmp2__", "w type=memory", "__tmp1__", "r type=memory", kNotFound, leading_pass},
    {nullptr, nullptr, "__tmp2__", "r type=memory", kNotFound, squeeze_pass},
};
constexpr size_t kStepCount = sizeof kSteps / sizeof kSteps[0];

// With a width, pass 6 writes one more work stream, and the wrapping step
// writes file2 from it.
constexpr Step kWrappedEnd[] = {
    {"__tmp3__", "w type=memory", "__tmp2__", "r type=memory", kNotFound, squeeze_pass},
    {nullptr, nullptr, "__tmp3__", "r type=memory", kNotFound, wrap_pass},
};

constexpr char kNotCreated[] = "\n %s could not be created";
constexpr char kNotWritten[] = "\n %s could not be written";

// Room for what a pass writes, from the size of what it reads: the passes
// write about as many bytes as they read, so the content grows once instead
// of by doubling. The slack covers what a pass may add (a line end per piece
// of a long line, the comment message, the final LF).
void reserve_from(Stream* out, uint64_t source_size) {
  uint64_t want = source_size + source_size / 4096 + 256;
  if (want == static_cast<uint64_t>(static_cast<size_t>(want))) stream_reserve(out, static_cast<size_t>(want));
}

// Flushes and closes a Stream that was written; whether every byte reached it.
bool close_written(Stream* s) {
  bool written = !stream_has_error(s) && stream_flush(s) == 0;
  if (stream_close(s) != 0) written = false;
  return written;
}

// Ends a pass: closes what it read and what it wrote (`out`, one of the
// handles), and tells whether every byte reached the latter. A work stream
// read is not read again, so its memory goes back at once.
bool end_pass(Handles& h, Stream*& out, const char* read_name) {
  stream_close(h.in_stream);
  h.in_stream = nullptr;
  if (read_name) stream_discard_content(read_name);
  bool written = close_written(out);
  out = nullptr;
  return written;
}

// The link file is complete once the markup step has ended: closes it. 0,
// or the status of fail_run() when not every byte reached it.
int close_links(Handles& h, const RunFiles& files) {
  if (!h.link_stream) return 0;
  bool link_written = close_written(h.link_stream);
  h.link_stream = nullptr;
  return link_written ? 0 : fail_run(kNotWritten, files.name3);
}

// Opens the streams of a step: first the work stream it writes, then the
// one it reads, and gives the written one room for what the read one holds.
// 0 when both are open; otherwise the status of fail_run(), with the message
// of the open that failed.
int hand_over(Handles& h, const Step& step) {
  if (step.write_name) {
    h.out_stream = stream_open(step.write_name, step.write_mode);
    if (!h.out_stream) return fail_run(kNotCreated, step.write_name);
  }
  h.in_stream = stream_open(step.read_name, step.read_mode);
  if (!h.in_stream) return fail_run(step.read_failed, step.read_name);
  // The work stream read is discarded after the pass, so the part already
  // read can give its memory back while the pass writes the next one.
  stream_release_behind(h.in_stream);
  if (step.write_name) reserve_from(h.out_stream, stream_source_size(h.in_stream));
  return 0;
}

// The code page and the encoding, decided once the markup pass's streams
// are open and before it reads its first byte. The markup pass reads every
// byte of file1 (NUL bytes as spaces), so the page's encoding is read from
// its input.
void decide_reading(Reading& r, Stream* markup_input) {
  r.code_page = r.plan.code_page != 0 ? r.plan.code_page : query_code_page();
  r.encoding = r.plan.encoding;
  if (r.plan.detect_encoding) r.encoding = detect_encoding(stream_view_whole(markup_input));
}

// --- Under --web -------------------------------------------------------
//
// The page is read once into a document, which stands where "__tmp__"
// stands in the passes (its memory running out is told in that name's
// message); the link file is written from it; the layout writes the lines
// to "__tmpc__", and the last step hands them to file2, so that a run that
// fails writes nothing there.

void watch_started(const PipelineWatch* watch, size_t step);
void watch_ended(const PipelineWatch* watch, size_t step, const char* written);

constexpr char kDocumentName[] = "__tmp__";
constexpr char kLinesName[] = "__tmpc__";

// Writes the document's links to file3 (under --main those of its main
// content, `main_links`) and closes it: 0, or the status of fail_run().
int write_links(Handles& h, const RunFiles& files, const GrowArray<unsigned char>& links) {
  if (!h.link_stream) return 0;
  if (links.size != 0) stream_put_bytes(h.link_stream, links.data, links.size);
  return close_links(h, files);
}

// Copies a work stream open for reading to file2, giving its memory back
// behind.
void copy_to_file2(Stream* in_stream, Stream* out_stream) {
  WholeInput in = stream_take_whole(in_stream);
  Appender out;
  appender_open(&out, out_stream);
  for (const unsigned char* p = in.bytes.begin(); p < in.bytes.end();) {
    size_t left = static_cast<size_t>(in.bytes.end() - p);
    size_t n = left < kTextPiece ? left : kTextPiece;
    append_bytes(&out, p, n);
    p += n;
    whole_input_passed(&in, p);
  }
  appender_close(&out);
}

int run_web(Handles& h, const RunFiles& files, Reading& reading, const PipelineWatch* watch) {
  // The reader.
  h.in_stream = stream_open("__null_tmp__", "rb type=memory");
  if (!h.in_stream) return fail_run("\n %s could not be opened", "__null_tmp__");
  stream_release_behind(h.in_stream);
  decide_reading(reading, h.in_stream);
  watch_started(watch, 1);
  Document doc;
  const TextForm form{reading.code_page, reading.encoding, reading.plan.utf8};
  const bool main = reading.plan.main_content;
  const bool numbered = reading.plan.refs;
  bool read = read_web_document(h.in_stream, form, h.link_stream != nullptr, &doc, main, numbered);
  stream_close(h.in_stream);
  h.in_stream = nullptr;
  stream_discard_content("__null_tmp__");
  // --main: what of the document is main content, and its links.
  GrowArray<Part> parts;
  GrowArray<unsigned char> main_links;
  GrowArray<unsigned char> resolved;
  References refs;
  const std::string_view base = reading.plan.base ? reading.plan.base : "";
  refs.base = base;
  auto release = [&] {
    document_release(&doc);
    parts.release();
    main_links.release();
    resolved.release();
    refs.urls.release();
  };
  if (read && main)
    read = choose_main_content(doc, &parts) && (!h.link_stream || main_content_links(doc, parts, &main_links));
  // With --refs the link file is the list of references, known once the
  // text is laid out; else it is the links of the tags, resolved when the
  // page's base is known.
  if (read && h.link_stream && !numbered) read = resolve_links(doc, base, main ? main_links : doc.links, &resolved);
  if (!read) {
    release();
    return fail_run(kNotWritten, kDocumentName);
  }
  if (!numbered) {
    if (int status = write_links(h, files, resolved)) {
      release();
      return status;
    }
    main_links.release();
    resolved.release();
  }
  watch_ended(watch, 1, nullptr);

  // The layout.
  h.out_stream = stream_open(kLinesName, "wb type=memory");
  if (!h.out_stream) {
    release();
    return fail_run(kNotCreated, kLinesName);
  }
  // The lines take about the text's bytes; numbered links take their
  // numbers and the list of references besides.
  uint64_t numbers = numbered ? 8 * doc.link_ends + 3 * doc.refs.size + 8 * doc.ref_starts.size : 0;
  reserve_from(h.out_stream, doc.text.size + doc.text.size / 8 + numbers);
  watch_started(watch, 2);
  Appender out;
  appender_open(&out, h.out_stream);
  bool laid_out = lay_out_web(&doc, &out, reading.plan.wrap_width, reading.plan.utf8, main ? parts.data : nullptr,
                              numbered ? &refs : nullptr);
  appender_close(&out);
  document_release(&doc);
  parts.release();
  bool written = close_written(h.out_stream) && laid_out;
  h.out_stream = nullptr;
  if (!written) {
    release();
    return fail_run(kNotWritten, kLinesName);
  }
  if (numbered) {
    // The list's URLs, one a line, without the slack read after them.
    int status = write_links(h, files, refs.urls);
    release();
    if (status) return status;
  }
  watch_ended(watch, 2, kLinesName);

  // The lines to file2.
  h.in_stream = stream_open(kLinesName, "rb type=memory");
  if (!h.in_stream) return fail_run(kNotFound, kLinesName);
  stream_release_behind(h.in_stream);
  watch_started(watch, 3);
  copy_to_file2(h.in_stream, h.final_stream);
  if (!end_pass(h, h.final_stream, kLinesName)) return fail_run(kNotWritten, files.name2);
  watch_ended(watch, 3, nullptr);
  stream_remove_work(kDocumentName);
  return 0;
}

void watch_started(const PipelineWatch* watch, size_t step) {
  if (watch && watch->started) watch->started(watch->context, step);
}
void watch_ended(const PipelineWatch* watch, size_t step, const char* written) {
  if (watch && watch->ended) watch->ended(watch->context, step, written);
}

}  // namespace

int fail_run(const char* message, const char* name) {
  console_print(message, name);
  stream_close_all();
  return 1;
}

int run_pipeline(const RunPlan& plan, const RunFiles& files, const PipelineWatch* watch) {
  Handles h{files.file1, nullptr, files.file2, files.file3};
  h.out_stream = stream_open("__null_tmp__", "wb type=memory");
  if (!h.out_stream) return fail_run(kNotCreated, "__null_tmp__");
  reserve_from(h.out_stream, stream_source_size(h.in_stream));

  // Pass 1. A read that fails ends it as the end of the data would; the
  // error flag tells the two apart.
  watch_started(watch, 0);
  scrub_nul_bytes(h.in_stream, h.out_stream);
  bool read_failed = stream_has_error(h.in_stream);
  bool written = end_pass(h, h.out_stream, nullptr);
  if (read_failed) return fail_run("\n %s could not be read", files.name1);
  if (!written) return fail_run(kNotWritten, "__null_tmp__");
  watch_ended(watch, 0, "__null_tmp__");

  Reading reading{plan, h.link_stream, 0, Encoding::kRaw};
  if (plan.web) return run_web(h, files, reading, watch);

  // Passes 2 to 6, each reading the work stream that the one before wrote,
  // and the wrapping step when one is asked for.
  const Step* steps[kStepCount + 1];
  size_t count = 0;
  for (size_t i = 0; i < kStepCount - 1; ++i) steps[count++] = &kSteps[i];
  if (plan.wrap_width == 0) {
    steps[count++] = &kSteps[kStepCount - 1];
  } else {
    for (const Step& step : kWrappedEnd) steps[count++] = &step;
  }
  for (size_t i = 0; i < count; ++i) {
    const Step& step = *steps[i];
    if (int status = hand_over(h, step)) return status;
    if (&step == &kSteps[0]) decide_reading(reading, h.in_stream);
    watch_started(watch, i + 1);
    step.run(h.in_stream, step.write_name ? h.out_stream : h.final_stream, reading);
    if (!end_pass(h, step.write_name ? h.out_stream : h.final_stream, step.read_name))
      return fail_run(kNotWritten, step.write_name ? step.write_name : files.name2);
    if (&step == &kSteps[0])
      if (int status = close_links(h, files)) return status;
    watch_ended(watch, i + 1, step.write_name);
  }

  stream_remove_work("__tmp__");
  return 0;
}
