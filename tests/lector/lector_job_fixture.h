// A voice-over job's surroundings for tests: a controller, a private folder, the Linux
// worker platform installed on the test's thread, and an HTTP hook (the real client when
// the hook is empty).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "lector/posix_lector_worker.h"
#include "lector/rozozi_zi_controller.h"
#include "platform/strict_utf8.h"
#include "tests/support/temp_dir.h"

namespace lector_test {

inline std::wstring Wide(const std::string& utf8) { return vlc_lib::platform::Utf8ToWide(utf8.c_str()); }
inline std::string Utf8(const std::wstring& wide) { return vlc_lib::platform::WideToUtf8(wide); }

class LectorJobTest : public testing::Test {
 protected:
  LectorJobTest()
      : worker_(controller_, {}, {}, scope_,
                [this](const player::platform::HttpRequest& r) {
                  return http_ ? http_(r) : player::platform::SendHttpRequest(r);
                },
                L""),
        installed_(worker_) {
    request_.media_path = L"/no/such/film.mkv";
    request_.email = L"konto@tolvane.pl";
    request_.code = L"1234";
    request_.voice_language = "pl";
  }

  std::vector<player_core::RozoziZIUpdate> Updates() { return controller_.TakePendingUpdates(); }

  // Texts set on the control, in order.
  static std::vector<std::wstring> TextsOf(const std::vector<player_core::RozoziZIUpdate>& updates,
                                           const std::string& control) {
    std::vector<std::wstring> texts;
    for (const auto& u : updates) {
      if (u.kind == player_core::kRozoziZISetText && u.control == control) texts.push_back(u.text);
    }
    return texts;
  }

  test::TempDir dir_;
  player_core::RozoziZIController controller_;
  player::platform::PosixTempScope scope_;
  std::function<player::platform::HttpResponse(const player::platform::HttpRequest&)> http_;
  tl::PosixLectorWorker worker_;
  player_core::WorkerPlatformInstallation installed_;
  player_core::RozoziZIRequest request_;
};

}  // namespace lector_test
