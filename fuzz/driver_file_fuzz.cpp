// A printer driver file (".DTD"), read by DR_TREIBER_LADEN when a channel is opened, named
// or as the default "DRUCKER.DTD". A driver that loads is printed with (every character and
// every slot), and saved and loaded again unchanged.
#include "fuzz/print_fuzz.h"

namespace {

bool same(const print::Driver& a, const print::Driver& b) {
  return a.slot_names == b.slot_names && a.sequences == b.sequences &&
         a.characters == b.characters && a.kind == b.kind;
}

void check_entries(const print::Driver& d) {
  for (const auto& s : d.slot_names)
    fuzz::check(s.size() <= print::kSlotNameMax, "a slot name longer than 6");
  for (const auto& s : d.sequences)
    fuzz::check(s.size() <= print::kSequenceMax, "a sequence longer than 16");
  for (const auto& s : d.characters)
    fuzz::check(s.size() <= print::kSequenceMax, "a character entry longer than 16");
}

void print_everything() {
  std::string all(256, '\0');
  for (int c = 0; c < 256; ++c) all[static_cast<std::size_t>(c)] = static_cast<char>(c);
  print::DRUCKAUSGABE() << all;
  for (int slot = 0; slot < print::kSlotCount; ++slot) print::DR_SEQUENZ(slot);
  fuzz::print_sample();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::clear_work_dir();
  const std::string_view bytes = fuzz::bytes_of(data, size);
  fuzz::write_file("FUZZ.DTD", bytes);
  fuzz::write_file("DRUCKER.DTD", bytes);
  fuzz::Session session;
  if (!fuzz::start_printing(session)) return 0;
  fuzz::run_orderly([] {
    auto& s = print::state();
    if (print::DR_TREIBER_LADEN("fuzz.dtd ") == 0) {
      const print::Driver loaded = s.driver;
      check_entries(loaded);
      fuzz::check(print::DR_TREIBER_SPEICHERN("BACK.DTD") == 0, "the driver cannot be saved");
      fuzz::check(print::DR_TREIBER_LADEN("BACK.DTD") == 0, "a saved driver does not load");
      fuzz::check(same(s.driver, loaded), "the driver changed on saving and loading");
    } else {
      print::Driver epson;
      print::builtin_driver("EPSONLQ", epson);
      fuzz::check(same(s.driver, epson), "a driver that did not load left other tables than EPSONLQ");
    }
    // The channel names the file; the second has no driver and takes "DRUCKER.DTD".
    s.channels[1].driver = "FUZZ.DTD";
    s.channels[2].driver = "";
    for (int c : {1, 2}) {
      s.channels[c].device = "LPT1";
      if (print::DR_KANAL_OEFFNEN(c) == 0) print_everything();
    }
  });
  return 0;
}
