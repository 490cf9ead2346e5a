/*
 * Runs the password dialog for two jobs: setting a password on the playing film and unlocking a
 * protected film before it opens. An open goes from beginOpen to ContinueOpen, then through the
 * dialog or straight to Unlock, and CompleteOpen reports it; a set goes from beginSet through
 * Accept to SetPassword. Reads and writes of a film are file steps: with a runner, openStep keeps
 * the second half until TakeFileWork finds the first one done, so the owner has to keep calling
 * that. Without a runner both halves run inside the call. The film to lock again is kept in
 * waitingFile until ProtectPending hands it on.
 */
#include "core/password_presenter.h"

#include <chrono>
#include <memory>
#include <utility>

#include "core/legacy_password.h"
#include "core/password_form_names.h"
#include "core/text_keys.h"
#include "form/action.h"
#include "form/layout.h"
#include "form/node_access.h"
#include "form/scene.h"

namespace player_core {
namespace {

using player::platform::KeyedText;

template <class Result>
bool Ready(const std::shared_future<Result>& future) {
  // A wait of zero seconds only polls, so the main thread never blocks on a film's disk here.
  return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}
namespace keys = text_keys;
namespace names = password_form;

// The one-call host: the password accepted in the dialog (or the one the caller knows).
class AcceptedPasswordDialogHost final : public PasswordDialogHost {
 public:
  AcceptedPasswordDialogHost(std::string password, bool allowVerify)
      : password(std::move(password)), allowVerify(allowVerify) {}
  bool AskForNewPassword(std::string* out) override {
    // Without a place to put the password the request counts as refused.
    if (out == nullptr) return false;
    *out = password;
    return true;
  }
  // With allowVerify false even the right password is refused; Unlock passes false when the
  // password came from the caller and was not typed in the dialog.
  bool VerifyPassword(const std::string& expected) override { return allowVerify && expected == password; }

 private:
  std::string password;
  bool allowVerify;
};

}  // namespace

PasswordPresenter::PasswordPresenter(PasswordFileServices& services, ui::fmx::Scene* scene,
                                     PasswordPresenterCallbacks callbacks)
    : PasswordPresenter(services, scene == nullptr ? SceneSource() : SceneSource([scene] { return scene; }),
                        std::move(callbacks)) {}

PasswordPresenter::PasswordPresenter(PasswordFileServices& services, SceneSource scene,
                                     PasswordPresenterCallbacks callbacks)
    : fileServices(services), formSource(std::move(scene)), callbacks(std::move(callbacks)) {}

ui::fmx::Scene* PasswordPresenter::Form() {
  // Only a scene that was really given is kept; after a null one the source is asked again at the
  // next call.
  if (formScene == nullptr && formSource) formScene = formSource();
  return formScene;
}

// Closing may still call the callbacks, so whatever they hold must outlive the presenter. File
// work already with the runner holds no pointer to the presenter and may finish after it is gone.
PasswordPresenter::~PasswordPresenter() { CloseActiveDialog(); }

std::wstring PasswordPresenter::Text(const KeyedText& text) const {
  return callbacks.lookupText ? callbacks.lookupText(text) : std::wstring(text.polish);
}

void PasswordPresenter::Message(const KeyedText& text) {
  if (callbacks.onMessage) callbacks.onMessage(Text(text));
}

void PasswordPresenter::Visibility(bool visible) {
  if (callbacks.onVisibility) callbacks.onVisibility(visible);
}

void PasswordPresenter::Redraw() {
  if (callbacks.onRedraw) callbacks.onRedraw();
}

// Ends whatever is active, shown or waiting for file work. An open is reported as cancelled, while
// a set ends without a report of its own.
void PasswordPresenter::CloseActiveDialog() {
  // A file step under way keeps activeDialog above zero, so this return leaves no step behind.
  if (activeDialog == 0) return;
  Visibility(false);
  Redraw();
  const int32_t was = activeDialog;
  // Cleared before CompleteOpen, which would otherwise hide the form a second time.
  activeDialog = 0;
  if (openStep) {
    // The open goes before its work is taken: a film the work may have unlocked is locked again
    // after it, in turn; until then its record of the wait locks it at a later start.
    const PendingFilePassword unlocking = openStep->unlocking;
    // Copied out first, as the reset destroys the step that holds both records.
    const std::optional<PendingFilePassword> setting = openStep->setting;
    // This drops only the second half: the work still runs with the runner, but nobody takes its
    // result.
    openStep.reset();
    if (PasswordController::HasPendingFile(unlocking)) (void)QueueLock(unlocking);
    // A password set goes before it is taken: the film waits for what was asked, as it would
    // once told, and a lock at its close comes after the set's record, in turn.
    if (setting) {
      // For an empty password the record is an empty one, so it takes the place of a film that
      // waited before.
      waitingFile = *setting;
      ReportPendingChanged();
    }
  }
  if (was == 2) CompleteOpen({PasswordPrepareStatus::Cancelled, PasswordPrepareError::None});
}

// Splits a file job in two: `work` may run on another thread and must touch only its services and
// what it captured, while `then` runs here and may use the members.
void PasswordPresenter::RunOpenStep(const std::wstring& film, std::function<void(PasswordFileServices&)> work,
                                    std::function<void()> then, PendingFilePassword unlocking) {
  // On this path openStep stays empty, and the callers read that as "already finished": Unlock
  // returns the real result and SetPassword has no step to mark.
  if (!callbacks.runFileWork) {
    work(fileServices);
    then();
    return;
  }
  // Shared because std::function needs a copyable callable and a promise can only be moved.
  auto finished = std::make_shared<std::promise<void>>();
  openStep = OpenStep{finished->get_future().share(), std::move(then), std::move(unlocking),
                      callbacks.nowMs ? callbacks.nowMs() : 0};
  callbacks.runFileWork(film, [work = std::move(work), finished](PasswordFileServices& services) {
    work(services);
    // Comes last, so that everything the work wrote is complete and visible to this thread once
    // the future is ready.
    finished->set_value();
  });
}

// Gives the lock work its own copy of the record, so the caller may clear or replace waitingFile
// straight away. The returned future is ready at once when there is no runner.
std::shared_future<bool> PasswordPresenter::QueueLock(PendingFilePassword pending) {
  auto locked = std::make_shared<std::promise<bool>>();
  std::shared_future<bool> outcome = locked->get_future().share();
  // Copied before the record is moved into the work below, which would leave the path empty.
  const std::wstring film = pending.path;
  auto work = [pending = std::move(pending), locked](PasswordFileServices& services) mutable {
    locked->set_value(PasswordController::ProtectPendingFile(services, &pending));
  };
  if (callbacks.runFileWork) callbacks.runFileWork(film, std::move(work));
  else work(fileServices);
  return outcome;
}

void PasswordPresenter::TakeFileWork() {
  // Locks are told in the order they were handed over: one that is still running holds back those
  // behind it until a later call.
  while (!locksHandedOver.empty() && Ready(locksHandedOver.front())) {
    const bool locked = locksHandedOver.front().get();
    // Removed before the message, so a callback that leads back here does not meet the same lock
    // again.
    locksHandedOver.erase(locksHandedOver.begin());
    if (!locked) Message(keys::kPasswordOpenError);
  }
  if (!openStep || !Ready(openStep->done)) return;
  const std::function<void()> then = std::move(openStep->then);
  // The step is emptied before its continuation runs, because that may start the next one: after a
  // settled change, ContinueOpen can go on to Unlock, whose new step a later reset would wipe out.
  openStep.reset();
  then();
}

std::optional<uint64_t> PasswordPresenter::OpenWorkSinceMs() const {
  // A password set always fills `setting`, even when it removes the password, so its wait is not
  // counted as an open's.
  if (!openStep || openStep->setting) return std::nullopt;
  return openStep->sinceMs;
}

bool PasswordPresenter::FileWorkUnderWay() const { return openStep.has_value(); }

// Builds the form afresh for one mode: empty fields, a new controller and a size to fit. It
// returns at once; the answer comes later as a click through HandleAction.
bool PasswordPresenter::ShowDialog(PasswordDialogMode mode, std::string expected) {
  if (Form() == nullptr) {
    activeDialog = 0;
    return false;
  }
  if (callbacks.onPrepareScene) callbacks.onPrepareScene(formScene);
  // Kept as a copy before `expected` is moved into the controller.
  storedPassword = expected;
  controller = PasswordDialogController(mode, std::move(expected));
  ui::fmx::set_node_text(formScene, names::kPassword, L"");
  ui::fmx::set_node_text(formScene, names::kRetypePass, L"");
  ui::fmx::set_node_visible(formScene, names::kPassOK, false);
  const bool set_mode = mode == PasswordDialogMode::Set;
  // The set dialog has a second field for repeating the password, so it is 130 high with buttons
  // at 96; the open dialog is 95 high with buttons at 60.
  const float height = set_mode ? 130.0f : 95.0f;
  formScene->client_height = height;
  ui::fmx::set_node_size(formScene, names::kPasswordForm, formScene->client_width, height);
  ui::fmx::layout_scene(formScene, formScene->client_width, height, 1);
  ui::fmx::set_node_visible(formScene, names::kRetypePass, set_mode);
  ui::fmx::set_node_visible(formScene, names::kLRetypePass, set_mode);
  const float y = set_mode ? 96.0f : 60.0f;
  // The buttons are placed after the layout pass, so that it does not move them from these
  // positions.
  ui::fmx::set_node_position(formScene, names::kBtOK, 224, y);
  ui::fmx::set_node_position(formScene, names::kBtCancel, 128, y);
  ui::fmx::focus_node(formScene, names::kPassword);
  Visibility(true);
  Redraw();
  return true;
}

bool PasswordPresenter::beginSet(const std::wstring& mediaPath, bool remote) {
  // An open still in progress is reported as cancelled here, before dialogPath is overwritten.
  CloseActiveDialog();
  // The playing film is not looked at here, as its disk may not answer: the set looks at it,
  // off this thread, once the password is given.
  if (!remote && formSource && !mediaPath.empty()) {
    // The path and the remote flag are read again in SetPassword, after the user has accepted.
    dialogPath = mediaPath;
    remoteMedia = false;
    activeDialog = 1;
    return ShowDialog(PasswordDialogMode::Set, std::string());
  }
  Message(keys::kPasswordSetError);
  return false;
}

bool PasswordPresenter::beginOpen(const std::wstring& path, const std::string& known, const PasswordOpenLook& look) {
  // Must come before the new path is stored: the cancelled open is reported with its own path,
  // taken from dialogPath.
  CloseActiveDialog();
  dialogPath = path;
  const PasswordPrepareResult read_failed{PasswordPrepareStatus::Failed, PasswordPrepareError::ReadFailed};
  if (!formSource || path.empty()) {
    CompleteOpen(read_failed);
    return false;
  }
  knownPassword = known;
  preparedFile = PendingFilePassword();
  // With no interrupted change the look taken earlier still holds, and the file is not read again.
  if (!look.changeLeft) return ContinueOpen(look.info, look.readable);
  // A lock or unlock the program did not live to finish is settled before the file is read;
  // one that cannot be settled leaves the file as it is, which opens as it always has.
  auto settled = std::make_shared<PasswordOpenLook>();
  auto going = std::make_shared<bool>(true);  // the open's answer, when it comes at once
  // Marks the open as in progress while its file is settled, so that CloseActiveDialog can cancel
  // it.
  activeDialog = 2;
  RunOpenStep(
      path,
      [path, settled](PasswordFileServices& services) {
        (void)PasswordController::SettleInterruptedChange(services, path);
        settled->readable = PasswordController::InspectFile(services, path, &settled->info);
      },
      [this, settled, going] {
        // No dialog has been shown yet, so a failed read then completes without hiding the form.
        activeDialog = 0;
        *going = ContinueOpen(settled->info, settled->readable);
      },
      PendingFilePassword());
  // Still true when the runner has the work; without a runner it already holds ContinueOpen's
  // answer.
  return *going;
}

bool PasswordPresenter::ContinueOpen(const ProtectedFileInfo& info, bool readable) {
  const PasswordPrepareResult read_failed{PasswordPrepareStatus::Failed, PasswordPrepareError::ReadFailed};
  if (!readable) {
    Message(keys::kPasswordReadError);
    CompleteOpen(read_failed);
    return false;
  }
  // The dialog is skipped when the caller knows the password: a file locked with "abc" and a known
  // "abc" go straight to Unlock, while an empty known password brings up the dialog.
  if (info.isProtected && !info.password.empty() && info.password != knownPassword) {
    storedPassword = info.password;
    activeDialog = 2;
    return ShowDialog(PasswordDialogMode::Open, info.password);
  }
  // The unlock below may wait for the disk with no dialog shown, and it must still be possible to
  // cancel it.
  activeDialog = 2;
  // A file with no lock to undo opens as it is, with nothing more read of it here.
  if (!info.isProtected || info.password.empty()) {
    CompleteOpen({});
    return true;
  }
  return Unlock(knownPassword, false);
}

bool PasswordPresenter::Unlock(const std::string& password, bool allowVerify) {
  auto prepared = std::make_shared<std::pair<PasswordPrepareResult, PendingFilePassword>>();
  // The work gets copies of the path and passwords, since the members may change while it runs.
  // The last argument is the record used to lock the film again if the open is dropped before its
  // result is taken.
  RunOpenStep(
      dialogPath,
      [path = dialogPath, known = knownPassword, password, allowVerify, prepared](PasswordFileServices& services) {
        AcceptedPasswordDialogHost host(password, allowVerify);
        prepared->first = PasswordController::PrepareFileForPlayback(services, host, path, known, &prepared->second);
      },
      [this, prepared] {
        // CompleteOpen moves this into waitingFile when the result is Ready, so it has to be in
        // place before that call.
        preparedFile = prepared->second;
        const PasswordPrepareResult result = prepared->first;
        if (result.status == PasswordPrepareStatus::Failed) {
          if (result.error == PasswordPrepareError::SaveFailed) Message(keys::kPasswordSaveError);
          else Message(keys::kPasswordReadError);
        }
        CompleteOpen(result);
      },
      PendingFilePassword{dialogPath, password});
  // No step left means that everything ran here and the outcome was already reported, so the true
  // result can be returned.
  if (!openStep) return prepared->first.status == PasswordPrepareStatus::Ready;
  // The dialog's part is done: the open now waits for the film's disk, and says so.
  Visibility(false);
  Redraw();
  return true;
}

bool PasswordPresenter::HandleAction(const ui::fmx::Action& action) {
  // Clicks are left alone while file work is under way, so a second OK cannot start another step
  // over the first.
  if (activeDialog == 0 || openStep || action.kind != ui::fmx::ActionKind::Click) return false;
  if (action.name == names::kBtOK) {
    Accept();
    return true;
  }
  if (action.name == names::kBtCancel) {
    Cancel();
    return true;
  }
  return false;
}

void PasswordPresenter::ClearFields() {
  // Tests the stored scene and does not call Form(), so clearing never loads a form that was not
  // shown.
  if (formScene == nullptr) return;
  ui::fmx::set_node_text(formScene, names::kPassword, L"");
  ui::fmx::set_node_text(formScene, names::kRetypePass, L"");
  ui::fmx::focus_node(formScene, names::kPassword);
  Redraw();
}

void PasswordPresenter::HideDialog() {
  Visibility(false);
  Redraw();
}

void PasswordPresenter::Accept() {
  if (activeDialog == 0 || formScene == nullptr) return;
  std::wstring password_text;
  std::wstring repeat_text;
  ui::fmx::get_node_text(formScene, names::kPassword, &password_text);
  ui::fmx::get_node_text(formScene, names::kRetypePass, &repeat_text);
  std::string encoded;
  // A text that cannot be encoded leaves the dialog open with empty fields for another try.
  if (!EncodeLegacyPassword(password_text, &encoded)) {
    Message(keys::kPasswordEncodingError);
    ClearFields();
    return;
  }
  const PasswordDialogDecision decision = controller.Accept(password_text, repeat_text, encoded);
  // Outcome 0 means not accepted: the dialog stays as it is, and the controller says whether the
  // fields are emptied.
  if (decision.outcome == 0) {
    if (decision.clearFields) ClearFields();
    return;
  }
  if (controller.mode == PasswordDialogMode::Set) {
    Visibility(false);
    Redraw();
    SetPassword(decision.password);
    return;
  }
  (void)Unlock(decision.password, true);
}

void PasswordPresenter::SetPassword(const std::string& password) {
  // The film's look and the record of its wait go to the film's disk with the runner; the
  // dialog stays active, hidden, until the set is taken.
  auto set = std::make_shared<std::pair<bool, PendingFilePassword>>(false, waitingFile);
  // The work changes its own copy of the waiting record, so a failed set leaves waitingFile as it
  // was.
  RunOpenStep(
      dialogPath,
      [path = dialogPath, remote = remoteMedia, password, set](PasswordFileServices& services) {
        AcceptedPasswordDialogHost host(password, false);
        set->first = PasswordController::SetPasswordForCurrentFile(services, host, path, remote, &set->second);
      },
      [this, set, password] {
        activeDialog = 0;
        if (!set->first) {
          Message(keys::kPasswordSetError);
          return;
        }
        waitingFile = set->second;
        ReportPendingChanged();
        if (callbacks.onStatus) {
          callbacks.onStatus(password.empty() ? Text(keys::kPasswordOff) : Text(keys::kPasswordOn));
        }
      },
      PendingFilePassword());
  // The step exists here only with a runner. Its mark lets CloseActiveDialog keep the request, and
  // an empty record still counts as a mark.
  if (openStep) {
    openStep->setting = password.empty() ? PendingFilePassword() : PendingFilePassword{dialogPath, password};
  }
}

void PasswordPresenter::Cancel() {
  if (activeDialog == 0 || formScene == nullptr) return;
  std::wstring password_text;
  std::wstring repeat_text;
  ui::fmx::get_node_text(formScene, names::kPassword, &password_text);
  ui::fmx::get_node_text(formScene, names::kRetypePass, &repeat_text);
  const PasswordDialogDecision decision = controller.Cancel(password_text, repeat_text);
  if (decision.showPassOk) ui::fmx::set_node_visible(formScene, names::kPassOK, true);
  ClearFields();
  Visibility(false);
  Redraw();
  // Read before activeDialog is cleared, as only an open has an outcome to report.
  const bool was_open = activeDialog == 2;
  activeDialog = 0;
  if (was_open) CompleteOpen({PasswordPrepareStatus::Cancelled, PasswordPrepareError::None});
}

void PasswordPresenter::CompleteOpen(PasswordPrepareResult result) {
  if (activeDialog != 0) {
    Visibility(false);
    Redraw();
  }
  activeDialog = 0;
  const std::wstring path = dialogPath;
  const PendingFilePassword prepared = preparedFile;
  if (result.status == PasswordPrepareStatus::Ready) {
    // Only a Ready open replaces the waiting film; after a cancelled or failed one the earlier
    // film still waits for its lock.
    waitingFile = prepared;
    if (callbacks.onPendingChanged) callbacks.onPendingChanged(waitingFile);
  }
  // The members are emptied before the last callback, which gets copies: it may begin another
  // open, and clearing afterwards would destroy that one's state.
  dialogPath.clear();
  knownPassword.clear();
  storedPassword.clear();
  preparedFile = PendingFilePassword();
  if (callbacks.onOpenFinished)
    callbacks.onOpenFinished(path, result.status, result.error,
                             result.status == PasswordPrepareStatus::Ready ? waitingFile : prepared);
}

bool PasswordPresenter::ProtectPending() {
  // Comes before the check below, because closing a set under way can itself fill waitingFile.
  CloseActiveDialog();
  if (!PasswordController::HasPendingFile(waitingFile)) return true;
  // Emptied in the same step, so the film is not queued twice and the callback below reports that
  // nothing waits.
  const std::shared_future<bool> locked = QueueLock(std::exchange(waitingFile, PendingFilePassword()));
  if (callbacks.onPendingChanged) callbacks.onPendingChanged(waitingFile);
  // Without a runner the lock has already run, so its result is always ready here.
  if (!Ready(locked)) {
    locksHandedOver.push_back(locked);  // told once taken
    return true;
  }
  if (!locked.get()) {
    Message(keys::kPasswordOpenError);
    return false;
  }
  return true;
}

bool PasswordPresenter::ProtectPendingQuietly() {
  if (!PasswordController::HasPendingFile(waitingFile)) return true;
  const std::shared_future<bool> locked = QueueLock(std::exchange(waitingFile, PendingFilePassword()));
  // A lock still with the runner counts as success, and its outcome is not kept for TakeFileWork.
  return !Ready(locked) || locked.get();
}

void PasswordPresenter::CancelActiveDialog() { CloseActiveDialog(); }

bool PasswordPresenter::HasPending() const { return PasswordController::HasPendingFile(waitingFile); }

std::string PasswordPresenter::PendingPassword() const { return HasPending() ? waitingFile.password : std::string(); }

// Replaces the record without telling the callbacks; ReportPendingChanged does that separately.
void PasswordPresenter::SetPending(PendingFilePassword pending) { waitingFile = std::move(pending); }

void PasswordPresenter::ReportPendingChanged() {
  if (callbacks.onPendingChanged) callbacks.onPendingChanged(waitingFile);
}

}  // namespace player_core
