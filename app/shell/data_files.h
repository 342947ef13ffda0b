// The program's variables and its six data files, set up once at start and closed at the
// end. Every business module works through these variables and file objects and never
// opens or closes the files itself.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "recfiles/recfiles.h"

namespace app {

// Positions of the five record files in the fixed array of file objects.
inline constexpr int kArticleFile = 0;   // "2_ARTI.DAT"
inline constexpr int kCustomerFile = 1;  // "2_KUND.DAT"
inline constexpr int kInvoiceFile = 2;   // "2_RNG.DAT", the invoice archive
inline constexpr int kTextFile = 3;      // "2_TEXT.DAT", the letter texts
inline constexpr int kOpenItemFile = 4;  // "2_MAHN.DAT", open items and dunning
inline constexpr int kXsamFileCount = 5;

// The print jobs of the program: job 2 + i is named kJobNames[i].
inline constexpr int kFirstJob = 2;
inline constexpr std::array<std::string_view, 8> kJobNames = {
    "ARTIKELLISTEN       ", "KUNDENLISTEN        ", "KUNDENETIKETTEN     ", "TEXTPROGRAMM BRIEFE ",
    "OP-LISTEN           ", "MAHNUNGEN           ", "RECHNUNGSABLAGE     ", "FAKTURABELEGE       "};

struct DataFiles {
  std::array<recfiles::XSAM, kXsamFileCount> xsam;
  recfiles::BRAM dunning_texts;  // "2_MTEX.DAT", one record per dunning level

  // Which objects finished opening; only those are closed at an unplanned end, since an
  // open interrupted half-way leaves its object in no state to be closed.
  std::array<bool, kXsamFileCount> opened{};
  bool dunning_texts_opened = false;
  bool exit_handler_installed = false;
};

// The file objects of the running program.
DataFiles& data_files();
recfiles::XSAM& xsam_file(int which);

// Declares every variable, opens or creates the six files, sets the start values of the
// invoice working set and makes sure the print-job file exists. False after an error that
// the file's report has shown; the files opened before stay open.
bool SETUP_DATA_FILES();
// Closes the five record files in the order of the array, then the block file, each with
// its report.
void CLOSE_DATA_FILES();

}  // namespace app
