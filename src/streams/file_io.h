// The operating system's file interface, as the stream module needs it: the
// one place that knows how files are opened, identified, read and written.
#ifndef ZEB_STREAMS_FILE_IO_H_
#define ZEB_STREAMS_FILE_IO_H_

#include <cstddef>
#include <cstdint>

struct FileInfo {
  uint64_t volume;     // device (or volume serial number)
  uint64_t index;      // inode (or file index; the lower half of a 128-bit id)
  uint64_t index_high; // upper half of a 128-bit file id, else 0
  uint64_t size;       // bytes, for a regular file; 0 otherwise
  bool is_regular;
  bool is_directory;
  bool is_char_device;
  bool is_pipe;
};

// Each returns a file descriptor, or -1.
int os_open_read(const char* path);
// Opens for writing, creating the file when it is missing, but does not
// empty it: the caller decides that after comparing identities.
int os_open_write(const char* path);

bool os_file_info(int fd, FileInfo* info);
// Empties a regular file. 0 or -1.
int os_truncate(int fd);
// Bytes read (0 at the end of the file), or -1 on failure.
long os_read(int fd, unsigned char* buffer, size_t size);
// Writes all n bytes. 0, or -1 when any could not be written.
int os_write_all(int fd, const unsigned char* bytes, size_t n);
int os_close(int fd);
int os_delete(const char* path);

// Standard input, output and error, set up so that no byte is translated on
// its way in or out; -1 when the one asked for cannot be had, as when it was
// closed when the program started (see os_standard_descriptors_open).
int os_stdin();
int os_stdout();
int os_stderr();

// Makes sure descriptors 0, 1 and 2 are open, on the null device where they
// are closed, so that no file the program opens later takes one of them and
// receives what is meant for standard output. True when they are. One that
// was closed stays unusable as a standard stream all the same: os_stdin,
// os_stdout and os_stderr give -1 for it, so that "-" does not read the null
// device as an empty page or write into it.
bool os_standard_descriptors_open();

#endif  // ZEB_STREAMS_FILE_IO_H_
