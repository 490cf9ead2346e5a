/*
 * Checks how the host's menu commands are cut down to those the running system can carry out,
 * first by a direct call with different `supports` answers, then through the start-up form that
 * hands back a future. Both forms take the same command table and predicate, so they must give the
 * same list for the same answers.
 */
#include "app/host_capabilities.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using player_core::AfterPlaybackAction;
using player_core::MenuCommandKind;
using tl::app::HostCapabilities;
using tl::app::StartHostCapabilities;

// A part of the root's menu commands, in the command table's order.
constexpr MenuCommandKind kRootCommands[] = {
    MenuCommandKind::Snapshot,     MenuCommandKind::RecentFile,   MenuCommandKind::OsdTimeRemaining,
    MenuCommandKind::Headphone,    MenuCommandKind::CloseNormal,  MenuCommandKind::CloseSuspend,
    MenuCommandKind::ClosePlayer,
};

TEST(HostCapabilities, TheRootsCommandsInOrderLessHeadphoneAndTheUnsupportedAfterPlaybackActions) {
  struct Case {
    const char* what;
    std::function<bool(AfterPlaybackAction)> supports;
    std::vector<MenuCommandKind> want;
  };
  // The after-playback commands stay only when `supports` accepts their action. With close and
  // action 4 accepted, CloseSuspend and ClosePlayer remain while CloseNormal drops out; Headphone
  // is absent in each case, and the other three never depend on the predicate.
  const Case cases[] = {
      {"only close", [](AfterPlaybackAction a) { return a == AfterPlaybackAction::ClosePlayer; },
       {MenuCommandKind::Snapshot, MenuCommandKind::RecentFile, MenuCommandKind::OsdTimeRemaining,
        MenuCommandKind::ClosePlayer}},
      {"sleep and close",
       [](AfterPlaybackAction a) { return a == AfterPlaybackAction::ClosePlayer || static_cast<int>(a) == 4; },
       {MenuCommandKind::Snapshot, MenuCommandKind::RecentFile, MenuCommandKind::OsdTimeRemaining,
        MenuCommandKind::CloseSuspend, MenuCommandKind::ClosePlayer}},
      {"none", [](AfterPlaybackAction) { return false; },
       {MenuCommandKind::Snapshot, MenuCommandKind::RecentFile, MenuCommandKind::OsdTimeRemaining}},
  };
  for (const Case& c : cases) EXPECT_EQ(HostCapabilities(kRootCommands, c.supports), c.want) << c.what;
}

// The tools behind `supports` may take their waits: the start-up does not stand still for
// them.
TEST(HostCapabilities, StartedTheListIsWorkedOutOnAThreadOfItsOwn) {
  const std::thread::id caller = std::this_thread::get_id();
  // Written by the predicate on the other thread and read here only after `future.get()`, which
  // orders the two accesses. It is captured by reference, so it has to outlive the work.
  std::thread::id asked;
  auto future = StartHostCapabilities(kRootCommands, [&asked](AfterPlaybackAction a) {
    asked = std::this_thread::get_id();
    return a == AfterPlaybackAction::ClosePlayer;
  });
  EXPECT_EQ(future.get(), (std::vector<MenuCommandKind>{MenuCommandKind::Snapshot, MenuCommandKind::RecentFile,
                                                         MenuCommandKind::OsdTimeRemaining,
                                                         MenuCommandKind::ClosePlayer}));
  // A default id names no thread, so this shows that the predicate was asked at all.
  EXPECT_NE(asked, std::thread::id());
  EXPECT_NE(asked, caller);
}

}  // namespace
