// NET_BRAM: block files, a fixed number of records addressed by number, with no index.
//
// Layout: kind text "wuka software BRAM-Datei : ", description (20), 1Ah, R (word),
// N (long word), m (word), the m field descriptors, blanks to offset 3600, then the
// records: record n at 3600 + (n - 1) * R. The file size is 3600 + N * R.
//
// The operations are plain procedures on the object; each leaves its result in the
// object's error code (and argument), and BRAM_REPORT hands it to the file's progress,
// which shows it in the program. A file changed under the open object by another program
// is noticed before every write and before the first read after a key wait, as for the
// XSAM files.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "recfiles/file_progress.h"
#include "recfiles/file_watch.h"
#include "runtime/runtime_state.h"

namespace recfiles {

inline constexpr std::int32_t kMaxBramRecords = 99999999;
inline constexpr std::int64_t kBramHeaderBytes = 3600;

struct BRAM {
  BRAM() = default;
  // An object destroyed while open closes its handle.
  ~BRAM();
  BRAM(const BRAM&) = delete;
  BRAM& operator=(const BRAM&) = delete;

  std::int16_t error_code = 0;
  std::string error_argument;  // at most 30 characters
  int handle = 0;
  std::string file_name;    // at most 80 characters
  std::string description;  // at most 20 characters
  std::int32_t record_count = 0;
  std::int32_t record_length = 0;
  std::int64_t file_size = 0;
  std::int32_t current_record = 0;
  bool initialised = false;
  bool open = false;
  bool has_current = false;
  int field_count = 0;
  std::array<int, 100> fields{};  // descriptor numbers, in record order

  // The file as opened and last written; once another program changed it (a copy or a
  // file renamed over it), nothing more is read from or written to it (-340).
  FileWatch watch;
  bool foreign = false;
  // Where creation reports its progress and asks for ESC, and where BRAM_REPORT shows the
  // error (file_progress.h); nullptr: default_progress().
  FileProgress* progress = nullptr;
};

void BRAM_INIT(BRAM& b, const runtime::LongText& field_list, std::string_view file_name,
               std::string_view description, std::int32_t record_count);
void BRAM_INIT_EXISTING(BRAM& b, std::string_view file_name);
void BRAM_INIT_OPEN(BRAM& b, std::string_view file_name, bool shared);
void BRAM_OPEN(BRAM& b, bool shared);
void BRAM_ERZEUGEN(BRAM& b);
void BRAM_CLOSE(BRAM& b);
void BRAM_GET(BRAM& b, std::int32_t n);
void BRAM_REWRITE(BRAM& b);
// Transfers of record n between the file and the field variables; the current record stays.
void BRAM_READ(BRAM& b, std::int32_t n);
void BRAM_WRITE(BRAM& b, std::int32_t n);
void BRAM_CLEARVARS(BRAM& b);
// Hands the error state to the file's progress; nothing for 0. The state stays as it is.
void BRAM_REPORT(BRAM& b);
// The file's progress: its own or the default.
FileProgress& progress_of(const BRAM& b);

void NET_BRAM_INIT();

}  // namespace recfiles
