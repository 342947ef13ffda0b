// The job file (program name + ".DRJ"), read by DRUCKER's start procedure. A table that
// loads is saved and loaded again unchanged, and every job is opened (with its channel
// choice when it lists several) and printed on.
#include <set>

#include "fuzz/print_fuzz.h"

namespace {

bool same(const print::Job& a, const print::Job& b) {
  return a.name == b.name && a.paper == b.paper && a.width == b.width && a.channels == b.channels;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::clear_work_dir();
  fuzz::write_file("VOXRAN.DRJ", fuzz::bytes_of(data, size));
  // A channel choice and an error box per job at most.
  fuzz::Session session(2 * print::kJobCount + 8);
  if (!fuzz::start_printing(session)) return 0;
  fuzz::run_orderly([] {
    const auto loaded = print::state().jobs;
    for (const auto& j : loaded) {
      fuzz::check(j.name.size() <= print::kJobNameMax && j.paper.size() <= print::kPaperMax,
                  "a job field longer than its maximum");
      for (auto k : j.channels) fuzz::check(k < print::kChannelCount, "a job names a channel above 32");
    }
    if (print::DR_JOBS_LADEN() == 0) {
      fuzz::check(print::DR_JOBS_SPEICHERN() == 0, "the job table cannot be saved");
      fuzz::check(print::DR_JOBS_LADEN() == 0, "a saved job table does not load");
      for (int j = 0; j < print::kJobCount; ++j)
        fuzz::check(same(print::state().jobs[j], loaded[j]), "a job changed on saving and loading");
    }
    // Jobs with the same channels and paper take the same way; each way is tried once.
    std::set<std::pair<std::array<std::uint8_t, 6>, std::string>> tried;
    for (int j = 0; j < print::kJobCount; ++j) {
      const print::Job& job = print::state().jobs[j];
      if (!tried.insert({job.channels, job.paper}).second) continue;
      if (print::DR_JOB_OEFFNEN(j) == 0) fuzz::print_sample();
    }
  });
  return 0;
}
