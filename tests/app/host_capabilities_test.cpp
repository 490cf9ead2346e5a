#include "app/host_capabilities.h"

#include <gtest/gtest.h>

namespace {

using player_core::AfterPlaybackAction;
using player_core::MenuCommandKind;
using tl::app::HostCapabilities;

TEST(HostCapabilities, TwentyFixedCommandsThenTheSupportedAfterPlaybackActionsInMenuOrder) {
  const auto only_close = HostCapabilities([](AfterPlaybackAction a) { return a == AfterPlaybackAction::ClosePlayer; });
  ASSERT_EQ(only_close.size(), 21u);
  EXPECT_EQ(only_close.front(), MenuCommandKind::Snapshot);
  EXPECT_EQ(only_close[11], MenuCommandKind::RecentFile);
  EXPECT_EQ(only_close[19], MenuCommandKind::OsdTimeRemaining);
  EXPECT_EQ(static_cast<int>(only_close.back()), 40) << "MCloseTolvane";

  const auto sleep_and_close = HostCapabilities([](AfterPlaybackAction a) {
    return a == AfterPlaybackAction::ClosePlayer || static_cast<int>(a) == 4;
  });
  ASSERT_EQ(sleep_and_close.size(), 22u);
  EXPECT_EQ(static_cast<int>(sleep_and_close[20]), 37) << "MCloseSuspend before MCloseTolvane";
  EXPECT_EQ(static_cast<int>(sleep_and_close[21]), 40);
  EXPECT_EQ(HostCapabilities([](AfterPlaybackAction) { return false; }).size(), 20u);
}

}  // namespace
