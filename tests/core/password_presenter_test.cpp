#include "core/password_presenter.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "form/action.h"
#include "form/fmx_loader.h"
#include "form/node_access.h"
#include "tests/core/memory_password_file.h"
#include "tests/form/fake_form_services.h"
#include "tests/support/temp_dir.h"

namespace {

using player_core::PasswordController;
using player_core::PasswordPrepareError;
using player_core::PasswordPrepareStatus;
using player_core::PasswordPresenter;
using player_core::PendingFilePassword;

const std::wstring kPath = L"/media/film.mkv";

std::vector<uint8_t> MkvBytes() {
  const std::string text = std::string("\x1A\x45\xDF\xA3\x9F\x42\x86\x81", 8) + "matroska payload bytes";
  return std::vector<uint8_t>(text.begin(), text.end());
}

ui::fmx::Action Click(const char* name) {
  ui::fmx::Action action;
  action.kind = ui::fmx::ActionKind::Click;
  action.name = name;
  return action;
}

struct Finished {
  std::wstring path;
  PasswordPrepareStatus status;
  PasswordPrepareError error;
  PendingFilePassword pending;
};

// The password form from a fixture, a file in memory and every callback recorded. A form
// `asked_for` is given through a source that counts the asks.
struct PresenterFixture {
  explicit PresenterFixture(bool with_scene = true, bool with_lookup = false, bool asked_for = false,
                            bool with_runner = false) {
    services.files[L"/forms/UnitPassword.fmx"] =
        test::ReadAll(std::string(TL_SOURCE_DIR) + "/tests/core/fixtures/UnitPassword.fmx");
    if (with_scene) scene.reset(ui::fmx::load_scene_from_fmx(services, L"/forms/UnitPassword.fmx", "PasswordDlg", 320, 130));
    disk.bytes = MkvBytes();
    player_core::PasswordPresenterCallbacks callbacks;
    callbacks.onVisibility = [this](bool visible) { visibility.push_back(visible); };
    callbacks.onRedraw = [this] { ++redraws; };
    callbacks.onStatus = [this](const std::wstring& text) { statuses.push_back(text); };
    callbacks.onMessage = [this](const std::wstring& text) { messages.push_back(text); };
    callbacks.onOpenFinished = [this](const std::wstring& path, PasswordPrepareStatus status,
                                      PasswordPrepareError error, const PendingFilePassword& pending) {
      finished.push_back({path, status, error, pending});
    };
    callbacks.onPendingChanged = [this](const PendingFilePassword& waiting) { pending_changes.push_back(waiting); };
    callbacks.onPrepareScene = [this](ui::fmx::Scene*) { ++prepared; };
    if (with_runner) {
      callbacks.runFileWork = [this](const std::wstring& film,
                                     std::function<void(player_core::PasswordFileServices&)> work) {
        queued.push_back({film, std::move(work)});
      };
    }
    if (with_lookup)
      callbacks.lookupText = [](const player::platform::KeyedText& text) {
        return L"[" + std::wstring(text.key, text.key + std::strlen(text.key)) + L"]";
      };
    if (asked_for) {
      presenter = std::make_unique<PasswordPresenter>(file_services, PasswordPresenter::SceneSource([this] {
                                                        ++asks;
                                                        return scene.get();
                                                      }),
                                                      std::move(callbacks));
    } else {
      presenter = std::make_unique<PasswordPresenter>(file_services, scene.get(), std::move(callbacks));
    }
  }

  void Type(const std::wstring& password, const std::wstring& repeat) {
    ui::fmx::set_node_text(scene.get(), "Password", password.c_str());
    ui::fmx::set_node_text(scene.get(), "RetypePass", repeat.c_str());
  }
  std::wstring Field(const char* name) {
    std::wstring text = L"?";
    ui::fmx::get_node_text(scene.get(), name, &text);
    return text;
  }
  bool Visible(const char* name) {
    bool visible = false;
    ui::fmx::get_node_visible(scene.get(), name, &visible);
    return visible;
  }
  // An open as the program makes it: the file looked at first (on the probe's thread).
  bool Open(const std::wstring& path, const std::string& known) {
    return presenter->beginOpen(path, known, PasswordController::LookBeforeOpen(file_services, path));
  }
  void LockFile(const std::string& password) {
    ASSERT_TRUE(PasswordController::ProtectFile(file_services, kPath, password));
  }
  PendingFilePassword Protection() {
    player_core::ProtectedFileInfo info;
    EXPECT_TRUE(PasswordController::InspectFile(file_services, kPath, &info));
    return info.isProtected ? PendingFilePassword{kPath, info.password} : PendingFilePassword{};
  }

  test::FakeFormServices services;
  test::SceneHandle scene{nullptr, &ui::fmx::destroy_scene};
  test::MemoryDisk disk;
  test::MemoryPasswordServices file_services{disk};
  std::vector<bool> visibility;
  int redraws = 0;
  int prepared = 0;
  int asks = 0;
  std::vector<std::wstring> statuses;
  std::vector<std::wstring> messages;
  std::vector<Finished> finished;
  std::vector<PendingFilePassword> pending_changes;
  std::unique_ptr<PasswordPresenter> presenter;
  // The file work handed to the runner, run only by RunQueued, in order.
  struct Queued {
    std::wstring film;
    std::function<void(player_core::PasswordFileServices&)> work;
  };
  std::vector<Queued> queued;
  void RunQueued() {
    for (Queued& each : std::exchange(queued, {})) each.work(file_services);
  }
};

// A stream or no form is refused at once; the film is not looked at before the password is
// given, so a missing one is refused then.
TEST(PasswordPresenter, SetRefusesWhatCannotBeLocked) {
  struct Case {
    const char* name;
    bool scene, exists, remote;
  } cases[] = {{"a missing file", true, false, false}, {"a stream", true, true, true}, {"no form", false, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PresenterFixture f(c.scene);
    f.disk.exists = c.exists;
    if (f.presenter->beginSet(kPath, c.remote)) {
      EXPECT_TRUE(f.messages.empty()) << "the dialog shows";
      f.Type(L"tajne", L"tajne");
      EXPECT_TRUE(f.presenter->HandleAction(Click("BtOK")));
      EXPECT_EQ(f.visibility.back(), false);
    } else {
      EXPECT_TRUE(f.visibility.empty());
    }
    EXPECT_EQ(f.messages, std::vector<std::wstring>{L"Nie można ustawić hasła dla tego pliku."});
    EXPECT_FALSE(f.presenter->HasPending());
    EXPECT_TRUE(f.statuses.empty());
  }
}

// The set's look at the film and the record of its wait run with the runner and are told once
// taken; a film that closes first is locked as asked, after the set, in turn.
TEST(PasswordPresenter, APasswordSetRunsWithTheRunnerAndAFilmClosedFirstIsLockedAsAsked) {
  for (const bool closedFirst : {false, true}) {
    SCOPED_TRACE(closedFirst ? "the film closes before the set is taken" : "the set is taken");
    PresenterFixture f(true, false, false, true);
    f.disk.exists = true;
    ASSERT_TRUE(f.presenter->beginSet(kPath, false));
    f.Type(L"tajne", L"tajne");
    EXPECT_TRUE(f.presenter->HandleAction(Click("BtOK")));
    ASSERT_EQ(f.queued.size(), 1u) << "the film is looked at with the runner";
    EXPECT_EQ(f.queued[0].film, kPath);
    EXPECT_EQ(f.visibility.back(), false);
    EXPECT_TRUE(f.statuses.empty()) << "told once taken";
    EXPECT_FALSE(f.presenter->HasPending());
    EXPECT_TRUE(f.presenter->FileWorkUnderWay());
    EXPECT_FALSE(f.presenter->OpenWorkSinceMs().has_value()) << "no open waits";
    if (closedFirst) {
      ASSERT_TRUE(f.presenter->ProtectPending());
      EXPECT_FALSE(f.presenter->FileWorkUnderWay());
      ASSERT_EQ(f.queued.size(), 2u) << "the lock follows the set";
      f.RunQueued();
      EXPECT_EQ(f.Protection().password, "tajne");
      f.presenter->TakeFileWork();
      EXPECT_TRUE(f.statuses.empty());
      EXPECT_TRUE(f.messages.empty());
      EXPECT_FALSE(f.presenter->HasPending());
      continue;
    }
    f.RunQueued();
    EXPECT_TRUE(f.statuses.empty());
    f.presenter->TakeFileWork();
    EXPECT_EQ(f.statuses, std::vector<std::wstring>{L"Hasło włączone"});
    EXPECT_EQ(f.presenter->PendingPassword(), "tajne");
    EXPECT_EQ(f.disk.bytes, MkvBytes()) << "locked only when the media closes";
    ASSERT_TRUE(f.presenter->ProtectPending());
    f.RunQueued();
    EXPECT_EQ(f.Protection().password, "tajne");
  }
}

TEST(PasswordPresenter, ChoosingAPasswordLocksTheFileWhenItsMediaCloses) {
  PresenterFixture f;
  ASSERT_TRUE(f.presenter->beginSet(kPath, false));
  ASSERT_FALSE(f.visibility.empty());
  EXPECT_TRUE(f.visibility.back()) << "the open dialog shows";
  EXPECT_EQ(f.prepared, 1);
  EXPECT_TRUE(f.Visible("RetypePass"));
  EXPECT_TRUE(f.Visible("LRetypePass"));
  EXPECT_FALSE(f.Visible("PassOK"));
  EXPECT_TRUE(ui::fmx::is_node_focused(f.scene.get(), "Password"));
  EXPECT_FLOAT_EQ(f.scene->client_height, 130);
  float left = 0, top = 0;
  ASSERT_TRUE(ui::fmx::get_node_bounds(f.scene.get(), "BtOK", &left, &top, nullptr, nullptr));
  EXPECT_FLOAT_EQ(left, 224);
  EXPECT_FLOAT_EQ(top, 96);
  ASSERT_TRUE(ui::fmx::get_node_bounds(f.scene.get(), "BtCancel", &left, &top, nullptr, nullptr));
  EXPECT_FLOAT_EQ(left, 128);

  f.Type(L"tajne", L"tajne");
  EXPECT_TRUE(f.presenter->HandleAction(Click("BtOK")));
  EXPECT_EQ(f.statuses, std::vector<std::wstring>{L"Hasło włączone"});
  ASSERT_EQ(f.pending_changes.size(), 1u);
  EXPECT_EQ(f.pending_changes[0].password, "tajne");
  EXPECT_EQ(f.visibility.back(), false);
  EXPECT_TRUE(f.presenter->HasPending());
  EXPECT_EQ(f.presenter->PendingPassword(), "tajne");
  EXPECT_FALSE(f.presenter->HandleAction(Click("BtOK")));  // the dialog is closed
  EXPECT_EQ(f.disk.bytes, MkvBytes());                    // locked only when the media closes

  EXPECT_TRUE(f.presenter->ProtectPending());
  EXPECT_FALSE(f.presenter->HasPending());
  EXPECT_EQ(f.presenter->PendingPassword(), "");
  EXPECT_EQ(f.Protection().password, "tajne");
  EXPECT_TRUE(f.pending_changes.back().path.empty());
}

TEST(PasswordPresenter, SetModeFieldRules) {
  PresenterFixture f;
  ASSERT_TRUE(f.presenter->beginSet(kPath, false));
  f.Type(L"abc", L"");  // one field empty: both cleared, the dialog stays
  EXPECT_TRUE(f.presenter->HandleAction(Click("BtOK")));
  EXPECT_EQ(f.Field("Password"), L"");
  EXPECT_EQ(f.Field("RetypePass"), L"");
  EXPECT_TRUE(f.statuses.empty());

  f.Type(L"ab中", L"ab中");  // not in Windows-1250
  EXPECT_TRUE(f.presenter->HandleAction(Click("BtOK")));
  EXPECT_EQ(f.messages, std::vector<std::wstring>{L"Hasło zawiera znak spoza strony kodowej Windows-1250."});
  EXPECT_EQ(f.Field("Password"), L"");

  f.presenter->SetPending({kPath, "old"});
  f.Type(L"", L"");  // both empty: the waiting lock is removed
  EXPECT_TRUE(f.presenter->HandleAction(Click("BtOK")));
  EXPECT_EQ(f.statuses, std::vector<std::wstring>{L"Hasło wyłączone"});
  EXPECT_FALSE(f.presenter->HasPending());
}

TEST(PasswordPresenter, OpeningALockedFileAsksForItsPassword) {
  PresenterFixture f;
  f.LockFile("tajne");
  const auto locked = f.disk.bytes;
  ASSERT_TRUE(f.Open(kPath, ""));
  EXPECT_TRUE(f.finished.empty());
  EXPECT_FALSE(f.Visible("RetypePass"));
  EXPECT_FLOAT_EQ(f.scene->client_height, 95);
  float top = 0;
  ASSERT_TRUE(ui::fmx::get_node_bounds(f.scene.get(), "BtOK", nullptr, &top, nullptr, nullptr));
  EXPECT_FLOAT_EQ(top, 60);

  f.Type(L"wrong", L"tajne");  // the repeat field is ignored
  EXPECT_TRUE(f.presenter->HandleAction(Click("BtOK")));
  EXPECT_TRUE(f.finished.empty());
  EXPECT_EQ(f.Field("Password"), L"");
  EXPECT_EQ(f.disk.bytes, locked);

  f.Type(L"tajne", L"");
  EXPECT_TRUE(f.presenter->HandleAction(Click("BtOK")));
  ASSERT_EQ(f.finished.size(), 1u);
  EXPECT_EQ(f.finished[0].path, kPath);
  EXPECT_EQ(f.finished[0].status, PasswordPrepareStatus::Ready);
  EXPECT_EQ(f.finished[0].pending.password, "tajne");
  EXPECT_EQ(f.disk.bytes, MkvBytes());  // unlocked for playback
  EXPECT_TRUE(f.presenter->HasPending());
  EXPECT_EQ(f.visibility.back(), false);

  ASSERT_TRUE(f.presenter->ProtectPending());  // the media closes
  EXPECT_EQ(f.disk.bytes, locked);
}

// With a runner of the file work, the film is neither read nor written here once its password is
// given: its unlock and its lock as it closes are handed over, and the open goes on once the
// unlock is taken. An open that goes before its unlock is taken (a new open, a quit) has its film
// locked again after the unlock, in turn, and ends once, cancelled.
TEST(PasswordPresenter, TheUnlockAndTheLockRunWithTheRunnerAndAnOpenGoneFirstLocksTheFilmAgain) {
  for (const bool goneFirst : {false, true}) {
    SCOPED_TRACE(goneFirst ? "the open goes before its unlock is taken" : "the unlock is taken");
    PresenterFixture f(true, false, false, true);
    f.LockFile("tajne");
    const auto locked = f.disk.bytes;
    ASSERT_TRUE(f.Open(kPath, ""));
    f.Type(L"tajne", L"");
    EXPECT_TRUE(f.presenter->HandleAction(Click("BtOK")));
    ASSERT_EQ(f.queued.size(), 1u);
    EXPECT_EQ(f.queued[0].film, kPath);
    EXPECT_EQ(f.disk.bytes, locked) << "nothing written here";
    EXPECT_TRUE(f.finished.empty());
    EXPECT_TRUE(f.presenter->OpenWorkSinceMs().has_value()) << "the open waits for its film";
    EXPECT_EQ(f.visibility.back(), false) << "the dialog's part is done";
    if (goneFirst) {
      f.presenter->CancelActiveDialog();
      ASSERT_EQ(f.finished.size(), 1u);
      EXPECT_EQ(f.finished[0].status, PasswordPrepareStatus::Cancelled);
      f.RunQueued();
      EXPECT_EQ(f.disk.bytes, locked) << "unlocked, then locked again";
      f.presenter->TakeFileWork();
      EXPECT_EQ(f.finished.size(), 1u);
      EXPECT_FALSE(f.presenter->HasPending());
      continue;
    }
    f.RunQueued();
    EXPECT_EQ(f.disk.bytes, MkvBytes());
    EXPECT_TRUE(f.finished.empty()) << "until the unlock is taken";
    f.presenter->TakeFileWork();
    ASSERT_EQ(f.finished.size(), 1u);
    EXPECT_EQ(f.finished[0].status, PasswordPrepareStatus::Ready);
    EXPECT_FALSE(f.presenter->OpenWorkSinceMs().has_value());
    ASSERT_TRUE(f.presenter->ProtectPending());  // the media closes
    EXPECT_FALSE(f.presenter->HasPending());
    EXPECT_EQ(f.disk.bytes, MkvBytes()) << "the lock is handed over";
    f.RunQueued();
    EXPECT_EQ(f.disk.bytes, locked);
    f.presenter->TakeFileWork();
    EXPECT_TRUE(f.messages.empty());
  }
}

// The form is read at its first use: an open that asks nothing leaves it unread, the first
// dialog asks for it, and later dialogs use the one it gave.
TEST(PasswordPresenter, TheFormIsAskedForWhenADialogFirstShowsAndOnlyThen) {
  PresenterFixture f(true, false, true);
  EXPECT_TRUE(f.Open(kPath, ""));
  ASSERT_EQ(f.finished.size(), 1u);
  EXPECT_EQ(f.asks, 0) << "an open without a lock";
  f.LockFile("tajne");
  ASSERT_TRUE(f.Open(kPath, ""));
  EXPECT_EQ(f.asks, 1);
  ASSERT_FALSE(f.visibility.empty());
  EXPECT_TRUE(f.visibility.back()) << "the open dialog shows";
  EXPECT_FLOAT_EQ(f.scene->client_height, 95) << "the open dialog laid out in the form it gave";
  f.Type(L"tajne", L"");
  EXPECT_TRUE(f.presenter->HandleAction(Click("BtOK")));
  ASSERT_EQ(f.finished.size(), 2u);
  EXPECT_EQ(f.finished[1].status, PasswordPrepareStatus::Ready);
  ASSERT_TRUE(f.presenter->beginSet(kPath, false));
  EXPECT_EQ(f.asks, 1);
  EXPECT_TRUE(f.Visible("RetypePass")) << "the set dialog in the same form";
}

TEST(PasswordPresenter, OpensWithoutADialogWhenNothingIsAsked) {
  for (bool locked : {false, true}) {
    PresenterFixture f;
    if (locked) f.LockFile("znane");
    EXPECT_TRUE(f.Open(kPath, "znane"));
    ASSERT_EQ(f.finished.size(), 1u);
    EXPECT_EQ(f.finished[0].status, PasswordPrepareStatus::Ready);
    EXPECT_EQ(f.finished[0].error, PasswordPrepareError::None);
    EXPECT_EQ(f.prepared, 0);  // the dialog never showed
    EXPECT_EQ(f.disk.bytes, MkvBytes());
    EXPECT_EQ(f.presenter->HasPending(), locked);
  }
}

// The look taken off the window's thread is all the check reads of a file it need not unlock:
// a disk that stops answering after it holds nothing here. A locked one is read again to be
// unlocked, and a disk gone by then is told.
TEST(PasswordPresenter, AFileWithNoLockToUndoIsNotReadAgain) {
  for (bool locked : {false, true}) {
    SCOPED_TRACE(locked ? "locked with the known password" : "not locked");
    PresenterFixture f;
    if (locked) f.LockFile("znane");
    const player_core::PasswordOpenLook look = PasswordController::LookBeforeOpen(f.file_services, kPath);
    f.disk.exists = false;
    EXPECT_EQ(f.presenter->beginOpen(kPath, "znane", look), !locked);
    ASSERT_EQ(f.finished.size(), 1u);
    EXPECT_EQ(f.finished[0].status, locked ? PasswordPrepareStatus::Failed : PasswordPrepareStatus::Ready);
    EXPECT_EQ(f.messages.empty(), !locked);
  }
}

// A lock the program did not live to finish left its trailer and its journal: the open cuts
// the trailer off before it reads the file, which then opens as it was.
TEST(PasswordPresenter, AnOpenSettlesALockCutShortFirst) {
  PresenterFixture f;
  f.LockFile("tajne");
  std::vector<uint8_t> cut = MkvBytes();
  cut.insert(cut.end(), f.disk.bytes.end() - 16, f.disk.bytes.end());
  f.disk.bytes = cut;
  f.disk.journal = static_cast<int64_t>(MkvBytes().size());
  EXPECT_TRUE(f.Open(kPath, ""));
  ASSERT_EQ(f.finished.size(), 1u);
  EXPECT_EQ(f.finished[0].status, PasswordPrepareStatus::Ready);
  EXPECT_EQ(f.disk.bytes, MkvBytes());
  EXPECT_FALSE(f.disk.journal.has_value());
  EXPECT_FALSE(f.presenter->HasPending());
}

TEST(PasswordPresenter, CancellingAnOpen) {
  PresenterFixture f;
  f.LockFile("tajne");
  ASSERT_TRUE(f.Open(kPath, ""));
  f.Type(L"mopir", L"mopirex");
  EXPECT_TRUE(f.presenter->HandleAction(Click("BtCancel")));
  EXPECT_TRUE(f.Visible("PassOK"));
  ASSERT_EQ(f.finished.size(), 1u);
  EXPECT_EQ(f.finished[0].status, PasswordPrepareStatus::Cancelled);
  EXPECT_EQ(f.finished[0].error, PasswordPrepareError::None);
  EXPECT_EQ(f.visibility.back(), false);
  EXPECT_FALSE(f.presenter->HandleAction(Click("BtCancel")));

  // A new open hides "PassOK" again.
  ASSERT_TRUE(f.Open(kPath, ""));
  EXPECT_FALSE(f.Visible("PassOK"));
}

TEST(PasswordPresenter, ANewRequestCompletesTheOpenDialogFirst) {
  PresenterFixture f;
  f.LockFile("tajne");
  ASSERT_TRUE(f.Open(kPath, ""));
  ASSERT_TRUE(f.presenter->beginSet(kPath, false));
  ASSERT_EQ(f.finished.size(), 1u);
  EXPECT_EQ(f.finished[0].status, PasswordPrepareStatus::Cancelled);

  ASSERT_TRUE(f.Open(kPath, ""));
  ASSERT_TRUE(f.Open(kPath, ""));
  EXPECT_EQ(f.finished.size(), 2u);
  f.presenter.reset();  // the destructor completes it too
  ASSERT_EQ(f.finished.size(), 3u);
  EXPECT_EQ(f.finished[2].status, PasswordPrepareStatus::Cancelled);
}

TEST(PasswordPresenter, FailuresReachTheUser) {
  struct Case {
    const char* name;
    bool scene;
    std::wstring path;
    std::string bytes;
    PasswordPrepareError error;
    std::vector<std::wstring> messages;
  } cases[] = {
      {"unreadable", true, kPath, "ab", PasswordPrepareError::ReadFailed, {L"Nie można odczytać pliku."}},
      {"no form", false, kPath, "whatever bytes here", PasswordPrepareError::ReadFailed, {}},
      {"no path", true, L"", "whatever bytes here", PasswordPrepareError::ReadFailed, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PresenterFixture f(c.scene);
    f.disk.bytes.assign(c.bytes.begin(), c.bytes.end());
    EXPECT_FALSE(f.Open(c.path, ""));
    ASSERT_EQ(f.finished.size(), 1u);
    EXPECT_EQ(f.finished[0].status, PasswordPrepareStatus::Failed);
    EXPECT_EQ(f.finished[0].error, c.error);
    EXPECT_EQ(f.messages, c.messages);
  }

  // A general marker on a file too short for its trailer cannot be unlocked.
  PresenterFixture f;
  const std::string short_locked = "TOL2    0123456789abcdef";
  f.disk.bytes.assign(short_locked.begin(), short_locked.end());
  const PendingFilePassword stored = f.Protection();
  EXPECT_FALSE(f.Open(kPath, stored.password));
  ASSERT_EQ(f.finished.size(), 1u);
  EXPECT_EQ(f.finished[0].error, PasswordPrepareError::SaveFailed);
  EXPECT_EQ(f.messages, std::vector<std::wstring>{L"Błąd zapisu hasła!"});

  // Locking the waiting file fails once it is gone.
  PresenterFixture gone;
  gone.presenter->SetPending({kPath, "x"});
  gone.disk.exists = false;
  EXPECT_FALSE(gone.presenter->ProtectPending());
  EXPECT_EQ(gone.messages, std::vector<std::wstring>{L"Błąd otwarcia pliku - hasło nie zostało zapisane."});
  EXPECT_FALSE(gone.presenter->HasPending());
}

TEST(PasswordPresenter, TextsComeThroughTheLookup) {
  PresenterFixture f(true, true);
  EXPECT_FALSE(f.presenter->beginSet(L"", false));
  EXPECT_EQ(f.messages, std::vector<std::wstring>{L"[PasswordSetError]"});
  EXPECT_EQ(f.presenter->Text({"PasswordOn", L"x"}), L"[PasswordOn]");
}

}  // namespace
