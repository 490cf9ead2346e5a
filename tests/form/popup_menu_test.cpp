// Popup menus copied out of scenes, and the menus synthesised for combo boxes.
#include "form/popup_menu.h"

#include <gtest/gtest.h>

#include "form/layout.h"
#include "form/node_access.h"
#include "form/node_lookup.h"
#include "tests/form/fake_form_services.h"

namespace {

using test::LoadFixture;
using ui::fmx::PopupMenu;
using ui::fmx::PopupMenuItem;

// Each test gets a new fixture object, so changes made to menus and nodes in one test do not reach
// the next.
class Menus : public testing::Test {
 protected:
  void SetUp() override {
    scene_ = LoadFixture(services_, "Gallery.fmx", "frmGallery");
    // A fatal failure in SetUp keeps the test body from running, so the tests use S() without
    // checking it.
    ASSERT_NE(scene_, nullptr);
    ui::fmx::layout_scene(scene_.get(), 400, 300, 1);
  }
  ui::fmx::Scene* S() { return scene_.get(); }

  // Members are destroyed in reverse order, so the scene goes before the services it was loaded
  // with.
  test::FakeFormServices services_;
  test::SceneHandle scene_{nullptr, &ui::fmx::destroy_scene};
};

TEST_F(Menus, CopiesWithSubmenusSeparatorsAndChecks) {
  PopupMenu menu;
  // Leaves a stale item in the output; the size of 3 below shows that it was dropped rather than
  // added to.
  menu.items.push_back({});  // replaced entirely
  ASSERT_TRUE(ui::fmx::find_popup_menu(S(), "MenuTools", &menu));
  EXPECT_EQ(menu.name, "MenuTools");
  ASSERT_EQ(menu.items.size(), 3u);
  EXPECT_EQ(menu.items[0].name, "MIOpen");
  EXPECT_EQ(menu.items[0].text, L"Open");
  EXPECT_TRUE(menu.items[1].separator);
  EXPECT_EQ(menu.items[1].text, L"-");
  ASSERT_EQ(menu.items[2].children.size(), 2u);
  EXPECT_TRUE(menu.items[2].children[0].checked);
  EXPECT_FALSE(menu.items[2].children[1].enabled);
  for (const PopupMenuItem& item : menu.items) {
    EXPECT_EQ(item.image, nullptr);
    EXPECT_EQ(item.image_identity, 0u);
  }
  // A null output turns the call into a plain test for existence.
  EXPECT_TRUE(ui::fmx::find_popup_menu(S(), "MenuTools", nullptr));
  // Menu names are compared with case.
  EXPECT_FALSE(ui::fmx::find_popup_menu(S(), "menutools", &menu));
  EXPECT_FALSE(ui::fmx::find_popup_menu(S(), "", &menu));
  EXPECT_FALSE(ui::fmx::find_popup_menu(S(), nullptr, &menu));
  EXPECT_FALSE(ui::fmx::find_popup_menu(nullptr, "MenuTools", &menu));
}

TEST_F(Menus, DefaultMenuAndMenuUnderAPoint) {
  PopupMenu menu;
  ASSERT_TRUE(ui::fmx::get_default_popup_menu(S(), &menu));
  EXPECT_EQ(menu.name, "PopupMenu");
  // The nearest node naming a menu decides: the button's own, else the panel's.
  ASSERT_TRUE(ui::fmx::popup_menu_at_point(S(), 200, 40, &menu));
  EXPECT_EQ(menu.name, "MenuTools");
  // The track bar names no menu of its own, so the search climbs to the panel's.
  ASSERT_TRUE(ui::fmx::popup_menu_at_point(S(), 150, 120, &menu));
  EXPECT_EQ(menu.name, "PopupMenu");
  // No node on the way up names a menu here, and the form's default menu is not used in its place.
  EXPECT_FALSE(ui::fmx::popup_menu_at_point(S(), 50, 85, &menu));
  // A node naming a missing menu stops the search: the panel's menu is not used.
  ui::fmx::detail::find_scene_node(S(), "TrackVolume")->popup_menu = "Gone";
  EXPECT_FALSE(ui::fmx::popup_menu_at_point(S(), 150, 120, &menu));
  // The default is held as a name, so clearing it leaves nothing to look up.
  S()->default_popup_menu.clear();
  EXPECT_FALSE(ui::fmx::get_default_popup_menu(S(), &menu));
}

TEST_F(Menus, ItemTextChangesOnlyTheFirstItemOfThatName) {
  // MenuTools is menus[0] and PopupMenu is menus[1], so the first match in list order is the one
  // in MenuTools.
  S()->menus[1].items[0].name = "MIOpen";  // the name now appears in two menus
  PopupMenu before;
  ui::fmx::find_popup_menu(S(), "MenuTools", &before);
  ui::fmx::set_popup_menu_item_text(S(), "MIOpen", L"Otwórz");
  PopupMenu tools, other;
  ui::fmx::find_popup_menu(S(), "MenuTools", &tools);
  ui::fmx::find_popup_menu(S(), "PopupMenu", &other);
  EXPECT_EQ(tools.items[0].text, L"Otwórz");
  EXPECT_EQ(other.items[0].text, L"Copy");
  EXPECT_EQ(before.items[0].text, L"Open");  // copies keep their text
  // A null text is stored as an empty one.
  ui::fmx::set_popup_menu_item_text(S(), "MIZoom", nullptr);  // nested items too
  ui::fmx::find_popup_menu(S(), "MenuTools", &tools);
  EXPECT_EQ(tools.items[2].children[0].text, L"");
}

TEST_F(Menus, ComboBoxMenusWithChecksAndImages) {
  // One image index for each of the three items; the counts must agree for the menu to show
  // images.
  ui::fmx::set_node_item_image_indices(S(), "ComboLang", "ImageIcons", {0, 1, 1});
  ui::fmx::set_node_text(S(), "ComboLang", L"ENGLISH");
  // Set on the node directly to leave no chosen index, so that the check mark has to come from the
  // text.
  ui::fmx::detail::find_scene_node(S(), "ComboLang")->item_index = -1;
  PopupMenu menu;
  ASSERT_TRUE(ui::fmx::find_popup_menu(S(), "__combo:ComboLang", &menu));
  EXPECT_EQ(menu.name, "__combo:ComboLang");
  ASSERT_EQ(menu.items.size(), 3u);
  EXPECT_EQ(menu.items[2].name, "__combo_item:ComboLang:2");
  EXPECT_EQ(menu.items[2].text, L"Deutsch");
  EXPECT_FALSE(menu.items[0].checked);
  EXPECT_TRUE(menu.items[1].checked);  // the text, ignoring case
  EXPECT_FALSE(menu.items[2].checked);
  ASSERT_NE(menu.items[0].image, nullptr);
  EXPECT_EQ(menu.items[0].image_width, 1u);
  EXPECT_EQ(menu.items[1].image_height, 2u);
  EXPECT_EQ(menu.items[1].image_identity, menu.items[1].image->identity);

  // Choosing an index moves the check from item 1 to item 2.
  ui::fmx::set_node_item_index(S(), "ComboLang", 2);
  ASSERT_TRUE(ui::fmx::find_popup_menu(S(), "__combo:ComboLang", &menu));
  EXPECT_FALSE(menu.items[1].checked);
  EXPECT_TRUE(menu.items[2].checked);

  // Images that do not match the items in number give none.
  ui::fmx::detail::find_scene_node(S(), "ComboLang")->item_images.pop_back();
  // Two images are now left for three items, so even the first item, whose image is still there,
  // gets none.
  ASSERT_TRUE(ui::fmx::find_popup_menu(S(), "__combo:ComboLang", &menu));
  EXPECT_EQ(menu.items[0].image, nullptr);
  // A null out only tells whether a form menu of that full name exists.
  EXPECT_FALSE(ui::fmx::find_popup_menu(S(), "__combo:ComboLang", nullptr));
}

TEST_F(Menus, ComboPrefixWithoutAComboFallsBackToFormMenus) {
  PopupMenu menu;
  // The node exists but is not a combo box; the next call has the prefix with no node name after
  // it.
  EXPECT_FALSE(ui::fmx::find_popup_menu(S(), "__combo:LabelStatus", &menu));
  EXPECT_FALSE(ui::fmx::find_popup_menu(S(), "__combo:", &menu));
  // A combo box without items gives no menu of its own, which opens the way to the form's menus.
  ui::fmx::set_node_items(S(), "ComboLang", {});
  EXPECT_FALSE(ui::fmx::find_popup_menu(S(), "__combo:ComboLang", &menu));
  // The fallback looks for the full name, prefix included, so a form menu named this way is found
  // and its own items are returned.
  S()->menus[0].name = "__combo:ComboLang";
  ASSERT_TRUE(ui::fmx::find_popup_menu(S(), "__combo:ComboLang", &menu));
  EXPECT_EQ(menu.items[0].name, "MIOpen");
}

}  // namespace
