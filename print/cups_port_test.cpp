// Printer ports on a real CUPS scheduler: a private cupsd whose queues copy each job to a
// file, so that what reached the printer can be compared byte for byte with what the
// driver made of the run.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>

#include "platform/cp437.h"
#include "platform/cups_printer_testing.h"
#include "platform/signal_testing.h"
#include "print/print.h"
#include "print/print_testing.h"
#include "runtime/keys.h"

namespace print {
namespace {

using platform::testing::DeadSocket;
using platform::testing::PrintedJob;
using platform::testing::PrivateCupsServer;
using platform::testing::ScopedEnv;
using testing::PrintTest;
using testing::waited_row;
using Image = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

bool shows(const Image& image, std::string_view text) {
  for (int r = 0; r < 25; ++r)
    if (waited_row(image, r).find(text) != std::string::npos) return true;
  return false;
}

bool shows_error_window(const Image& image) {
  return waited_row(image, 8, 20, 42).find("Druckerfehler:") != std::string::npos &&
         waited_row(image, 10, 22, 20) == "Fehler beim Drucken!" &&
         waited_row(image, 12, 22, 33) == "[W]iederholen, [A]bbrechen, [ESC]";
}

// An invoice-like run: more than one block of bytes, every kind of byte, two pages.
void invoice_run() {
  for (int line = 1; line <= 150; ++line) {
    DRUCKAUSGABE() << "Pos. " << line << "  Schraube Größe M"_cp << line % 12 << "  12,50 EUR";
    DR_SEQUENZ(3);
  }
  DR_ZEICHEN(0);
  DR_ZEICHEN(0x1a);
  DR_ZEICHEN(0xff);
  DR_TEXT(
      "\x1b"
      "E fett \x1b"
      "F\x04");
  DR_SEQUENZ(4);
  DRUCKAUSGABE() << "Seite 2: Übertrag"_cp;
  DR_SEQUENZ(3);
}

// What the ports of act_on_first_refusal saw.
struct Refusals {
  int count = 0;
  std::size_t first_at = std::string::npos;  // bytes accepted before the first refusal
};

// The real ports; the first byte one of them refuses first runs `action`: what someone
// does at the printer while the error window is up.
class ActedUponPort : public Port {
 public:
  ActedUponPort(std::unique_ptr<Port> inner, std::shared_ptr<std::function<void()>> action,
                std::shared_ptr<Refusals> refusals)
      : inner_(std::move(inner)), action_(std::move(action)), refusals_(std::move(refusals)) {}
  PortKind kind() const override { return inner_->kind(); }
  bool put(std::uint8_t byte) override {
    if (inner_->put(byte)) {
      ++accepted_;
      return true;
    }
    if (refusals_->count++ == 0) refusals_->first_at = accepted_;
    if (*action_) std::exchange(*action_, nullptr)();
    return false;
  }
  bool close() override { return inner_->close(); }

 private:
  std::unique_ptr<Port> inner_;
  std::shared_ptr<std::function<void()>> action_;
  std::shared_ptr<Refusals> refusals_;
  std::size_t accepted_ = 0;
};

class CupsPortTest : public PrintTest {
 protected:
  // libcups ignores SIGPIPE for the process at its first call only: each test sets what
  // libcups leaves, and the tests after it find the disposition they started with.
  platform::testing::ScopedSignalDisposition sigpipe{SIGPIPE, SIG_IGN};

  void SetUp() override {
    if (!PrivateCupsServer::installed()) GTEST_SKIP() << "cupsd is not installed";
    PrintTest::SetUp();
    server = std::make_unique<PrivateCupsServer>();
    cups_server.emplace("CUPS_SERVER", server->socket().c_str());
    // Nor the lpoptions and client.conf of the machine (libcups reads this once a process).
    server_root.emplace("CUPS_SERVERROOT", server->dir().c_str());
  }

  // What the driver makes of a run on a channel: the same run on the test port.
  std::string driver_bytes(int channel, const std::function<void()>& run,
                           std::initializer_list<std::string> keys = {}) {
    auto log = use_test_port();
    console.type(keys);
    EXPECT_EQ(DR_KANAL_OEFFNEN(channel), 0);
    run();
    DR_SCHLIESSEN();
    state().port_factory = nullptr;
    return log->bytes;
  }

  // From now on the real ports, with `action` at the first refused byte.
  std::shared_ptr<Refusals> act_on_first_refusal(std::function<void()> action) {
    auto pending = std::make_shared<std::function<void()>>(std::move(action));
    auto refusals = std::make_shared<Refusals>();
    state().port_factory = [pending, refusals](const PortRequest& r) -> OpenedPort {
      OpenedPort inner = open_port(r);
      if (!inner.port) return inner;
      return {std::make_unique<ActedUponPort>(std::move(inner.port), pending, refusals)};
    };
    return refusals;
  }

  std::unique_ptr<PrivateCupsServer> server;
  // The defaults of the machine running the tests must not count.
  ScopedEnv lpdest{"LPDEST", nullptr}, printer{"PRINTER", nullptr};
  std::optional<ScopedEnv> cups_server, server_root;
};

TEST_F(CupsPortTest, PortsDeliverExactlyTheDriversBytesToTheirQueues) {
  for (const char* q : {"LPT1", "LPT2", "Buero"})
    ASSERT_TRUE(server->add_queue(q)) << server->logs();
  ASSERT_TRUE(server->set_default("Buero"));  // PRN goes to LPT1 all the same
  const struct {
    const char* device;
    bool initialise;
    const char* queue;
  } cases[] = {
      {"LPT1:", false, "LPT1"},
      {"PRN", false, "LPT1"},
      {"lpt2", false, "LPT2"},
      // Flag I on a BIOS port: the reset sends nothing, slot 2 goes out as it stands.
      {"BIOS_LPT1", true, "LPT1"},
  };
  struct Run {
    std::string bytes;
    std::string format;  // the "PS" driver's jobs are PostScript for the queue to convert
  };
  std::map<std::string, std::vector<Run>> expected;  // per queue, in order
  for (const auto& c : cases) {
    for (const char* driver : {"EPSONLQ", "PS"}) {
      set_channel(6, c.device, driver).initialise = c.initialise;
      const std::string bytes = driver_bytes(6, invoice_run);
      ASSERT_GT(bytes.size(), 4096u);
      if (std::string_view(driver) == "EPSONLQ" && c.initialise) {
        EXPECT_EQ(bytes.rfind(state().driver.sequences[2], 0), 0u);
      }
      const bool postscript = std::string_view(driver) == "PS";
      if (postscript) {
        EXPECT_EQ(bytes.rfind("%!PS\r\n", 0), 0u);
        EXPECT_NE(bytes.find(" restore"), std::string::npos);
      }

      ASSERT_EQ(DR_KANAL_OEFFNEN(6), 0) << c.device;
      EXPECT_EQ(state().output_kind, c.device == std::string("BIOS_LPT1") ? OutputKind::kBiosPort
                                                                          : OutputKind::kDosDevice);
      invoice_run();
      EXPECT_EQ(DR_FEHLER(), 0) << c.device << " " << driver;
      DR_SCHLIESSEN();
      EXPECT_EQ(DR_FEHLER(), 0) << c.device << " " << driver;
      expected[c.queue].push_back(
          {bytes, postscript ? "application/postscript" : "application/vnd.cups-raw"});
    }
  }
  EXPECT_TRUE(console.images_at_waits().empty());
  for (const auto& [queue, runs] : expected) {
    const std::vector<PrintedJob> jobs = server->printed(queue, runs.size());
    ASSERT_EQ(jobs.size(), runs.size()) << queue << "\n" << server->logs();
    for (std::size_t i = 0; i < runs.size(); ++i) {
      EXPECT_TRUE(jobs[i].bytes == runs[i].bytes)
          << queue << " run " << i << ": " << jobs[i].bytes.size() << " bytes printed, "
          << runs[i].bytes.size() << " made";
      EXPECT_EQ(jobs[i].format, runs[i].format) << queue << " run " << i;
      EXPECT_EQ(jobs[i].title.rfind(std::string(program_invocation_short_name) + " ", 0), 0u)
          << jobs[i].title;
    }
  }
  EXPECT_TRUE(server->printed("Buero", 0).empty());
}

TEST_F(CupsPortTest, JobIsNamedAfterTheProgramAndTheChannel) {
  ASSERT_TRUE(server->add_queue("LPT2")) << server->logs();
  // A CP437 channel name goes into the title as UTF-8; without a name the device stands in.
  for (const std::string& channel_name : {std::string("Büro  "_cp), std::string()}) {
    PortRequest request{"LPT2", false, false, channel_name};
    auto [port, status] = open_port(request);
    ASSERT_EQ(status, 0);
    ASSERT_TRUE(port);
    EXPECT_EQ(port->kind(), PortKind::kDosDevice);
    EXPECT_TRUE(port->put('x'));
    EXPECT_TRUE(port->close());
  }
  const std::vector<PrintedJob> jobs = server->printed("LPT2", 2);
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_EQ(jobs[0].title, std::string(program_invocation_short_name) + " Büro");
  EXPECT_EQ(jobs[1].title, std::string(program_invocation_short_name) + " LPT2");
  EXPECT_EQ(jobs[0].bytes, "x");
}

TEST_F(CupsPortTest, MissingQueueCannotBeOpened) {
  ASSERT_TRUE(server->add_queue("LPT1")) << server->logs();
  set_channel(6, "LPT3");
  EXPECT_EQ(DR_KANAL_OEFFNEN(6), -4);
  EXPECT_EQ(DR_FEHLER(), -4);
  EXPECT_EQ(state().output_kind, OutputKind::kNone);

  state().jobs[12].channels = {6, 0, 0, 0, 0, 0};
  console.type({" "});
  EXPECT_EQ(DR_JOB_OEFFNEN(12), -4);
  ASSERT_EQ(console.images_at_waits().size(), 1u);
  const Image& box = console.images_at_waits().back();
  EXPECT_TRUE(shows(box, "Gerät LPT3 kann nicht geöffnet werden."_cp));
  EXPECT_TRUE(shows(box, "Bitte Taste drücken!"_cp));
}

TEST_F(CupsPortTest, RejectingQueueFailsTheFirstByteUntilItAcceptsAgain) {
  ASSERT_TRUE(server->add_queue("LPT1")) << server->logs();
  set_channel(6, "LPT1", "EPSONLQ");
  const std::string bytes = driver_bytes(6, invoice_run);
  ASSERT_TRUE(server->reject("LPT1"));

  // "a": the run stops at its first byte, and no job is left behind.
  ASSERT_EQ(DR_KANAL_OEFFNEN(6), 0);
  console.type({"a"});
  invoice_run();
  EXPECT_EQ(DR_FEHLER(), -1);
  ASSERT_EQ(console.images_at_waits().size(), 1u);
  EXPECT_TRUE(shows_error_window(console.images_at_waits()[0]));
  DR_SCHLIESSEN();
  EXPECT_EQ(DR_FEHLER(), -1);

  // "w" after the queue accepts again: the same byte again, and the run prints whole.
  const std::shared_ptr<Refusals> refused =
      act_on_first_refusal([&] { ASSERT_TRUE(server->accept("LPT1")); });
  ASSERT_EQ(DR_KANAL_OEFFNEN(6), 0);
  console.type({"w"});
  invoice_run();
  EXPECT_EQ(DR_FEHLER(), 0);
  DR_SCHLIESSEN();
  EXPECT_EQ(DR_FEHLER(), 0);
  EXPECT_EQ(refused->count, 1);
  EXPECT_EQ(refused->first_at, 0u);  // the first byte
  ASSERT_EQ(console.images_at_waits().size(), 2u);
  EXPECT_TRUE(shows_error_window(console.images_at_waits()[1]));
  EXPECT_EQ(console.keys_left(), 0u);

  const std::vector<PrintedJob> jobs = server->printed("LPT1", 1);
  ASSERT_EQ(jobs.size(), 1u) << server->logs();
  EXPECT_TRUE(jobs[0].bytes == bytes)
      << jobs[0].bytes.size() << " bytes printed, " << bytes.size() << " made";
}

TEST_F(CupsPortTest, StoppedPrinterFailsABiosPortButADosDeviceQueuesTheRun) {
  ASSERT_TRUE(server->add_queue("LPT1")) << server->logs();
  set_channel(6, "BIOS_LPT1", "EPSONLQ");
  set_channel(7, "LPT1", "EPSONLQ");
  const std::string bytes = driver_bytes(6, invoice_run);
  ASSERT_EQ(driver_bytes(7, invoice_run), bytes);
  ASSERT_TRUE(server->disable("LPT1"));

  // The DOS device hands the run to the queue, which holds it while the printer is stopped.
  ASSERT_EQ(DR_KANAL_OEFFNEN(7), 0);
  invoice_run();
  DR_SCHLIESSEN();
  EXPECT_EQ(DR_FEHLER(), 0);
  EXPECT_TRUE(console.images_at_waits().empty());

  // The BIOS port reports the stopped printer at the first byte; "w" once it is enabled.
  const std::shared_ptr<Refusals> refused =
      act_on_first_refusal([&] { ASSERT_TRUE(server->enable("LPT1")); });
  ASSERT_EQ(DR_KANAL_OEFFNEN(6), 0);
  console.type({"w"});
  invoice_run();
  DR_SCHLIESSEN();
  EXPECT_EQ(DR_FEHLER(), 0);
  EXPECT_EQ(refused->count, 1);
  EXPECT_EQ(refused->first_at, 0u);  // the first byte
  ASSERT_EQ(console.images_at_waits().size(), 1u);
  EXPECT_TRUE(shows_error_window(console.images_at_waits()[0]));

  const std::vector<PrintedJob> jobs = server->printed("LPT1", 2);
  ASSERT_EQ(jobs.size(), 2u) << server->logs();
  EXPECT_TRUE(jobs[0].bytes == bytes);
  EXPECT_TRUE(jobs[1].bytes == bytes);
}

TEST_F(CupsPortTest, RunAbortedAtThePagePromptIsPrintedAsFarAsItGot) {
  ASSERT_TRUE(server->add_queue("LPT2")) << server->logs();
  set_channel(6, "LPT2", "EPSONLQ").page_prompt = true;
  const auto three_pages = [] {
    for (int page = 1; page <= 3; ++page) {
      DRUCKAUSGABE() << "Mahnung Seite " << page;
      DR_SEQUENZ(3);
      DR_SEQUENZ(4);
    }
  };
  const std::string esc(1, runtime::key::kEsc);
  const std::string bytes = driver_bytes(6, three_pages, {" ", esc});
  ASSERT_NE(bytes.find("Seite 2"), std::string::npos);
  ASSERT_EQ(bytes.find("Seite 3"), std::string::npos);

  ASSERT_EQ(DR_KANAL_OEFFNEN(6), 0);
  console.type({" ", esc});
  three_pages();
  EXPECT_EQ(DR_FEHLER(), -1);
  DR_SCHLIESSEN();
  const std::vector<PrintedJob> jobs = server->printed("LPT2", 1);
  ASSERT_EQ(jobs.size(), 1u) << server->logs();
  EXPECT_EQ(jobs[0].bytes, bytes);
}

TEST_F(CupsPortTest, SchedulerLostDuringARunShowsTheErrorWindowAndTheRetryPrintsTheRunWhole) {
  ASSERT_TRUE(server->add_queue("LPT1")) << server->logs();
  set_channel(6, "LPT1", "EPSONLQ");
  const auto long_run = [] {
    for (int i = 0; i < 10; ++i) invoice_run();
  };
  const std::string bytes = driver_bytes(6, long_run);
  const std::size_t invoice_bytes = driver_bytes(6, invoice_run).size();

  // The scheduler crashes after the first run's bytes are in the job; it is back by the
  // time the user answers the error window with "w".
  const std::shared_ptr<Refusals> refused = act_on_first_refusal([&] { server->start(); });
  ASSERT_EQ(DR_KANAL_OEFFNEN(6), 0);
  console.type({"w"});
  invoice_run();
  EXPECT_EQ(DR_FEHLER(), 0);
  server->stop(true);
  for (int i = 1; i < 10; ++i) invoice_run();
  EXPECT_EQ(DR_FEHLER(), 0);
  DR_SCHLIESSEN();
  EXPECT_EQ(DR_FEHLER(), 0);
  EXPECT_EQ(refused->count, 1);
  EXPECT_GT(refused->first_at, invoice_bytes);  // a byte after the crash
  ASSERT_EQ(console.images_at_waits().size(), 1u);
  EXPECT_TRUE(shows_error_window(console.images_at_waits()[0]));

  // Only the new job prints: the broken one never got its whole document.
  const std::vector<PrintedJob> jobs = server->printed("LPT1", 1);
  ASSERT_GE(jobs.size(), 1u) << server->logs();
  EXPECT_TRUE(jobs.back().bytes == bytes)
      << jobs.back().bytes.size() << " bytes printed, " << bytes.size() << " made";
  EXPECT_EQ(server->printed("LPT1", 2, std::chrono::milliseconds(300)).size(), 1u);
}

// No scheduler at all: opening a printer channel fails quickly with -4, and printing goes
// on with the other channels.
using CupsAbsentTest = PrintTest;

TEST_F(CupsAbsentTest, PrinterChannelsFailToOpenWithinTwoSecondsAndPrintingGoesOn) {
  const platform::testing::ScopedSignalDisposition sigpipe(SIGPIPE, SIG_IGN);
  DeadSocket nobody(false);
  ScopedEnv cups_server("CUPS_SERVER", nobody.path().c_str());
  for (const char* device : {"LPT1", "PRN", "LPT2:", "BIOS_LPT1"}) {
    set_channel(6, device);
    const auto start = Clock::now();
    EXPECT_EQ(DR_KANAL_OEFFNEN(6), -4) << device;
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 2.0) << device;
    EXPECT_EQ(DR_FEHLER(), -4) << device;
    DR_TEXT("verloren");
    EXPECT_EQ(DR_FEHLER(), -4) << device;
  }
  state().jobs[12].channels = {6, 0, 0, 0, 0, 0};
  console.type({" "});
  EXPECT_EQ(DR_JOB_OEFFNEN(12), -4);
  ASSERT_FALSE(console.images_at_waits().empty());
  EXPECT_TRUE(shows(console.images_at_waits().back(), "Gerät BIOS_LPT1 kann nicht geöffnet werden."_cp));

  ASSERT_EQ(DR_KANAL_OEFFNEN(5), 0);  // the spooler file
  DRUCKAUSGABE() << "weiter";
  DR_SCHLIESSEN();
  EXPECT_EQ(DR_FEHLER(), 0);
  EXPECT_EQ(runtime::testing::TempDir::read("SPOOLER.SPL"), "weiter");
}

}  // namespace
}  // namespace print
