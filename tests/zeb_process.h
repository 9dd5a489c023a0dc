// Runs the built zeb binary as a child process, for end-to-end tests.
#ifndef ZEB_TESTS_ZEB_PROCESS_H_
#define ZEB_TESTS_ZEB_PROCESS_H_

#include <string>
#include <vector>

struct ZebRun {
  int status;          // exit status, or -1 when the child did not exit normally
  std::string output;  // everything written to standard output
  std::string errors;  // everything written to standard error (also passed on to ours)
  bool timed_out;      // killed at the deadline (status is then -1)
  long peak_kib;       // the child's peak resident memory in KiB (0 when unknown)
};

// How long a child may run unless the caller allows more: far beyond any
// one conversion of a test, short enough that a hang fails in seconds.
// Under an emulator on a busy machine the longest of them has taken 7 s.
#if defined(ZEB_EMULATOR)
constexpr double kDefaultDeadlineSeconds = 60;
#else
constexpr double kDefaultDeadlineSeconds = 30;
#endif

// Runs `program` with `args` (argv[1..]) in folder `dir`, feeding `input` on
// standard input. `env` entries ("NAME=value") are added to the environment.
// A child still running after `deadline_seconds` is killed, with everything
// it started, and a line on standard error says so.
ZebRun run_program(const std::string& program, const std::vector<std::string>& args,
                   const std::string& dir, const std::string& input = "",
                   const std::vector<std::string>& env = {},
                   double deadline_seconds = kDefaultDeadlineSeconds);

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& bytes);
bool file_exists(const std::string& path);

// A fresh folder under TMPDIR (or /tmp when it is not set), with a name no
// other process uses, removed when the object goes.
struct TempDir {
  TempDir();
  ~TempDir();
  std::string path(const std::string& name) const { return dir + "/" + name; }
  std::string dir;
};

#endif  // ZEB_TESTS_ZEB_PROCESS_H_
