// Data files shared between programs: the DOS sharing modes on POSIX descriptors.
//
// Every open takes open-file-description locks on two bytes far beyond any data, so the
// rules hold between processes and between two opens in one process, also on network
// file systems. Which open is refused while another holds the file (held -> asked):
//   exclusive refuses exclusive, shared and read;
//   shared    refuses exclusive and shared, admits read;
//   read      refuses exclusive, admits shared and read.
// Results are DOS error numbers (0 success, 2 file not found, 3 path not found, 4 no
// handle left, 5 access denied, ...).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform {

inline constexpr int kDosFileNotFound = 2;
inline constexpr int kDosPathNotFound = 3;
inline constexpr int kDosNoHandles = 4;
inline constexpr int kDosAccessDenied = 5;
inline constexpr int kDosInvalidHandle = 6;
inline constexpr int kDosSeekError = 25;
inline constexpr int kDosWriteFault = 29;
inline constexpr int kDosReadFault = 30;
inline constexpr int kDosGeneralFailure = 31;
inline constexpr int kDosFileExists = 80;

enum class ShareMode {
  kRead,       // read only, deny none
  kShared,     // read and write, deny write to others
  kExclusive,  // read and write, deny read and write to others
};

// Opens an existing file (its name resolved ignoring case). fd is -1 on failure.
[[nodiscard]] int shared_open(std::string_view name, ShareMode mode, int& fd);
// Creates a file or truncates an existing one, held exclusively. A file that another
// open holds is refused with 5 and left as it is.
[[nodiscard]] int shared_create(std::string_view name, int& fd);
// As shared_create, for a file the program makes for itself (a file under creation): a
// name that is a link, or anything but a plain file, is refused with 5 and never written.
[[nodiscard]] int shared_create_own(std::string_view name, int& fd);
// As shared_open, without following a link: a name that is a link, or anything but a plain
// file, is refused with 5 (a print file the program writes into).
[[nodiscard]] int shared_open_own(std::string_view name, ShareMode mode, int& fd);
// Creates a new file that must not exist yet (a temporary file of the program), held
// exclusively: any entry of the name, a link as well, is refused (80 for one that exists).
[[nodiscard]] int shared_create_new(std::string_view name, int& fd);
// Copies the file `from` byte for byte to the new file `to` (which must not exist; a link
// there is refused), with the permissions of `from`, committed with its directory. A copy
// that fails half-way is removed. 0 or a DOS error number.
[[nodiscard]] int copy_to_new_file(std::string_view from, std::string_view to);
// Gives the file temp_name the name name, but only while no file of that name exists (80
// when one does; temp_name is then left as it is); the directory is committed.
[[nodiscard]] int shared_publish(std::string_view temp_name, std::string_view name);
// Not [[nodiscard]]: an error path closes and has nothing more to report.
int shared_close(int fd);
// Writes the file's data and its directory entry to stable storage.
[[nodiscard]] int shared_commit(int fd);
// Removes a file; refused with 5 while another open holds it. A link is removed itself,
// its target never opened.
[[nodiscard]] int shared_delete(std::string_view name);

// A transfer: error is a DOS error number; with error 0, done may be below the count asked
// for (end of file on reading, a full disk on writing).
struct Transfer {
  int error = 0;
  std::size_t done = 0;
};

[[nodiscard]] int shared_seek(int fd, std::int64_t position);
[[nodiscard]] Transfer shared_read(int fd, void* buffer, std::size_t count);
[[nodiscard]] Transfer shared_write(int fd, const void* buffer, std::size_t count);
// Positioned transfers; the file position is not moved.
[[nodiscard]] Transfer shared_read_at(int fd, std::int64_t position, void* buffer, std::size_t count);
[[nodiscard]] Transfer shared_write_at(int fd, std::int64_t position, const void* buffer, std::size_t count);

// Sets room aside on the disk for the next count bytes from the file position, the file's
// size unchanged, so that writing them cannot fail for a full disk, a quota or the
// process's file-size limit. False when that cannot be promised (no such room, or a file
// system that sets none aside): only writing the bytes then tells whether they fit.
[[nodiscard]] bool shared_reserve_room(int fd, std::size_t count);
// Gives back the room set aside beyond the file's end; the file's bytes stay as they are.
void shared_release_room(int fd);

// A read-only view of the whole of an open plain file, shared with the file: what any
// descriptor writes to it shows in the view at once. The view lasts until shared_unmap, also
// after the descriptor is closed. size is the file's size when mapped; nullptr when the file
// cannot be mapped (empty, a device, a file system without mappings). Reading the view beyond
// a size to which another program has since cut the file ends the process (SIGBUS): a
// reader asks the file's size (open_file_stamp) before it reads there.
const char* shared_map(int fd, std::int64_t& size);
void shared_unmap(const char* view, std::int64_t size);

// Changes the mode in which this descriptor holds its file, as if it had been opened so;
// false, with the mode unchanged, while another open holds the file in a mode that the new
// one refuses (from shared to exclusive while another program reads the file).
bool shared_relock(int fd, ShareMode mode);

// Gives the file `from` the name `to` in one step, replacing the file of that name (its
// directory entry as resolved ignoring case), and writes the directory to stable storage.
// Both must lie in the same directory. A link of the name `to` is never replaced, nor is
// `from` renamed when it is a link (5). 0 or a DOS error number (nothing was renamed).
int shared_replace(std::string_view from, std::string_view to);

}  // namespace platform
