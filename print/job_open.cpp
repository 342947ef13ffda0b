// DR_JOB_OEFFNEN: the job's channel, chosen from a pick list when the job lists several.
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

std::string open_error_message(std::int16_t status) {
  switch (status) {
    case -5: return "Druckertreiber fehlt oder fehlerhaft";
    case -4: return std::string("Gerät kann nicht geöffnet werden"_cp);
    case -2: return std::string("Datei kann nicht geöffnet werden"_cp);
    case -3: return std::string("PDF besteht schon, nicht überschrieben"_cp);
    default: return std::string("Druckkanal nicht geöffnet"_cp);
  }
}

std::string channel_name(int channel) {
  if (channel < 0 || channel >= kChannelCount) channel = 0;
  return runtime::TRIM(state().channels[static_cast<std::size_t>(channel)].name);
}

}  // namespace

std::int16_t DR_JOB_OEFFNEN(int job) {
  PrintState& s = state();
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
    const std::string box = std::string("Druckertreiber:\\Fehler beim Öffnen des Druckkanals:\\"_cp) +
                            open_error_message(status) + std::string("\\Bitte Taste drücken!\\"_cp);
    runtime::MESSAGE_BOX(0, 0, box);
    runtime::WAIT_KEY();
    runtime::CLEAR_SCREEN();
  }
  return status;
}

}  // namespace print
