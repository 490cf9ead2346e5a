/*
 * Tests the menu bar in two layers: PopulateMenu as a plain conversion from form items to native
 * rows, and MacMenuBar driven through a fake view. Root supplies the callbacks for sections,
 * deliveries, frames and tracking and records what they are given. FakeView plays the native side
 * and keeps the delegate pointer, through which a test acts as the user or the timer. Chosen
 * commands wait in a queue until Poll, so a test invokes first, polls next and then reads Root.
 * The bar owns the view, so a reference to the view is usable only while the bar lives.
 */
#include "platform/desktop/mac_menu_bar.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using tl::platform::MacMenuBar;
using tl::platform::MenuBarDelegate;
using tl::platform::MenuHandle;
using tl::platform::NativeMenuItem;
using tl::platform::PopulateMenu;
using ui::fmx::PopupMenuItem;

// Widens the name byte by byte, which is right for ASCII names only. Title and command come from
// the same name, so a row can be checked by either.
PopupMenuItem Item(const std::string& name, bool enabled = true) {
  PopupMenuItem item;
  item.name = name;
  item.text = std::wstring(name.begin(), name.end());
  item.enabled = enabled;
  return item;
}

// Shape goes by the separator flag, not by the name or the text: a row that lost the flag would
// print its command instead of "-".
PopupMenuItem Separator() {
  PopupMenuItem item;
  item.name = "sep";
  item.text = L"-";
  item.separator = true;
  return item;
}

PopupMenuItem Parent(const std::string& name, std::vector<PopupMenuItem> children) {
  PopupMenuItem item = Item(name);
  item.children = std::move(children);
  return item;
}

// The rows' shape in short: names, "-" for separators, "name[...]" for submenus.
std::string Shape(const std::vector<NativeMenuItem>& rows) {
  // A space is added once something has been written, and a submenu is appended in brackets
  // without one. A parent P with the rows C, separator, D gives "P[C - D]".
  std::string out;
  for (const auto& row : rows) {
    if (!out.empty()) out += ' ';
    out += row.separator ? "-" : row.command;
    if (row.has_submenu) out += "[" + Shape(row.submenu) + "]";
  }
  return out;
}

// Separators at either end are dropped and a run of them shrinks to one, at each level on its own.
// In the nested case the children separator, C, separator, separator, D, separator come out as "C
// - D", and the separator after P goes because nothing follows it.
TEST(MenuBarModel, SeparatorsNeverLeadDoubleOrTrail) {
  struct Case {
    std::vector<PopupMenuItem> items;
    std::string want;
  } cases[] = {
      {{Separator(), Item("A"), Item("B")}, "A B"},
      {{Item("A"), Separator(), Separator(), Item("B")}, "A - B"},
      {{Item("A"), Separator()}, "A"},
      {{Separator(), Separator()}, ""},
      {{Item("A"), Separator(), Item("B"), Separator(), Separator()}, "A - B"},
      {{Parent("P", {Separator(), Item("C"), Separator(), Separator(), Item("D"), Separator()}), Separator()},
       "P[C - D]"},
      {{}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Shape(PopulateMenu(c.items)), c.want) << c.want;
}

TEST(MenuBarModel, RowsCarryStateKeyEquivalentsAndOnlyUsableImages) {
  // Each bad bitmap breaks one bound. Two pixels a row at 4 bytes each need a stride of 8, and two
  // such rows need 16 bytes: a stride of 7 or a buffer of 15 bytes falls short, so only the first
  // bitmap may reach its row.
  ui::fmx::detail::Bitmap good{1, 2, 2, 8, std::vector<uint8_t>(16, 0x80)};
  ui::fmx::detail::Bitmap narrowStride{2, 2, 2, 7, std::vector<uint8_t>(16, 0x80)};
  ui::fmx::detail::Bitmap shortPixels{3, 2, 2, 8, std::vector<uint8_t>(15, 0x80)};
  std::vector<PopupMenuItem> items = {Item("MOpenVideo"), Item("MOpenAudio", false), Item("MOpenURL"),
                                      Item("MTXTSearch"), Item("MFullScreen")};
  items[4].checked = true;
  // The items hold plain pointers, so the bitmaps have to stay alive until PopulateMenu has run.
  items[0].image = &good;
  items[1].image = &narrowStride;
  items[2].image = &shortPixels;
  const auto rows = PopulateMenu(items);
  // This has to stop the test, since the loop below uses the row number as an index into both want
  // and items.
  ASSERT_EQ(rows.size(), 5u);
  // One line per item in the same order. MOpenVideo and MOpenAudio share the key "o" and differ by
  // shift alone; MFullScreen has no key, which is an empty string and not a missing value.
  struct Want {
    const char* key;
    bool shift, enabled, checked, image;
  } want[] = {{"o", false, true, false, true},
              {"o", true, false, false, false},
              {"u", false, true, false, false},
              {"s", true, true, false, false},
              {"", false, true, true, false}};
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].key, want[i].key) << i;
    EXPECT_EQ(rows[i].shift, want[i].shift) << i;
    EXPECT_EQ(rows[i].enabled, want[i].enabled) << i;
    EXPECT_EQ(rows[i].checked, want[i].checked) << i;
    EXPECT_EQ(rows[i].image.has_value(), want[i].image) << i;
    EXPECT_EQ(rows[i].title, items[i].text) << i;
  }
  EXPECT_EQ(rows[0].image->pixels, good.pixels);
}

// A menu bar that records what it is told and lets the test act as the user and the timer.
struct FakeView : tl::platform::MenuBarView {
  bool mainMenu = true;
  // Set by Attach. The bar is expected to attach null again before it lets the view go, which the
  // destructor records.
  MenuBarDelegate* delegate = nullptr;
  std::map<MenuHandle, std::wstring> titles;
  std::map<MenuHandle, std::vector<NativeMenuItem>> rows;
  // Handles in the order they were inserted, so order[i] is the menu of section i. RemoveTopMenu
  // leaves this list alone.
  std::vector<MenuHandle> order;
  std::string settingsCommand;
  int timerStarts = 0, timerStops = 0;
  bool timerRunning = false;
  std::vector<MenuHandle> cancelled;
  MenuHandle next = 100;

  bool HasMainMenu() const override { return mainMenu; }
  void Attach(MenuBarDelegate* d) override { delegate = d; }
  // Positions count from 1 for the first section, because place 0 of a macOS main menu belongs to
  // the application menu. With one menu inserted, order.size() is 1 and the next position must be
  // 2.
  MenuHandle InsertTopMenu(size_t position, const std::wstring& title,
                           const std::vector<NativeMenuItem>& r) override {
    EXPECT_EQ(position, order.size() + 1);
    const MenuHandle menu = next++;
    order.push_back(menu);
    titles[menu] = title;
    rows[menu] = r;
    return menu;
  }
  void SetMenuRows(MenuHandle menu, const std::vector<NativeMenuItem>& r) override { rows[menu] = r; }
  void SetTopMenuTitle(MenuHandle menu, const std::wstring& title) override { titles[menu] = title; }
  void RemoveTopMenu(MenuHandle menu) override {
    titles.erase(menu);
    rows.erase(menu);
  }
  void RedirectSettingsItem(const std::string& command) override { settingsCommand = command; }
  void RestoreSettingsItem() override { settingsCommand.clear(); }
  // The interval is a sixtieth of a second in whole nanoseconds: 1'000'000'000 / 60 gives
  // 16'666'666 with the remainder dropped. Starts are counted apart from the running flag, so a
  // second start on a running timer shows.
  void StartFrameTimer(std::chrono::nanoseconds interval) override {
    EXPECT_EQ(interval.count(), 16'666'666);
    ++timerStarts;
    timerRunning = true;
  }
  void StopFrameTimer() override {
    ++timerStops;
    timerRunning = false;
  }
  // Only notes the request. No EndTracking follows from here, so a test sees exactly which menus
  // the bar asked to close.
  void CancelTracking(MenuHandle menu) override { cancelled.push_back(menu); }

  // Sends whatever command the bar redirected the settings item to, so a wrong redirection shows
  // up in the delivered commands.
  void ChooseSettings() { delegate->Invoke(true, settingsCommand); }
  // A stopped timer gives no frame, so a test may tick after a failure and check that nothing is
  // drawn.
  void Tick() {
    if (timerRunning) delegate->Frame();
  }

  // The bar owns its view: what it left behind can only be read as the view goes.
  struct LastState {
    // The flags start as true, the failing answer: if the view were never destroyed, the checks on
    // them would fail too.
    bool menusLeft = true, settingsRedirected = true, delegateAttached = true, timerRunning = true;
  };
  // Shared with the test so that it outlives the view. Tests that do not look at the end state
  // leave it null.
  std::shared_ptr<LastState> last;
  ~FakeView() override {
    if (!last) return;
    *last = {!titles.empty(), !settingsCommand.empty(), delegate != nullptr, timerRunning};
  }
};

// The callbacks made in Install capture this object by pointer, so a Root must be declared before
// its bar and outlive it.
struct Root {
  std::vector<MacMenuBar::Section> sections = {
      {L"Plik", "MenuOpen", {Item("MOpenVideo"), Separator(), Item("MClose", false)}},
      {L"Napisy", "MenuTXT", {Item("MTXTOn")}},
  };
  bool sectionsFail = false;
  bool frameFails = false;
  int sectionCalls = 0, frames = 0;
  std::vector<bool> tracking;
  std::vector<std::string> delivered;
  // Runs inside a delivery, which lets a test invoke another command while Poll is still working
  // through the queue.
  std::function<void(const std::string&)> onDeliver;

  std::unique_ptr<MacMenuBar> Install(std::unique_ptr<FakeView> view) {
    auto bar = std::make_unique<MacMenuBar>(
        [this] {
          // Counted before the throw, as the frames are below, so a failing call is still counted.
          ++sectionCalls;
          if (sectionsFail) throw std::runtime_error("Brak definicji FMX menu systemowego");
          // The lambda returns a copy. A later change to sections reaches the bar only when it
          // asks for them again.
          return sections;
        },
        [this](const std::string& command) {
          delivered.push_back(command);
          if (onDeliver) onDeliver(command);
        },
        [this] {
          ++frames;
          if (frameFails) throw std::runtime_error("draw failed");
        },
        [this](bool open) { tracking.push_back(open); }, std::move(view));
    return bar;
  }
};

TEST(MacMenuBar, InstallsOneMenuPerSectionAndTakesThemBackWhenDestroyed) {
  Root root;
  auto owned = std::make_unique<FakeView>();
  FakeView& view = *owned;
  const auto last = std::make_shared<FakeView::LastState>();
  // The view is gone after the inner block, so the end state is read from this shared record and
  // no longer through view.
  view.last = last;
  {
    auto bar = root.Install(std::move(owned));
    ASSERT_EQ(view.order.size(), 2u);
    EXPECT_EQ(view.titles[view.order[0]], L"Plik");
    EXPECT_EQ(Shape(view.rows[view.order[0]]), "MOpenVideo - MClose");
    EXPECT_EQ(view.settingsCommand, "MSetup");
    EXPECT_NE(view.delegate, nullptr);
    // Leaves a menu open on purpose: the destructor must also stop a running timer, not just take
    // the menus back.
    view.delegate->BeginTracking(view.order[0]);
  }
  EXPECT_FALSE(last->menusLeft);
  EXPECT_FALSE(last->settingsRedirected);
  EXPECT_FALSE(last->delegateAttached);
  EXPECT_FALSE(last->timerRunning);
}

TEST(MacMenuBar, ChosenItemsWaitForThePollAndDisabledOnesQueueNothing) {
  Root root;
  auto owned = std::make_unique<FakeView>();
  FakeView& view = *owned;
  auto bar = root.Install(std::move(owned));
  // Row 1 is the separator, so rows[2] is the disabled MClose.
  const auto& rows = view.rows[view.order[0]];
  view.delegate->Invoke(rows[2].enabled, rows[2].command);  // "MClose" is disabled
  view.delegate->Invoke(true, "");                           // no represented object
  view.delegate->Invoke(rows[0].enabled, rows[0].command);
  view.ChooseSettings();
  EXPECT_TRUE(root.delivered.empty());
  // MFullScreen is queued while MOpenVideo is being delivered. It goes behind MSetup, which was
  // already waiting, and still leaves in the same Poll.
  root.onDeliver = [&](const std::string& command) {
    if (command == "MOpenVideo") view.delegate->Invoke(true, "MFullScreen");  // during a delivery
  };
  bar->Poll();
  EXPECT_EQ(root.delivered, (std::vector<std::string>{"MOpenVideo", "MSetup", "MFullScreen"}));
  view.delegate->Invoke(true, "MOpenURL");
  root.delivered.clear();
  bar->Poll();
  // The second Poll must find an empty queue; a command left in it would be delivered twice.
  bar->Poll();
  EXPECT_EQ(root.delivered, (std::vector<std::string>{"MOpenURL"}));
}

TEST(MacMenuBar, NestedMenusShareOneTimerAndTrackingIsReportedOnce) {
  Root root;
  auto owned = std::make_unique<FakeView>();
  FakeView& view = *owned;
  auto bar = root.Install(std::move(owned));
  const MenuHandle top = view.order[0];
  // No inserted menu has this handle: the bar has to count the tracking of menus it did not create
  // itself.
  const MenuHandle submenu = 9999;
  view.delegate->BeginTracking(top);
  view.delegate->BeginTracking(submenu);
  EXPECT_EQ(view.timerStarts, 1);
  view.Tick();
  view.Tick();
  EXPECT_EQ(root.frames, 2);
  view.delegate->EndTracking(submenu);
  EXPECT_TRUE(view.timerRunning);
  view.delegate->EndTracking(top);
  view.delegate->EndTracking(top);  // a second end of the same menu changes nothing
  EXPECT_FALSE(view.timerRunning);
  EXPECT_EQ(view.timerStops, 1);
  // Only the first opening and the last closing are reported. The submenu opens and closes in
  // between and adds no entry.
  EXPECT_EQ(root.tracking, (std::vector<bool>{true, false}));
  bar->Poll();
}

TEST(MacMenuBar, AFailureWhileAMenuIsOpenClosesTheMenusAndResurfacesFromPoll) {
  Root root;
  auto owned = std::make_unique<FakeView>();
  FakeView& view = *owned;
  auto bar = root.Install(std::move(owned));
  view.delegate->BeginTracking(view.order[0]);
  // Two menus are open when the frame fails, hence two cancelled handles below.
  view.delegate->BeginTracking(view.order[1]);
  view.delegate->Invoke(true, "MTXTOn");
  root.frameFails = true;
  view.Tick();
  EXPECT_FALSE(view.timerRunning);
  EXPECT_EQ(view.cancelled.size(), 2u);
  view.Tick();
  EXPECT_EQ(root.frames, 1);
  // The inner catch checks the message and throws on, so that EXPECT_THROW can check the type as
  // well.
  EXPECT_THROW(
      {
        try {
          bar->Poll();
        } catch (const std::runtime_error& error) {
          EXPECT_STREQ(error.what(), "draw failed");
          throw;
        }
      },
      std::runtime_error);
  // The stored failure leaves Poll before any command does, and MTXTOn stays queued for the next
  // call.
  EXPECT_TRUE(root.delivered.empty());
  bar->Poll();  // rethrown once; then the queue goes on
  EXPECT_EQ(root.delivered, (std::vector<std::string>{"MTXTOn"}));
}

TEST(MacMenuBar, OpeningAMenuRebuildsItsRowsAndAFailedRebuildKeepsThemForThePoll) {
  Root root;
  auto owned = std::make_unique<FakeView>();
  FakeView& view = *owned;
  auto bar = root.Install(std::move(owned));
  root.sections[1].items.push_back(Item("LastTXT"));
  // Only the menu about to open is rebuilt; the other one keeps its rows.
  view.delegate->MenuNeedsUpdate(view.order[1]);
  EXPECT_EQ(Shape(view.rows[view.order[1]]), "MTXTOn LastTXT");
  EXPECT_EQ(Shape(view.rows[view.order[0]]), "MOpenVideo - MClose");

  root.sections[0].title = L"File";
  bar->RefreshTitles();
  EXPECT_EQ(view.titles[view.order[0]], L"File");
  root.sections[0].items.clear();
  bar->RefreshTitles();
  EXPECT_EQ(Shape(view.rows[view.order[0]]), "MOpenVideo - MClose");  // rows wait for the opening

  root.sectionsFail = true;
  // The exception must not pass through the delegate call. The menu keeps its last good rows and
  // the failure waits for Poll.
  view.delegate->MenuNeedsUpdate(view.order[1]);
  EXPECT_EQ(Shape(view.rows[view.order[1]]), "MTXTOn LastTXT");
  EXPECT_THROW(bar->Poll(), std::runtime_error);
  EXPECT_THROW(bar->RefreshTitles(), std::runtime_error);  // on the frame loop: straight out
}

TEST(MacMenuBar, WithoutAMainMenuItFailsAndWithoutAViewItShowsAndDeliversNothing) {
  Root root;
  auto view = std::make_unique<FakeView>();
  // Has to be set before the view is handed over, because the constructor already asks for the
  // main menu.
  view->mainMenu = false;
  try {
    root.Install(std::move(view));
    ADD_FAILURE() << "no throw";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "AppKit: missing SDL application menu");
  }

  EXPECT_EQ(tl::platform::SystemMenuBarView(), nullptr);  // X11: no global menu bar
  Root x11;
  // The comma counts the call and then returns a copy of the sections. The frame and tracking
  // callbacks are null here, so the bar must get by without them.
  MacMenuBar bar([&] { return ++x11.sectionCalls, x11.sections; },
                 [&](const std::string& command) { x11.delivered.push_back(command); }, nullptr, nullptr);
  bar.Poll();
  bar.RefreshTitles();
  EXPECT_EQ(x11.sectionCalls, 0);
  EXPECT_TRUE(x11.delivered.empty());
  // Moving a bar that has no view must leave the target usable, which the Poll on it checks.
  MacMenuBar moved = std::move(bar);
  moved.Poll();
}

}  // namespace
