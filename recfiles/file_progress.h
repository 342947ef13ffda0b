// What a record file tells about its long runs (creating, growing, rebuilding), where it
// asks whether the user stopped one, and where its error report goes. The file object
// calls these and draws nothing itself: the program installs its boxes as the default
// (recfiles/screen); without one every file is silent, and an error reaches the caller
// through the file's error state alone, as it does after any report.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace recfiles {

class XSAM;
struct BRAM;

// The two kinds of record file: indexed files (XSAM) and block files (BRAM).
enum class FileType { kIndexed, kBlock };

class FileProgress {
 public:
  virtual ~FileProgress() = default;

  // A new file of count records is being written.
  virtual void creation_started(std::string_view file_name, std::int32_t count, FileType type) = 0;
  // A full file is being written anew with count records.
  virtual void growth_started(std::string_view file_name, std::int32_t count) = 0;
  // Part 1 (checking the records) or part 2 (sorting them) of a rebuild over count records.
  virtual void reorganisation_part(int part, std::string_view file_name, std::int32_t count) = 0;
  // Creation or growth has reached record n.
  virtual void record_reached(std::int32_t n) = 0;
  // A rebuild has reached record n, with done records used (part 1) or sorted (part 2).
  virtual void records_checked(std::int32_t n, std::int32_t done) = 0;
  // Growth has written a piece of records; nothing reads a key meanwhile.
  virtual void records_written() = 0;
  // The run of the last *_started or reorganisation_part is over.
  virtual void run_ended() = 0;
  // True when the user asked to stop. When the input ends instead, on_input_end runs first,
  // so that an unfinished file is cleaned up before the program ends.
  virtual bool escape_requested(const std::function<void()>& on_input_end) = 0;
  // The file's error state (XSAM_REPORT, BRAM_REPORT, the end of a rebuild): nothing for
  // 0. The state stays as it is for the caller to test.
  virtual void report(XSAM& file) = 0;
  virtual void report(BRAM& file) = 0;
};

// Tells nothing and never stops a run: for work without a screen.
class SilentProgress : public FileProgress {
 public:
  void creation_started(std::string_view, std::int32_t, FileType) override {}
  void growth_started(std::string_view, std::int32_t) override {}
  void reorganisation_part(int, std::string_view, std::int32_t) override {}
  void record_reached(std::int32_t) override {}
  void records_checked(std::int32_t, std::int32_t) override {}
  void records_written() override {}
  void run_ended() override {}
  bool escape_requested(const std::function<void()>&) override { return false; }
  void report(XSAM&) override {}
  void report(BRAM&) override {}
};

// The callback of every file object that was given none of its own: the one installed in
// the current context, else a SilentProgress.
FileProgress& default_progress();
// Installs progress as that default (nullptr: silent again); the context keeps the pointer.
void set_default_progress(FileProgress* progress);

}  // namespace recfiles
