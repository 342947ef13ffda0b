// The boxes the user sees while a file is created, grown or rebuilt, and its error reports.
#include "recfiles/screen/screen.h"

#include <chrono>
#include <string>

#include "platform/cp437.h"
#include "runtime/context.h"
#include "runtime/dialogs.h"
#include "runtime/keys.h"
#include "runtime/screen.h"
#include "runtime/text.h"

namespace recfiles {

namespace {

// The box of a file being created or grown: its title, the label of the record number, and
// the range of records.
void show_records_box(const std::string& title, std::string_view label, const std::string& range) {
  runtime::CLEAR_SCREEN();
  runtime::DRAW_BOX(15, 4, 40, 6, title);
  runtime::WRITE_AT(6, 17, label);
  runtime::WRITE_AT(9, 17, range);
}

class ScreenProgress : public FileProgress {
 public:
  void creation_started(std::string_view file_name, std::int32_t count, FileType type) override {
    // A block file holds up to 8 digits of records, an indexed file 5.
    number_width_ = type == FileType::kBlock ? 8 : 5;
    show_records_box("ERZEUGE Datei " + std::string(file_name) + ":", "Erzeuge Satz:",
                     std::string("Erzeugen der Datensätze 1 .. "_cp) + runtime::LONGINT_TEXT(count));
  }

  void growth_started(std::string_view file_name, std::int32_t count) override {
    number_width_ = 5;
    show_records_box("ERWEITERE Datei " + std::string(file_name) + ":", "Schreibe Satz:",
                     std::string("Erweitern auf Datensätze 1 .. "_cp) + runtime::LONGINT_TEXT(count));
    present();
  }

  void reorganisation_part(int part, std::string_view file_name, std::int32_t count) override {
    const std::string title = "REORGANISATION Datei " + std::string(file_name) + ":";
    const std::string total = runtime::LONGINT_TEXT(count);
    runtime::CLEAR_SCREEN();
    if (part == 1) {
      runtime::DRAW_BOX(15, 4, 42, 6, title);
      runtime::WRITE_AT(6, 17, "Prüfe Satz:"_cp);
      runtime::WRITE_AT(7, 17, "Verwendet :");
      runtime::WRITE_AT(9, 17, std::string("Teil 1: Prüfen der Datensätze 1 .. "_cp) + total);
    } else {
      runtime::DRAW_BOX(15, 4, 45, 6, title);
      runtime::WRITE_AT(6, 17, "Prüfe Satz :"_cp);
      runtime::WRITE_AT(7, 17, "Einsortiert:");
      runtime::WRITE_AT(9, 17, std::string("Teil 2: Sortieren der Datensätze 1 .. "_cp) + total);
    }
  }

  // The number of the record being written, right-aligned after the label.
  void record_reached(std::int32_t n) override {
    std::string number = runtime::LONGINT_TEXT(n);
    if (number.size() < number_width_) number.insert(0, number_width_ - number.size(), ' ');
    runtime::WRITE_AT(6, 32, number);
  }

  void records_checked(std::int32_t n, std::int32_t done) override {
    runtime::WRITE_AT(6, 29, runtime::LONGINT_TEXT(n));
    runtime::WRITE_AT(7, 29, runtime::LONGINT_TEXT(done));
  }

  // No key is read while a file grows, so its count reaches the terminal every 20 ms.
  void records_written() override {
    if (std::chrono::steady_clock::now() - shown_ >= std::chrono::milliseconds(20)) present();
  }

  void run_ended() override { runtime::CLEAR_SCREEN(); }

  // When the input ends instead of giving a key (end of file, hang-up, SIGTERM),
  // on_input_end runs first, so that an unfinished file is cleaned up before the program ends.
  bool escape_requested(const std::function<void()>& on_input_end) override {
    try {
      return runtime::POLL_KEY() == std::string(1, runtime::key::kEsc);
    } catch (...) {
      if (on_input_end) on_input_end();
      throw;
    }
  }

  void report(XSAM& file) override { show_xsam_report(file); }
  void report(BRAM& file) override { show_bram_report(file); }

 private:
  void present() {
    if (runtime::ctx().rt.output_attached) runtime::present_screen();
    shown_ = std::chrono::steady_clock::now();
  }

  std::chrono::steady_clock::time_point shown_{};
  std::size_t number_width_ = 5;
};

}  // namespace

FileProgress& screen_progress() { return runtime::ctx().module<ScreenProgress>(); }

void install_screen_progress() { set_default_progress(&screen_progress()); }

}  // namespace recfiles
