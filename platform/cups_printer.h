// Printing through CUPS: which destination a DOS printer port means, the state of a
// destination, and print jobs (raw, or PostScript for the queue to convert). The only
// place that talks to libcups.
//
// The scheduler is the one libcups would use (CUPS_SERVER, client.conf, the local socket),
// read again at every call so that a changed environment counts. Every call is bounded in
// time: connecting takes at most kCupsConnectMillis; while looking a destination up or
// asking its state, each wait for the scheduler lasts at most kCupsLookupMillis, and while
// a job is sent, at most kCupsJobMillis. Destination names and job titles go to libcups as
// data; no shell and no command line is involved.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace platform {

inline constexpr int kCupsConnectMillis = 1500;
inline constexpr int kCupsLookupMillis = 1500;
inline constexpr int kCupsJobMillis = 10000;

enum class CupsLookup {
  kFound,
  kNotAPort,       // the name is none of PRN, LPT1..4, BIOS_LPT1..4
  kNoServer,       // no scheduler answered in time
  kNoDestination,  // the scheduler knows no such destination (or has no default)
};

struct CupsDestination {
  CupsLookup result = CupsLookup::kNoServer;
  std::string name;  // the destination's name when found
};

// The destination a DOS printer port prints to. port is upper case without a trailing ":".
// "PRN" and "LPT1": the destination named LPT1 when there is one, otherwise the default
// destination as lp chooses it (LPDEST, PRINTER, lpoptions, the scheduler's default).
// "LPT2".."LPT4": the destination of that name. "BIOS_LPT1".."BIOS_LPT4": as LPT1..LPT4.
CupsDestination cups_destination_for_port(std::string_view port);

struct CupsPrinterState {
  bool known = false;  // the scheduler answered for this destination
  bool accepting_jobs = false;
  bool stopped = false;  // printer-state "stopped": it prints nothing until enabled again
};

CupsPrinterState cups_printer_state(const std::string& destination);

// The format of a job's document: raw bytes reach the printer unfiltered
// (application/vnd.cups-raw); PostScript (application/postscript) is converted by the
// queue's filters for whatever printer it drives.
enum class CupsFormat { kRaw, kPostScript };

// One print job on a destination, with a single document of the given format.
class CupsJob {
 public:
  explicit CupsJob(std::string destination, CupsFormat format = CupsFormat::kRaw);
  ~CupsJob();  // finishes a job that is still open
  CupsJob(const CupsJob&) = delete;
  CupsJob& operator=(const CupsJob&) = delete;

  // Connects, creates the job and opens its document. The job is named after the program
  // and `what` (UTF-8). False when the scheduler cannot be reached or the destination does
  // not take the job (not accepting jobs, unknown); nothing is left open then.
  bool start(std::string_view what);
  bool active() const;
  int id() const;  // the job id while active, else 0

  // Hands bytes to the open document. False when they did not reach the scheduler: the job
  // is then dropped (cancelled while the scheduler still answers) and no longer active.
  bool write(std::string_view bytes);

  // Ends the document, so that the job prints. False when the scheduler did not confirm it.
  // Not active afterwards either way.
  bool finish();

  // What libcups last reported, for diagnostics.
  const std::string& error() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
