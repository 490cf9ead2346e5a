// A private D-Bus session bus for one test, and the fake desktop portal on it. The bus
// has no service folders, so nothing on the machine can be activated through it.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait.h"

namespace test {

class PrivateSessionBus {
 public:
  // Starts the bus and points DBUS_SESSION_BUS_ADDRESS at it (restored at the end).
  PrivateSessionBus() {
    const std::filesystem::path config = folder_.Write(
        "bus.conf",
        "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
        " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
        "<busconfig><type>session</type><listen>unix:dir=" + folder_.path().string() + "</listen>"
        "<auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
        "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n");
    daemon_ = std::make_unique<ChildProcess>(std::vector<std::string>{
        "dbus-daemon", "--config-file=" + config.string(), "--print-address", "--nofork", "--nopidfile"});
    address_ = daemon_->ReadLine(static_cast<int>(test::kHangBound.count()));
    if (address_.empty()) throw std::runtime_error("the private session bus did not start");
    if (const char* previous = std::getenv("DBUS_SESSION_BUS_ADDRESS")) previous_ = previous;
    setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
  }
  ~PrivateSessionBus() {
    if (previous_.empty()) {
      unsetenv("DBUS_SESSION_BUS_ADDRESS");
    } else {
      setenv("DBUS_SESSION_BUS_ADDRESS", previous_.c_str(), 1);
    }
  }
  PrivateSessionBus(const PrivateSessionBus&) = delete;
  PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

  const std::string& address() const { return address_; }

 private:
  TempDir folder_;
  std::unique_ptr<ChildProcess> daemon_;
  std::string address_;
  std::string previous_;
};

// The fake portal (tests/platform/fake_file_portal.cpp) on the current session bus; ready
// once it owns the portal's name. Its calls are logged to log().
class FakeFilePortal {
 public:
  FakeFilePortal(const std::string& mode, const std::vector<std::string>& paths) {
    std::vector<std::string> argv{TL_FAKE_FILE_PORTAL, log_.string(), mode};
    argv.insert(argv.end(), paths.begin(), paths.end());
    process_ = std::make_unique<ChildProcess>(argv);
    if (process_->ReadLine(static_cast<int>(test::kHangBound.count())) != "ready") {
      throw std::runtime_error("the fake portal did not start");
    }
  }
  std::string log() const { return ReadAll(log_); }
  bool running() { return process_->Running(); }

 private:
  TempDir folder_;
  std::filesystem::path log_ = folder_.path() / "calls.log";
  std::unique_ptr<ChildProcess> process_;
};

}  // namespace test
