#include "platform/cups_printer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "platform/cups_printer_testing.h"
#include "platform/signal_testing.h"

namespace platform {
namespace {

using testing::DeadSocket;
using testing::PrivateCupsServer;
using testing::ScopedEnv;
using testing::ScopedSignalDisposition;
using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

class CupsPrinterTest : public ::testing::Test {
 protected:
  // libcups ignores SIGPIPE for the process at its first call only, so a test may come
  // after one that gave the disposition back: each sets what libcups leaves, and the tests
  // after it find the disposition they started with.
  ScopedSignalDisposition sigpipe{SIGPIPE, SIG_IGN};

  void SetUp() override {
    if (!PrivateCupsServer::installed()) GTEST_SKIP() << "cupsd is not installed";
    server = std::make_unique<PrivateCupsServer>();
    cups_server = std::make_unique<ScopedEnv>("CUPS_SERVER", server->socket().c_str());
    // Nor the lpoptions and client.conf of the machine (libcups reads this once a process).
    server_root = std::make_unique<ScopedEnv>("CUPS_SERVERROOT", server->dir().c_str());
  }

  std::unique_ptr<PrivateCupsServer> server;
  // The defaults of the machine running the tests must not count.
  ScopedEnv lpdest{"LPDEST", nullptr}, printer{"PRINTER", nullptr};
  std::unique_ptr<ScopedEnv> cups_server, server_root;
};

std::string found(const CupsDestination& d) {
  switch (d.result) {
    case CupsLookup::kFound:
      return d.name;
    case CupsLookup::kNotAPort:
      return "(not a port)";
    case CupsLookup::kNoServer:
      return "(no server)";
    case CupsLookup::kNoDestination:
      return "(none)";
  }
  return "?";
}

TEST_F(CupsPrinterTest, PortNamesFindTheirDestinations) {
  for (const char* q : {"LPT1", "LPT2", "LPT4", "Buero"})
    ASSERT_TRUE(server->add_queue(q)) << server->logs();
  ASSERT_TRUE(server->set_default("Buero"));
  const struct {
    const char* port;
    const char* destination;
  } cases[] = {
      {"PRN", "LPT1"},          {"LPT1", "LPT1"},
      {"BIOS_LPT1", "LPT1"},    {"LPT2", "LPT2"},
      {"BIOS_LPT2", "LPT2"},    {"LPT3", "(none)"},
      {"BIOS_LPT3", "(none)"},  {"LPT4", "LPT4"},
      {"BIOS_LPT4", "LPT4"},    {"LPT5", "(not a port)"},
      {"COM1", "(not a port)"}, {"BIOS_PRN", "(not a port)"},
      {"LPT", "(not a port)"},  {"SPOOLER.SPL", "(not a port)"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(found(cups_destination_for_port(c.port)), c.destination) << c.port;
}

TEST_F(CupsPrinterTest, WithoutAnLpt1QueuePrnAndLpt1TakeTheDefaultAsLpDoes) {
  for (const char* q : {"LPT2", "LPT4", "Buero"})
    ASSERT_TRUE(server->add_queue(q)) << server->logs();
  ASSERT_TRUE(server->set_default("Buero"));
  const struct {
    const char* lpdest;
    const char* printer;
    const char* destination;
  } cases[] = {
      {nullptr, nullptr, "Buero"},  // the scheduler's default
      {"LPT2", nullptr, "LPT2"},
      {nullptr, "LPT4", "LPT4"},
      {"LPT2", "LPT4", "LPT2"},  // LPDEST before PRINTER
      {nullptr, "lp", "Buero"},  // PRINTER=lp means no choice, as for lp
      // A name that is no destination is refused as a whole, whatever it holds.
      {"Fehlt'; touch /tmp/korvalis-pwned; '", nullptr, "(none)"},
  };
  for (const auto& c : cases) {
    ScopedEnv lpdest_env("LPDEST", c.lpdest), printer_env("PRINTER", c.printer);
    for (const char* port : {"PRN", "LPT1", "BIOS_LPT1"})
      EXPECT_EQ(found(cups_destination_for_port(port)), c.destination)
          << port << " LPDEST=" << (c.lpdest ? c.lpdest : "")
          << " PRINTER=" << (c.printer ? c.printer : "");
    // The other ports keep to their own names.
    EXPECT_EQ(found(cups_destination_for_port("LPT2")), "LPT2");
    EXPECT_EQ(found(cups_destination_for_port("LPT3")), "(none)");
  }
  EXPECT_FALSE(std::filesystem::exists("/tmp/korvalis-pwned"));

  ASSERT_TRUE(server->remove_queue("Buero"));
  EXPECT_EQ(found(cups_destination_for_port("PRN")), "(none)");  // no default left
}

TEST_F(CupsPrinterTest, StateTellsAcceptingAndStopped) {
  ASSERT_TRUE(server->add_queue("LPT1")) << server->logs();
  CupsPrinterState s = cups_printer_state("LPT1");
  EXPECT_TRUE(s.known);
  EXPECT_TRUE(s.accepting_jobs);
  EXPECT_FALSE(s.stopped);

  ASSERT_TRUE(server->reject("LPT1"));
  s = cups_printer_state("LPT1");
  EXPECT_FALSE(s.accepting_jobs);
  EXPECT_FALSE(s.stopped);

  ASSERT_TRUE(server->accept("LPT1"));
  ASSERT_TRUE(server->disable("LPT1"));
  s = cups_printer_state("LPT1");
  EXPECT_TRUE(s.accepting_jobs);
  EXPECT_TRUE(s.stopped);

  EXPECT_FALSE(cups_printer_state("LPT3").known);
}

TEST_F(CupsPrinterTest, RawJobDeliversEveryByteUnfilteredUnderItsTitle) {
  ASSERT_TRUE(server->add_queue("LPT1")) << server->logs();
  std::string bytes;
  for (int round = 0; round < 300; ++round)
    for (int b = 0; b < 256; ++b) bytes.push_back(static_cast<char>(b));
  bytes += "%!PS-Adobe-3.0\r\n\x04";  // no filter may take it for PostScript

  CupsJob job("LPT1");
  EXPECT_FALSE(job.active());
  const std::string what = "Kanal \"1\" $(touch /tmp/korvalis-pwned) Büro";
  ASSERT_TRUE(job.start(what)) << job.error();
  EXPECT_TRUE(job.active());
  const int id = job.id();
  EXPECT_GT(id, 0);
  // In pieces of every size, a single byte among them.
  std::size_t at = 0;
  for (std::size_t piece : {1u, 7u, 4096u, 50000u}) {
    ASSERT_TRUE(job.write(std::string_view(bytes).substr(at, piece))) << job.error();
    at += piece;
  }
  ASSERT_TRUE(job.write(std::string_view(bytes).substr(at))) << job.error();
  ASSERT_TRUE(job.finish()) << job.error();
  EXPECT_FALSE(job.active());

  const auto jobs = server->printed("LPT1", 1);
  ASSERT_EQ(jobs.size(), 1u) << server->logs();
  EXPECT_EQ(jobs[0].id, id);
  EXPECT_TRUE(jobs[0].bytes == bytes)
      << "printed " << jobs[0].bytes.size() << " of " << bytes.size();
  EXPECT_EQ(jobs[0].title, std::string(program_invocation_short_name) + " " + what);
  EXPECT_FALSE(std::filesystem::exists("/tmp/korvalis-pwned"));
}

TEST_F(CupsPrinterTest, JobIsRefusedByARejectingOrUnknownDestination) {
  ASSERT_TRUE(server->add_queue("LPT1")) << server->logs();
  ASSERT_TRUE(server->reject("LPT1"));
  CupsJob job("LPT1");
  EXPECT_FALSE(job.start("x"));
  EXPECT_FALSE(job.active());
  EXPECT_FALSE(job.write("x"));
  EXPECT_FALSE(job.error().empty());

  ASSERT_TRUE(server->accept("LPT1"));
  ASSERT_TRUE(job.start("x")) << job.error();
  ASSERT_TRUE(job.write("ok"));
  ASSERT_TRUE(job.finish());
  const auto jobs = server->printed("LPT1", 1);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].bytes, "ok");

  CupsJob unknown("LPT3");
  EXPECT_FALSE(unknown.start("x"));
}

TEST_F(CupsPrinterTest, StoppedDestinationStillTakesJobsAndPrintsThemWhenEnabled) {
  ASSERT_TRUE(server->add_queue("LPT1")) << server->logs();
  ASSERT_TRUE(server->disable("LPT1"));
  {
    CupsJob job("LPT1");
    ASSERT_TRUE(job.start("x")) << job.error();
    ASSERT_TRUE(job.write("wartet"));
  }  // the destructor finishes the job
  EXPECT_TRUE(server->printed("LPT1", 1, std::chrono::milliseconds(300)).empty());
  ASSERT_TRUE(server->enable("LPT1"));
  const auto jobs = server->printed("LPT1", 1);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].bytes, "wartet");
}

TEST_F(CupsPrinterTest, SchedulerGoneDuringAJobIsAFailedWrite) {
  ASSERT_TRUE(server->add_queue("LPT1")) << server->logs();
  CupsJob job("LPT1");
  ASSERT_TRUE(job.start("x")) << job.error();
  ASSERT_TRUE(job.write("Anfang"));
  server->stop(true);
  // libcups buffers; within a few blocks the lost connection shows.
  const std::string block(64 * 1024, 'x');
  const auto start = Clock::now();
  bool failed = false;
  for (int i = 0; i < 16 && !failed; ++i) failed = !job.write(block);
  EXPECT_TRUE(failed);
  EXPECT_FALSE(job.active());
  EXPECT_LT(seconds_since(start), 5.0);
  EXPECT_FALSE(job.finish());
}

// Without a scheduler: a socket nobody listens on fails every call within two seconds. A
// scheduler that takes connections and never answers holds a look-up for one wait of
// libcups for the "continue" of the request and one bounded wait for the answer.
TEST(CupsPrinterWithoutServerTest, CallsGiveUpInBoundedTime) {
  const ScopedSignalDisposition sigpipe(SIGPIPE, SIG_IGN);
  {
    DeadSocket nobody(false);
    ScopedEnv env("CUPS_SERVER", nobody.path().c_str());
    const auto start = Clock::now();
    EXPECT_EQ(cups_destination_for_port("LPT1").result, CupsLookup::kNoServer);
    EXPECT_FALSE(cups_printer_state("LPT1").known);
    CupsJob job("LPT1");
    EXPECT_FALSE(job.start("x"));
    EXPECT_FALSE(job.active());
    EXPECT_LT(seconds_since(start), 2.0);
  }
  {
    DeadSocket hanging(true);
    ScopedEnv env("CUPS_SERVER", hanging.path().c_str());
    const auto start = Clock::now();
    EXPECT_EQ(cups_destination_for_port("LPT1").result, CupsLookup::kNoServer);
    EXPECT_LT(seconds_since(start), 1.0 + kCupsLookupMillis / 1000.0 + 0.4);
  }
}

}  // namespace
}  // namespace platform
