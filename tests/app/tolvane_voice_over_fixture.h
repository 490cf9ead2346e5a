// The real program under a private X server with every service it may reach on the loopback
// fake of the voice and link services, a private home and settings holding a voice-over
// account, and the fake's request log read back by kind.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/app/form_probe.h"
#include "tests/app/tolvane_program.h"
#include "tests/lector/fake_voice_service.h"
#include "tests/support/generated_media.h"
#include "tests/support/private_xvfb.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace voice_over_test {

namespace fs = std::filesystem;

// A grey picture of that many seconds at one frame a second, quick to make.
inline fs::path LongClip(const std::string& name, int seconds) {
  return test::GeneratedMedia(name, {"-f", "lavfi", "-i", "color=c=gray:s=160x90:r=1:d=" + std::to_string(seconds),
                                     "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"});
}

// Points an environment variable of this process (and so of the program it starts) at a
// value while it lives.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedVariable() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// One kind of request in the fake's log: its script and a field it carries.
struct Exchange {
  const char* script;
  const char* field;
};
inline constexpr Exchange kOwnedCheck{R"("script": "OwnedMovie.php")", R"("postAction": "Check")"};
inline constexpr Exchange kOwnedDownload{R"("script": "OwnedMovie.php")", R"("postAction": "Download")"};
inline constexpr Exchange kAccountCheck{R"("script": "CheckAI.php")", R"("w": "user")"};
inline constexpr Exchange kLinks{R"("script": "links.php")", ""};

inline constexpr char kAccountSettings[] =
    "[General]\r\nSelLang=Polski\r\n[Lector]\r\neRozoziZIUserEmail=konto@tolvane.pl\r\n"
    "eRozoziZIUserCode=1234\r\ncLectorLang=Polish (pl)\r\n";

class Fixture : public ::testing::Test {
 protected:
  explicit Fixture(const std::string& settings = kAccountSettings) {
    fs::create_directories(home_.settings_folder());
    std::ofstream(home_.settings_folder() / "SettingsX.ini") << settings;
  }

  std::unique_ptr<test::TolvaneRun> Start(std::vector<std::string> arguments) {
    return test::StartWithMainWindow(home_, std::move(arguments), window_);
  }
  void Key(const std::string& key) const { test::RunProcess({"xdotool", "key", key}); }

  // The fake's log lines holding both texts.
  size_t Logged(const Exchange& exchange) const {
    size_t n = 0;
    for (const auto& line : fake_.Log()) {
      n += line.find(exchange.script) != std::string::npos && line.find(exchange.field) != std::string::npos;
    }
    return n;
  }
  bool Logs(const Exchange& exchange, std::chrono::milliseconds within = test::kHangBound) const {
    return test::WaitUntil([&] { return Logged(exchange) > 0; }, within);
  }

  test::PrivateXvfb x_{1280, 800};
  test::WindowManager wm_;
  test::TolvaneHome home_;
  lector_test::FakeVoiceService fake_;
  test::TempDir temp_;
  // Every service the program may reach is the fake: nothing leaves the machine.
  ScopedVariable voice_{"TOLVANE_VOICE_SERVICE_BASE", fake_.base()};
  ScopedVariable links_{"TOLVANE_LINKS_BASE", fake_.root()};
  ScopedVariable napi_{"TOLVANE_NAPIPROJEKT_BASE", fake_.root()};
  ScopedVariable opensubtitles_{"TOLVANE_OPENSUBTITLES_BASE", fake_.root()};
  ScopedVariable opensubtitles_rest_{"TOLVANE_OPENSUBTITLES_REST_BASE", fake_.root()};
  ScopedVariable tmpdir_{"TMPDIR", temp_.path().string()};
  std::string window_;
};

}  // namespace voice_over_test
