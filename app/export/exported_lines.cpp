/*
 * Records as text which journal lines went into a posting batch. Adding reads the stored set,
 * merges the new lines and writes the whole file back; counting checks lines against the same set.
 * The output of journal_line_text is the key in both, so a line whose text changes later counts as
 * unexported.
 */
#include "app/export/exported_lines.h"

#include <cerrno>
#include <set>
#include <string>

#include "platform/dos_files.h"
#include "platform/shared_files.h"
#include "runtime/files.h"
#include "runtime/startup.h"
#include "runtime/text_lines.h"

namespace app::exports {

namespace {

constexpr std::string_view kHeader = "KORV+ Exportierte Buchungen";
constexpr std::size_t kReadLimit = 256u << 20;

std::set<std::string> exported() {
  std::set<std::string> out;
  if (!runtime::FILE_EXISTS(kExportedLinesFile)) return out;
  // Cleared so that a stale errno is not reported; if it is still 0 after a failed read, RUN_ERROR
  // gets 100.
  errno = 0;
  std::string bytes;
  if (!platform::read_file_prefix(kExportedLinesFile, kReadLimit, bytes))
    runtime::RUN_ERROR(errno != 0 ? runtime::dos_error_number(errno, false) : 100);
  const std::vector<std::string> lines = runtime::text_file_lines(bytes);
  if (lines.empty() || lines[0] != kHeader) return out;
  out.insert(lines.begin() + 1, lines.end());
  return out;
}

}  // namespace

bool note_exported(const std::vector<openitems::JournalLine>& lines) {
  std::set<std::string> all = exported();
  for (const openitems::JournalLine& l : lines) all.insert(openitems::journal_line_text(l));
  std::string bytes = std::string(kHeader) + "\r\n";
  for (const std::string& l : all) bytes += l + "\r\n";
  return platform::write_whole_file(kExportedLinesFile, bytes) == 0;
}

std::size_t count_unexported(const std::vector<openitems::JournalLine>& lines) {
  const std::set<std::string> done = exported();
  std::size_t n = 0;
  for (const openitems::JournalLine& l : lines)
    if (!done.contains(openitems::journal_line_text(l))) ++n;
  return n;
}

void forget_exported() {
  const int e = platform::shared_delete(kExportedLinesFile);
  // A missing file is no error: the journal may be deleted before a batch was exported.
  if (e != 0 && e != platform::kDosFileNotFound) runtime::RUN_ERROR(e);
}

}  // namespace app::exports
