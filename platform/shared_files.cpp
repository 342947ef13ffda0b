#include "platform/shared_files.h"

#include "platform/temp_files.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/dos_files.h"

namespace platform {

namespace {

// Lock bytes far beyond any data file (whose sizes are 32-bit): every open holds a read
// lock on the presence byte, an exclusive open a write lock on it; a shared open also
// holds a write lock on the writer byte, which keeps a second writer out.
constexpr off_t kPresenceByte = off_t{1} << 62;
constexpr off_t kWriterByte = kPresenceByte + 1;

bool lock_byte(int fd, short type, off_t byte) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = byte;
  fl.l_len = 1;
  fl.l_pid = 0;  // required for open-file-description locks
  for (;;) {
    if (fcntl(fd, F_OFD_SETLK, &fl) == 0) return true;
    if (errno != EINTR) return false;
  }
}

// Takes the locks of a mode; false when another open holds the file in a conflicting mode
// (or the file system cannot lock, which is refused as well rather than risk two writers).
bool take_locks(int fd, ShareMode mode) {
  switch (mode) {
    case ShareMode::kRead:
      return lock_byte(fd, F_RDLCK, kPresenceByte);
    case ShareMode::kShared:
      return lock_byte(fd, F_RDLCK, kPresenceByte) && lock_byte(fd, F_WRLCK, kWriterByte);
    case ShareMode::kExclusive:
      return lock_byte(fd, F_WRLCK, kPresenceByte);
  }
  return false;
}

bool is_directory(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int open_error(int err, const std::string& path) {
  switch (err) {
    case ENOENT:
      return is_directory(directory_of(path)) ? kDosFileNotFound : kDosPathNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
      return kDosPathNotFound;
    case EMFILE:
    case ENFILE:
      return kDosNoHandles;
    case EEXIST:
      return kDosFileExists;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ELOOP:
    case ETXTBSY:
    case EBUSY:
      return kDosAccessDenied;
    default:
      return kDosGeneralFailure;
  }
}

// Opens the resolved name with flags; only plain files are data files.
int open_plain(const std::string& path, int flags, int& fd) {
  fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
  if (fd < 0) return open_error(errno, path);
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    fd = -1;
    return kDosAccessDenied;
  }
  return 0;
}

int transfer_error(int err, bool writing) {
  if (err == EBADF) return kDosInvalidHandle;
  return writing ? kDosWriteFault : kDosReadFault;
}

// A full disk or a size limit ends a write short, as DOS reports it, not as an error.
bool is_full_disk(int err) { return err == ENOSPC || err == EFBIG || err == EDQUOT; }

}  // namespace

int shared_open(std::string_view name, ShareMode mode, int& fd) {
  fd = -1;
  const bool null_device = is_null_device(name);
  const std::string path = null_device ? std::string("/dev/null") : resolve_name(name);
  const int flags = mode == ShareMode::kRead ? O_RDONLY : O_RDWR;
  if (null_device) {
    fd = ::open(path.c_str(), flags | O_CLOEXEC);
    return fd < 0 ? open_error(errno, path) : 0;
  }
  if (const int err = open_plain(path, flags, fd); err != 0) return err;
  if (!take_locks(fd, mode)) {
    ::close(fd);
    fd = -1;
    return kDosAccessDenied;
  }
  return 0;
}

namespace {

// Takes the exclusive locks of a newly opened file and empties it; only then, so that a
// file in use elsewhere is left untouched. The descriptor is closed on failure.
int hold_emptied(int& fd, const std::string& path) {
  if (!take_locks(fd, ShareMode::kExclusive)) {
    ::close(fd);
    fd = -1;
    return kDosAccessDenied;
  }
  if (ftruncate(fd, 0) != 0) {
    const int err = errno;
    ::close(fd);
    fd = -1;
    return is_full_disk(err) ? kDosWriteFault : open_error(err, path);
  }
  return 0;
}

}  // namespace

int shared_create(std::string_view name, int& fd) {
  fd = -1;
  if (is_null_device(name)) {
    fd = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    return fd < 0 ? open_error(errno, "/dev/null") : 0;
  }
  const std::string path = resolve_name(name);
  if (const int err = open_plain(path, O_RDWR | O_CREAT, fd); err != 0) return err;
  return hold_emptied(fd, path);
}

int shared_create_own(std::string_view name, int& fd) {
  fd = -1;
  if (is_null_device(name)) return kDosAccessDenied;
  const std::string path = resolve_name(name);
  if (const int err = open_plain(path, O_RDWR | O_CREAT | O_NOFOLLOW, fd); err != 0) return err;
  return hold_emptied(fd, path);
}

int shared_open_own(std::string_view name, ShareMode mode, int& fd) {
  fd = -1;
  if (is_null_device(name)) return kDosAccessDenied;
  const std::string path = resolve_name(name);
  const int flags = mode == ShareMode::kRead ? O_RDONLY : O_RDWR;
  if (const int err = open_plain(path, flags | O_NOFOLLOW, fd); err != 0) return err;
  if (!take_locks(fd, mode)) {
    ::close(fd);
    fd = -1;
    return kDosAccessDenied;
  }
  return 0;
}

int shared_create_new(std::string_view name, int& fd) {
  fd = -1;
  if (is_null_device(name)) return kDosAccessDenied;
  const std::string path = resolve_name(name);
  // O_EXCL fails on any entry of the name, a link as well, so nothing is ever followed.
  if (const int err = open_plain(path, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, fd); err != 0)
    return err;
  return hold_emptied(fd, path);
}

int copy_to_new_file(std::string_view from, std::string_view to) {
  int in = -1;
  if (const int err = shared_open(from, ShareMode::kRead, in); err != 0) return err;
  int out = -1;
  if (const int err = shared_create_new(to, out); err != 0) {
    ::close(in);
    return err;
  }
  struct stat st {};
  int result = fstat(in, &st) == 0 ? 0 : kDosReadFault;
  // No more readable than the file it copies, before a byte is in it.
  if (result == 0 && fchmod(out, st.st_mode & 07777) != 0) result = kDosAccessDenied;
  std::string block(std::size_t{1} << 16, '\0');
  while (result == 0) {
    const Transfer r = shared_read(in, block.data(), block.size());
    if (r.error != 0) result = r.error;
    if (result != 0 || r.done == 0) break;
    const Transfer w = shared_write(out, block.data(), r.done);
    if (w.error != 0) result = w.error;
    else if (w.done != r.done) result = kDosWriteFault;  // a full disk
  }
  if (result == 0) result = shared_commit(out);
  ::close(in);
  if (::close(out) != 0 && result == 0) result = kDosWriteFault;
  if (result != 0) {
    ::unlink(resolve_name(to).c_str());
    return result;
  }
  static_cast<void>(sync_directory(directory_of(resolve_name(to))));
  return 0;
}

int shared_publish(std::string_view temp_name, std::string_view name) {
  const std::string from = resolve_name(temp_name);
  const std::string to = resolve_name(name);
  // Atomically and never over an existing file; file systems without that take a second
  // link, which fails just the same when the name exists.
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) {
    if (errno == EEXIST) return kDosFileExists;
    if (errno != EINVAL && errno != ENOSYS) return open_error(errno, to);
    if (::link(from.c_str(), to.c_str()) != 0)
      return errno == EEXIST ? kDosFileExists : open_error(errno, to);
    ::unlink(from.c_str());
  }
  static_cast<void>(sync_directory(directory_of(to)));
  return 0;
}

int shared_close(int fd) {
  if (::close(fd) == 0) return 0;
  return errno == EBADF ? kDosInvalidHandle : kDosGeneralFailure;
}

int shared_commit(int fd) {
  if (fsync(fd) == 0) return 0;
  // Devices such as the null device have nothing to write out.
  if (errno == EINVAL || errno == EROFS) return 0;
  return errno == EBADF ? kDosInvalidHandle : kDosWriteFault;
}

int shared_delete(std::string_view name) {
  if (is_null_device(name)) return kDosFileNotFound;
  const std::string path = resolve_name(name);
  // A link goes as a link; its target is neither opened nor touched.
  struct stat st {};
  if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
    return ::unlink(path.c_str()) == 0 ? 0 : open_error(errno, path);
  int fd = -1;
  if (const int err = open_plain(path, O_RDWR | O_NOFOLLOW, fd); err != 0) return err;
  if (!take_locks(fd, ShareMode::kExclusive)) {
    ::close(fd);
    return kDosAccessDenied;
  }
  const int result = ::unlink(path.c_str()) == 0 ? 0 : open_error(errno, path);
  ::close(fd);
  return result;
}

int shared_seek(int fd, std::int64_t position) {
  if (position < 0) return kDosSeekError;
  if (lseek(fd, static_cast<off_t>(position), SEEK_SET) >= 0) return 0;
  return errno == EBADF ? kDosInvalidHandle : kDosSeekError;
}

namespace {

// Moves count bytes in as many calls of step(offset, left) as it takes (a system call may
// move fewer): a signal is no error; end of file, or a full disk when writing, ends early
// without one.
template <typename Step>
Transfer transfer_all(std::size_t count, bool writing, Step step) {
  Transfer t;
  while (t.done < count) {
    const ssize_t n = step(t.done, count - t.done);
    if (n > 0) {
      t.done += static_cast<std::size_t>(n);
    } else if (n == 0 || (writing && is_full_disk(errno))) {
      break;
    } else if (errno != EINTR) {
      t.error = transfer_error(errno, writing);
      break;
    }
  }
  return t;
}

Transfer seek_failed() {
  Transfer t;
  t.error = kDosSeekError;
  return t;
}

}  // namespace

Transfer shared_read(int fd, void* buffer, std::size_t count) {
  auto* p = static_cast<char*>(buffer);
  return transfer_all(count, false,
                      [&](std::size_t at, std::size_t left) { return ::read(fd, p + at, left); });
}

Transfer shared_write(int fd, const void* buffer, std::size_t count) {
  const auto* p = static_cast<const char*>(buffer);
  return transfer_all(count, true,
                      [&](std::size_t at, std::size_t left) { return ::write(fd, p + at, left); });
}

bool shared_reserve_room(int fd, std::size_t count) {
  const off_t at = ::lseek(fd, 0, SEEK_CUR);
  if (at < 0) return false;
  // The limit is not the file system's to check: room beyond the file's size is set
  // aside whatever the limit says, and the write would still fail.
  rlimit limit{};
  if (getrlimit(RLIMIT_FSIZE, &limit) != 0) return false;
  if (limit.rlim_cur != RLIM_INFINITY && static_cast<rlim_t>(at) + count > limit.rlim_cur) return false;
  return ::fallocate(fd, FALLOC_FL_KEEP_SIZE, at, static_cast<off_t>(count)) == 0;
}

void shared_release_room(int fd) {
  // Cutting a file at its own size frees the blocks set aside beyond it.
  struct stat st {};
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) static_cast<void>(::ftruncate(fd, st.st_size));
}

Transfer shared_read_at(int fd, std::int64_t position, void* buffer, std::size_t count) {
  if (position < 0) return seek_failed();
  auto* p = static_cast<char*>(buffer);
  return transfer_all(count, false, [&](std::size_t at, std::size_t left) {
    return ::pread(fd, p + at, left, static_cast<off_t>(position) + static_cast<off_t>(at));
  });
}

Transfer shared_write_at(int fd, std::int64_t position, const void* buffer, std::size_t count) {
  if (position < 0) return seek_failed();
  const auto* p = static_cast<const char*>(buffer);
  return transfer_all(count, true, [&](std::size_t at, std::size_t left) {
    return ::pwrite(fd, p + at, left, static_cast<off_t>(position) + static_cast<off_t>(at));
  });
}

const char* shared_map(int fd, std::int64_t& size) {
  size = 0;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) return nullptr;
  void* view = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_SHARED, fd, 0);
  if (view == MAP_FAILED) return nullptr;
  size = st.st_size;
  return static_cast<const char*>(view);
}

void shared_unmap(const char* view, std::int64_t size) {
  if (view != nullptr) ::munmap(const_cast<char*>(view), static_cast<std::size_t>(size));
}

bool shared_relock(int fd, ShareMode mode) {
  switch (mode) {
    case ShareMode::kExclusive:
      // Turning the read lock into a write lock fails while any other open holds it.
      if (!lock_byte(fd, F_WRLCK, kPresenceByte)) return false;
      return lock_byte(fd, F_UNLCK, kWriterByte);
    case ShareMode::kShared:
      if (!lock_byte(fd, F_WRLCK, kWriterByte)) return false;
      return lock_byte(fd, F_RDLCK, kPresenceByte);
    case ShareMode::kRead:
      return lock_byte(fd, F_RDLCK, kPresenceByte) && lock_byte(fd, F_UNLCK, kWriterByte);
  }
  return false;
}

int shared_replace(std::string_view from, std::string_view to) {
  const std::string source = resolve_name(from);
  const std::string target = resolve_name(to);
  // A data file that is a link is not replaced: the name would stop leading where it led;
  // nor is a link (put in place of the program's own file) ever made the data file.
  struct stat st {};
  if (lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) return kDosAccessDenied;
  if (lstat(source.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return kDosAccessDenied;
  if (::rename(source.c_str(), target.c_str()) != 0) return open_error(errno, target);
  // The new entry reaches the disk with its directory; a failure here leaves one of the
  // two complete files under the name, so it is not reported.
  static_cast<void>(sync_directory(directory_of(target)));
  return 0;
}

}  // namespace platform
