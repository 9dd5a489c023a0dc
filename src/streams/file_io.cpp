#include "streams/file_io.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int os_open_read(const char* path) {
  int fd;
  do fd = open(path, O_RDONLY | O_CLOEXEC);
  while (fd < 0 && errno == EINTR);
  return fd;
}

int os_open_write(const char* path) {
  int fd;
  do fd = open(path, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  while (fd < 0 && errno == EINTR);
  return fd;
}

bool os_file_info(int fd, FileInfo* info) {
  struct stat st;
  if (fstat(fd, &st) != 0) return false;
  info->volume = static_cast<uint64_t>(st.st_dev);
  info->index = static_cast<uint64_t>(st.st_ino);
  info->is_regular = S_ISREG(st.st_mode);
  info->is_directory = S_ISDIR(st.st_mode);
  info->is_char_device = S_ISCHR(st.st_mode);
  info->is_pipe = S_ISFIFO(st.st_mode);
  info->size = info->is_regular ? static_cast<uint64_t>(st.st_size) : 0;
  return true;
}

int os_truncate(int fd) {
  int rc;
  do rc = ftruncate(fd, 0);
  while (rc != 0 && errno == EINTR);
  return rc == 0 ? 0 : -1;
}

long os_read(int fd, unsigned char* buffer, size_t size) {
  for (;;) {
    ssize_t n = read(fd, buffer, size);
    if (n >= 0) return static_cast<long>(n);
    if (errno != EINTR) return -1;
  }
}

int os_write_all(int fd, const unsigned char* bytes, size_t n) {
  while (n > 0) {
    ssize_t w = write(fd, bytes, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (w == 0) return -1;
    bytes += w;
    n -= static_cast<size_t>(w);
  }
  return 0;
}

int os_close(int fd) { return close(fd) == 0 ? 0 : -1; }

int os_delete(const char* path) { return unlink(path) == 0 ? 0 : -1; }

int os_stdout() { return 1; }
