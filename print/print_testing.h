// Test support for the printing module: the runtime and DRUCKER started in a private
// working directory, and helpers to build channels. Include only from tests.
#pragma once

#include <string>
#include <vector>

#include "platform/headless_console.h"
#include "print/print.h"
#include "runtime/testing.h"

namespace print::testing {

// Reads the screen image that was shown at a key wait.
inline std::string waited_row(const std::vector<std::uint8_t>& image, int row, int column = 0,
                              int count = 80) {
  std::string out;
  for (int c = column; c < column + count && c < 80; ++c)
    out.push_back(static_cast<char>(image[static_cast<std::size_t>(2 * (row * 80 + c))]));
  return out;
}

class PrintTest : public runtime::testing::RuntimeTest {
 protected:
  void SetUp() override { start_drucker({}); }

  // Starts the modules as a program does: VOXRAN, WINDOWS, DRUCKER, then RUN_MODULES.
  void start_drucker(std::vector<std::string> arguments) {
    runtime::ctx().rt.arguments = std::move(arguments);
    runtime::VOXRAN_INIT();
    runtime::WINDOWS_INIT();
    DRUCKER_INIT();
    runtime::RUN_MODULES("", "");
  }

  static Channel& channel(int c) { return state().channels[static_cast<std::size_t>(c)]; }

  // Channel c with a device and driver; flags off unless set afterwards.
  static Channel& set_channel(int c, std::string device, std::string driver = {}) {
    Channel& ch = channel(c);
    ch = Channel{};
    ch.name = "Kanal " + std::to_string(c);
    ch.device = std::move(device);
    ch.driver = std::move(driver);
    return ch;
  }

  // Every later open goes to a test port; returns its log.
  static std::shared_ptr<TestPortLog> use_test_port() {
    auto log = std::make_shared<TestPortLog>();
    state().port_factory = test_port_factory(log);
    return log;
  }

  // The devices asked for at open, in order, with the test port.
  static std::shared_ptr<std::vector<std::string>> record_devices(std::shared_ptr<TestPortLog> log) {
    auto devices = std::make_shared<std::vector<std::string>>();
    PortFactory inner = test_port_factory(std::move(log));
    state().port_factory = [devices, inner](const PortRequest& r) {
      devices->push_back(r.device);
      return inner(r);
    };
    return devices;
  }

  runtime::testing::TempDir dir;
};

}  // namespace print::testing
