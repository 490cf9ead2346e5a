// The probe's listing of a scene's drawn nodes and the file a reader finds it in.
#include "app/test_probe.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "form/scene.h"
#include "tests/platform/scoped_environment.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using tl::app::TestProbe;
using ui::fmx::detail::Node;
using ui::fmx::detail::NodeKind;

Node& Add(Node& parent, const std::string& name, ui::fmx::detail::RectF rect, NodeKind kind = NodeKind::Rectangle) {
  auto node = std::make_unique<Node>();
  node->name = name;
  node->kind = kind;
  node->rect = rect;
  node->parent = &parent;
  parent.children.push_back(std::move(node));
  return *parent.children.back();
}

// A panel with a button, a hidden group holding a button, an unnamed layout holding a
// label, and a tab control whose second page is selected.
ui::fmx::Scene PanelScene() {
  ui::fmx::Scene scene;
  scene.root = std::make_unique<Node>();
  Node& panel = *scene.root;
  panel.name = "Panel";
  panel.rect = {0, 0, 200, 100};
  Add(panel, "Button", {10, 20, 40, 50});
  Node& hidden = Add(panel, "HiddenGroup", {0, 0, 50, 50});
  hidden.visible = false;
  Add(hidden, "HiddenButton", {0, 0, 10, 10});
  Node& unnamed = Add(panel, "", {100, 0, 200, 20}, NodeKind::Layout);
  Add(unnamed, "Label", {100, 0, 150, 20});
  Node& tabs = Add(panel, "Tabs", {0, 60, 200, 100}, NodeKind::TabControl);
  Node& first = Add(tabs, "FirstTab", {0, 60, 50, 70}, NodeKind::TabItem);
  Add(first, "OnFirstPage", {0, 70, 20, 80});
  Node& second = Add(tabs, "SecondTab", {50, 60, 100, 70}, NodeKind::TabItem);
  second.is_selected = true;
  Add(second, "OnSecondPage", {20, 70, 40, 80});
  return scene;
}

TEST(TestProbe, ListsTheDrawnNamedNodesOfAScenePlacedInTheirWindow) {
  ui::fmx::Scene scene = PanelScene();
  struct Case {
    const char* what;
    bool rootVisible;
    TestProbe::Placement at;
    bool shown;
    const char* listing;
  };
  const Case cases[] = {
      {"at the window's origin", true, {0, 0, 1, 1}, true,
       "node 7 1 0 0 200 100 Panel\n"
       "node 7 1 10 20 30 30 Button\n"
       "node 7 1 100 0 50 20 Label\n"
       "node 7 1 0 60 200 40 Tabs\n"
       "node 7 1 0 60 50 10 FirstTab\n"
       "node 7 1 50 60 50 10 SecondTab\n"
       "node 7 1 20 70 20 10 OnSecondPage\n"},
      // Moved, shrunk to a half, in a window of twice the units; and hidden until it slides in.
      {"moved, scaled, in a scaled window, still to come", false, {10, 4, 0.5f, 2}, false,
       "node 7 0 20 8 200 100 Panel\n"
       "node 7 0 30 28 30 30 Button\n"
       "node 7 0 120 8 50 20 Label\n"
       "node 7 0 20 68 200 40 Tabs\n"
       "node 7 0 20 68 50 10 FirstTab\n"
       "node 7 0 70 68 50 10 SecondTab\n"
       "node 7 0 40 78 20 10 OnSecondPage\n"},
      {"hidden", false, {0, 0, 1, 1}, true, ""},
  };
  for (const Case& c : cases) {
    scene.root->visible = c.rootVisible;
    TestProbe probe("unused");
    probe.Begin();
    probe.AddScene(7, scene, c.at, c.shown);
    EXPECT_EQ(probe.listing(), c.listing) << c.what;
  }
}

TEST(TestProbe, ListsTheRowsOfAStringGridThatAreOnTheScreen) {
  // Room for two rows of 24 under the header; five rows scrolled down by one.
  ui::fmx::Scene scene;
  scene.root = std::make_unique<Node>();
  scene.root->name = "Grid";
  scene.root->kind = NodeKind::StringGrid;
  scene.root->rect = {0, 0, 100, 73};
  scene.root->grid_rows.resize(5);
  scene.root->top_row = 1;
  TestProbe probe("unused");
  probe.Begin();
  probe.AddScene(7, scene, {}, true);
  EXPECT_EQ(probe.listing(),
            "node 7 1 0 0 100 73 Grid\n"
            "node 7 1 2 23 80 24 Grid#1\n"
            "node 7 1 2 47 80 24 Grid#2\n");
}

// What a named node holds follows its node line, one line whatever its line breaks; a
// password field's never, and an unnamed label's neither (no test could name it). A check box
// or radio button that is checked says so.
TEST(TestProbe, ListsTheTextANamedNodeHoldsButAPasswordFieldsAndWhatIsCheckedAndASlidersValue) {
  ui::fmx::Scene scene;
  scene.root = std::make_unique<Node>();
  scene.root->name = "Form";
  scene.root->rect = {0, 0, 100, 100};
  Add(*scene.root, "LabelTime", {0, 0, 50, 10}, NodeKind::Label).text = L"00:05 / 00:30";
  Add(*scene.root, "Message", {0, 10, 50, 20}, NodeKind::Label).text = L"Dwie\r\nlinie\tz tabulatorem";
  Node& password = Add(*scene.root, "Pass", {0, 20, 50, 30}, NodeKind::Edit);
  password.text = L"tajne";
  password.password = true;
  Add(*scene.root, "", {0, 30, 50, 40}, NodeKind::Label).text = L"bez nazwy";
  Add(*scene.root, "Empty", {0, 40, 50, 50}, NodeKind::Label);
  Node& ticked = Add(*scene.root, "Ticked", {0, 50, 50, 60}, NodeKind::CheckBox);
  ticked.text = L"Tak";
  ticked.is_checked = true;
  Add(*scene.root, "Unticked", {0, 60, 50, 70}, NodeKind::CheckBox).text = L"Nie";
  Add(*scene.root, "Chosen", {0, 70, 50, 80}, NodeKind::RadioButton).is_checked = true;
  Add(*scene.root, "Volume", {0, 80, 50, 90}, NodeKind::TrackBar).value = 72.6;
  TestProbe probe("unused");
  probe.Begin();
  probe.AddScene(7, scene, {}, true);
  EXPECT_EQ(probe.listing(),
            "node 7 1 0 0 100 100 Form\n"
            "node 7 1 0 0 50 10 LabelTime\n"
            "text 7 LabelTime\t00:05 / 00:30\n"
            "node 7 1 0 10 50 10 Message\n"
            "text 7 Message\tDwie  linie z tabulatorem\n"
            "node 7 1 0 20 50 10 Pass\n"
            "node 7 1 0 40 50 10 Empty\n"
            "node 7 1 0 50 50 10 Ticked\n"
            "text 7 Ticked\tTak\n"
            "checked 7 Ticked\n"
            "node 7 1 0 60 50 10 Unticked\n"
            "text 7 Unticked\tNie\n"
            "node 7 1 0 70 50 10 Chosen\n"
            "checked 7 Chosen\n"
            "node 7 1 0 80 50 10 Volume\n"
            "text 7 Volume\t73\n");
}

TEST(TestProbe, ListsAPanelAwayByItsRootAndOnlyANamedOne) {
  ui::fmx::Scene named;
  named.root = std::make_unique<Node>();
  named.root->name = "PanelBottomMenu";
  ui::fmx::Scene unnamed;
  unnamed.root = std::make_unique<Node>();
  TestProbe probe("unused");
  probe.Begin();
  probe.AddAway(7, named);
  probe.AddAway(7, unnamed);
  EXPECT_EQ(probe.listing(), "away 7 PanelBottomMenu\n");
}

TEST(TestProbe, TheFileHoldsTheLastChangedListingWholeAndOnlyTheVariableMakesAProbe) {
  test::TempDir folder;
  const fs::path file = folder.path() / "probe.txt";
  test::ScopedEnvironment environment;
  environment.Set("TOLVANE_TEST_PROBE", nullptr);
  EXPECT_EQ(TestProbe::FromEnvironment(), nullptr) << "unset";
  environment.Set("TOLVANE_TEST_PROBE", "");
  EXPECT_EQ(TestProbe::FromEnvironment(), nullptr) << "empty";
  environment.Set("TOLVANE_TEST_PROBE", file.c_str());
  const std::unique_ptr<TestProbe> probe = TestProbe::FromEnvironment();
  ASSERT_NE(probe, nullptr);

  const auto list = [&](const char* title) {
    probe->Begin();
    probe->AddWindow(42, title, false);
    probe->AddNode(42, "BtOpen", 1.4f, 2.6f, 11.5f, 12.4f, true);
    probe->Finish();
  };
  list("Tolvane");
  EXPECT_EQ(test::ReadAll(file), "window 42 0 Tolvane\nnode 42 1 1 3 11 9 BtOpen\n");
  // The same listing again is not written: a file removed meanwhile stays away.
  fs::remove(file);
  list("Tolvane");
  EXPECT_FALSE(fs::exists(file));
  list("Tolvane — URL");
  EXPECT_EQ(test::ReadAll(file), "window 42 0 Tolvane — URL\nnode 42 1 1 3 11 9 BtOpen\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1)
      << "nothing but the probe's file is left beside it";
}

TEST(TestProbe, AFailedWriteIsTriedAgainAtTheNextFinish) {
  test::TempDir folder;
  const fs::path file = folder.path() / "later" / "probe.txt";
  TestProbe probe(file);
  probe.Begin();
  probe.AddWindow(1, "Tolvane", true);
  probe.Finish();
  EXPECT_FALSE(fs::exists(file)) << "its folder does not exist yet";
  fs::create_directories(file.parent_path());
  probe.Begin();
  probe.AddWindow(1, "Tolvane", true);
  probe.Finish();
  EXPECT_EQ(test::ReadAll(file), "window 1 1 Tolvane\n");
}

// A reader that looks now and then learns of every text the status line showed, also of one
// gone again before it looked; an earlier program's file is told apart by the process id.
TEST(TestProbe, ListsEachTextTheStatusLineCameToShowAlsoAfterItWent) {
  test::TempDir folder;
  const fs::path file = folder.path() / "probe.txt";
  TestProbe probe(file);
  const auto pass = [&](const std::string& status, uint64_t ms) {
    probe.Begin();
    probe.AddWindow(1, "Tolvane", false);
    probe.NoteStatus(status, ms);
    probe.Finish();
  };
  const std::string said = "said " + std::to_string(getpid()) + " ";
  const struct {
    const char* status;
    uint64_t ms;
    std::string listed;  // the file's lines after the window's
  } passes[] = {
      {"", 10, ""},
      {"Nie można otworzyć adresu URL.", 20, said + "20 Nie można otworzyć adresu URL.\n"},
      {"Nie można otworzyć adresu URL.", 30, said + "20 Nie można otworzyć adresu URL.\n"},
      {"", 40, said + "20 Nie można otworzyć adresu URL.\n"},
      // Shown again: a second showing.
      {"Nie można otworzyć adresu URL.", 50,
       said + "20 Nie można otworzyć adresu URL.\n" + said + "50 Nie można otworzyć adresu URL.\n"},
      {"Dwie\nlinie", 60,
       said + "20 Nie można otworzyć adresu URL.\n" + said + "50 Nie można otworzyć adresu URL.\n" + said +
           "60 Dwie linie\n"},
  };
  for (const auto& p : passes) {
    pass(p.status, p.ms);
    EXPECT_EQ(test::ReadAll(file), "window 1 0 Tolvane\n" + p.listed) << p.ms;
  }
  // A long run keeps the latest, not all.
  for (int i = 0; i < 1000; ++i) pass("tekst " + std::to_string(i), 100 + static_cast<uint64_t>(i));
  const std::string listing = test::ReadAll(file);
  EXPECT_NE(listing.find(said + "1099 tekst 999\n"), std::string::npos) << listing;
  EXPECT_EQ(listing.find(said + "100 tekst 0\n"), std::string::npos) << listing;
}

// The media's times in whole tenths, so that a playing media rewrites the file ten times a
// second; the time shown beside the time played, which a seek's target may hold ahead of it.
TEST(TestProbe, ListsTheOpenMediaWithItsTimesInTenthsAndTheTimeShown) {
  test::TempDir folder;
  const fs::path file = folder.path() / "probe.txt";
  TestProbe probe(file);
  const std::string pid = std::to_string(getpid());
  const struct {
    const char* what;
    std::string path;
    int64_t timeMs, shownMs, lengthMs;
    bool playing;
    std::string listed;
  } passes[] = {
      {"nothing open", "", 0, 0, 0, false, "media " + pid + " 0 0 0 \nshows " + pid + " 0\n"},
      {"length unknown", "/filmy/a b.mkv", 40, 40, -1, true,
       "media " + pid + " 0 -1 1 /filmy/a b.mkv\nshows " + pid + " 0\n"},
      {"a seek under way", "/filmy/a b.mkv", 1299, 5000, 30000, false,
       "media " + pid + " 1200 30000 0 /filmy/a b.mkv\nshows " + pid + " 5000\n"},
      {"a line break in the name", "/filmy/dwie\nlinie.mkv", 2050, 2050, 30000, true,
       "media " + pid + " 2000 30000 1 /filmy/dwie linie.mkv\nshows " + pid + " 2000\n"},
  };
  for (const auto& p : passes) {
    probe.Begin();
    probe.NoteMedia(p.path, p.timeMs, p.lengthMs, p.playing);
    probe.NoteShownTime(p.shownMs);
    probe.Finish();
    EXPECT_EQ(test::ReadAll(file), p.listed) << p.what;
  }
}

}  // namespace
