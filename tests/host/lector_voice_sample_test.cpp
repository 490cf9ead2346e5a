// Voice samples chosen through the Linux voice-over host on real files: a sample up to
// 1,500,000 bytes is taken, a larger one refused, and a folder, a FIFO or a missing file
// count as no choice, without ever opening them.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/player_state.h"
#include "form/node_access.h"
#include "host/posix_lector_host.h"
#include "tests/host/fake_lector_shell.h"
#include "lector/rozozi_zi_presenter.h"
#include "tests/assets/asset_scenes.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Choosing a sample is a round trip: the click on the check box makes the presenter ask the shell
// for a file, the shell's callback is kept in `done_`, and calling it with a path lets the
// presenter accept or refuse the file. The outcome is read from the check box, the name field, the
// messages and the snapshot. TearDown shuts the presenter down while the scene and state it is
// attached to still exist.
class LectorVoiceSample : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(settings_, nullptr);
    shell_.onMessage = [this](const std::wstring& text) { messages_.push_back(text); };
    shell_.onVoiceSample = [this](std::function<void(const std::wstring&)> done) { done_ = std::move(done); };
    presenter_.Attach(&state_, settings_.get(), nullptr);
  }
  void TearDown() override { presenter_.Shutdown(); }

  // Ticks the sample box, which asks for a file, and answers with `path`.
  void TickAndChoose(const fs::path& path) {
    // The node is ticked before the click is reported, so the handler finds the box already on.
    ui::fmx::set_node_checked(settings_.get(), "chkLectorVoiceSample", true);
    ui::fmx::Action action;
    action.kind = ui::fmx::ActionKind::Click;
    action.name = "chkLectorVoiceSample";
    presenter_.HandleSettingsAction(action);
    ASSERT_TRUE(done_) << "the box asks for a file";
    auto done = std::move(done_);
    // A moved-from function may still hold a value, so it is cleared explicitly; otherwise the
    // next call's assertion could pass without a new request.
    done_ = nullptr;
    done(path.wstring());
  }
  bool Ticked() {
    bool ticked = false;
    ui::fmx::get_node_checked(settings_.get(), "chkLectorVoiceSample", &ticked);
    return ticked;
  }
  std::wstring Shown() {
    std::wstring text;
    ui::fmx::get_node_text(settings_.get(), "eLectorVoiceSample", &text);
    return text;
  }

  test::TempDir dir_;
  test::AssetFormServices services_;
  test::SceneHandle settings_ = test::LoadAssetScene(services_, test::kSetupForm, "frmSetup");
  test::FakeLectorShell shell_;
  tl::PosixLectorHost host_{shell_, L"/assets/"};
  player_core::PlayerState state_;
  player_core::RozoziZIPresenter presenter_{host_};
  std::function<void(const std::wstring&)> done_;
  std::vector<std::wstring> messages_;
};

TEST_F(LectorVoiceSample, NothingUsableClearsTheBoxSilently) {
  // The FIFO and the folder carry a .wav name so that the extension cannot be what rules them out.
  // Opening a FIFO for reading blocks while it has no writer, so an attempt to read it would hang
  // the test.
  const fs::path fifo = dir_.path() / "fifo.wav";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const fs::path folder = dir_.path() / "folder.wav";
  fs::create_directory(folder);
  for (const fs::path& path : {fifo, folder, dir_.path() / "missing.wav", fs::path()}) {
    SCOPED_TRACE(path.string());
    TickAndChoose(path);
    EXPECT_FALSE(Ticked());
  }
  EXPECT_TRUE(messages_.empty());
  EXPECT_TRUE(Shown().empty());
}

TEST_F(LectorVoiceSample, TheSizeLimitIs1500000Bytes) {
  // The two files differ by a single byte, which puts the limit between 1,500,000 and 1,500,001.
  // The filler is not audio, so the choice rests on size and not on content.
  const fs::path fits = dir_.Write("glos.wav", std::string(1'500'000, 'a'));
  const fs::path over = dir_.Write("dlugi.wav", std::string(1'500'001, 'a'));
  TickAndChoose(over);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0], L"Zbyt duży plik, nagraj maksymalnie 10 sekund");
  EXPECT_FALSE(Ticked());

  // Chosen after the refusal, to show that a refused file does not stop the next choice and that a
  // fitting one adds no message.
  TickAndChoose(fits);
  EXPECT_TRUE(Ticked());
  EXPECT_EQ(Shown(), L"glos.wav");
  EXPECT_EQ(presenter_.BuildSnapshot(false).voice_sample_path, fits.wstring());
  EXPECT_EQ(messages_.size(), 1u);
}

}  // namespace
