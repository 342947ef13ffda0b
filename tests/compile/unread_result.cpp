// Compiled by the suite with -Werror=unused-result. As it stands every call reads its
// result and the file compiles; with UNREAD_<call> defined that call drops its result and
// the file must not compile.
#include <cstdint>
#include <string>

#include "app/customers/customer_lists.h"
#include "app/customers/customers.h"
#include "print/ports.h"
#include "recfiles/net_io.h"
#include "recfiles/record_cache.h"
#include "recfiles/transfer.h"
#include "runtime/pick_file.h"

namespace {

template <class T>
void read(const T&) {}

}  // namespace

void calls(recfiles::RecordCache& cache, const print::PortRequest& request,
           const print::PortFactory& factory) {
  int handle = 0;
  std::string text;
  std::int16_t type_filter = 0;
#if defined(UNREAD_NET_CLOSE)
  recfiles::NET_CLOSE(handle);
#elif defined(UNREAD_NET_OPEN_SHARED)
  recfiles::NET_OPEN_SHARED(handle, "A.DAT");
#elif defined(UNREAD_NET_READ_TEXT)
  recfiles::NET_READ_TEXT(handle, 4, text);
#elif defined(UNREAD_NET_WRITE_AT)
  recfiles::net_write_at(handle, 0, "x", 1);
#elif defined(UNREAD_WRITE_PIECES)
  recfiles::write_pieces(handle, 0, "x", 1);
#elif defined(UNREAD_CACHED_RECORD)
  cache.record(1);
#elif defined(UNREAD_PICK_CUSTOMER)
  app::customers::PICK_CUSTOMER("Kunde:");
#elif defined(UNREAD_CHOOSE_START)
  app::customers::choose_start("Liste:", type_filter);
#elif defined(UNREAD_OPEN_PORT)
  print::open_port(request);
#elif defined(UNREAD_PORT_FACTORY)
  factory(request);
#elif defined(UNREAD_PICK_FILE)
  runtime::PICK_FILE("*.DTD", text, "Datei:");
#else
  read(recfiles::NET_CLOSE(handle));
  read(recfiles::NET_OPEN_SHARED(handle, "A.DAT"));
  read(recfiles::NET_READ_TEXT(handle, 4, text));
  read(recfiles::net_write_at(handle, 0, "x", 1));
  read(recfiles::write_pieces(handle, 0, "x", 1));
  read(cache.record(1));
  read(app::customers::PICK_CUSTOMER("Kunde:"));
  read(app::customers::choose_start("Liste:", type_filter));
  read(print::open_port(request));
  read(factory(request));
  read(runtime::PICK_FILE("*.DTD", text, "Datei:"));
#endif
}
