#include "app/host_capabilities.h"

#include <gtest/gtest.h>

namespace {

using player_core::AfterPlaybackAction;
using player_core::MenuCommandKind;
using tl::app::HostCapabilities;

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

}  // namespace
