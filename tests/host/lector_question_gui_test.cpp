// The voice-over in the form user interface on a private X server: the get button's refusal
// reaches the message box, and a job's question is asked there with "Tak"/"Nie".
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "core/player_state.h"
#include "form/node_access.h"
#include "host/message_form_names.h"
#include "host/lector_question_box.h"
#include "host/sdl_lector_host.h"
#include "tests/host/fake_lector_shell.h"
#include "lector/rozozi_zi_presenter.h"
#include "tests/host/shared_fmx_ui_fixture.h"
#include "tests/support/wait.h"

namespace {

namespace message_form = tl::message_form;
using namespace std::chrono_literals;
using tl::SharedUiPanel;

// A job's question crosses two threads here: the job waits inside `confirmation.Request`, while
// the test's thread moves the question to the real message box with `Poll` and sends the pressed
// button back with `Closed`. The steps therefore run in a fixed order: Ask, WaitForQuestion, Poll,
// a click or another ending, and only then `get` on the future, which would otherwise wait for an
// answer that cannot come. The first test needs no job: it routes a click on the settings form to
// the presenter and reads the refusal from the same box.
class LectorQuestionTest : public test::SharedFmxUiTest {
 protected:
  void SetUp() override {
    SharedFmxUiTest::SetUp();
    settings_window_ = MakeWindow(50, 50, 640, 480);
    ui->bindFormWindow(SharedUiPanel::SettingsForm, settings_window_);
    ui->setSettingsVisible(true);
    shell_.onMessage = [this](const std::wstring& text) { ui->showMessage(text, false); };
    box_ = std::make_unique<tl::LectorQuestionBox>(*ui, host_.confirmation);
  }

  std::wstring MessageText() {
    std::wstring text;
    ui::fmx::get_node_text(ui->messageScene(), message_form::kMessageText, &text);
    return text;
  }
  // A click on a message-box button, as the root routes it.
  void ClickMessageButton(const char* node) {
    // The centre is in the scene's own units, while the click needs window coordinates, so it is
    // scaled and then shifted: with a scale of 2 and an offset of 100, a centre at 30 is clicked
    // at 160.
    const SDL_FPoint at = Centre(ui->messageScene(), node);
    SDL_Window* window = ui->windowForPanel(SharedUiPanel::GenericMessage);
    const auto actions =
        Click(window, ui->messageOffsetX() + at.x * ui->messageScale(),
              ui->messageOffsetY() + at.y * ui->messageScale());
    ASSERT_EQ(actions.size(), 1u);
    ASSERT_EQ(actions[0].panel, SharedUiPanel::GenericMessage);
    // The answer is passed on before the box is closed, the same order as in the Escape case.
    box_->Closed(actions[0].action.name);
    ui->closeMessage();
  }
  // The launch policy is needed: a deferred call would run Request inside `get`, on the very
  // thread that has to answer it. The question is captured by value because the thread outlives
  // this call. The future's destructor waits for the thread, so a question left unanswered hangs
  // the test.
  std::future<bool> Ask(const std::wstring& question) {
    return std::async(std::launch::async, [this, question] {
      return host_.confirmation.Request(controller_, controller_.CurrentMediaGeneration(), question);
    });
  }
  void WaitForQuestion() {
    const auto deadline = std::chrono::steady_clock::now() + test::kHangBound;
    while (!host_.confirmation.Pending() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(5ms);
    // A failed assertion leaves only this helper, not the test that called it.
    ASSERT_TRUE(host_.confirmation.Pending());
  }

  SDL_Window* settings_window_ = nullptr;
  test::FakeLectorShell shell_;
  tl::SdlLectorHost host_{shell_};
  player_core::RozoziZIController controller_;
  std::unique_ptr<tl::LectorQuestionBox> box_;
};

TEST_F(LectorQuestionTest, TheGetButtonWithNothingOpenAsksForAFilm) {
  player_core::PlayerState state;
  player_core::RozoziZIPresenter presenter(host_);
  ui::fmx::Scene* settings = ui->loadedScene(SharedUiPanel::SettingsForm);
  presenter.Attach(&state, settings, ui->volumeScene());
  presenter.SyncSetupScene();
  ASSERT_TRUE(ui::fmx::set_active_tab(settings, "TabRozoziZI"));
  ui::fmx::set_node_text(settings, "eRozoziZIUserEmail", L"ktos@example.com");
  ui::fmx::set_node_text(settings, "eRozoziZIUserCode", L"1234");
  // The tab has just been switched, so the layout runs before the button's centre is taken for the
  // click.
  ui->layout(1280, 720, 1);
  const SDL_FPoint get = Centre(settings, "btnRozoziZIGet");
  bool pressed = false;
  for (const auto& action : Click(settings_window_, get.x, get.y)) {
    // One click can yield actions for several panels, and only those of the settings form go to
    // the presenter.
    if (action.panel != SharedUiPanel::SettingsForm) continue;
    pressed = pressed || action.action.name == "btnRozoziZIGet";
    presenter.HandleSettingsAction(action.action);
  }
  EXPECT_TRUE(pressed);
  EXPECT_TRUE(ui->messageVisible());
  EXPECT_EQ(MessageText(), L"Najpierw otwórz film.");
}

TEST_F(LectorQuestionTest, AJobsQuestionIsAnsweredByTakOrNie) {
  auto no = Ask(L"Czy napisy pasują?");
  WaitForQuestion();
  box_->Poll();
  ASSERT_TRUE(box_->open());
  EXPECT_EQ(MessageText(), L"Czy napisy pasują?");
  std::wstring cancel;
  ui::fmx::get_node_text(ui->messageScene(), message_form::kConfirmCancel, &cancel);
  EXPECT_EQ(cancel, L"Nie");
  ClickMessageButton(message_form::kConfirmCancel);
  EXPECT_FALSE(no.get());

  auto yes = Ask(L"Czy napisy pasują?");
  WaitForQuestion();
  box_->Poll();
  std::wstring accept;
  ui::fmx::get_node_text(ui->messageScene(), message_form::kConfirmAccept, &accept);
  EXPECT_EQ(accept, L"Tak");
  ClickMessageButton(message_form::kConfirmAccept);
  EXPECT_TRUE(yes.get());
}

TEST_F(LectorQuestionTest, AQuestionWaitsForABusyBoxAndEndsWithItsJob) {
  ui->showMessage(L"Inny komunikat", false);
  auto asked = Ask(L"Pytanie");
  WaitForQuestion();
  // The box is showing someone else's message, so the question stays pending and is put up by the
  // first poll after that message is closed.
  box_->Poll();
  EXPECT_FALSE(box_->open());
  EXPECT_EQ(MessageText(), L"Inny komunikat");
  ui->closeMessage();
  box_->Poll();
  ASSERT_TRUE(box_->open());
  EXPECT_EQ(MessageText(), L"Pytanie");

  // Another message takes the box: the question ends with no.
  ui->showMessage(L"Coś innego", false);
  box_->Poll();
  EXPECT_FALSE(box_->open());
  EXPECT_FALSE(asked.get());
  EXPECT_EQ(MessageText(), L"Coś innego");
  ui->closeMessage();

  // A job that gives up takes its question off the screen.
  auto cancelled = Ask(L"Pytanie");
  WaitForQuestion();
  box_->Poll();
  ASSERT_TRUE(box_->open());
  controller_.CancelForMediaChange();
  // The job gets its "no" before the next poll: its release does not depend on the box, which only
  // catches up afterwards.
  EXPECT_FALSE(cancelled.get());
  box_->Poll();
  EXPECT_FALSE(box_->open());
  EXPECT_FALSE(ui->messageVisible());

  // Escape answers no.
  controller_.CancelAndJoin();
  // The fixture's controller has been cancelled and joined, so this question needs a new one. It
  // is declared before the future, whose destructor waits for the thread that uses it.
  player_core::RozoziZIController fresh;
  auto escaped = std::async(std::launch::async, [&] {
    return host_.confirmation.Request(fresh, fresh.CurrentMediaGeneration(), L"Pytanie");
  });
  WaitForQuestion();
  box_->Poll();
  // Escape presses no button, so the name is empty, and anything but an acceptance has to count as
  // no.
  box_->Closed("");
  ui->closeMessage();
  EXPECT_FALSE(escaped.get());
}

}  // namespace
