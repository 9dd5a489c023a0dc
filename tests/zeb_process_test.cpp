// The helper that runs programs for the end-to-end tests: a child that hangs
// must cost a test seconds, not the whole run, and scratch folders must
// follow TMPDIR so that two build trees can run their tests at once.
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "zeb_process.h"

namespace {

TEST(RunProgram, KillsAChildThatRunsPastTheDeadline) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
  };
  // Hanging with standard output open, and after closing it (the helper
  // then waits for the exit instead of reading).
  const Case cases[] = {
      {"output open", {"-c", "sleep 20"}},
      {"output closed", {"-c", "exec >&-; sleep 20"}},
  };
  TempDir tmp;
  for (const Case& c : cases) {
    auto start = std::chrono::steady_clock::now();
    ZebRun run = run_program("/bin/sh", c.args, tmp.dir, "", {}, 0.5);
    std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(run.timed_out) << c.name;
    EXPECT_EQ(run.status, -1) << c.name;
    EXPECT_LT(took.count(), 10) << c.name;
  }
}

TEST(RunProgram, AChildThatEndsInTimeGivesItsStatusAndOutput) {
  TempDir tmp;
  ZebRun run = run_program("/bin/sh", {"-c", "printf 'a\\n'; printf 'e' >&2; printf b; exit 3"}, tmp.dir, "", {}, 20);
  EXPECT_FALSE(run.timed_out);
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.output, "a\nb");
  EXPECT_EQ(run.errors, "e");
}

TEST(TempDir, LiesUnderTmpdirWithANameOfItsOwn) {
  TempDir root;
  const char* old = std::getenv("TMPDIR");
  std::string saved = old ? old : "";
  setenv("TMPDIR", root.dir.c_str(), 1);
  {
    TempDir a, b;
    EXPECT_EQ(a.dir.rfind(root.dir + "/", 0), 0u) << a.dir;
    EXPECT_NE(a.dir, b.dir);
    EXPECT_TRUE(file_exists(a.dir));
  }
  if (old) setenv("TMPDIR", saved.c_str(), 1);
  else unsetenv("TMPDIR");
}

}  // namespace
