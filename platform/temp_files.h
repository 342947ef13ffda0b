// Files that appear under their name only once they are complete: made under a hidden
// temporary name in the directory of the final name, then committed and renamed over it.
// A crash, a full disk or a failed step leaves the old file or the new one, never a cut one.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Creates a new, empty file with a unique hidden name in the directory of `beside` (a
// path as the program writes it), never an existing entry or through a link. The name is
// "." + prefix, the process id, "-", six letters or digits, and suffix; prefix and suffix
// should be plain letters, digits, "-" and ".". The descriptor is not inherited by child
// processes. 0, or the errno value (fd -1, path empty).
int create_temp_beside(std::string_view beside, std::string_view prefix, std::string_view suffix,
                       std::string& path, int& fd);

// Commits the temporary file's data, renames it over `target` (which may exist) and
// commits the directory. 0, or the errno value of the failed step (the temporary file is
// then still there).
int commit_temp_as(const std::string& temp_path, const std::string& target);

// Commits a directory's entries (after a rename or a new file in it); file systems that
// cannot do so have nothing to commit. 0, or the errno value.
int sync_directory(const std::string& dir);

// Gives an open file the mode every file the program writes has: 0666 less the umask (a
// temporary file starts as 0600). 0, or the errno value.
int set_default_mode(int fd);

// Removes from dir the files that create_temp_beside made with prefix for processes that
// are gone (a kill or a crash cut their run off) or for this one.
void remove_stale_temps(const std::string& dir, std::string_view prefix);

// Whether the process whose id the digits give is gone, for a file name that holds it:
// true for this process (whose earlier runs are over), false for anything but a process id.
bool owner_gone(std::string_view pid_digits);

// Removes a file if it exists; true when it is gone.
bool remove_temp(const std::string& path);

// The size of a plain file, -1 when there is none.
long long plain_file_size(const std::string& path);

// The directory part of a path ("." for a bare name) and the name in it.
std::string directory_of(std::string_view path);
std::string base_name_of(std::string_view path);

}  // namespace platform
