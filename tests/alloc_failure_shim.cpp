// Preloaded into a program to make one of its allocations fail:
//   ZEB_FAIL_ALLOCATION=n   the n-th call of malloc, calloc, realloc, an
//                           anonymous mmap or mremap fails (counting from the
//                           start of the process);
//   ZEB_COUNT_ALLOCATIONS=f at exit, the number of calls made is written to
//                           file f.
// For end-to-end tests of running out of memory.
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
}

namespace {

unsigned long calls = 0;
unsigned long fail_at = 0;
bool ready = false;

void setup() {
  if (ready) return;
  ready = true;
  // getenv allocates nothing.
  if (const char* n = getenv("ZEB_FAIL_ALLOCATION")) fail_at = strtoul(n, nullptr, 10);
}

bool fails() {
  setup();
  return ++calls == fail_at;
}

}  // namespace

extern "C" {

void* malloc(size_t size) {
  if (fails()) {
    errno = ENOMEM;
    return nullptr;
  }
  return __libc_malloc(size);
}

void* calloc(size_t n, size_t size) {
  if (fails()) {
    errno = ENOMEM;
    return nullptr;
  }
  return __libc_calloc(n, size);
}

void* realloc(void* p, size_t size) {
  if (fails()) {
    errno = ENOMEM;
    return nullptr;
  }
  return __libc_realloc(p, size);
}

void* mmap(void* addr, size_t length, int prot, int flags, int fd, off_t offset) {
  if ((flags & MAP_ANONYMOUS) && fails()) {
    errno = ENOMEM;
    return MAP_FAILED;
  }
  return reinterpret_cast<void*>(syscall(SYS_mmap, addr, length, prot, flags, fd, offset));
}

void* mremap(void* old, size_t old_size, size_t new_size, int flags, ...) {
  void* new_address = nullptr;
  if (flags & MREMAP_FIXED) {
    va_list args;
    va_start(args, flags);
    new_address = va_arg(args, void*);
    va_end(args);
  }
  if (fails()) {
    errno = ENOMEM;
    return MAP_FAILED;
  }
  return reinterpret_cast<void*>(syscall(SYS_mremap, old, old_size, new_size, flags, new_address));
}

}  // extern "C"

__attribute__((destructor)) static void report_count() {
  const char* path = getenv("ZEB_COUNT_ALLOCATIONS");
  if (!path) return;
  char text[32];
  int len = 0;
  unsigned long n = calls;
  char digits[32];
  do digits[len++] = static_cast<char>('0' + n % 10);
  while ((n /= 10) != 0);
  for (int i = 0; i < len; ++i) text[i] = digits[len - 1 - i];
  int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return;
  if (write(fd, text, static_cast<size_t>(len)) < 0) {
  }
  close(fd);
}
