// The channel file (program name + ".DRK"), read by DRUCKER's start procedure. A table that
// loads is printed on, channel by channel, and saved and loaded again unchanged.
#include <set>
#include <tuple>

#include "fuzz/print_fuzz.h"

namespace {

void check_fields(const print::Channel& c) {
  fuzz::check(c.name.size() <= print::kChannelNameMax && c.driver.size() <= print::kDriverNameMax &&
                  c.device.size() <= print::kDeviceMax,
              "a channel field longer than its maximum");
}

bool same(const print::Channel& a, const print::Channel& b) {
  return a.name == b.name && a.driver == b.driver && a.device == b.device &&
         a.append == b.append && a.initialise == b.initialise &&
         a.start_prompt == b.start_prompt && a.page_prompt == b.page_prompt;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::clear_work_dir();
  fuzz::write_file("VOXRAN.DRK", fuzz::bytes_of(data, size));
  // Start prompts and page prompts wait for a key per channel.
  fuzz::Session session(4 * print::kChannelCount);
  if (!fuzz::start_printing(session)) return 0;
  fuzz::run_orderly([] {
    const auto loaded = print::state().channels;
    for (const auto& c : loaded) check_fields(c);
    if (print::DR_KANAELE_LADEN() == 0) {
      fuzz::check(print::DR_KANAELE_SPEICHERN() == 0, "the channel table cannot be saved");
      fuzz::check(print::DR_KANAELE_LADEN() == 0, "a saved channel table does not load");
      for (int c = 0; c < print::kChannelCount; ++c)
        fuzz::check(same(print::state().channels[c], loaded[c]),
                    "a channel changed on saving and loading");
    }
    // Channels alike but for their names take the same way; each way is tried once.
    std::set<std::tuple<std::string, std::string, bool, bool, bool, bool>> tried;
    for (int c = 0; c < print::kChannelCount; ++c) {
      const print::Channel& ch = print::state().channels[c];
      if (!tried.insert({ch.driver, ch.device, ch.append, ch.initialise, ch.start_prompt,
                         ch.page_prompt}).second)
        continue;
      if (print::DR_KANAL_OEFFNEN(c) == 0) fuzz::print_sample();
    }
  });
  return 0;
}
