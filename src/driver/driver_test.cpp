// The command run in-process: every failure message, byte for byte, with its
// exit status and what it leaves on disk. Each allocation of the stream
// module is made to fail in turn, which makes every opening of the run fail
// once.
#include "driver/driver.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "streams/stream.h"
#include "streams/stream_testing.h"
#include "zeb_process.h"

namespace {

struct Outcome {
  int status;
  std::string printed;  // standard output, as the console receives it
};

// Runs zeb_main with `args` after the program name, standard output caught
// in a file.
Outcome run_zeb(const std::string& dir, std::vector<std::string> args) {
  args.insert(args.begin(), "zeb");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::string caught = dir + "/stdout";
  std::fflush(stdout);
  int saved = dup(1);
  int fd = open(caught.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  dup2(fd, 1);
  close(fd);
  Outcome out;
  out.status = zeb_main(static_cast<int>(args.size()), argv.data());
  dup2(saved, 1);
  close(saved);
  out.printed = read_file(caught);
  std::remove(caught.c_str());
  // A failed run leaves work streams behind; the next run starts afresh.
  for (const char* name : {"__null_tmp__", "__tmp__", "__tmpc__", "__tmp1__", "__tmp2__"}) stream_remove(name);
  return out;
}

class Driver : public ::testing::Test {
 protected:
  void TearDown() override { stream_fail_allocation(0); }
  std::string path(const char* name) const { return tmp_.path(name); }
  TempDir tmp_;
};

// What each failure leaves in file2 and file3, which held "old" before.
enum class Left { kOld, kEmpty, kComplete };

struct Expected {
  std::string message;
  Left file2;
  Left file3;
  bool produced = false;
};

TEST_F(Driver, EveryMessageWithItsStatusAndWhatItLeavesOnDisk) {
  const std::string file1 = path("page.html");
  const std::string file2 = path("out.txt");
  const std::string file3 = path("links.txt");
  write_file(file1, "<p>Hello &amp; <a href=\"x.html\">bye</a>");
  const std::string text = "Hello & bye\r\n";
  const std::string links = "<a href=\"x.html\">\r\n";

  // As printed: each message begins with a LF, which the console receives
  // as CR LF.
  std::vector<Expected> table = {
      {"\r\n " + file1 + " was not found ! ", Left::kOld, Left::kOld},
      {"\r\n " + file2 + " could not be created", Left::kOld, Left::kOld},
      {"\r\n " + file3 + " could not be created", Left::kEmpty, Left::kOld},
      {"\r\n __null_tmp__ could not be created", Left::kEmpty, Left::kEmpty},
      {"\r\n __tmp__ could not be created", Left::kEmpty, Left::kEmpty},
      {"\r\n __null_tmp__ could not be opened", Left::kEmpty, Left::kEmpty},
      {"\r\n __tmpc__ could not be created", Left::kEmpty, Left::kComplete},
      {"\r\n __tmp__ was not found ! ", Left::kEmpty, Left::kComplete},
      {"\r\n __tmp1__ could not be created", Left::kEmpty, Left::kComplete},
      {"\r\n __tmpc__ was not found ! ", Left::kEmpty, Left::kComplete},
      {"\r\n __tmp2__ could not be created", Left::kEmpty, Left::kComplete},
      {"\r\n __tmp1__ was not found ! ", Left::kEmpty, Left::kComplete},
      {"\r\n __tmp2__ was not found ! ", Left::kEmpty, Left::kComplete},
  };
  auto content = [](Left left, const std::string& complete) {
    return left == Left::kOld ? std::string("old") : left == Left::kEmpty ? std::string() : complete;
  };

  for (size_t n = 1;; ++n) {
    write_file(file2, "old");
    write_file(file3, "old");
    stream_fail_allocation(n);
    Outcome run = run_zeb(tmp_.dir, {file1, file2, file3});
    bool failed_one = stream_fail_allocation(0) == 0;
    std::string at = "allocation " + std::to_string(n);
    if (run.printed.empty()) {
      // No message: a failed allocation that the run can do without.
      EXPECT_EQ(run.status, 0) << at;
      EXPECT_EQ(read_file(file2), text) << at;
      EXPECT_EQ(read_file(file3), links) << at;
    } else {
      EXPECT_EQ(run.status, 1) << at;
      bool known = false;
      for (Expected& e : table) {
        if (run.printed != e.message) continue;
        known = e.produced = true;
        EXPECT_EQ(read_file(file2), content(e.file2, text)) << at << ": " << e.message;
        EXPECT_EQ(read_file(file3), content(e.file3, links)) << at << ": " << e.message;
      }
      EXPECT_TRUE(known) << at << ": unexpected output \"" << run.printed << "\"";
    }
    if (!failed_one) break;  // the run needed fewer allocations than n
  }
  for (const Expected& e : table) EXPECT_TRUE(e.produced) << "never printed: \"" << e.message << "\"";
}

TEST_F(Driver, ALongFileNameIsPrintedWhole) {
  // Longer than the printer's fixed buffers, so the message is formatted
  // into memory of its own and written out in pieces.
  std::string name = path("none");
  while (name.size() < 1500) name += "/" + std::string(200, 'd');
  Outcome run = run_zeb(tmp_.dir, {name, path("out.txt")});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.printed, "\r\n " + name + " was not found ! ");
  EXPECT_FALSE(std::filesystem::exists(path("out.txt")));
}

}  // namespace
