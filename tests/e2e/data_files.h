// Data files of the programs: a channel table that prints into files, written for a test,
// and the files a program left in its directory, read back in this process through the
// program's own modules (the record files, the printer tables, the colour and master-data
// files, the invoice journal and the customer and invoice number files).
#pragma once

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace e2e {

// The channel file of korvalis ("VOXRAN.DRK"): channel 1 prints with the "ASCII" driver
// into LISTE.TXT, channel 2 into DRUCK.TXT; every other channel is empty.
std::string file_channels();

// Runs fill in dir with the program's data files opened by the program's own modules, to
// prepare them before a run.
void with_program_files(const std::filesystem::path& dir, const std::function<void()>& fill);
// The seller file "2_EREC.DAT" with the values of a new installation but the currency "DEM",
// in which every document prints as it always did.
std::string old_currency_seller_data();

// How the journal may end: after an orderly end only whole lines; after a kill also a last
// piece without its line end (a write cut off), which the reader does not read.
enum class JournalEnd { kWholeLines, kCutPieceAllowed };

// Empty when the journal's bytes are lines as its writer writes them (175 characters and
// CR LF, a document marker, fields that read back to the same text), else what is wrong.
std::string journal_problem(const std::string& bytes, JournalEnd end);

// Every file must open as its reader expects: the record files with the status "J" and
// without complaint, every index to its end, the installation files loaded, not
// defaulted. The names of the files read go into checked; the result lists the problems.
std::vector<std::string> data_file_problems(const std::filesystem::path& dir, std::set<std::string>& checked);

std::string read_bytes(const std::filesystem::path& p);

// A field (element 1) of the record found under key by index 1 of a record file of the
// directory, as stored; empty when the file does not open or holds no such record.
std::string record_field(const std::filesystem::path& dir, const std::string& file, const std::string& key,
                         const std::string& field);

// The fields (element 1 each, as stored) of every record of a record file of the directory,
// in the order of index 1; empty when the file does not open.
std::vector<std::vector<std::string>> records(const std::filesystem::path& dir, const std::string& file,
                                              const std::vector<std::string>& fields);

}  // namespace e2e
