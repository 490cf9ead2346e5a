// The password form: locking the playing media (set mode) and unlocking a locked file
// before it opens (open mode). Drives the form scene "PasswordDlg", keeps the file that
// waits to be locked again and reports every open through the root's callbacks. Main
// thread only; the reads and writes of the films go to the root's runner of file work, so
// that a film's disk that does not answer holds neither the window nor a quit.
#pragma once

#include <cstdint>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "core/password_controller.h"
#include "core/password_dialog_controller.h"
#include "platform/keyed_text.h"

namespace ui::fmx {
struct Scene;
struct Action;
}  // namespace ui::fmx

namespace player_core {

// Each may be empty; an empty one is not called (without `lookupText` the Polish
// defaults are used).
struct PasswordPresenterCallbacks {
  std::function<void(bool visible)> onVisibility;  // shows or hides the password form
  std::function<void()> onRedraw;
  std::function<void(const std::wstring& text)> onStatus;   // the main window's status line
  std::function<void(const std::wstring& text)> onMessage;  // the message box
  // The outcome of beginOpen; the root opens the file on Ready.
  std::function<void(const std::wstring& path, PasswordPrepareStatus status, PasswordPrepareError error,
                     const PendingFilePassword& pending)>
      onOpenFinished;
  std::function<void(const PendingFilePassword& waiting)> onPendingChanged;
  // Before the dialog shows: the root applies the UI language and the window title.
  std::function<void(ui::fmx::Scene* scene)> onPrepareScene;
  std::function<std::wstring(const player::platform::KeyedText& text)> lookupText;
  // Runs file work on `film` (an unlock, a lock, a password set, the settling of an interrupted
  // change) off this thread, the film's in the order given, each with services of the runner's
  // own, and returns at once; the root takes what finished through TakeFileWork. Without it the
  // work runs here, at once.
  std::function<void(const std::wstring& film, std::function<void(PasswordFileServices& services)> work)> runFileWork;
  // Milliseconds of a steady clock: since when an open waits for its file's work.
  std::function<uint64_t()> nowMs;
};

class PasswordPresenter {
 public:
  // Borrows the services and the scene (null disables the dialogs).
  PasswordPresenter(PasswordFileServices& services, ui::fmx::Scene* scene, PasswordPresenterCallbacks callbacks);
  // The scene is asked for when a dialog first shows, and kept: the form is read at its first
  // use. An empty source disables the dialogs, as does a null scene it gives.
  using SceneSource = std::function<ui::fmx::Scene*()>;
  PasswordPresenter(PasswordFileServices& services, SceneSource scene, PasswordPresenterCallbacks callbacks);
  // Closes an open dialog (an open completes as cancelled); does not lock the waiting
  // file: the root calls ProtectPending first.
  ~PasswordPresenter();
  PasswordPresenter(const PasswordPresenter&) = delete;
  PasswordPresenter& operator=(const PasswordPresenter&) = delete;

  // Starts the set dialog for the playing local media.
  bool beginSet(const std::wstring& mediaPath, bool remote);
  // Prepares a local file for opening from `look` (PasswordController::LookBeforeOpen, taken
  // off this thread), so that a file that needs no unlocking is not read here: one whose lock
  // or unlock was interrupted is settled and read again first. True when it was ready at once
  // or the dialog shows. The outcome always arrives through onOpenFinished, exactly once.
  bool beginOpen(const std::wstring& path, const std::string& knownPassword, const PasswordOpenLook& look);
  // A click on "BtOK" or "BtCancel" while a dialog is active; true when handled.
  bool HandleAction(const ui::fmx::Action& action);
  // Locks the waiting file; false (after a message) when locking failed. With a runner of the
  // file work the lock is handed to it (true), and a failed one is told once it is taken.
  bool ProtectPending();
  // The same on a way out that can no longer show anything (a lost display): no dialog,
  // message or callback.
  bool ProtectPendingQuietly();
  // The file work that finished: an open goes on (its dialog, its unlock, its outcome), and a
  // lock that failed is told.
  void TakeFileWork();
  // Since when (nowMs) an open waits for its file's work off this thread; none when it does not.
  std::optional<uint64_t> OpenWorkSinceMs() const;
  // An open or a password set waits for its file's work off this thread, its dialog hidden.
  bool FileWorkUnderWay() const;
  void CancelActiveDialog();
  bool HasPending() const;
  // The password of the file waiting to be locked, as it is stored (Windows-1250 bytes); empty
  // when none waits.
  std::string PendingPassword() const;
  void SetPending(PendingFilePassword pending);
  void ReportPendingChanged();
  void ClearFields();
  void HideDialog();
  std::wstring Text(const player::platform::KeyedText& text) const;

 private:
  bool ShowDialog(PasswordDialogMode mode, std::string expected);
  // The open, once the file is looked at: the dialog, the unlock or the outcome.
  bool ContinueOpen(const ProtectedFileInfo& info, bool readable);
  // Unlocks the open's file with `password`, confirmed (`allowVerify`) or the one known.
  bool Unlock(const std::string& password, bool allowVerify);
  // Sets `password` (empty: none) for the playing film, locked as it closes: the film's part
  // with the runner, told once taken.
  void SetPassword(const std::string& password);
  // Runs `work` with the runner, then `then` here; at once without a runner. `unlocking`: the
  // film that the work may unlock, locked again when the open goes before it is taken.
  void RunOpenStep(const std::wstring& film, std::function<void(PasswordFileServices&)> work,
                   std::function<void()> then, PendingFilePassword unlocking);
  // Locks `pending` with the runner, or here at once without one; whether it was locked.
  std::shared_future<bool> QueueLock(PendingFilePassword pending);
  void Accept();
  void Cancel();
  void CompleteOpen(PasswordPrepareResult result);
  void CloseActiveDialog();
  void Message(const player::platform::KeyedText& text);
  void Visibility(bool visible);
  void Redraw();
  // The form's scene, asked for now when it was not yet.
  ui::fmx::Scene* Form();

  PasswordFileServices& fileServices;
  SceneSource formSource;
  ui::fmx::Scene* formScene = nullptr;  // once Form asked for it
  PasswordPresenterCallbacks callbacks;
  PendingFilePassword waitingFile;
  int32_t activeDialog = 0;  // 0 none, 1 set dialog, 2 open in progress
  std::wstring dialogPath;
  std::string knownPassword;
  std::string storedPassword;
  PasswordDialogController controller{PasswordDialogMode::Set, std::string()};
  PendingFilePassword preparedFile;
  bool remoteMedia = false;
  // An open's file work under way with the runner, and what follows it here.
  struct OpenStep {
    std::shared_future<void> done;
    std::function<void()> then;
    PendingFilePassword unlocking;
    uint64_t sinceMs = 0;
    // A password set's film as it waits for its lock once asked (empty: none); no open waits.
    std::optional<PendingFilePassword> setting;
  };
  std::optional<OpenStep> openStep;
  std::vector<std::shared_future<bool>> locksHandedOver;  // told once taken, when one failed
};

}  // namespace player_core
