// The command table against the vocabulary, the keyboard map, the main window's clicks and
// the media menu's enabled list.
#include "app/command_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <variant>

#include "app/host_capabilities.h"
#include "app/keyboard_map.h"
#include "core/fmx_click_routes.h"
#include "core/playback_commands.h"

namespace {

using player_core::MenuCommandKind;
using Kind = MenuCommandKind;

// The loop over kinds runs from 1 up to this value, and a row's kind may not exceed it. Kind::None
// stays outside the loop and is checked on its own.
constexpr int kLastKind = static_cast<int>(player_core::kLastMenuCommandKind);

bool Uncarried(Kind kind) {
  return std::find(std::begin(tl::app::kUncarriedCommands), std::end(tl::app::kUncarriedCommands), kind) !=
         std::end(tl::app::kUncarriedCommands);
}

// Counts the rows rather than stopping at the first match, so a kind entered twice gives 2 and
// fails the test instead of passing as found.
size_t RowsOf(Kind kind) {
  const auto table = tl::app::CommandTable();
  return static_cast<size_t>(std::count_if(table.begin(), table.end(),
                                           [kind](const tl::app::CommandRow& row) { return row.kind == kind; }));
}

TEST(CommandTable, EveryCommandHasExactlyOneHandlerOrIsListedAsUncarried) {
  for (int value = 1; value <= kLastKind; ++value) {
    const auto kind = static_cast<Kind>(value);
    // A kind on the uncarried list must have no row at all: giving it a handler means taking it
    // off that list, or the count of 1 fails against the expected 0.
    EXPECT_EQ(RowsOf(kind), Uncarried(kind) ? 0u : 1u) << value;
  }
  EXPECT_EQ(RowsOf(Kind::None), 0u);
  EXPECT_EQ(tl::app::FindCommand(Kind::None), nullptr);
  for (const tl::app::CommandRow& row : tl::app::CommandTable()) {
    // The work is a variant of things comparable with nullptr; the generic lambda tests whichever
    // alternative the row holds.
    EXPECT_FALSE(std::visit([](auto work) { return work == nullptr; }, row.work)) << static_cast<int>(row.kind);
    EXPECT_GE(static_cast<int>(row.kind), 1);
    EXPECT_LE(static_cast<int>(row.kind), kLastKind);
    // Compares addresses, not contents: the lookup has to return the table's own row, so separate
    // calls of CommandTable() must refer to the same storage.
    EXPECT_EQ(tl::app::FindCommand(row.kind), &row);
  }
}

TEST(CommandTable, EveryKeyAndEveryClickNamesACarriedCommand) {
  for (const tl::app::KeyRow& row : tl::app::KeyboardMap()) {
    EXPECT_NE(tl::app::FindCommand(row.command), nullptr) << std::hex << row.key;
    // The playback commands refresh the panels on a key, as the core's shortcuts do.
    if (player_core::IsPlaybackCommand(row.command)) {
      EXPECT_TRUE(row.wakesPanels) << std::hex << row.key;
    }
  }
  for (const player_core::ClickRoute& route : player_core::kClickRoutes) {
    const bool command = route.effect == player_core::FmxActionEffectType::RunCommand;
    // Holds in both directions: a route that runs a command must name one, and a route with
    // another effect must leave its command at None.
    EXPECT_EQ(command, route.command != Kind::None) << route.node;
    // SearchMovie is excused from the lookup only; its route still has to pass the check above.
    if (command && route.command != Kind::SearchMovie) {
      EXPECT_NE(tl::app::FindCommand(route.command), nullptr) << route.node;
    }
  }
  EXPECT_NE(tl::app::FindCommand(Kind::LoadRadioCatalogue), nullptr) << "the radio button's first press";
}

// The media menu enables the root's menu commands: twenty whatever the platform, the headphone
// mix by the menu's own check, and the after-playback actions the platform can run.
TEST(CommandTable, TheMenusEnabledListComesFromTheRootsMenuRows) {
  const std::set<Kind> always = {
      Kind::Snapshot,       Kind::ColorControl,   Kind::SizeUp,         Kind::SizeDown,     Kind::AspectOriginal,
      Kind::Aspect16x9,     Kind::Aspect4x3,      Kind::AspectFill,     Kind::FlipHorizontal, Kind::FlipVertical,
      Kind::Rotate90,       Kind::RecentFile,     Kind::RecentClear,    Kind::AutoResume,   Kind::UiLanguage,
      Kind::PlaylistPanel,  Kind::OsdTimeOff,     Kind::OsdTimeClock,   Kind::OsdTimeElapsed, Kind::OsdTimeRemaining,
  };
  const auto kinds = tl::app::HostMenuCommandKinds();
  const auto none = tl::app::HostCapabilities(kinds, [](player_core::AfterPlaybackAction) { return false; });
  EXPECT_EQ(std::set<Kind>(none.begin(), none.end()), always);
  // The set comparison hides repeats: with one kind listed twice the set would still hold twenty,
  // but the list would have 21 entries.
  EXPECT_EQ(none.size(), always.size());

  std::set<Kind> everything = always;
  for (const auto& row : player_core::afterPlaybackMenu) everything.insert(static_cast<Kind>(row.menu_command));
  const auto all = tl::app::HostCapabilities(kinds, [](player_core::AfterPlaybackAction) { return true; });
  EXPECT_EQ(std::set<Kind>(all.begin(), all.end()), everything);
  // Headphone is among the kinds handed in yet missing from both expected sets, so this shows that
  // HostCapabilities leaves it out, not that the root lacks it.
  EXPECT_NE(std::find(kinds.begin(), kinds.end(), Kind::Headphone), kinds.end()) << "carried by the root";
}

}  // namespace
