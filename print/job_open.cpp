// DR_JOB_OEFFNEN: the job's channel, chosen from a pick list when the job lists several, from
// tables read again when their files changed since they were loaded.
#include <string>

#include "platform/cp437.h"
#include "print/print.h"
#include "runtime/dialogs.h"
#include "runtime/keys.h"
#include "runtime/screen.h"
#include "runtime/text.h"

namespace print {

namespace {

constexpr int kOfferedChannels = 5;  // k6 is never offered

constexpr std::int16_t kFileExists = -3, kDeviceNotOpened = -4;

std::string open_error_message(std::int16_t status) {
  switch (status) {
    case -5: return "Druckertreiber fehlt oder fehlerhaft";
    // A file that cannot be made, or one refused as a link: the file is named.
    case -2: return "Datei " + state().tried_device + std::string(" kann nicht geöffnet werden"_cp);
    default: return std::string("Druckkanal nicht geöffnet"_cp);
  }
}

int valid_channel(int channel) { return channel < 0 || channel >= kChannelCount ? 0 : channel; }

std::string channel_name(int channel) {
  return runtime::TRIM(state().channels[static_cast<std::size_t>(valid_channel(channel))].name);
}

// A printer that cannot be reached is mostly a channel that was never set up: the box names
// the channel and its device and where to change them.
std::string device_error_box(int channel) {
  const int c = valid_channel(channel);
  std::string which = "Druckkanal " + std::to_string(c);
  if (const std::string name = channel_name(c); !name.empty()) which += " (" + name + ")";
  return "Druckertreiber:\\" + which + std::string(":\\Gerät "_cp) + state().tried_device +
         std::string(" kann nicht geöffnet werden.\\"_cp) +
         std::string("Zu ändern in setup, Tabelle Druckkanäle.\\Bitte Taste drücken!\\"_cp);
}

// The PDF of an original document is never replaced: the box names it.
std::string file_exists_box() {
  return "Druckertreiber:\\Die Datei " + state().tried_device +
         std::string("\\besteht schon und wird nicht\\überschrieben.\\Bitte Taste drücken!\\"_cp);
}

}  // namespace

void reload_changed_tables() {
  const PrintState& s = state();
  if (platform::file_stamp(channel_file_name()) != s.channel_file_stamp) DR_KANAELE_LADEN();
  if (platform::file_stamp(job_file_name()) != s.job_file_stamp) DR_JOBS_LADEN();
}

std::int16_t DR_JOB_OEFFNEN(int job) {
  PrintState& s = state();
  s.run_complete = false;
  reload_changed_tables();
  if (job < 0 || job >= kJobCount) job = 0;
  const Job j = s.jobs[static_cast<std::size_t>(job)];
  int n = 1;
  for (int i = 0; i < kOfferedChannels; ++i)
    if (j.channels[static_cast<std::size_t>(i)] != 0) n = i + 1;
  s.current_job = j;

  int channel = j.channels[0];
  if (n > 1) {
    runtime::CLEAR_SCREEN();
    std::string list(std::string("Druckerkanal wählen:\\"_cp));
    for (int i = 0; i < n; ++i)
      list += channel_name(j.channels[static_cast<std::size_t>(i)]) + "\\";
    int choice = 1, leaving_key = 0;
    runtime::PICK_LINE(0, 0, list, choice, leaving_key);
    if (leaving_key == 27) return 27;
    runtime::CLEAR_SCREEN();
    if (choice < 1 || choice > n) choice = 1;
    channel = j.channels[static_cast<std::size_t>(choice - 1)];
  }

  const std::int16_t status = DR_KANAL_OEFFNEN(channel);
  if (status != 0) {
    runtime::CLEAR_SCREEN();
    const std::string box =
        status == kDeviceNotOpened ? device_error_box(channel)
        : status == kFileExists    ? file_exists_box()
                                   : std::string("Druckertreiber:\\Fehler beim Öffnen des Druckkanals:\\"_cp) +
                  open_error_message(status) + std::string("\\Bitte Taste drücken!\\"_cp);
    runtime::MESSAGE_BOX(0, 0, box);
    runtime::WAIT_KEY();
    runtime::CLEAR_SCREEN();
  }
  return status;
}

}  // namespace print
