// The job table, the job file (program name + ".DRJ": header and 100 records of 56 bytes,
// 5628 bytes in all) and DR_JOB_SETZEN.
#include <algorithm>

#include "print/print.h"
#include "print/table_file.h"
#include "runtime/context.h"

namespace print {

namespace {

constexpr std::string_view kHeader{"wuka VOXRAN Druckerjobs\x1a" "1.00", 28};
constexpr std::size_t kRecordBytes = (kJobNameMax + 1) + (kPaperMax + 1) + 2 + 6;
static_assert(kRecordBytes == 56);
static_assert(kHeader.size() + kJobCount * kRecordBytes == 5628);

constexpr int kLastSettableJob = 64;

}  // namespace

std::array<Job, kJobCount> default_jobs() {
  std::array<Job, kJobCount> t{};
  t[99].channels[0] = 32;
  return t;
}

std::string job_file_name() { return runtime::ctx().rt.program_name + ".DRJ"; }

std::int16_t DR_JOBS_LADEN() {
  auto& jobs = state().jobs;
  jobs = default_jobs();
  state().job_file_stamp = platform::file_stamp(job_file_name());
  std::array<Job, kJobCount> read{};
  const bool ok = read_table_file(job_file_name(), kHeader, kJobCount * kRecordBytes,
                                  [&](FieldReader& r) {
                                    for (Job& j : read) {
                                      j.name = r.text(kJobNameMax);
                                      j.paper = r.text(kPaperMax);
                                      j.width = r.int16();
                                      for (auto& k : j.channels) k = r.byte(kChannelCount - 1);
                                    }
                                    return true;
                                  });
  if (!ok) return -1;
  jobs = std::move(read);
  return 0;
}

std::int16_t DR_JOBS_SPEICHERN() {
  std::string records;
  records.reserve(kJobCount * kRecordBytes);
  for (const Job& j : state().jobs) {
    put_text_field(records, j.name, kJobNameMax);
    put_text_field(records, j.paper, kPaperMax);
    put_int16(records, j.width);
    for (std::uint8_t k : j.channels) records.push_back(static_cast<char>(k));
  }
  const std::int16_t result = write_table_file(job_file_name(), kHeader, records);
  state().job_file_stamp = platform::file_stamp(job_file_name());
  return result;
}

void DR_JOB_SETZEN(int job, std::string_view name, int k1, int k2, int k3, int k4, int k5,
                   int k6) {
  if (job < 0 || job > kLastSettableJob) return;
  Job& j = state().jobs[static_cast<std::size_t>(job)];
  j.name = std::string(name.substr(0, kJobNameMax));
  const int ks[] = {k1, k2, k3, k4, k5, k6};
  // A channel number that does not exist is stored as "none": the job file must stay
  // readable, and its reader refuses channel bytes above 32.
  for (std::size_t i = 0; i < j.channels.size(); ++i)
    j.channels[i] = static_cast<std::uint8_t>(ks[i] >= 0 && ks[i] < kChannelCount ? ks[i] : 0);
}

}  // namespace print
