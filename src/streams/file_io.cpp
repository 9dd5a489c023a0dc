#include "streams/file_io.h"

#ifdef _WIN32

// Windows: the C runtime's descriptors, always in binary mode, so that the
// only translation of line ends is the stream module's own text mode.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cstring>

int os_open_read(const char* path) {
  return _open(path, _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}

int os_open_write(const char* path) {
  return _open(path, _O_WRONLY | _O_CREAT | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
}

bool os_file_info(int fd, FileInfo* info) {
  HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  if (handle == INVALID_HANDLE_VALUE) return false;
  *info = FileInfo{};
  switch (GetFileType(handle)) {
    case FILE_TYPE_CHAR:  // the console, NUL, a serial port
      info->is_char_device = true;
      return true;
    case FILE_TYPE_PIPE:
      // A pipe has no file index. Its handle, unique while it is open, keeps
      // two different pipes from looking like the same file.
      info->is_pipe = true;
      info->volume = UINT64_MAX;
      info->index = reinterpret_cast<uintptr_t>(handle);
      return true;
    default:
      break;
  }
  // The kind and size from FileStandardInfo, which every handle of a file
  // answers; GetFileInformationByHandle, which gives them too, fails on
  // some handles of a standard stream that a shell redirected to a file
  // (under wine, for one).
  FILE_STANDARD_INFO standard;
  if (!GetFileInformationByHandleEx(handle, FileStandardInfo, &standard, sizeof standard)) return false;
  // The 128-bit id where the system and the file system have one (ReFS
  // file indexes need all of it to be unique); the 64-bit file index, which
  // is the same id on NTFS and FAT, where they have not.
  FILE_ID_INFO id;
  if (GetFileInformationByHandleEx(handle, FileIdInfo, &id, sizeof id)) {
    info->volume = id.VolumeSerialNumber;
    uint64_t low = 0, high = 0;
    static_assert(sizeof id.FileId.Identifier == 16, "a 128-bit file id");
    std::memcpy(&low, id.FileId.Identifier, 8);
    std::memcpy(&high, id.FileId.Identifier + 8, 8);
    info->index = low;
    info->index_high = high;
  } else {
    BY_HANDLE_FILE_INFORMATION file;
    if (!GetFileInformationByHandle(handle, &file)) return false;
    info->volume = file.dwVolumeSerialNumber;
    info->index = (static_cast<uint64_t>(file.nFileIndexHigh) << 32) | file.nFileIndexLow;
  }
  info->is_directory = standard.Directory != 0;
  info->is_regular = !info->is_directory;
  if (info->is_regular) info->size = static_cast<uint64_t>(standard.EndOfFile.QuadPart);
  return true;
}

int os_truncate(int fd) { return _chsize(fd, 0) == 0 ? 0 : -1; }

long os_read(int fd, unsigned char* buffer, size_t size) {
  // _read takes at most INT_MAX bytes at a time.
  unsigned int want = size > 0x7FFFFFFF ? 0x7FFFFFFFu : static_cast<unsigned int>(size);
  int n = _read(fd, buffer, want);
  return n >= 0 ? static_cast<long>(n) : -1;
}

int os_write_all(int fd, const unsigned char* bytes, size_t n) {
  while (n > 0) {
    unsigned int want = n > 0x7FFFFFFF ? 0x7FFFFFFFu : static_cast<unsigned int>(n);
    int w = _write(fd, bytes, want);
    if (w <= 0) return -1;
    bytes += w;
    n -= static_cast<size_t>(w);
  }
  return 0;
}

int os_close(int fd) { return _close(fd) == 0 ? 0 : -1; }

int os_delete(const char* path) { return _unlink(path) == 0 ? 0 : -1; }

// Nothing to do: the C runtime keeps descriptors 0 to 2 for the standard
// handles, open or not, so a file opened later never gets one of them.
bool os_standard_descriptors_open() { return true; }

namespace {

// The runtime opens the standard descriptors in text mode, which would add a
// CR of its own before every LF written and take one away from every CR LF
// read. Binary mode, once, before the first use. When that fails, or the
// descriptor has no handle (the stream was closed when the program started),
// there is nowhere to read or write.
int binary_standard(int fd) {
  static bool binary[3] = {false, false, false};
  intptr_t handle = _get_osfhandle(fd);
  if (handle == -1 || handle == -2) return -1;
  if (!binary[fd]) {
    if (_setmode(fd, _O_BINARY) == -1) return -1;
    binary[fd] = true;
  }
  return fd;
}

}  // namespace

int os_stdin() { return binary_standard(0); }
int os_stdout() { return binary_standard(1); }
int os_stderr() { return binary_standard(2); }

#else  // POSIX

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
  info->index_high = 0;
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
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return -1;
    bytes += w;
    n -= static_cast<size_t>(w);
  }
  return 0;
}

int os_close(int fd) { return close(fd) == 0 ? 0 : -1; }

int os_delete(const char* path) { return unlink(path) == 0 ? 0 : -1; }

namespace {

// The standard descriptors that were closed when the program started. They
// hold the null device now (os_standard_descriptors_open), which is no
// standard stream to read or write: they are not had.
bool closed_at_start[3] = {false, false, false};

int standard(int fd) { return closed_at_start[fd] ? -1 : fd; }

}  // namespace

int os_stdin() { return standard(0); }
int os_stdout() { return standard(1); }
int os_stderr() { return standard(2); }

bool os_standard_descriptors_open() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    closed_at_start[fd] = true;
    // open() takes the lowest free descriptor, which is this one.
    int null_fd;
    do null_fd = open("/dev/null", O_RDWR);
    while (null_fd < 0 && errno == EINTR);
    if (null_fd != fd) {
      if (null_fd >= 0) close(null_fd);
      return false;
    }
  }
  return true;
}

#endif  // _WIN32
