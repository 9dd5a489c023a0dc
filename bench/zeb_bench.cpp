// Benchmark helper.
//
//   zeb_bench generate BYTES SEED FILE   writes a deterministic web-like page
//   zeb_bench passes FILE [RUNS] [--web] [--wrap=N]
//                                      times each step of a run in-process
//
// The generated pages look like real ones where it matters for speed: dense
// tags with attributes (many with href), text paragraphs, lists and tables,
// comments, character references in all three forms, CR LF and LF line ends,
// and now and then a very long line.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "driver/pipeline.h"
#include "streams/stream.h"

namespace {

// A xorshift generator: the same seed gives the same sequence on every platform, which keeps the
// pages reproducible. The state must not be zero, because shifts and XORs of zero give zero
// forever.
struct Rng {
  uint64_t state;
  uint64_t next() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  }
  // The result lies in 0 to n - 1; n must not be zero.
  size_t below(size_t n) { return static_cast<size_t>(next() % n); }
};

const char* const kWords[] = {
    "the", "harbour", "council", "meeting", "agreed", "to", "open", "a", "new", "ferry",
    "line", "between", "north", "and", "south", "quay", "from", "spring", "tickets", "will",
    "cost", "less", "than", "bus", "fare", "residents", "asked", "for", "more", "bicycle",
    "racks", "near", "station", "which", "is", "planned", "next", "year", "weather", "permitting"};
// "&frac12" has no semicolon and "&bogus;" names no character, so the page also holds references
// that are not cleanly formed. The word added next follows directly, as in "&frac12ferry".
const char* const kRefs[] = {"&amp;", "&nbsp;", "&eacute;", "&#233;", "&#xE9;", "&quot;",
                             "&lt;", "&gt;", "&copy;", "&#8212;", "&mdash;", "&uuml;",
                             "&#x41;", "&frac12", "&bogus;", "&#39;"};

class Page {
 public:
  // Setting the lowest bit keeps the generator's state from being zero. It also makes an even seed
  // and the odd one after it, such as 6 and 7, give the same page.
  Page(uint64_t seed, bool crlf) : rng_{seed | 1}, crlf_(crlf) {}
  std::string& text() { return out_; }
  void set_crlf(bool crlf) { crlf_ = crlf; }
  void line_end() { out_ += crlf_ ? "\r\n" : "\n"; }
  // Every choice draws from the one generator, so adding, removing or reordering a draw changes
  // all the text after it for a given seed.
  void words(size_t n) {
    for (size_t i = 0; i < n; ++i) {
      if (i) out_ += ' ';
      if (rng_.below(12) == 0) out_ += kRefs[rng_.below(std::size(kRefs))];
      out_ += kWords[rng_.below(std::size(kWords))];
      if (rng_.below(14) == 0) {
        out_ += "<a href=\"/news/";
        out_ += std::to_string(rng_.below(100000));
        out_ += ".html\" class=\"inline\">";
        out_ += kWords[rng_.below(std::size(kWords))];
        out_ += "</a>";
      } else if (rng_.below(20) == 0) {
        out_ += "<b>";
        out_ += kWords[rng_.below(std::size(kWords))];
        out_ += "</b>";
      }
      // A break after the last word puts the caller's closing tag on a new line; after any other
      // word, the next line begins with the separating space.
      if (rng_.below(16) == 0) line_end();
    }
  }
  void block() {
    switch (rng_.below(8)) {
      case 0:
      case 1:
      case 2:
        out_ += "<p class=\"text\">";
        words(40 + rng_.below(80));
        out_ += "</p>";
        line_end();
        break;
      case 3:
        out_ += "<ul>";
        line_end();
        // The item count, 3 to 8, is drawn once in the initializer; drawn in the condition, it
        // would change on every turn.
        for (size_t i = 0, n = 3 + rng_.below(6); i < n; ++i) {
          out_ += "  <li><a href=\"/section/";
          out_ += std::to_string(rng_.below(1000));
          out_ += "\">";
          words(3 + rng_.below(5));
          out_ += "</a></li>";
          line_end();
        }
        out_ += "</ul>";
        line_end();
        break;
      case 4:
        out_ += "<table border=\"0\" cellpadding=\"2\">";
        line_end();
        for (size_t r = 0, n = 2 + rng_.below(5); r < n; ++r) {
          out_ += "<tr>";
          for (size_t c = 0; c < 3; ++c) {
            out_ += c == 1 ? "<td align=\"right\">" : "<td>";
            words(1 + rng_.below(4));
            out_ += "</td>";
          }
          out_ += "</tr>";
          line_end();
        }
        out_ += "</table>";
        line_end();
        break;
      case 5:
        out_ += "<!-- ";
        // These words may bring links and bold tags into the comment, but nothing words() writes
        // contains "--", so the comment runs to the " -->" below.
        words(5 + rng_.below(20));
        out_ += " -->";
        line_end();
        break;
      case 6:
        out_ += "<h2 id=\"s";
        out_ += std::to_string(rng_.below(1000));
        out_ += "\">";
        words(2 + rng_.below(6));
        out_ += "</h2>";
        line_end();
        out_ += "<div class=\"meta\"><span class=\"date\">2026-12-";
        out_ += std::to_string(1 + rng_.below(28));
        out_ += "</span> <img src=\"/img/a.png\" alt=\"\" width=\"16\" height=\"16\"></div><br>";
        line_end();
        break;
      default:
        // One in 40 of these blocks, which are themselves one in eight, becomes a long line. It
        // has 300 to 599 spans of at least 25 bytes each, so it is never shorter than 7500 bytes.
        if (rng_.below(40) == 0) {
          // A long line: minified markup with no line break for a while.
          for (size_t i = 0, n = 300 + rng_.below(300); i < n; ++i) {
            out_ += "<span class=\"x\">";
            out_ += kWords[rng_.below(std::size(kWords))];
            out_ += "</span> ";
          }
          line_end();
        } else {
          // This paragraph is left without a closing tag, unlike the ones above.
          out_ += "<p>";
          words(10 + rng_.below(30));
          line_end();
        }
    }
  }
  Rng& rng() { return rng_; }

 private:
  Rng rng_;
  bool crlf_;
  std::string out_;
};

int generate(uint64_t bytes, uint64_t seed, const char* path) {
  FILE* f = std::fopen(path, "wb");
  if (!f) {
    std::perror(path);
    return 1;
  }
  Page page(seed, false);
  uint64_t written = 0;
  page.text() = "<!DOCTYPE html>\n<html><head><title>Harbour news</title></head>\n<body>\n";
  // Each turn builds a section of at least 64 KiB in memory and writes it. The last is cut to
  // reach the exact size, possibly inside a tag: for 100000 bytes, a first section of 65600 leaves
  // 34400 for the second. Zero bytes gives an empty file.
  while (written < bytes) {
    // Sections alternate between CR LF and LF line ends.
    page.set_crlf(page.rng().below(3) == 0);
    while (page.text().size() < (1 << 16)) page.block();
    size_t n = page.text().size();
    if (written + n > bytes) n = static_cast<size_t>(bytes - written);
    std::fwrite(page.text().data(), 1, n, f);
    written += n;
    page.text().clear();
  }
  return std::fclose(f) == 0 ? 0 : 1;
}

double seconds_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The product's pipeline with the default options, each pass timed.
struct PassTimes {
  // There is one start time for all passes, so each must end before the next one starts.
  std::chrono::steady_clock::time_point start;
  std::vector<double>* times;  // by pass
};

void pass_started(void* context, size_t) { static_cast<PassTimes*>(context)->start = std::chrono::steady_clock::now(); }

void pass_ended(void* context, size_t step, const char*) {
  PassTimes* t = static_cast<PassTimes*>(context);
  // The clock is read before push_back runs, so growing the vector is not counted in the pass's
  // time.
  t->times[step].push_back(seconds_since(t->start));
}

// The steps a run with `plan` takes, by the index the pipeline's watch
// gives them.
std::vector<const char*> step_names(const RunPlan& plan) {
  // The order must match the step indexes the pipeline reports, which count from 0 while the
  // labels count from 1. The number of names also sets how many slots pass_ended may write to.
  if (plan.web) return {"1 scrub_nul_bytes", "2 read_web_document", "3 lay_out_web", "4 write_text"};
  std::vector<const char*> names = {"1 scrub_nul_bytes", "2 strip_markup",        "3 decode_entities",
                                    "4 trim_line_ends",  "5 drop_leading_breaks", "6 squeeze_blank_lines"};
  if (plan.wrap_width != 0) names.push_back("7 wrap_lines");
  return names;
}

// Needs runs to be at least 1, which main ensures; with none, the medians below would be read from
// empty vectors.
int time_passes(const char* path, int runs, const RunPlan& plan) {
  const std::vector<const char*> names = step_names(plan);
  const size_t steps = names.size();
  std::vector<std::vector<double>> times(steps);
  PassTimes timing{{}, times.data()};
  PipelineWatch watch{pass_started, pass_ended, &timing};
  for (int run = 0; run < runs; ++run) {
    // Both streams are opened anew for each run, and output to /dev/null keeps the cost of disk
    // writes out of the times.
    RunFiles files{stream_open(path, "r"), stream_open("/dev/null", "w"), nullptr, path, "/dev/null", nullptr};
    if (!files.file1 || !files.file2) {
      std::fprintf(stderr, "cannot open %s or /dev/null\n", path);
      return 1;
    }
    if (run_pipeline(plan, files, &watch) != 0) return 1;
  }
  double total = 0;
  for (size_t step = 0; step < steps; ++step) {
    // Catches a list of names longer than the steps that really ran, before the median is taken
    // from an empty or short list.
    if (times[step].size() != static_cast<size_t>(runs)) {
      std::fprintf(stderr, "step %s was not timed on every run\n", names[step]);
      return 1;
    }
    std::sort(times[step].begin(), times[step].end());
    // After sorting, the middle element is the median: index 1 of 3 runs, and index 2, the upper
    // of the middle two, of 4. The total adds up these medians, so the shares come to 100%:
    // medians of 0.2 and 0.3 print as 40% and 60%.
    total += times[step][times[step].size() / 2];
  }
  std::printf("  %-24s %10s %7s\n", "pass", "median s", "share");
  for (size_t step = 0; step < steps; ++step) {
    double t = times[step][times[step].size() / 2];
    std::printf("  %-24s %10.4f %6.1f%%\n", names[step], t, 100.0 * t / total);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 5 && std::strcmp(argv[1], "generate") == 0)
    return generate(std::strtoull(argv[2], nullptr, 10), std::strtoull(argv[3], nullptr, 10), argv[4]);
  if (argc >= 3 && std::strcmp(argv[1], "passes") == 0) {
    RunPlan plan;
    plan.code_page = 437;
    int runs = 3;
    // Remembers that a width was given, so that --web --wrap=0 keeps 0 instead of getting the
    // default of 80.
    bool wrap_given = false;
    for (int i = 3; i < argc; ++i) {
      if (std::strcmp(argv[i], "--web") == 0) {
        plan.web = true;
      } else if (std::strncmp(argv[i], "--wrap=", 7) == 0) {
        plan.wrap_width = static_cast<unsigned>(std::atoi(argv[i] + 7));
        wrap_given = true;
      } else if (std::atoi(argv[i]) > 0) {
        runs = std::atoi(argv[i]);
      } else {
        std::fprintf(stderr, "passes: unknown argument %s\n", argv[i]);
        return 2;
      }
    }
    // --web fills to 80 columns unless a width is given, as the command line does.
    if (plan.web && !wrap_given) plan.wrap_width = 80;
    return time_passes(argv[2], runs, plan);
  }
  std::fprintf(stderr, "usage: %s generate BYTES SEED FILE | passes FILE [RUNS] [--web] [--wrap=N]\n", argv[0]);
  return 2;
}
