// Runs zeb on fixture cases and compares what it writes with the expected
// files, byte for byte.
//
//   fixture_runner CASE-DIR PROGRAM [ARG...]
//   fixture_runner --all FIXTURES-DIR PROGRAM [ARG...]
//
// A case is a folder holding:
//   input.html      the HTML file given to zeb;
//   expected.txt    the bytes that zeb must write to its text file;
//   expected.links  optional: when present, zeb is given a link file too, and
//                   it must hold these bytes; when absent, zeb is given two
//                   names and must create no other file;
//   env             optional: lines NAME=value added to zeb's environment
//                   (blank lines and lines starting with '#' are skipped);
//   options         optional: zeb's options, one a line, given before the
//                   names (blank lines and lines starting with '#' skipped).
//
// zeb runs as `PROGRAM ARG... [OPTION...] input.html output.txt [links.txt]`
// inside a fresh temporary folder, so ARGs that name files must be absolute
// paths.
// PROGRAM is looked up in PATH when it holds no '/'. This lets the same cases
// run through another launcher, e.g. `fixture_runner CASE /usr/bin/wine
// /abs/zeb.exe`. The environment starts with LC_ALL=C, so that a case does
// not depend on the locale of whoever runs it; an env file may override it.
//
// --all runs every case folder under FIXTURES-DIR and fails when there is
// none. The exit status is 0 only when every case passed.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "zeb_process.h"

namespace fs = std::filesystem;

namespace {

const char* const kInput = "input.html";
const char* const kText = "output.txt";
const char* const kLinks = "links.txt";

// A byte as the report shows it: printable ASCII as itself, a backslash
// doubled, everything else as \xNN.
std::string show_byte(unsigned char c) {
  if (c == '\\') return "\\\\";
  if (c >= 0x20 && c < 0x7F) return std::string(1, static_cast<char>(c));
  char buf[8];
  std::snprintf(buf, sizeof buf, "\\x%02X", c);
  return buf;
}

struct Line {
  size_t start;   // offset of the first byte
  size_t length;  // bytes, the ending LF included
};

std::vector<Line> split_lines(const std::string& bytes) {
  std::vector<Line> lines;
  size_t start = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n') {
      lines.push_back({start, i + 1 - start});
      start = i + 1;
    }
  }
  if (start < bytes.size()) lines.push_back({start, bytes.size() - start});
  return lines;
}

// One line of the report. Long lines are cut to a window: around `focus`
// (an offset in the line) for the line where the difference is, from the
// start for the others.
std::string show_line(const std::string& bytes, const Line& line, size_t focus, bool has_focus) {
  const size_t kWide = 100, kHalf = 40;
  size_t from = 0, to = line.length;
  if (line.length > kWide) {
    if (has_focus) {
      from = focus > kHalf ? focus - kHalf : 0;
      to = std::min(line.length, focus + kHalf);
    } else {
      to = kHalf;
    }
  }
  std::string out;
  if (from > 0) out += "[" + std::to_string(from) + " bytes] ";
  for (size_t i = from; i < to; ++i) out += show_byte(static_cast<unsigned char>(bytes[line.start + i]));
  if (to < line.length) out += " [" + std::to_string(line.length - to) + " more bytes]";
  return out;
}

// Index of the line that holds `offset`; the line after the last one when
// the offset is at the end.
size_t line_of(const std::vector<Line>& lines, size_t offset) {
  for (size_t i = 0; i < lines.size(); ++i) {
    if (offset < lines[i].start + lines[i].length) return i;
  }
  return lines.size();
}

void show_side(std::ostringstream& out, const char* title, const std::string& bytes, size_t offset) {
  const size_t kContext = 3;
  std::vector<Line> lines = split_lines(bytes);
  size_t at = line_of(lines, offset);
  size_t first = at > kContext ? at - kContext : 0;
  size_t last = std::min(lines.size(), at + kContext + 1);
  out << "  " << title << " (" << bytes.size() << " bytes):\n";
  for (size_t i = first; i < last; ++i) {
    bool here = i == at;
    char label[32];
    std::snprintf(label, sizeof label, "  %c %5zu| ", here ? '>' : ' ', i + 1);
    out << label << show_line(bytes, lines[i], offset - lines[i].start, here) << "\n";
  }
  if (at == lines.size()) out << "  >      | [end of file]\n";
}

// Empty when equal; otherwise a report of the first difference.
std::string compare(const std::string& what, const std::string& expected, const std::string& actual) {
  if (expected == actual) return "";
  size_t offset = 0;
  while (offset < expected.size() && offset < actual.size() && expected[offset] == actual[offset]) ++offset;
  std::ostringstream out;
  out << what << " at offset " << offset << " (0x" << std::hex << offset << std::dec << ")\n";
  show_side(out, "expected", expected, offset);
  show_side(out, "actual", actual, offset);
  return out.str();
}

// PROGRAM as execve needs it, since zeb runs in another folder.
std::string resolve_program(const std::string& program) {
  if (program.find('/') != std::string::npos) return fs::absolute(program).string();
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path ? path : "");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    std::string candidate = (dir.empty() ? "." : dir) + "/" + program;
    if (access(candidate.c_str(), X_OK) == 0) return fs::absolute(candidate).string();
  }
  return program;
}

// The lines of a case file that are neither blank nor comments.
std::vector<std::string> meaningful_lines(const fs::path& file) {
  std::vector<std::string> lines;
  std::istringstream in(read_file(file.string()));
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] != '#') lines.push_back(line);
  }
  return lines;
}

bool read_env_file(const fs::path& file, std::vector<std::string>& env, std::string& problem) {
  for (const std::string& line : meaningful_lines(file)) {
    size_t eq = line.find('=');
    if (eq == std::string::npos || eq == 0) {
      problem = "bad line in env file: " + line;
      return false;
    }
    env.push_back(line);
  }
  return true;
}

// Runs one case; prints its result. True when it passed.
bool run_case(const fs::path& case_dir, const std::string& program, const std::vector<std::string>& prefix) {
  const std::string name = case_dir.filename().string();
  std::string report;
  auto fail = [&](const std::string& why) {
    std::printf("FAIL %s\n%s", name.c_str(), why.c_str());
    if (!why.empty() && why.back() != '\n') std::printf("\n");
    return false;
  };

  if (!fs::is_regular_file(case_dir / kInput)) return fail("missing " + (case_dir / kInput).string());
  if (!fs::is_regular_file(case_dir / "expected.txt")) return fail("missing " + (case_dir / "expected.txt").string());
  const bool with_links = fs::exists(case_dir / "expected.links");
  std::vector<std::string> env = {"LC_ALL=C"};
  if (fs::exists(case_dir / "env")) {
    std::string problem;
    if (!read_env_file(case_dir / "env", env, problem)) return fail(problem);
  }

  TempDir tmp;
  write_file(tmp.path(kInput), read_file((case_dir / kInput).string()));
  std::vector<std::string> args = prefix;
  if (fs::exists(case_dir / "options")) {
    for (const std::string& option : meaningful_lines(case_dir / "options")) args.push_back(option);
  }
  args.push_back(kInput);
  args.push_back(kText);
  if (with_links) args.push_back(kLinks);
  ZebRun run = run_program(program, args, tmp.dir, "", env);

  if (run.timed_out) report += "killed at the deadline\n";
  else if (run.status != 0) report += "exit status " + std::to_string(run.status) + ", expected 0\n";
  if (!run.output.empty()) report += compare("standard output is not empty:", "", run.output);

  std::vector<std::string> want = {kInput, kText};
  if (with_links) want.push_back(kLinks);
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(tmp.dir)) found.push_back(entry.path().filename().string());
  std::sort(want.begin(), want.end());
  std::sort(found.begin(), found.end());
  if (found != want) {
    report += "the folder holds:";
    for (const std::string& f : found) report += " " + f;
    report += "\n  expected exactly:";
    for (const std::string& f : want) report += " " + f;
    report += "\n";
  }

  if (file_exists(tmp.path(kText))) {
    report += compare(std::string(kText) + " differs from expected.txt", read_file((case_dir / "expected.txt").string()),
                      read_file(tmp.path(kText)));
  }
  if (with_links && file_exists(tmp.path(kLinks))) {
    report += compare(std::string(kLinks) + " differs from expected.links",
                      read_file((case_dir / "expected.links").string()), read_file(tmp.path(kLinks)));
  }
  if (read_file(tmp.path(kInput)) != read_file((case_dir / kInput).string())) report += "input.html was changed\n";

  if (!report.empty()) return fail(report);
  std::printf("ok   %s\n", name.c_str());
  return true;
}

int usage() {
  std::fprintf(stderr,
               "usage: fixture_runner CASE-DIR PROGRAM [ARG...]\n"
               "       fixture_runner --all FIXTURES-DIR PROGRAM [ARG...]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  const bool all = !args.empty() && args[0] == "--all";
  if (all) args.erase(args.begin());
  if (args.size() < 2) return usage();
  const fs::path dir = args[0];
  const std::string program = resolve_program(args[1]);
  const std::vector<std::string> prefix(args.begin() + 2, args.end());
  if (access(program.c_str(), X_OK) != 0) {
    std::printf("FAIL cannot run %s\n", args[1].c_str());
    return 1;
  }

  std::fflush(stdout);
  if (!all) return run_case(dir, program, prefix) ? 0 : 1;

  std::vector<fs::path> cases;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_directory()) cases.push_back(it->path());
  }
  if (ec) {
    std::printf("FAIL cannot list %s: %s\n", dir.string().c_str(), ec.message().c_str());
    return 1;
  }
  if (cases.empty()) {
    std::printf("FAIL no fixture cases in %s\n", dir.string().c_str());
    return 1;
  }
  std::sort(cases.begin(), cases.end());
  size_t failed = 0;
  for (const fs::path& c : cases) {
    if (!run_case(c, program, prefix)) ++failed;
    std::fflush(stdout);
  }
  std::printf("%zu of %zu cases passed\n", cases.size() - failed, cases.size());
  return failed == 0 ? 0 : 1;
}
