// A fresh temporary directory for one program run, removed with everything in it.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace e2e {

class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

  // Files in the directory, byte for byte.
  void write_file(const std::string& name, std::string_view bytes) const;
  std::string read_file(const std::string& name) const;
  bool exists(const std::string& name) const;

 private:
  std::filesystem::path path_;
};

}  // namespace e2e
