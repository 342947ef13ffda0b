// DRUCKER: printer drivers, print channels and jobs, and the byte output of a print run.
//
// The application never names a printer: it opens a print job (DR_JOB_OEFFNEN) or a channel
// (DR_KANAL_OEFFNEN), writes text to DRUCKAUSGABE, asks for control slots with DR_SEQUENZ
// (3 "NL", 4 "FF", ...) and ends with DR_SCHLIESSEN. The channel decides the port and the
// driver; the loaded driver turns slots and text into bytes. The bytes reach the port in
// runs through one routine (send_text), which holds the page-change prompt and the
// printer-error dialog, asked about once a run, exactly where byte by byte they would come.
// A port may hold bytes back; every page end hands them on. After printing steps the caller
// reads DR_FEHLER() and stops when it is not 0.
//
// All state lives in PrintState, reached through runtime::ctx().module<PrintState>().
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

#include "platform/file_stamp.h"
#include "print/ports.h"
#include "runtime/windows.h"

namespace print {

class PostScriptRenderer;

// ---- drivers ---------------------------------------------------------------------------

inline constexpr int kSlotCount = 64;
inline constexpr int kCharCount = 256;
inline constexpr std::size_t kSlotNameMax = 6;   // stored padded with blanks to 6
inline constexpr std::size_t kSequenceMax = 16;  // control sequence and character entry

// The control slots of a driver, by what they do. Every program prints through these names.
namespace slot {
inline constexpr int kInit = 2, kNewLine = 3, kFormFeed = 4;
inline constexpr int kBoldOn = 5, kBoldOff = 6, kElite = 7, kPica = 8;
inline constexpr int kWideOn = 9, kWideOff = 10, kCondensedOn = 11, kCondensedOff = 12;
inline constexpr int kDoubleHeightOn = 13, kDoubleHeightOff = 14, kItalicOn = 15, kItalicOff = 16;
inline constexpr int kCpi10 = 17, kCpi12 = 18, kCpi15 = 19, kCpi17 = 20, kCpi19 = 21;
inline constexpr int kLpi4 = 23, kLpi6 = 24, kLpi8 = 25, kLpi10 = 26, kLpi12 = 27;
inline constexpr int kCarriageReturn = 28;
inline constexpr int kSuperscriptOn = 29, kSuperscriptOff = 30;
inline constexpr int kSubscriptOn = 31, kSubscriptOff = 32;
inline constexpr int kUnderlineOn = 33, kUnderlineOff = 34;
inline constexpr int kPaper1 = 35, kPaper2 = 36, kPaper3 = 37;
inline constexpr int kDraft = 40, kLetterQuality1 = 41, kLetterQuality8 = 48;
inline constexpr int kRibbonBlack = 50, kRibbonGreen = 56;
}  // namespace slot

enum class DriverKind { kNormal, kPostScript };

// The loaded driver: slot names (labels for the setup program), control sequences and the
// character table. Every character of print text is sent as its entry.
struct Driver {
  std::array<std::string, kSlotCount> slot_names;
  std::array<std::string, kSlotCount> sequences;
  std::array<std::string, kCharCount> characters;
  DriverKind kind = DriverKind::kNormal;
};

struct BuiltinDriver {
  std::string_view name;         // "EPSONLQ"
  std::string_view description;  // CP437, as the setup program lists it
};
// The seven built-in drivers in the order the setup program offers them.
const std::array<BuiltinDriver, 7>& builtin_drivers();

// The tables of a built-in driver by its exact (upper-case, trimmed) name; false for any
// other name. "PS" gives the EPSONLQ tables with the PostScript kind.
bool builtin_driver(std::string_view name, Driver& out);
// Base state: blank names but the named slots, empty sequences but NL and FF, every
// character sent as itself.
Driver base_driver();

// 0 loaded, -1 not loaded (EPSONLQ is then in force). Empty name: "DRUCKER.DTD" when it
// exists, else EPSONLQ with result 0.
std::int16_t DR_TREIBER_LADEN(std::string_view name);
// Writes the loaded driver as a 5919-byte driver file; 0 or -1.
std::int16_t DR_TREIBER_SPEICHERN(std::string_view file_name);

// ---- channels and jobs -----------------------------------------------------------------

inline constexpr int kChannelCount = 33;  // channels 0 .. 32
inline constexpr int kJobCount = 100;     // jobs 0 .. 99
inline constexpr std::size_t kChannelNameMax = 20, kDriverNameMax = 25, kDeviceMax = 25;
inline constexpr std::size_t kJobNameMax = 20, kPaperMax = 26;

struct Channel {
  std::string name;    // at most 20 characters
  std::string driver;  // at most 25: built-in name, driver file or empty
  std::string device;  // at most 25: PRN, LPT1..4, BIOS_LPT1..4 or a file name
  bool append = false;       // A: append to an existing file
  bool initialise = false;   // I: reset the printer at open (BIOS reset and slot 2)
  bool start_prompt = false; // S: "insert paper" prompt before printing
  bool page_prompt = false;  // P: prompt before every page after the first
};

struct Job {
  std::string name;              // at most 20 characters
  std::string paper = "Papier";  // at most 26, shown in the start prompt
  std::int16_t width = 80;       // kept and edited; printing does not read it
  std::array<std::uint8_t, 6> channels{1, 0, 0, 0, 0, 0};  // k1 .. k6, 0 = none
};

std::array<Channel, kChannelCount> default_channels();
std::array<Job, kJobCount> default_jobs();

// Program name + ".DRK" / ".DRJ".
std::string channel_file_name();
std::string job_file_name();

// 0 loaded; -1 when the file is missing, has a wrong header or is damaged (defaults in force).
std::int16_t DR_KANAELE_LADEN();
std::int16_t DR_KANAELE_SPEICHERN();  // 0 written, -1 on an I/O error
std::int16_t DR_JOBS_LADEN();
std::int16_t DR_JOBS_SPEICHERN();

// For job 0 .. 64: name (cut to 20) and the six channel bytes; paper and width stay.
void DR_JOB_SETZEN(int job, std::string_view name, int k1, int k2, int k3, int k4, int k5, int k6);

// Opens the job's channel, after a pick list when it lists more than one. 0 open, 27 the
// user cancelled the choice; any other status after the error box was shown. The channel
// and job tables are read again first when their files changed since they were loaded or
// saved (the setup program may have changed them while this program runs).
std::int16_t DR_JOB_OEFFNEN(int job);

// Reads the channel and the job table again when its file is not the version last loaded
// or saved here (another entry, size or time of change, or it came or went).
void reload_changed_tables();

// The next number of "dr_count.dat" as four digits, "0001" .. "9999".
std::string DR_ZAEHLER();

// ---- print output ----------------------------------------------------------------------

enum class OutputKind { kNone, kDosDevice, kBiosPort, kFile };

// How a document names its PDF file: base takes the place of a "#" in the device name of
// a PDF channel (put in after the name is upper-cased; an empty base gives the counter, as
// "*" does). When that name exists, the original of a document is not replaced (open
// fails with -3) and a copy takes the first free name of "<base>-D1", "<base>-D2" ...;
// other documents replace it. keep_spool keeps the run's PostScript for a hybrid PDF
// (DR_GESPOOLT).
struct DocumentName {
  enum class Existing { kReplace, kKeep, kNumberCopy };
  std::string base;
  Existing existing = Existing::kReplace;
  bool keep_spool = false;
};
// For the next DR_KANAL_OEFFNEN only.
void DR_DOKUMENT(DocumentName name);
// The PDF document the last run made with its PostScript kept, handed over once; nothing
// when the run made none or was aborted (its PostScript is then dropped).
std::optional<SpooledPdf> DR_GESPOOLT();
// The open channel writes a PDF document: its pages go to one file, no page prompt asks.
bool DR_PDF();

// 0 open; 27 ESC at the start prompt; -2 file, -4 device could not be opened, -3 the PDF
// document of an original exists (see DR_DOKUMENT); -5 driver
// missing or faulty. A channel outside 0 .. 32 means channel 0.
std::int16_t DR_KANAL_OEFFNEN(int channel);
// Ends the print run; safe when nothing is open.
void DR_SCHLIESSEN();
// Sends slot n of the loaded driver (the PostScript action with the "PS" driver).
void DR_SEQUENZ(int slot);
// Sends bytes as they stand, without the character table; stops at the first failure.
void DR_TEXT(std::string_view text);
// Sends one byte: page-change prompt first when due, error window with retry on failure.
void DR_ZEICHEN(std::uint8_t byte);
// The print text stream: every write operation hands its bytes (in pieces of up to 128)
// to the driver, each byte as its character-table entry.
std::ostream& DRUCKAUSGABE();
// Writes text as one write operation on DRUCKAUSGABE does, without the stream's own work
// for it: the PostScript renderer, which draws each piece it gets, gets the same pieces of
// up to 128 bytes; any other driver gets the same bytes as one run.
void print_text(std::string_view text);
// print_text and then the driver's line end (slot::kNewLine), as one run where the driver
// takes both as bytes.
void print_line(std::string_view text);
// print_line for each of the lines, all of them as one run where the driver takes them as
// bytes: a record of several lines reaches the port in one write.
void print_lines(std::span<const std::string_view> lines);
// 0 ok; -1 aborted (by the user, or nothing open); -2, -4, -5 as at open.
std::int16_t DR_FEHLER();
// The caller's own prompt ended the run early (ESC at its "next page" box): DR_FEHLER -1,
// so the rest is dropped and the run does not count as printed. Nothing when no run is open.
void abort_run();
// True when the last print run opened, reached DR_SCHLIESSEN and no byte of it failed or
// was dropped, its port included (a PDF document that could not be made is not printed).
// False after a job or channel that could not be opened or was cancelled, an error the user
// gave up on, ESC at a prompt, and before the first run. What may be booked hangs on it.
bool printed_to_end();
// Hands the bytes the port still holds back to the device now, with the error window while
// they cannot be written. Every page end and the end of the run do it; so does a dialog
// that comes up in the middle of a page.
void flush_output();

// Registers the DRUCKER start procedure (DRUCKER_START) and banner with the runtime.
void DRUCKER_INIT();
// Loads the channel and job tables and sets up the printing window.
void DRUCKER_START();

// The buffer behind DRUCKAUSGABE: 128 bytes, emptied after every write operation.
class OutputBuffer : public std::streambuf {
 public:
  static constexpr std::size_t kSize = 128;
  OutputBuffer();

 protected:
  int_type overflow(int_type c) override;
  int sync() override;

 private:
  void hand_over();
  std::array<char, kSize> buffer_{};
};

struct PrintState {
  PrintState();
  ~PrintState();
  PrintState(const PrintState&) = delete;
  PrintState& operator=(const PrintState&) = delete;

  Driver driver;
  std::array<Channel, kChannelCount> channels;
  std::array<Job, kJobCount> jobs;
  Job current_job;

  // Output state of the one print run.
  std::int16_t fehler = 0;  // DR_FEHLER
  OutputKind output_kind = OutputKind::kNone;
  std::unique_ptr<Port> port;
  bool device_open = false, file_open = false, stream_open = false;
  bool page_prompt = false;          // flag P of the open channel
  bool page_change_pending = false;  // FF was sent with the page prompt on
  bool last_was_form_feed = false;
  std::unique_ptr<PostScriptRenderer> postscript;  // while a "PS" or PDF channel is open
  bool pdf = false;  // the open channel writes a PDF document
  DocumentName next_document;         // for the next open (DR_DOKUMENT)
  std::optional<SpooledPdf> spooled;  // until DR_GESPOOLT takes it
  // How long Ghostscript may take for one PDF document.
  std::chrono::milliseconds pdf_time_limit = kPdfTimeLimit;
  // The last print run ended complete (printed_to_end).
  bool run_complete = false;
  // The device the last open tried, as it was opened (trimmed, upper case, the counter in
  // place of a "*"), for the box that says it could not be opened.
  std::string tried_device;

  // The versions of the channel and job files the tables were last loaded from or saved to;
  // nothing when the file was missing.
  std::optional<platform::FileStamp> channel_file_stamp, job_file_stamp;

  // The window of the page-change prompt and the printer-error dialog.
  runtime::Window window;

  // Opens the port for a device; tests replace it (ports.h: open_port is the default).
  PortFactory port_factory;

  OutputBuffer buffer;
  std::ostream stream{&buffer};
  // The open run's driver sends every character as itself: print text goes out unchanged.
  bool plain_characters = false;
  // The open run's character table in the form the translation reads fastest: the entry of
  // every character whose entry is one byte long, and which characters have such an entry.
  std::array<char, kCharCount> one_byte_entry{};
  std::array<bool, kCharCount> has_one_byte_entry{};
  // Every printable ASCII character (20h to 7Eh) is sent as itself, and so is every other
  // one from itself_first to itself_last, the widest range around them where that holds:
  // text made of these only needs no translation.
  bool printable_as_they_are = false;
  unsigned char itself_first = 0x20, itself_last = 0x7E;
  std::string translated;  // a piece of print text as its character-table entries
};

PrintState& state();
// DR_TEXT on the state at hand: the run goes to the port whole, the page prompt and the
// error window are asked about once for it.
void send_text(PrintState& s, std::string_view text);
// How much of what the port holds back must reach the device: all of it (before a prompt
// or a box, at the end of a run), or at a page end what is not sure to reach it.
enum class PortFlush { kAll, kPageEnd };
// flush_output on the state at hand.
void flush_port(PrintState& s, PortFlush how = PortFlush::kAll);
// Takes the loaded driver's character table into the forms the print text stream
// translates with (at the open of a run).
void take_character_table(PrintState& s);

}  // namespace print
