// A print run: opening a channel, sending slots, text and bytes, closing.
#include <algorithm>
#include <utility>

#include "platform/dos_files.h"
#include "platform/temp_files.h"
#include "print/hybrid_pdf.h"

#include "print/postscript.h"
#include "print/print.h"
#include "print/prompts.h"
#include "runtime/text.h"

namespace print {

namespace {

constexpr std::int16_t kAborted = -1, kFileNotOpened = -2, kDriverFaulty = -5;

// Trimmed, upper case, without a trailing ":"; empty (or ":" alone) is LPT1.
std::string normalised_device(std::string_view written) {
  std::string d = runtime::UPPER(runtime::TRIM(written));
  if (d.empty() || d == ":") return "LPT1";
  if (d.back() == ':') d.pop_back();
  return d;
}

// The first "*" becomes the next counter number.
std::string with_counter(std::string d) {
  const std::size_t star = d.find('*');
  if (star != std::string::npos) d.replace(star, 1, DR_ZAEHLER());
  return d;
}

bool file_exists(const std::string& device) {
  return platform::plain_file_size(platform::resolve_name(device)) >= 0;
}

// A "#" of a PDF device name becomes the document's name (or, without one, the next
// counter number); a copy takes the first free name "<base>-D1", "<base>-D2" ... when the
// name is taken.
std::string with_document_name(const std::string& d, const DocumentName& name) {
  const std::size_t hash = d.find('#');
  if (hash == std::string::npos) return d;
  if (name.base.empty()) return std::string(d).replace(hash, 1, DR_ZAEHLER());
  auto named = [&](const std::string& base) {
    std::string out = d;
    out.replace(hash, 1, base);
    return out;
  };
  std::string out = named(name.base);
  if (name.existing != DocumentName::Existing::kNumberCopy) return out;
  for (int n = 1; file_exists(out) && n < 10000; ++n)
    out = named(name.base + "-D" + std::to_string(n));
  return out;
}

// PostScript lines go out as they stand, each followed by CR LF.
std::unique_ptr<PostScriptRenderer> make_renderer() {
  return std::make_unique<PostScriptRenderer>(
      [](std::string_view line) {
        DR_TEXT(line);
        DR_TEXT("\r\n");
      },
      [](char byte) { DR_TEXT(std::string_view(&byte, 1)); });
}

}  // namespace

std::int16_t DR_KANAL_OEFFNEN(int channel) {
  DR_SCHLIESSEN();
  PrintState& s = state();
  s.run_complete = false;
  if (channel < 0 || channel >= kChannelCount) channel = 0;
  const Channel ch = s.channels[static_cast<std::size_t>(channel)];

  // A PDF document is drawn by the PostScript renderer whatever driver the channel names:
  // a printer driver's control bytes mean nothing in a PDF. (The counter digits that take
  // the place of a "*" never make or unmake the ".PDF" at the end.)
  const std::string device = normalised_device(ch.device);
  const bool pdf = is_pdf_device(device);
  s.tried_device = device;
  const DocumentName document = std::exchange(s.next_document, DocumentName{});
  if (DR_TREIBER_LADEN(pdf ? std::string("PS") : runtime::TRIM(ch.driver)) != 0) {
    s.fehler = kDriverFaulty;
    return kDriverFaulty;
  }

  take_character_table(s);

  const bool named = pdf && device.find('#') != std::string::npos && !document.base.empty();
  PortRequest request{with_counter(pdf ? with_document_name(device, document) : device),
                      ch.append, ch.initialise, ch.name};
  s.tried_device = request.device;
  request.postscript = s.driver.kind == DriverKind::kPostScript;
  request.pdf_time_limit = s.pdf_time_limit;
  request.keep_existing = named && document.existing == DocumentName::Existing::kKeep;
  request.keep_spool = pdf && document.keep_spool;
  auto [port, status] = s.port_factory ? s.port_factory(request) : open_port(request);
  if (!port) {
    if (status == 0) status = kFileNotOpened;
    s.fehler = status;
    return status;
  }
  switch (port->kind()) {
    case PortKind::kDosDevice: s.output_kind = OutputKind::kDosDevice; s.device_open = true; break;
    case PortKind::kBiosPort: s.output_kind = OutputKind::kBiosPort; break;
    case PortKind::kFile: s.output_kind = OutputKind::kFile; s.file_open = true; break;
  }
  s.port = std::move(port);
  s.pdf = pdf;
  s.fehler = 0;
  s.stream_open = true;
  s.last_was_form_feed = false;

  if (ch.start_prompt && start_prompt_cancelled(ch.name, s.current_job.paper)) {
    s.fehler = kAborted;
    DR_SCHLIESSEN();
    return 27;
  }
  // The pages of a PDF document go to one file: there is no paper to change.
  s.page_prompt = ch.page_prompt && !pdf;
  s.page_change_pending = false;

  if (s.driver.kind == DriverKind::kPostScript) {
    s.postscript = make_renderer();
    s.postscript->prologue();
  } else if (ch.initialise) {
    DR_SEQUENZ(slot::kInit);
  }
  return 0;
}

void DR_SCHLIESSEN() {
  PrintState& s = state();
  const bool was_open = s.stream_open;
  if (s.stream_open) {
    s.stream.flush();
    // The trailer ends the last page: no page prompt comes before it.
    s.page_change_pending = false;
    if (s.postscript) s.postscript->trailer(s.last_was_form_feed);
    // The end of the last page, whether it ended with a form feed or not.
    flush_port(s);
  }
  s.postscript.reset();
  s.stream_open = false;
  if (s.port) {
    // A port that can finish its work later (a PDF document) asks in the error window;
    // for the others the bytes they still held back and could not write are lost: say so.
    while (!s.port->close()) {
      if (!s.port->close_can_retry() || !error_window_retry(s.window, s.port->failure())) {
        if (s.fehler == 0) s.fehler = kAborted;
        break;
      }
    }
    // A kept run that nobody took is dropped; so is the run of an aborted document.
    if (s.spooled) discard_spool(*std::exchange(s.spooled, std::nullopt));
    if (std::optional<SpooledPdf> kept = s.port->spooled()) {
      if (s.fehler == 0)
        s.spooled = std::move(kept);
      else
        discard_spool(*kept);
    }
    s.port.reset();
  }
  // Only a run that was open can have been printed to its end; closing again changes nothing.
  if (was_open) s.run_complete = s.fehler == 0;
  s.device_open = s.file_open = false;
  s.pdf = false;
  s.output_kind = OutputKind::kNone;
  s.page_change_pending = false;
}

void DR_SEQUENZ(int slot) {
  PrintState& s = state();
  if (s.driver.kind == DriverKind::kPostScript) {
    if (s.postscript)
      s.postscript->slot(slot);
    else
      s.fehler = kAborted;  // nothing is open
  } else if (slot >= 0 && slot < kSlotCount) {
    send_text(s, s.driver.sequences[static_cast<std::size_t>(slot)]);
  }
  if (slot == print::slot::kFormFeed) {
    // A PostScript printer and a PDF document ask for no page (see DR_KANAL_OEFFNEN).
    const bool prompt_follows = s.page_prompt && s.driver.kind != DriverKind::kPostScript;
    // The page is complete: a failed write shows at the latest here, and before a prompt
    // the device has every byte.
    flush_port(s, prompt_follows ? PortFlush::kAll : PortFlush::kPageEnd);
    if (prompt_follows) s.page_change_pending = true;
  }
  s.last_was_form_feed = slot == print::slot::kFormFeed;
}

void flush_port(PrintState& s, PortFlush how) {
  if (s.fehler != 0 || !s.port) return;
  while (!(how == PortFlush::kPageEnd ? s.port->end_page() : s.port->flush())) {
    if (!error_window_retry(s.window, s.port->failure())) {
      s.fehler = kAborted;
      return;
    }
  }
}

void send_text(PrintState& s, std::string_view text) {
  s.last_was_form_feed = false;
  // After an abort every byte is dropped until the next open.
  if (text.empty() || s.fehler != 0) return;
  if (!s.port) {
    s.fehler = kAborted;
    return;
  }
  if (s.page_change_pending) {
    // Just before the first byte of the next page, never after the last one.
    s.page_change_pending = false;
    if (page_prompt_cancelled(s.window)) {
      s.fehler = kAborted;
      return;
    }
  }
  // The run goes to the port whole; from a refused byte on the error window asks, and a
  // retry offers the rest again.
  for (;;) {
    text.remove_prefix(std::min(s.port->write(text), text.size()));
    if (text.empty()) return;
    if (!error_window_retry(s.window, s.port->failure())) {
      s.fehler = kAborted;
      return;
    }
  }
}

void DR_TEXT(std::string_view text) { send_text(state(), text); }

void DR_ZEICHEN(std::uint8_t byte) {
  const char c = static_cast<char>(byte);
  send_text(state(), std::string_view(&c, 1));
}

void flush_output() { flush_port(state()); }

std::int16_t DR_FEHLER() { return state().fehler; }

void abort_run() {
  PrintState& s = state();
  if (s.stream_open) s.fehler = kAborted;
}

bool printed_to_end() { return state().run_complete; }

void DR_DOKUMENT(DocumentName name) { state().next_document = std::move(name); }

std::optional<SpooledPdf> DR_GESPOOLT() { return std::exchange(state().spooled, std::nullopt); }

bool DR_PDF() { return state().pdf; }

}  // namespace print
