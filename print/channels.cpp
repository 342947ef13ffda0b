// The channel table and the channel file (program name + ".DRK"): header and 33 records of
// 77 bytes, 2572 bytes in all.
#include "print/print.h"
#include "print/table_file.h"
#include "runtime/context.h"

namespace print {

namespace {

constexpr std::string_view kHeader{"wuka VOXRAN Druckerdevices\x1a" "1.00", 31};
constexpr std::size_t kRecordBytes =
    (kChannelNameMax + 1) + (kDriverNameMax + 1) + (kDeviceMax + 1) + 4;
static_assert(kRecordBytes == 77);
static_assert(kHeader.size() + kChannelCount * kRecordBytes == 2572);

}  // namespace

std::array<Channel, kChannelCount> default_channels() {
  std::array<Channel, kChannelCount> t{};
  auto set = [&](int c, const char* name, const char* device) {
    t[c].name = name;
    t[c].device = device;
  };
  set(1, "Standard LPT1", "lpt1");
  set(2, "Standard LPT2", "lpt2");
  set(3, "Standard LPT3", "lpt3");
  set(4, "Nulldevice", "nul");
  set(5, "Spooler", "SPOOLER.SPL");
  set(32, "POSTSCRIPT", "lpt1");
  return t;
}

std::string channel_file_name() { return runtime::ctx().rt.program_name + ".DRK"; }

std::int16_t DR_KANAELE_LADEN() {
  auto& channels = state().channels;
  channels = default_channels();
  // Taken before the read: a file replaced while it is read counts as changed next time.
  state().channel_file_stamp = platform::file_stamp(channel_file_name());
  std::array<Channel, kChannelCount> read{};
  const bool ok = read_table_file(channel_file_name(), kHeader, kChannelCount * kRecordBytes,
                                  [&](FieldReader& r) {
                                    for (Channel& c : read) {
                                      c.name = r.text(kChannelNameMax);
                                      c.driver = r.text(kDriverNameMax);
                                      c.device = r.text(kDeviceMax);
                                      c.append = r.flag();
                                      c.initialise = r.flag();
                                      c.start_prompt = r.flag();
                                      c.page_prompt = r.flag();
                                    }
                                    return true;
                                  });
  if (!ok) return -1;
  channels = std::move(read);
  return 0;
}

std::int16_t DR_KANAELE_SPEICHERN() {
  std::string records;
  records.reserve(kChannelCount * kRecordBytes);
  for (const Channel& c : state().channels) {
    put_text_field(records, c.name, kChannelNameMax);
    put_text_field(records, c.driver, kDriverNameMax);
    put_text_field(records, c.device, kDeviceMax);
    for (bool f : {c.append, c.initialise, c.start_prompt, c.page_prompt})
      records.push_back(f ? '\1' : '\0');
  }
  const std::int16_t result = write_table_file(channel_file_name(), kHeader, records);
  state().channel_file_stamp = platform::file_stamp(channel_file_name());
  return result;
}

}  // namespace print
