// Test support: file writes that fail part-way, as on a full disk, through the process's
// file-size limit. Include only from tests.
#pragma once

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>

namespace platform::testing {

// While it lives, no write takes a regular file beyond bytes (the write fails with EFBIG
// instead of raising SIGXFSZ).
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
    previous_handler_ = std::signal(SIGXFSZ, SIG_IGN);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_handler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  void (*previous_handler_)(int) = SIG_DFL;
};

inline std::string file_bytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline std::set<std::string> directory_names() {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(".")) names.insert(e.path().filename());
  return names;
}

// Runs save (true when it reports success) in the current directory with writes cut at
// byte limits from 0 up to the size of new_bytes, then without a limit. After a reported
// failure name holds old_bytes (or is still missing when old_bytes is empty), after a
// success new_bytes; no other file ever appears.
inline void expect_old_or_new_at_every_cut(const std::string& name, const std::string& old_bytes,
                                           const std::string& new_bytes,
                                           const std::function<bool()>& save) {
  if (!old_bytes.empty()) std::ofstream(name, std::ios::binary) << old_bytes;
  std::set<std::string> before = directory_names();
  before.insert(name);
  const std::size_t step = std::max<std::size_t>(1, new_bytes.size() / 50);
  for (std::size_t cut = 0; cut < new_bytes.size(); cut += step) {
    bool saved = false;
    {
      FileSizeLimit limit(cut);
      saved = save();
    }
    EXPECT_FALSE(saved) << "cut at " << cut;
    if (old_bytes.empty()) {
      EXPECT_FALSE(std::filesystem::exists(name)) << "cut at " << cut;
    } else {
      EXPECT_EQ(file_bytes(name), old_bytes) << "cut at " << cut;
    }
    std::set<std::string> after = directory_names();
    after.insert(name);
    EXPECT_EQ(after, before) << "cut at " << cut;
  }
  EXPECT_TRUE(save());
  EXPECT_EQ(file_bytes(name), new_bytes);
  EXPECT_EQ(directory_names(), before);
}

}  // namespace platform::testing
