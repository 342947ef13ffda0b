#include "platform/dos_files.h"

#include "platform/temp_files.h"
#include "platform/write_fully.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

namespace platform {

namespace {

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

// Matches one part (name or extension) DOS-style.
bool match_part(std::string_view pat, std::string_view s) {
  std::size_t i = 0;
  for (std::size_t p = 0; p < pat.size(); ++p) {
    const char c = pat[p];
    if (c == '*') return true;
    if (c == '?') {
      if (i < s.size()) ++i;  // "?" also matches nothing at the end of a part
      continue;
    }
    if (i >= s.size() || lower(c) != lower(s[i])) return false;
    ++i;
  }
  return i == s.size();
}

std::pair<std::string_view, std::string_view> split_ext(std::string_view n) {
  const std::size_t dot = n.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return {n, {}};
  return {n.substr(0, dot), n.substr(dot + 1)};
}

std::pair<std::string, std::string> split_dir(std::string_view path) {
  return {directory_of(path), base_name_of(path)};
}

// The entry of dir that equals name ignoring case (an exact match wins), or name.
std::string resolve_in(const std::string& dir, const std::string& name) {
  struct stat st {};
  const std::string exact = dir == "." ? name : dir + "/" + name;
  if (lstat(exact.c_str(), &st) == 0) return name;
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return name;
  std::string found = name;
  while (dirent* e = readdir(d)) {
    if (equal_ignoring_case(e->d_name, name)) {
      found = e->d_name;
      break;
    }
  }
  closedir(d);
  return found;
}

}  // namespace

bool is_null_device(std::string_view name) {
  std::string_view base = name;
  const std::size_t slash = base.rfind('/');
  if (slash != std::string_view::npos) base = base.substr(slash + 1);
  if (base.size() < 3 || !equal_ignoring_case(base.substr(0, 3), "nul")) return false;
  return base.size() == 3 || base[3] == ':' || base[3] == '.';
}

std::string resolve_name(std::string_view name) {
  if (name.empty()) return {};
  std::string out;
  std::string dir = ".";
  std::size_t start = 0;
  if (name[0] == '/') {
    out = "/";
    dir = "/";
    start = 1;
  }
  while (start <= name.size()) {
    std::size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    std::string part(name.substr(start, end - start));
    if (!part.empty() && part != "." && part != "..") part = resolve_in(dir, part);
    if (!part.empty()) {
      if (!out.empty() && out.back() != '/') out += '/';
      out += part;
      dir = out;
    }
    start = end + 1;
  }
  return out;
}

bool wildcard_match(std::string_view pattern, std::string_view file_name) {
  std::string_view pn = pattern, pe;
  const std::size_t dot = pattern.rfind('.');
  if (dot != std::string_view::npos) {
    pn = pattern.substr(0, dot);
    pe = pattern.substr(dot + 1);
  } else if (pattern.find('*') != std::string_view::npos) {
    pe = "*";
  }
  auto [fn, fe] = split_ext(file_name);
  return match_part(pn, fn) && match_part(pe, fe);
}

std::vector<DirEntry> find_entries(std::string_view pattern) {
  std::vector<DirEntry> out;
  auto [dir, pat] = split_dir(pattern);
  const std::string real_dir = dir == "." || dir == "/" ? dir : resolve_name(dir);
  DIR* d = opendir(real_dir.c_str());
  if (d == nullptr) return out;
  while (dirent* e = readdir(d)) {
    const std::string_view n = e->d_name;
    if (n == "." || n == "..") continue;
    if (!wildcard_match(pat, n)) continue;
    DirEntry entry;
    entry.name = std::string(n);
    struct stat st {};
    const std::string full = real_dir == "." ? entry.name : real_dir + "/" + entry.name;
    if (stat(full.c_str(), &st) == 0) {
      entry.size = static_cast<std::uint64_t>(st.st_size);
      entry.modified = st.st_mtime;
      entry.directory = S_ISDIR(st.st_mode);
      entry.regular = S_ISREG(st.st_mode);
    } else {
      entry.hidden = true;
    }
    if (n[0] == '.') entry.hidden = true;
    out.push_back(std::move(entry));
  }
  closedir(d);
  return out;
}

LocalTime local_time(std::time_t t) {
  std::tm tm{};
  if (localtime_r(&t, &tm) == nullptr) return {};
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

std::optional<std::uint64_t> free_space(std::string_view dir) {
  struct statvfs vfs {};
  const std::string d = dir.empty() ? std::string(".") : resolve_name(dir);
  if (statvfs(d.c_str(), &vfs) != 0) return std::nullopt;
  return static_cast<std::uint64_t>(vfs.f_bavail) * vfs.f_frsize;
}

EntryInfo entry_info(std::string_view name) {
  const std::string path = resolve_name(name);
  EntryInfo info;
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) {
    const std::string dir = directory_of(path);
    info.writable = access(dir.c_str(), W_OK | X_OK) == 0;
    return info;
  }
  info.kind = S_ISLNK(st.st_mode)   ? EntryKind::kLink
              : S_ISREG(st.st_mode) ? EntryKind::kPlainFile
              : S_ISDIR(st.st_mode) ? EntryKind::kDirectory
                                    : EntryKind::kOther;
  info.size = static_cast<std::uint64_t>(st.st_size);
  info.writable = access(path.c_str(), info.kind == EntryKind::kDirectory ? W_OK | X_OK : W_OK) == 0;
  return info;
}

namespace {

// Reads at most max_bytes of the open file fd and closes it.
bool read_prefix_of(int fd, std::size_t max_bytes, std::string& out);

}  // namespace

bool read_file_prefix(std::string_view name, std::size_t max_bytes, std::string& out) {
  out.clear();
  if (is_null_device(name)) return true;
  const std::string path = resolve_name(name);
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  return read_prefix_of(fd, max_bytes, out);
}

bool read_plain_file_prefix(std::string_view name, std::size_t max_bytes, std::string& out,
                            unsigned& mode) {
  out.clear();
  const std::string path = resolve_name(name);
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return false;
  }
  mode = static_cast<unsigned>(st.st_mode & 07777);
  return read_prefix_of(fd, max_bytes, out);
}

namespace {

bool read_prefix_of(int fd, std::size_t max_bytes, std::string& out) {
  // Read in bounded steps so that a generous max_bytes costs no memory beyond the file.
  constexpr std::size_t kStep = 64 * 1024;
  // A file's size known beforehand is room taken once, not grown step by step.
  struct stat st {};
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
    out.reserve(std::min(max_bytes, static_cast<std::size_t>(st.st_size) + 1));
  std::size_t got = 0;
  while (got < max_bytes) {
    const std::size_t room = out.capacity() > got ? out.capacity() - got : kStep;
    const std::size_t want = std::min({max_bytes - got, kStep, room});
    out.resize(got + want);
    const ssize_t n = read(fd, out.data() + got, want);
    if (n < 0) {
      if (errno == EINTR) continue;
      close(fd);
      out.clear();
      return false;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  close(fd);
  out.resize(got);
  return true;
}

// Commits a directory's entries; file systems that cannot do so (EINVAL) have nothing to do.
int commit_directory(const std::string& dir) {
  const int e = sync_directory(dir);
  return e == 0 ? 0 : dos_error_number(e, true);
}

// Writes all bytes to fd; a short write without an error (a full disk) counts as one.
int write_all(int fd, std::string_view bytes) {
  const int e = write_fully(fd, bytes);
  return e == 0 ? 0 : dos_error_number(e, true);
}

// Creates a new hidden file beside path, ".<name>.<pid>-<n>.tmp", never an existing one;
// the file descriptor, or minus the DOS error number.
int create_temporary(const std::string& dir, const std::string& base, std::string& temp) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = (dir == "." ? std::string() : dir + "/") + "." + base + "." +
           std::to_string(getpid()) + "-" + std::to_string(attempt) + ".tmp";
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd >= 0 ? fd : -dos_error_number(errno, true);
  }
  return -dos_error_number(EEXIST, true);
}

// Removes what saves that were cut off (a kill, a crash) left in dir, of base or (base
// empty) of any name: temporary files of processes that are gone, and of this one, which
// saves one file at a time.
void remove_stale_temporaries(const std::string& dir, const std::string& base) {
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return;
  while (dirent* e = readdir(d)) {
    // ".<name>.<pid>-<n>.tmp"
    std::string_view n = e->d_name;
    if (n.size() < 2 || n[0] != '.' || !n.ends_with(".tmp")) continue;
    n.remove_suffix(4);
    const std::size_t dot = n.rfind('.');
    if (dot == 0 || dot == std::string_view::npos) continue;
    if (!base.empty() && n.substr(1, dot - 1) != base) continue;
    const std::string_view owner = n.substr(dot + 1);
    const std::size_t dash = owner.find('-');
    if (dash == std::string_view::npos) continue;
    const std::string_view number = owner.substr(dash + 1);
    if (number.empty() || number.find_first_not_of("0123456789") != std::string_view::npos)
      continue;
    if (owner_gone(owner.substr(0, dash))) unlinkat(dirfd(d), e->d_name, 0);
  }
  closedir(d);
}

// The length of the file's first size bytes up to and including their last LF (0 when they
// have none).
int complete_length(int fd, off_t size, off_t& length) {
  constexpr off_t kStep = 4096;
  char buffer[kStep];
  for (off_t end = size; end > 0;) {
    const off_t start = std::max<off_t>(end - kStep, 0);
    const ssize_t n = pread(fd, buffer, static_cast<std::size_t>(end - start), start);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n != end - start) return EIO;
    for (off_t i = n; i > 0; --i) {
      if (buffer[i - 1] == '\n') {
        length = start + i;
        return 0;
      }
    }
    end = start;
  }
  length = 0;
  return 0;
}

}  // namespace

int write_whole_file(std::string_view name, std::string_view bytes, std::optional<unsigned> mode) {
  if (is_null_device(name)) return 0;
  const std::string path = resolve_name(name);
  // A file that is a link is not replaced: the name would stop leading where it led.
  struct stat old {};
  const bool exists = lstat(path.c_str(), &old) == 0;
  if (exists && S_ISLNK(old.st_mode)) return 5;
  auto [dir, base] = split_dir(path);
  remove_stale_temporaries(dir, base);
  std::string temp;
  const int fd = create_temporary(dir, base, temp);
  if (fd < 0) return -fd;
  // The new file keeps the permissions asked for or those of the plain file it replaces,
  // set before a byte is in it.
  if (mode) (void)fchmod(fd, *mode & 07777);
  else if (exists && S_ISREG(old.st_mode)) (void)fchmod(fd, old.st_mode & 07777);
  int result = write_all(fd, bytes);
  if (result == 0 && fsync(fd) != 0) result = dos_error_number(errno, true);
  if (close(fd) != 0 && result == 0) result = dos_error_number(errno, true);
  if (result == 0 && rename(temp.c_str(), path.c_str()) != 0) result = dos_error_number(errno, true);
  if (result != 0) {
    unlink(temp.c_str());
    return result;
  }
  return commit_directory(dir);
}

int append_line(std::string_view name, std::string_view line, std::optional<char> end_mark) {
  if (is_null_device(name)) return 0;
  const std::string path = resolve_name(name);
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0666);
  // A link in place of the file is refused as access denied, never followed.
  if (fd < 0) return errno == ELOOP || errno == EISDIR ? 5 : dos_error_number(errno, true);
  const auto fail = [fd](int e) {
    close(fd);
    return e;
  };
  const auto fail_errno = [&](int e) { return fail(dos_error_number(e, true)); };
  struct stat st {};
  if (fstat(fd, &st) != 0) return fail_errno(errno);
  if (!S_ISREG(st.st_mode)) return fail(5);
  off_t size = st.st_size;
  off_t end = size;
  char last = 0;
  if (end > 0 && pread(fd, &last, 1, end - 1) != 1) return fail_errno(errno != 0 ? errno : EIO);
  // Only the very last byte can be the end mark; one inside the text is a character of it.
  if (end > 0 && end_mark && last == *end_mark) {
    --end;
    if (end > 0 && pread(fd, &last, 1, end - 1) != 1) return fail_errno(errno != 0 ? errno : EIO);
  }
  if (end > 0 && last != '\n') {
    if (const int e = complete_length(fd, end, end); e != 0) return fail_errno(e);
  }
  if (end != size) {
    if (ftruncate(fd, end) != 0) return fail_errno(errno);
    size = end;
  }
  for (;;) {
    const ssize_t n = write(fd, line.data(), line.size());
    if (n < 0 && errno == EINTR) continue;
    if (n == static_cast<ssize_t>(line.size())) break;
    const int e = n < 0 ? errno : ENOSPC;
    // Should taking the piece back fail too, the next append cuts it away.
    const int taken_back = ftruncate(fd, size);
    static_cast<void>(taken_back);
    return fail_errno(e);
  }
  if (fsync(fd) != 0 && errno != EINVAL) return fail_errno(errno);
  if (close(fd) != 0) return dos_error_number(errno, true);
  return 0;
}

void remove_stale_saves(const std::string& dir) { remove_stale_temporaries(dir, ""); }

int make_directory(std::string_view name) {
  const std::string path = resolve_name(name);
  if (mkdir(path.c_str(), 0777) == 0) return 0;
  const int e = errno;
  struct stat st {};
  if (e == EEXIST && lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return 0;
  return dos_error_number(e == EEXIST ? ENOTDIR : e, true);
}

}  // namespace platform
