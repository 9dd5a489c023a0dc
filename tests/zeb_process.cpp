#include "zeb_process.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

ZebRun run_program(const std::string& program, const std::vector<std::string>& args,
                   const std::string& dir, const std::string& input,
                   const std::vector<std::string>& env, double deadline_seconds) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline =
      Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(deadline_seconds));
  int out_pipe[2], err_pipe[2], in_pipe[2];
  if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0 || pipe(in_pipe) != 0) throw std::runtime_error("pipe");
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    // A group of its own, so that the deadline also ends whatever it started.
    setpgid(0, 0);
    dup2(in_pipe[0], 0);
    dup2(out_pipe[1], 1);
    dup2(err_pipe[1], 2);
    for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]}) close(fd);
    if (chdir(dir.c_str()) != 0) _exit(127);
    for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execve(program.c_str(), argv.data(), environ);
#ifdef ZEB_EMULATOR
    // A program built for another architecture, where the system hands such
    // programs to no emulator by itself: run it under the tests' emulator.
    if (errno == ENOEXEC) {
      std::vector<char*> emulated;
      std::istringstream words(ZEB_EMULATOR);
      std::vector<std::string> command;
      for (std::string w; words >> w;) command.push_back(w);
      for (std::string& w : command) emulated.push_back(w.data());
      emulated.insert(emulated.end(), argv.begin(), argv.end());
      execvp(emulated[0], emulated.data());
    }
#endif
    _exit(127);
  }
  setpgid(pid, pid);
  close(in_pipe[0]);
  close(out_pipe[1]);
  close(err_pipe[1]);
  // Feed standard input while reading standard output and standard error,
  // so that no side can block another on a full pipe.
  signal(SIGPIPE, SIG_IGN);
  fcntl(in_pipe[1], F_SETFL, O_NONBLOCK);
  size_t fed = 0;
  if (input.empty()) close(in_pipe[1]);
  ZebRun run{-1, "", "", false, 0};
  char buf[65536];
  int open_fds[2] = {out_pipe[0], err_pipe[0]};
  std::string* into[2] = {&run.output, &run.errors};
  while (open_fds[0] >= 0 || open_fds[1] >= 0) {
    if (fed < input.size()) {
      ssize_t w = write(in_pipe[1], input.data() + fed, input.size() - fed);
      if (w > 0) fed += static_cast<size_t>(w);
      else if (w < 0 && errno != EAGAIN) fed = input.size();
      if (fed == input.size()) close(in_pipe[1]);
    }
    if (Clock::now() >= deadline) {
      run.timed_out = true;
      break;
    }
    fd_set fds;
    FD_ZERO(&fds);
    int top = -1;
    for (int fd : open_fds) {
      if (fd < 0) continue;
      FD_SET(fd, &fds);
      if (fd > top) top = fd;
    }
    struct timeval tv = {0, fed < input.size() ? 1000 : 200000};
    if (select(top + 1, &fds, nullptr, nullptr, &tv) <= 0) continue;
    for (int k = 0; k < 2; ++k) {
      if (open_fds[k] < 0 || !FD_ISSET(open_fds[k], &fds)) continue;
      ssize_t n = read(open_fds[k], buf, sizeof buf);
      if (n <= 0) {
        close(open_fds[k]);
        open_fds[k] = -1;
        continue;
      }
      into[k]->append(buf, static_cast<size_t>(n));
      // What the child reports there (a sanitizer among others) stays in
      // sight in the test's own log.
      if (k == 1) std::fwrite(buf, 1, static_cast<size_t>(n), stderr);
    }
  }
  for (int fd : open_fds)
    if (fd >= 0) close(fd);
  if (fed < input.size()) close(in_pipe[1]);
  // A child that closed its standard output may still be running: the
  // deadline holds until it has exited.
  int status = 0;
  while (!run.timed_out) {
    struct rusage usage {};
    pid_t done = wait4(pid, &status, WNOHANG, &usage);
    if (done == pid) {
      run.peak_kib = usage.ru_maxrss;  // KiB on Linux
      break;
    }
    if (done < 0 && errno != EINTR) throw std::runtime_error("waitpid");
    if (Clock::now() >= deadline) run.timed_out = true;
    else usleep(1000);
  }
  if (run.timed_out) {
    kill(-pid, SIGKILL);
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    std::fprintf(stderr, "%s ran past its deadline of %g s and was killed\n", program.c_str(), deadline_seconds);
    return run;
  }
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

std::string read_file(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary);
  f << bytes;
}

bool file_exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

TempDir::TempDir() {
  // temp_directory_path() is TMPDIR when that is set, /tmp otherwise.
  std::string pattern = (std::filesystem::temp_directory_path() / "zeb_test_XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp in " + pattern);
  dir = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}
