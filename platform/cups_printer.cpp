#include "platform/cups_printer.h"

#include <cups/cups.h>

#include <algorithm>
#include <cerrno>  // program_invocation_short_name
#include <optional>

namespace platform {

namespace {

// Every wait of a connection for the scheduler ends after `millis`: libcups asks the
// callback whether to wait on, and it never does. (Waiting on in short steps would give
// an overall deadline, but libcups then fails requests whose answer takes longer than one
// step; without any callback a write to a scheduler that stopped reading would block.)
int stop_waiting(http_t*, void*) { return 0; }
void bound_waits(http_t* http, int millis) {
  httpSetTimeout(http, millis / 1000.0, stop_waiting, nullptr);
}

// The screen belongs to the program: libcups must never ask for a password on the
// terminal. A scheduler that insists refuses the request instead.
const char* no_password(const char*, http_t*, const char*, const char*, void*) { return nullptr; }

// A connection to the scheduler whose every wait is bounded. (A write to a scheduler that
// went away fails with EPIPE: libcups ignores SIGPIPE for the process.)
class Connection {
 public:
  Connection() = default;
  ~Connection() { close(); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Connects within kCupsConnectMillis; afterwards each wait lasts at most `millis`.
  bool open(int millis) {
    close();
    // The scheduler as the environment names it now, not as it did at the first call.
    cupsSetServer(nullptr);
    cupsSetPasswordCB2(no_password, nullptr);
    http_ = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                         std::min(millis, kCupsConnectMillis), nullptr);
    if (http_ != nullptr) bound_waits(http_, millis);
    return http_ != nullptr;
  }
  http_t* get() const { return http_; }
  void close() {
    if (http_ != nullptr) httpClose(http_);
    http_ = nullptr;
  }

 private:
  http_t* http_ = nullptr;
};

// The URI and resource of a destination on the scheduler; the name is escaped as data.
struct PrinterUri {
  char uri[HTTP_MAX_URI];
  char resource[HTTP_MAX_URI];
  bool ok = false;
};

PrinterUri printer_uri(const std::string& name) {
  PrinterUri out;
  out.ok =
      httpAssembleURIf(HTTP_URI_CODING_ALL, out.uri, sizeof out.uri, "ipp", nullptr, "localhost",
                       ippPort(), "/printers/%s", name.c_str()) >= HTTP_URI_STATUS_OK;
  char scheme[32], user[256], host[256];
  int port = 0;
  out.ok = out.ok && httpSeparateURI(HTTP_URI_CODING_NONE, out.uri, scheme, sizeof scheme, user,
                                     sizeof user, host, sizeof host, &port, out.resource,
                                     sizeof out.resource) >= HTTP_URI_STATUS_OK;
  return out;
}

enum class Answer { kFound, kMissing, kNoAnswer };

struct PrinterAnswer {
  Answer answer = Answer::kNoAnswer;
  std::string name;  // as the scheduler spells it
  CupsPrinterState state;
};

// Get-Printer-Attributes for one destination name. Unlike cupsGetNamedDest this never
// goes looking for network printers when the scheduler has no such queue.
PrinterAnswer ask_printer(Connection& connection, const std::string& name) {
  PrinterAnswer out;
  const PrinterUri uri = printer_uri(name);
  if (!uri.ok) {
    out.answer = Answer::kMissing;
    return out;
  }
  ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.uri);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
               cupsUser());
  static const char* const kAttributes[] = {"printer-name", "printer-state",
                                            "printer-is-accepting-jobs"};
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                static_cast<int>(std::size(kAttributes)), nullptr, kAttributes);
  ipp_t* response = cupsDoRequest(connection.get(), request, uri.resource);
  if (response == nullptr) return out;
  if (ippGetStatusCode(response) >= IPP_STATUS_REDIRECTION_OTHER_SITE) {
    out.answer = Answer::kMissing;
  } else {
    out.answer = Answer::kFound;
    ipp_attribute_t* a = ippFindAttribute(response, "printer-name", IPP_TAG_NAME);
    out.name = a != nullptr ? ippGetString(a, 0, nullptr) : name;
    out.state.known = true;
    a = ippFindAttribute(response, "printer-state", IPP_TAG_ENUM);
    out.state.stopped = a != nullptr && ippGetInteger(a, 0) == IPP_PSTATE_STOPPED;
    a = ippFindAttribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
    out.state.accepting_jobs = a != nullptr && ippGetBoolean(a, 0) != 0;
  }
  ippDelete(response);
  return out;
}

// 1 .. 4 for PRN, LPT1..4 and BIOS_LPT1..4; nothing for any other name.
std::optional<int> port_number(std::string_view port) {
  if (port == "PRN") return 1;
  if (port.substr(0, 5) == "BIOS_") port.remove_prefix(5);
  if (port.size() == 4 && port.substr(0, 3) == "LPT" && port[3] >= '1' && port[3] <= '4')
    return port[3] - '0';
  return std::nullopt;
}

// The default destination as lp picks it: LPDEST, PRINTER, the lpoptions files, then the
// scheduler's own default.
CupsDestination default_destination(Connection& connection) {
  CupsDestination out;
  cups_dest_t* dest = cupsGetNamedDest(connection.get(), nullptr, nullptr);
  if (dest == nullptr) {
    out.result = cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND ? CupsLookup::kNoDestination
                                                               : CupsLookup::kNoServer;
    return out;
  }
  out.result = CupsLookup::kFound;
  out.name = dest->name;
  cupsFreeDests(1, dest);
  return out;
}

}  // namespace

CupsDestination cups_destination_for_port(std::string_view port) {
  CupsDestination out;
  const std::optional<int> number = port_number(port);
  if (!number) {
    out.result = CupsLookup::kNotAPort;
    return out;
  }
  Connection connection;
  if (!connection.open(kCupsLookupMillis)) return out;  // no scheduler
  const PrinterAnswer named = ask_printer(connection, "LPT" + std::to_string(*number));
  if (named.answer == Answer::kNoAnswer) return out;
  if (named.answer == Answer::kFound) {
    out.result = CupsLookup::kFound;
    out.name = named.name;
    return out;
  }
  if (*number == 1) return default_destination(connection);
  out.result = CupsLookup::kNoDestination;
  return out;
}

CupsPrinterState cups_printer_state(const std::string& destination) {
  Connection connection;
  if (!connection.open(kCupsLookupMillis)) return {};
  return ask_printer(connection, destination).state;
}

struct CupsJob::Impl {
  std::string destination;
  CupsFormat format = CupsFormat::kRaw;
  Connection connection;
  int job = 0;
  std::string error;

  // Create-Job, asked directly: cupsCreateJob would first fetch the destination's whole
  // description and may go looking for network printers.
  int create_job(const std::string& title) {
    const PrinterUri uri = printer_uri(destination);
    if (!uri.ok) return 0;
    ipp_t* request = ippNewRequest(IPP_OP_CREATE_JOB);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 cupsUser());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, title.c_str());
    ipp_t* response = cupsDoRequest(connection.get(), request, uri.resource);
    int id = 0;
    if (response != nullptr && ippGetStatusCode(response) < IPP_STATUS_REDIRECTION_OTHER_SITE) {
      if (ipp_attribute_t* a = ippFindAttribute(response, "job-id", IPP_TAG_INTEGER))
        id = ippGetInteger(a, 0);
    }
    ippDelete(response);
    return id;
  }

  void note_error() {
    const char* text = cupsLastErrorString();
    error = text != nullptr ? text : "";
  }

  // A job whose document broke off: the connection is unusable, and the job would wait
  // for the rest of its document. Cancelled on a fresh connection when one can be had.
  void drop() {
    connection.close();
    Connection fresh;
    if (fresh.open(kCupsLookupMillis)) cupsCancelJob2(fresh.get(), destination.c_str(), job, 0);
    job = 0;
  }
};

CupsJob::CupsJob(std::string destination, CupsFormat format) : impl_(std::make_unique<Impl>()) {
  impl_->destination = std::move(destination);
  impl_->format = format;
}

CupsJob::~CupsJob() {
  if (active()) finish();
}

bool CupsJob::active() const { return impl_->job != 0; }
int CupsJob::id() const { return impl_->job; }
const std::string& CupsJob::error() const { return impl_->error; }

bool CupsJob::start(std::string_view what) {
  if (active()) return true;
  Impl& j = *impl_;
  if (!j.connection.open(kCupsJobMillis)) {
    j.note_error();
    return false;
  }
  std::string title = program_invocation_short_name;
  if (!what.empty()) (title += ' ') += what;
  j.job = j.create_job(title);
  if (j.job == 0) {
    j.note_error();
    j.connection.close();
    return false;
  }
  if (cupsStartDocument(j.connection.get(), j.destination.c_str(), j.job, title.c_str(),
                        j.format == CupsFormat::kPostScript ? CUPS_FORMAT_POSTSCRIPT : CUPS_FORMAT_RAW,
                        1) != HTTP_STATUS_CONTINUE) {
    j.note_error();
    j.drop();
    return false;
  }
  return true;
}

bool CupsJob::write(std::string_view bytes) {
  if (!active()) return false;
  if (bytes.empty()) return true;
  Impl& j = *impl_;
  if (cupsWriteRequestData(j.connection.get(), bytes.data(), bytes.size()) !=
      HTTP_STATUS_CONTINUE) {
    j.note_error();
    j.drop();
    return false;
  }
  return true;
}

bool CupsJob::finish() {
  if (!active()) return false;
  Impl& j = *impl_;
  const ipp_status_t status = cupsFinishDocument(j.connection.get(), j.destination.c_str());
  const bool done = status < IPP_STATUS_REDIRECTION_OTHER_SITE;
  if (!done) j.note_error();
  j.connection.close();
  j.job = 0;
  return done;
}

}  // namespace platform
