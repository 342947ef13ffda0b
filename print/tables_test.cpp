#include <gtest/gtest.h>

#include <filesystem>

#include "platform/dos_files.h"
#include "platform/file_limit_testing.h"
#include "print/print.h"
#include "print/print_testing.h"

namespace print {
namespace {

using runtime::testing::TempDir;
using testing::PrintTest;

// A length-prefixed text field of size bytes, padded with zero bytes.
std::string field(std::string_view text, std::size_t size) {
  std::string f(1, static_cast<char>(text.size()));
  f += text;
  f.resize(size, '\0');
  return f;
}

const std::string kChannelHeader("wuka VOXRAN Druckerdevices\x1a" "1.00");
const std::string kJobHeader("wuka VOXRAN Druckerjobs\x1a" "1.00");

std::string channel_record(std::string_view name, std::string_view driver, std::string_view device,
                           std::string_view flags = std::string_view("\0\0\0\0", 4)) {
  return field(name, 21) + field(driver, 26) + field(device, 26) + std::string(flags);
}

std::string default_channel_file() {
  std::string f = kChannelHeader;
  const std::string empty = channel_record("", "", "");
  f += empty;
  f += channel_record("Standard LPT1", "", "lpt1");
  f += channel_record("Standard LPT2", "", "lpt2");
  f += channel_record("Standard LPT3", "", "lpt3");
  f += channel_record("Nulldevice", "", "nul");
  f += channel_record("Spooler", "", "SPOOLER.SPL");
  for (int c = 6; c < 32; ++c) f += empty;
  f += channel_record("POSTSCRIPT", "", "lpt1");
  return f;
}

std::string job_record(std::string_view name, std::string_view paper, std::string_view width,
                       std::string_view channels) {
  return field(name, 21) + field(paper, 27) + std::string(width) + std::string(channels);
}

std::string default_job_file() {
  std::string f = kJobHeader;
  const std::string job = job_record("", "Papier", std::string_view("\x50\0", 2),
                                     std::string_view("\1\0\0\0\0\0", 6));
  for (int j = 0; j < 99; ++j) f += job;
  f += job_record("", "Papier", std::string_view("\x50\0", 2), std::string_view("\x20\0\0\0\0\0", 6));
  return f;
}

class TableFileTest : public PrintTest {};

TEST_F(TableFileTest, DefaultTablesAreWrittenByteForByte) {
  // Neither file exists: both tables hold their defaults.
  EXPECT_EQ(DR_KANAELE_LADEN(), -1);
  EXPECT_EQ(DR_JOBS_LADEN(), -1);
  ASSERT_EQ(DR_KANAELE_SPEICHERN(), 0);
  ASSERT_EQ(DR_JOBS_SPEICHERN(), 0);
  const std::string channels = TempDir::read("VOXRAN.DRK");
  const std::string jobs = TempDir::read("VOXRAN.DRJ");
  EXPECT_EQ(channels.size(), 2572u);
  EXPECT_EQ(jobs.size(), 5628u);
  EXPECT_EQ(channels, default_channel_file());
  EXPECT_EQ(jobs, default_job_file());
}

TEST_F(TableFileTest, ACutSaveReportsFailureAndKeepsTheOldFile) {
  platform::testing::expect_old_or_new_at_every_cut("VOXRAN.DRK", "old channels", default_channel_file(),
                                                    [] { return DR_KANAELE_SPEICHERN() == 0; });
  platform::testing::expect_old_or_new_at_every_cut("VOXRAN.DRJ", "old jobs", default_job_file(),
                                                    [] { return DR_JOBS_SPEICHERN() == 0; });
}

TEST_F(TableFileTest, EditedTablesAreWrittenAndReadBack) {
  Channel& c = channel(17);
  c = Channel{"Etiketten rechts", "HPLJ2", "BIOS_LPT2", true, false, true, true};
  channel(32) = Channel{std::string(20, 'N'), std::string(25, 'D'), std::string(25, 'G'), false,
                        true, false, false};
  DR_JOB_SETZEN(2, "ARTIKELLISTEN       ", 1, 0, 0, 0, 0, 0);
  Job& j = state().jobs[40];
  j.paper = std::string(26, 'p');
  j.width = -2;
  DR_JOB_SETZEN(40, "Lieferscheine", 2, 0, 5, 0, 0, 32);
  ASSERT_EQ(DR_KANAELE_SPEICHERN(), 0);
  ASSERT_EQ(DR_JOBS_SPEICHERN(), 0);

  const std::string channels = TempDir::read("VOXRAN.DRK");
  EXPECT_EQ(channels.substr(31 + 17 * 77, 77),
            channel_record("Etiketten rechts", "HPLJ2", "BIOS_LPT2", std::string_view("\1\0\1\1", 4)));
  EXPECT_EQ(channels.substr(31 + 32 * 77, 77),
            channel_record(std::string(20, 'N'), std::string(25, 'D'), std::string(25, 'G'),
                           std::string_view("\0\1\0\0", 4)));
  const std::string jobs = TempDir::read("VOXRAN.DRJ");
  EXPECT_EQ(jobs.substr(28 + 2 * 56, 56), job_record("ARTIKELLISTEN       ", "Papier",
                                                     std::string_view("\x50\0", 2),
                                                     std::string_view("\1\0\0\0\0\0", 6)));
  EXPECT_EQ(jobs.substr(28 + 40 * 56, 56),
            job_record("Lieferscheine", std::string(26, 'p'), "\xfe\xff",
                       std::string_view("\2\0\5\0\0\x20", 6)));

  const auto saved_channels = state().channels;
  const auto saved_jobs = state().jobs;
  state().channels = default_channels();
  state().jobs = default_jobs();
  ASSERT_EQ(DR_KANAELE_LADEN(), 0);
  ASSERT_EQ(DR_JOBS_LADEN(), 0);
  for (int i = 0; i < kChannelCount; ++i) {
    const Channel &a = state().channels[i], &b = saved_channels[i];
    EXPECT_TRUE(a.name == b.name && a.driver == b.driver && a.device == b.device &&
                a.append == b.append && a.initialise == b.initialise &&
                a.start_prompt == b.start_prompt && a.page_prompt == b.page_prompt)
        << "channel " << i;
  }
  for (int i = 0; i < kJobCount; ++i) {
    const Job &a = state().jobs[i], &b = saved_jobs[i];
    EXPECT_TRUE(a.name == b.name && a.paper == b.paper && a.width == b.width &&
                a.channels == b.channels)
        << "job " << i;
  }
}

TEST_F(TableFileTest, StartReadsTheFilesOfTheProgramName) {
  std::string channels = default_channel_file();
  channels.replace(31 + 5 * 77, 77, channel_record("Kasse", "PS", "kasse.ps"));
  std::string jobs = default_job_file();
  jobs.replace(28 + 3 * 56, 56, job_record("KUNDENLISTEN", "Endlos", std::string_view("\x84\0", 2),
                                           std::string_view("\4\5\0\0\0\0", 6)));
  TempDir::write("KASSE.DRK", channels);
  TempDir::write("KASSE.DRJ", jobs);
  start_drucker({"/NAME:kasse"});
  EXPECT_EQ(channel(5).name, "Kasse");
  EXPECT_EQ(channel(5).driver, "PS");
  EXPECT_EQ(state().jobs[3].paper, "Endlos");
  EXPECT_EQ(state().jobs[3].width, 132);
  EXPECT_EQ(state().jobs[3].channels[1], 5);
  // The current job is the default record until a job is opened.
  EXPECT_EQ(state().current_job.paper, "Papier");
  EXPECT_EQ(state().current_job.channels[0], 1);
}

// A damaged file of either table leaves all of its defaults in force, never a part of it.
TEST_F(TableFileTest, DamagedFilesFallBackToTheDefaults) {
  std::string channels = default_channel_file();
  channels.replace(31 + 1 * 77, 77, channel_record("Anders", "HPLJ2", "ANDERS.PRN"));
  std::string jobs = default_job_file();
  jobs.replace(28 + 1 * 56, 56,
               job_record("Anders", "A4", std::string_view("\x50\0", 2), std::string_view("\2\0\0\0\0\0", 6)));

  auto with_byte = [](std::string s, std::size_t at, char value) {
    s[at] = value;
    return s;
  };
  const struct {
    const char* label;
    std::string channel_file, job_file;
  } cases[] = {
      {"half the records", channels.substr(0, 31 + 2541 / 2), jobs.substr(0, 28 + 5600 / 2)},
      {"one byte short", channels.substr(0, 2571), jobs.substr(0, 5627)},
      {"header only", channels.substr(0, 31), jobs.substr(0, 28)},
      {"wrong header", with_byte(channels, 12, 'd'), with_byte(jobs, 12, 'd')},
      {"name length beyond its field", with_byte(channels, 31 + 9 * 77, 21),
       with_byte(jobs, 28 + 9 * 56, 21)},
      {"device and paper beyond their field", with_byte(channels, 31 + 9 * 77 + 47, 26),
       with_byte(jobs, 28 + 9 * 56 + 21, 27)},
      {"flag and channel out of range", with_byte(channels, 31 + 32 * 77 + 76, 2),
       with_byte(jobs, 28 + 99 * 56 + 55, 33)},
  };
  for (const auto& c : cases) {
    TempDir::write("VOXRAN.DRK", c.channel_file);
    TempDir::write("VOXRAN.DRJ", c.job_file);
    EXPECT_EQ(DR_KANAELE_LADEN(), -1) << c.label;
    EXPECT_EQ(DR_JOBS_LADEN(), -1) << c.label;
    EXPECT_EQ(channel(1).name, "Standard LPT1") << c.label;
    EXPECT_EQ(channel(1).device, "lpt1") << c.label;
    EXPECT_EQ(state().jobs[1].channels[0], 1) << c.label;
    EXPECT_EQ(state().jobs[99].channels[0], 32) << c.label;
    // Saving writes the complete default tables again.
    ASSERT_EQ(DR_KANAELE_SPEICHERN(), 0);
    ASSERT_EQ(DR_JOBS_SPEICHERN(), 0);
    EXPECT_EQ(TempDir::read("VOXRAN.DRK"), default_channel_file()) << c.label;
    EXPECT_EQ(TempDir::read("VOXRAN.DRJ"), default_job_file()) << c.label;
  }
  // The undamaged files are taken, and bytes after the last record are never looked at.
  TempDir::write("VOXRAN.DRK", channels + "Rest");
  TempDir::write("VOXRAN.DRJ", jobs);
  EXPECT_EQ(DR_KANAELE_LADEN(), 0);
  EXPECT_EQ(DR_JOBS_LADEN(), 0);
  EXPECT_EQ(channel(1).name, "Anders");
  EXPECT_EQ(state().jobs[1].paper, "A4");
}

TEST_F(TableFileTest, JobSetzenChangesNameAndChannelsOfJobsUpTo64) {
  Job& j = state().jobs[64];
  j.paper = "Etiketten";
  j.width = 40;
  DR_JOB_SETZEN(64, "EIN SEHR LANGER JOBNAME", 3, 4, 0, 0, 0, 7);
  EXPECT_EQ(j.name, "EIN SEHR LANGER JOBN");
  EXPECT_EQ(j.paper, "Etiketten");
  EXPECT_EQ(j.width, 40);
  EXPECT_EQ(j.channels, (std::array<std::uint8_t, 6>{3, 4, 0, 0, 0, 7}));

  const auto before = state().jobs;
  DR_JOB_SETZEN(65, "ZU HOCH", 2, 0, 0, 0, 0, 0);
  DR_JOB_SETZEN(-1, "ZU TIEF", 2, 0, 0, 0, 0, 0);
  EXPECT_EQ(state().jobs[65].name, before[65].name);
  EXPECT_EQ(state().jobs[65].channels, before[65].channels);
  EXPECT_EQ(state().jobs[0].name, before[0].name);

  // A channel that does not exist is stored as none, so the job file stays readable.
  DR_JOB_SETZEN(5, "FALSCH", 33, 2, -1, 256, 0, 0);
  EXPECT_EQ(state().jobs[5].channels, (std::array<std::uint8_t, 6>{0, 2, 0, 0, 0, 0}));
  ASSERT_EQ(DR_JOBS_SPEICHERN(), 0);
  EXPECT_EQ(DR_JOBS_LADEN(), 0);
}

// Another program (the setup program) replaces a table file while this one runs: the next
// job opened uses the new table, while a file that did not change since it was loaded or
// saved here leaves the tables in memory alone.
TEST_F(TableFileTest, AJobOpenReadsAgainTheTablesWhoseFilesChanged) {
  auto devices = record_devices(use_test_port());
  auto open_job_12 = [&] {
    EXPECT_EQ(DR_JOB_OEFFNEN(12), 0);
    DR_SCHLIESSEN();
    return devices->back();
  };
  auto channels_with = [](std::string_view device) {
    std::string f = default_channel_file();
    f.replace(31 + 6 * 77, 77, channel_record("Sechs", "", device));
    return f;
  };
  auto jobs_with_channel = [](char channel) {
    std::string f = default_job_file();
    f.replace(28 + 12 * 56, 56, job_record("", "Papier", std::string_view("\x50\0", 2),
                                          std::string(1, channel) + std::string(5, '\0')));
    return f;
  };
  // Without files the tables in memory hold.
  channel(6).device = "SPEICHER.TXT";
  state().jobs[12].channels = {6, 0, 0, 0, 0, 0};
  EXPECT_EQ(open_job_12(), "SPEICHER.TXT");

  ASSERT_EQ(platform::write_whole_file("VOXRAN.DRK", channels_with("ZWEI.TXT")), 0);
  EXPECT_EQ(open_job_12(), "ZWEI.TXT") << "the channel file came";
  // Every save puts the file of 2572 bytes in place by a rename, at once after the last.
  ASSERT_EQ(platform::write_whole_file("VOXRAN.DRK", channels_with("DREI.TXT")), 0);
  EXPECT_EQ(open_job_12(), "DREI.TXT") << "the channel file was replaced";
  ASSERT_EQ(platform::write_whole_file("VOXRAN.DRJ", jobs_with_channel(5)), 0);
  EXPECT_EQ(open_job_12(), "SPOOLER.SPL") << "the job file came";

  // Unchanged files: what is in memory stays, also after this program's own save.
  channel(5).device = "VIER.TXT";
  EXPECT_EQ(open_job_12(), "VIER.TXT");
  ASSERT_EQ(DR_KANAELE_SPEICHERN(), 0);
  channel(5).device = "FUENF.TXT";
  EXPECT_EQ(open_job_12(), "FUENF.TXT") << "after the own save";

  std::filesystem::remove("VOXRAN.DRK");
  EXPECT_EQ(open_job_12(), "SPOOLER.SPL") << "the channel file went: the defaults";
  ASSERT_EQ(platform::write_whole_file("VOXRAN.DRJ", std::string("kaputt")), 0);
  EXPECT_EQ(open_job_12(), "LPT1") << "a damaged job file: the defaults (channel 1)";
}

}  // namespace
}  // namespace print
