/*
 * Drives the popup menu controller by pointer, wheel, keyboard and direct calls, then reads back
 * its stack of layers and the scene nodes built for the visible rows. Open replaces whatever menu
 * was open, so the table tests reuse one controller. Layer 0 is the menu itself and layer 1 a
 * submenu. Expected numbers rest on rows 28 units high with a border of 4 above and below them. A
 * choice comes back as the item's name from Up, Key or Activate.
 */
#include "core/popup_menu_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "form/node.h"
#include "tests/form/fake_form_services.h"

namespace {

using player_core::PopupMenuController;
using ui::fmx::Key;
using ui::fmx::PopupMenu;
using ui::fmx::PopupMenuItem;
using ui::fmx::detail::Bitmap;
using ui::fmx::detail::Node;
using Layer = PopupMenuController::Layer;

// Text is 7 pixels per character at size 14; every request's style is kept.
struct MeasuringServices : test::FakeFormServices {
  ui::fmx::TextSize measure_text(const ui::fmx::TextStyle& style, const std::wstring& text) override {
    styles.push_back(style);
    return FakeFormServices::measure_text(style, text);
  }
  std::vector<ui::fmx::TextStyle> styles;
};

PopupMenuItem Item(std::string name, std::wstring text = L"Item", bool enabled = true, bool checked = false) {
  PopupMenuItem item;
  item.name = std::move(name);
  item.text = std::move(text);
  item.enabled = enabled;
  item.checked = checked;
  return item;
}

PopupMenuItem Separator() {
  PopupMenuItem item;
  item.text = L"-";
  item.separator = true;
  return item;
}

PopupMenuItem Submenu(std::string name, std::vector<PopupMenuItem> children) {
  PopupMenuItem item = Item(std::move(name), L"More");
  item.children = std::move(children);
  return item;
}

PopupMenu Menu(std::vector<PopupMenuItem> items, std::string name = "PopupMenu") {
  return {std::move(name), std::move(items)};
}

// An index outside the list, such as -1, would leave it without a check mark. The name prefix
// decides whether the menu treats the rows as track choices.
std::vector<PopupMenuItem> Tracks(int count, int checked, const std::string& prefix = "__track:audio:") {
  std::vector<PopupMenuItem> items;
  for (int i = 0; i < count; ++i) {
    items.push_back(Item(prefix + std::to_string(i), L"Track " + std::to_wstring(i), true, i == checked));
  }
  return items;
}

std::vector<PopupMenuItem> Plain(int count) {
  std::vector<PopupMenuItem> items;
  for (int i = 0; i < count; ++i) items.push_back(Item("M" + std::to_string(i)));
  return items;
}

// The widening to size_t comes before the multiplication, so large sizes are not cut at 32 bits.
// The stride is taken as given, which lets a test ask for one too small for the width.
Bitmap Picture(uint32_t width, uint32_t height, uint32_t stride) {
  Bitmap b;
  b.identity = 77;
  b.width = width;
  b.height = height;
  b.stride = stride;
  b.pixels.assign(static_cast<size_t>(stride) * height, 0xFF);
  return b;
}

// Looks at direct children and returns null when none matches, which tests use to show that a
// check mark or icon was not built.
const Node* Child(const Node& parent, const std::string& name) {
  for (const auto& child : parent.children) {
    if (child->name == name) return child.get();
  }
  return nullptr;
}

// Scene children exist for the visible rows alone, so the list starts at firstRow, not at item 0.
std::vector<std::string> RowNames(const Layer& layer) {
  std::vector<std::string> names;
  for (const auto& row : layer.scene->root->children) names.push_back(row->name);
  return names;
}

// The centre of a layer's visible row k, in area coordinates.
float RowY(const Layer& layer, int k) { return layer.y + 4 + 28 * static_cast<float>(k) + 14; }

class PopupMenuControllerTest : public ::testing::Test {
 protected:
  // Must stay above menu, whose initialiser takes it: members are built in the order of
  // declaration and destroyed in reverse.
  MeasuringServices services;
  PopupMenuController menu{services};

  // Throws when the layer is not open, so the test fails instead of reading past the list. Fetch
  // the reference again after a call that opens or closes layers.
  const Layer& L(size_t i) const { return menu.layers().at(i); }
};

TEST_F(PopupMenuControllerTest, LayerSizeFollowsTheAreaAndTheWidestText) {
  // Width is the widest text plus 65, at least 220 and at most the area: 30 * 7 + 65 = 275, while
  // 200 characters ask for 1465 and get 1000. Height is 28 per shown row plus 8, so 300 has room
  // for (300 - 8) / 28 = 10 whole rows. At 20 not even one fits, yet one is shown.
  struct Case {
    const char* what;
    std::vector<PopupMenuItem> items;
    float area_width;
    float area_height;
    float width;
    float height;
    int visible;
  } cases[] = {
      {"empty menu", {}, 1000, 600, 220, 8, 0},
      {"empty menu in a narrow area", {}, 150, 600, 150, 8, 0},
      {"short texts keep the minimum", Plain(3), 1000, 600, 220, 3 * 28 + 8, 3},
      // 30 characters of 7 pixels, plus the 65 of allowance.
      {"a long text widens the layer", {Item("A", std::wstring(30, L'x'))}, 1000, 600, 275, 36, 1},
      {"never wider than the area", {Item("A", std::wstring(200, L'x'))}, 1000, 600, 1000, 36, 1},
      {"300 high shows 10 of 25 rows", Plain(25), 1000, 300, 220, 288, 10},
      {"an area too low still shows one row", Plain(5), 1000, 20, 220, 36, 1},
  };
  for (auto& c : cases) {
    menu.Open(Menu(c.items), 10, 10, c.area_width, c.area_height);
    ASSERT_EQ(menu.layers().size(), 1u) << c.what;
    EXPECT_EQ(L(0).width, c.width) << c.what;
    EXPECT_EQ(L(0).height, c.height) << c.what;
    EXPECT_EQ(L(0).visibleRows, c.visible) << c.what;
    EXPECT_EQ(L(0).scene->root->children.size(), static_cast<size_t>(c.visible)) << c.what;
  }
  for (const auto& style : services.styles) {
    EXPECT_EQ(style.size, 14);
    EXPECT_TRUE(style.family.empty());
    EXPECT_FALSE(style.bold || style.wrap);
    EXPECT_EQ(style.max_width, 0);
  }
}

TEST_F(PopupMenuControllerTest, RebuildsMeasureNoTextAgain) {
  std::vector<PopupMenuItem> items = Plain(25);
  items[24] = Submenu("MSub", Plain(3));
  menu.Open(Menu(items), 0, 0, 1000, 300);
  // Opening measures the 15 rows out of view too, so later scrolling and highlighting can rebuild
  // the layer from the stored widths.
  EXPECT_EQ(services.measured.size(), 25u);
  for (int k = 0; k < 10; ++k) menu.Move(50, RowY(L(0), k));
  menu.Wheel(50, RowY(L(0), 0), -20);
  EXPECT_EQ(services.measured.size(), 25u);
  menu.Select(0, 24, true);  // a new submenu layer measures its own rows once
  EXPECT_EQ(services.measured.size(), 28u);
  menu.Key(Key::Down);
  EXPECT_EQ(services.measured.size(), 28u);
}

TEST_F(PopupMenuControllerTest, ATrackMenuOpensScrolledToItsCheckedTrack) {
  // A checked track below the view is placed five rows under the first shown one: 30 - 5 = 25. For
  // row 39 that gives 34, cut to 40 - 10 = 30, the last start that fills the view. Tracks that
  // show without scrolling are not highlighted.
  struct Case {
    const char* what;
    std::vector<PopupMenuItem> items;
    int first_row;
    int highlight;
  } cases[] = {
      {"checked audio track 30 of 40", Tracks(40, 30), 25, 30},
      {"checked subtitle track 30 of 40", Tracks(40, 30, "__track:text:"), 25, 30},
      {"checked local subtitle", Tracks(40, 30, "__local_sub:"), 25, 30},
      {"checked OpenSubtitles result", Tracks(40, 30, "__opensub:result:"), 25, 30},
      {"checked last row: clamped", Tracks(40, 39), 30, 39},
      {"checked track within the first rows", Tracks(40, 5), 0, -1},
      {"video tracks are no track choices", Tracks(40, 30, "__track:video:"), 0, -1},
      {"all rows fit", Tracks(8, 7), 0, -1},
  };
  for (auto& c : cases) {
    menu.Open(Menu(c.items), 0, 0, 1000, 300);
    EXPECT_EQ(L(0).firstRow, c.first_row) << c.what;
    EXPECT_EQ(L(0).highlight, c.highlight) << c.what;
    EXPECT_EQ(L(0).height, static_cast<float>(L(0).visibleRows * 28 + 8)) << c.what;
    EXPECT_EQ(L(0).visibleRows, std::min<int>(10, static_cast<int>(c.items.size()))) << c.what;
  }
  // The shown rows are the scrolled ones, with the highlight filled.
  menu.Open(Menu(Tracks(40, 30)), 0, 0, 1000, 300);
  const auto names = RowNames(L(0));
  ASSERT_EQ(names.size(), 10u);
  EXPECT_EQ(names.front(), "__track:audio:25");
  EXPECT_EQ(names.back(), "__track:audio:34");
  EXPECT_EQ(L(0).scene->root->children[5]->fill_color, PopupMenuController::kHighlightColor);
  EXPECT_EQ(L(0).scene->root->children[4]->fill_color, 0x00000000u);
}

TEST_F(PopupMenuControllerTest, LayersStayInsideTheArea) {
  // Three plain rows make a layer of 220 by 92, so in 1000 by 300 its left edge can reach 780 and
  // its top 208. Positions beyond are pulled back, and the exact limit is kept.
  struct Case {
    float x, y;
    float want_x, want_y;
  } cases[] = {
      {900, 10, 780, 10}, {-5, -7, 0, 0}, {100, 290, 100, 300 - 92}, {780, 208, 780, 208},
  };
  for (const auto& c : cases) {
    menu.Open(Menu(Plain(3)), c.x, c.y, 1000, 300);
    EXPECT_EQ(L(0).x, c.want_x) << c.x;
    EXPECT_EQ(L(0).y, c.want_y) << c.y;
  }
  // A layer wider than the area sits at the left edge.
  menu.Open(Menu(Plain(3)), 50, 0, 100, 300);
  EXPECT_EQ(L(0).x, 0);
  EXPECT_EQ(L(0).width, 100);
}

TEST_F(PopupMenuControllerTest, RowsAreBuiltWithChecksIconsAndArrows) {
  const Bitmap flag = Picture(36, 14, 36 * 4);
  PopupMenuItem track = Item("__track:audio:a1", L"Polish", true, true);
  // The icon node is expected to point at this very bitmap, not at a copy, so the caller must keep
  // it alive as long as the layer is in use.
  track.image = &flag;
  std::vector<PopupMenuItem> items = {
      track,
      Item("MAutoResume", L"Resume", true, true),
      Item("MOpenVideo", L"Open", true, false),
      Separator(),
      Item("MClose", L"Close", false, false),
      Submenu("MSoundMode", {Item("MHeadphone")}),
  };
  menu.Open(Menu(items), 0, 0, 1000, 600);
  const Layer& layer = L(0);
  const Node& surface = *layer.scene->root;
  EXPECT_EQ(surface.name, "PopupSurface");
  EXPECT_EQ(surface.fill_color, PopupMenuController::kBackgroundColor);
  EXPECT_EQ(layer.width, 220);
  ASSERT_EQ(surface.children.size(), 6u);

  // The checked track: a check column, a flag scaled into 18 x 14, the plain text after the
  // icon column.
  const Node& row0 = *surface.children[0];
  EXPECT_EQ(row0.rect.left, 4);
  EXPECT_EQ(row0.rect.top, 4);
  EXPECT_EQ(row0.rect.right, 216);
  EXPECT_EQ(row0.rect.bottom, 32);
  EXPECT_TRUE(row0.hand_cursor);
  const Node* check = Child(row0, "__track:audio:a1.check");
  ASSERT_NE(check, nullptr);
  EXPECT_EQ(check->text, L"\u2713");
  EXPECT_EQ(check->position_x, 8);
  EXPECT_FALSE(check->hit_test);
  const Node* icon = Child(row0, "__track:audio:a1.icon");
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->glyph, &flag);
  EXPECT_TRUE(icon->fill_bitmap);
  // The 36 by 14 flag keeps its shape: the smaller ratio, 18 / 36 = 0.5, gives 18 by 7, centred in
  // the row at (28 - 7) / 2 = 10.5.
  EXPECT_FLOAT_EQ(icon->width, 18);
  EXPECT_FLOAT_EQ(icon->height, 7);
  EXPECT_FLOAT_EQ(icon->position_x, 28);
  EXPECT_FLOAT_EQ(icon->position_y, 10.5f);
  const Node* text0 = Child(row0, "__track:audio:a1.text");
  ASSERT_NE(text0, nullptr);
  EXPECT_EQ(text0->text, L"Polish");
  // A track's text starts past its check column, at 28, plus 24 for the icon column. It ends at
  // 188, where the arrow of a submenu row begins.
  EXPECT_EQ(text0->position_x, 28 + 24);
  EXPECT_EQ(text0->width, 188 - 52);

  // Plain rows carry their check in the text, after the plain base and the icon column.
  const Node* text1 = Child(*surface.children[1], "MAutoResume.text");
  ASSERT_NE(text1, nullptr);
  EXPECT_EQ(text1->text, L"\u2713 Resume");
  // One usable icon in the layer also shifts the text of this row, which has none, so the texts
  // line up.
  EXPECT_EQ(text1->position_x, 8 + 24);
  EXPECT_EQ(Child(*surface.children[1], "MAutoResume.check"), nullptr);
  EXPECT_EQ(Child(*surface.children[2], "MOpenVideo.text")->text, L"   Open");
  EXPECT_EQ(Child(*surface.children[2], "MOpenVideo.text")->font_color, PopupMenuController::kTextColor);

  const Node& separator = *surface.children[3];
  EXPECT_EQ(separator.rect.top, 4 + 3 * 28 + 13);
  EXPECT_EQ(separator.rect.bottom - separator.rect.top, 1);
  EXPECT_EQ(separator.fill_color, PopupMenuController::kSeparatorColor);
  EXPECT_TRUE(separator.children.empty());
  EXPECT_FALSE(separator.hand_cursor);
  EXPECT_FALSE(separator.enabled);

  const Node& disabled = *surface.children[4];
  EXPECT_FALSE(disabled.enabled);
  EXPECT_EQ(Child(disabled, "MClose.text")->font_color, PopupMenuController::kDisabledTextColor);

  const Node* arrow = Child(*surface.children[5], "MSoundMode.arrow");
  ASSERT_NE(arrow, nullptr);
  EXPECT_EQ(arrow->text, L"\u203A");
  EXPECT_EQ(arrow->position_x, 220 - 32);
  EXPECT_EQ(arrow->font_size, 20);
  EXPECT_EQ(arrow->horz_align, ui::fmx::detail::kTextAlignCenter);
}

TEST_F(PopupMenuControllerTest, OnlyUsableImagesMakeAnIconColumn) {
  // Sixteen pixels need 64 bytes at four bytes a pixel, so a stride of 48 is too small. The second
  // picture holds 15 of the 16 rows its height claims, and the third has no width.
  const Bitmap narrow_stride = Picture(16, 16, 16 * 3);
  Bitmap short_pixels = Picture(16, 16, 64);
  short_pixels.pixels.resize(64 * 15);
  const Bitmap empty = Picture(0, 16, 64);
  for (const Bitmap* picture : std::vector<const Bitmap*>{&narrow_stride, &short_pixels, &empty}) {
    PopupMenuItem item = Item("MOpenVideo", L"Open");
    item.image = picture;
    menu.Open(Menu({item}), 0, 0, 1000, 600);
    const Node& row = *L(0).scene->root->children[0];
    EXPECT_EQ(Child(row, "MOpenVideo.icon"), nullptr);
    EXPECT_EQ(Child(row, "MOpenVideo.text")->position_x, 8);
  }
}

TEST_F(PopupMenuControllerTest, TextsEnterTheSceneAsValidUnicode) {
  std::wstring broken = L"A";
  // Half of a surrogate pair on its own is not valid Unicode, so it must become U+FFFD before
  // measuring as well as before display.
  broken.push_back(static_cast<wchar_t>(0xD800));
  menu.Open(Menu({Item("MOpenVideo", broken)}), 0, 0, 1000, 600);
  EXPECT_EQ(Child(*L(0).scene->root->children[0], "MOpenVideo.text")->text, L"   A\uFFFD");
  EXPECT_EQ(services.measured.back(), L"A\uFFFD");
}

TEST_F(PopupMenuControllerTest, PressAndReleaseOnOneRowChooseIt) {
  menu.Open(Menu(Plain(5)), 100, 50, 1000, 600);
  menu.Move(150, RowY(L(0), 2));
  EXPECT_EQ(L(0).highlight, 2);
  menu.Down(150, RowY(L(0), 2));
  EXPECT_EQ(menu.pressedLayer(), 0);
  // The release may drift inside the row: 3 units from the centre is within the 14 on either side.
  // Choosing closes the menu and sets the pressed layer back to -1.
  EXPECT_EQ(menu.Up(152, RowY(L(0), 2) + 3), std::optional<std::string>("M2"));
  EXPECT_TRUE(menu.layers().empty());
  EXPECT_EQ(menu.pressedLayer(), -1);
}

TEST_F(PopupMenuControllerTest, PointerCasesThatChooseNothing) {
  std::vector<PopupMenuItem> items = Plain(3);
  items.push_back(Separator());
  items.push_back(Item("MOff", L"Off", false));
  items.push_back(Submenu("MSub", {Item("MHeadphone"), Item("MBinaural")}));

  // A press outside every layer closes the menu.
  menu.Open(Menu(items), 100, 50, 1000, 600);
  menu.Down(10, 10);
  EXPECT_TRUE(menu.layers().empty());
  EXPECT_EQ(menu.Up(10, 10), std::nullopt);

  // A release outside the pressed layer.
  menu.Open(Menu(items), 100, 50, 1000, 600);
  menu.Down(150, RowY(L(0), 0));
  EXPECT_EQ(menu.Up(10, 10), std::nullopt);
  EXPECT_EQ(menu.layers().size(), 1u);

  // Separator and disabled rows are never chosen.
  for (int row : {3, 4}) {
    menu.Down(150, RowY(L(0), row));
    EXPECT_EQ(menu.Up(150, RowY(L(0), row)), std::nullopt) << row;
    EXPECT_EQ(menu.layers().size(), 1u);
  }

  // A row with children opens its submenu instead of choosing.
  menu.Down(150, RowY(L(0), 5));
  EXPECT_EQ(menu.layers().size(), 2u);
  EXPECT_EQ(menu.Up(150, RowY(L(0), 5)), std::nullopt);
  ASSERT_EQ(menu.layers().size(), 2u);

  // Press in the parent layer, release in the submenu.
  menu.Down(150, RowY(L(0), 5));
  // The press was in layer 0 and the release falls in layer 1, so together they choose nothing.
  EXPECT_EQ(menu.Up(L(1).x + 20, RowY(L(1), 0)), std::nullopt);
  ASSERT_EQ(menu.layers().size(), 2u);

  // Press and release in the submenu choose its row.
  menu.Down(L(1).x + 20, RowY(L(1), 1));
  EXPECT_EQ(menu.Up(L(1).x + 20, RowY(L(1), 1)), std::optional<std::string>("MBinaural"));
  EXPECT_TRUE(menu.layers().empty());
}

TEST_F(PopupMenuControllerTest, HoverOpensSubmenusBesideTheirRowAndFlipsThemWhenThereIsNoRoom) {
  std::vector<PopupMenuItem> items = Plain(2);
  items.push_back(Submenu("MSub", Plain(3)));
  menu.Open(Menu(items), 100, 50, 1000, 600);
  menu.Move(150, RowY(L(0), 2));
  ASSERT_EQ(menu.layers().size(), 2u);
  EXPECT_EQ(L(1).name, "MSub");
  // The submenu overlaps its parent by 2 units, at 318, and its top edge lines up with the top of
  // row 2: 50 + 4 + 56 = 110.
  EXPECT_EQ(L(1).x, 100 + 220 - 2);
  EXPECT_EQ(L(1).y, 50 + 4 + 2 * 28);

  // Resting on the same row keeps the submenu; another row closes it.
  menu.Move(160, RowY(L(0), 2) + 5);
  EXPECT_EQ(menu.layers().size(), 2u);
  menu.Move(150, RowY(L(0), 0));
  EXPECT_EQ(menu.layers().size(), 1u);
  EXPECT_EQ(L(0).highlight, 0);

  // At x 900 of 1000 the menu moves to 780 and its submenu opens on the left.
  menu.Open(Menu(items), 900, 50, 1000, 600);
  EXPECT_EQ(L(0).x, 780);
  menu.Move(800, RowY(L(0), 2));
  ASSERT_EQ(menu.layers().size(), 2u);
  // On the right it would start at 998 and end at 1218, beyond 1000, so it goes left with the same
  // overlap, to 562.
  EXPECT_EQ(L(1).x, 780 - 220 + 2);

  // A disabled submenu row does not open.
  items[2].enabled = false;
  menu.Open(Menu(items), 100, 50, 1000, 600);
  menu.Move(150, RowY(L(0), 2));
  EXPECT_EQ(menu.layers().size(), 1u);
  EXPECT_EQ(L(0).highlight, 2);
}

// A submenu beside its parent, in the area the scale leaves (1280 pixels at scale 2 are
// 640 units): on the right, else on the left, else on the roomier side against the area's
// edge, covering as little of the parent as it can.
TEST(PopupSubmenuPlacement, BesideTheParentOnTheSideWithRoomElseOnTheRoomierOne) {
  // For the parent at 150, the right side would need 445 + 220 = 665 of 640 and the left would
  // start at -68. The right has more free, 193 against 150, so the result is 640 - 220 = 420. At
  // 200 the left has more, 200 against 143, which gives 0.
  struct Case {
    float parentX, parentWidth, width, areaWidth, x;
    const char* what;
  };
  const Case cases[] = {
      {100, 220, 220, 1000, 318, "room on the right"},
      {780, 220, 220, 1000, 562, "no room on the right: on the left"},
      {0, 297, 220, 640, 295, "at scale 2, a menu at the left edge: on the right"},
      {343, 297, 220, 640, 125, "at scale 2, a menu at the right edge: on the left"},
      {150, 297, 220, 640, 420, "no room either side, more on the right: against the right edge"},
      {200, 297, 220, 640, 0, "no room either side, more on the left: against the left edge"},
      {0, 220, 700, 640, 0, "wider than the area: at its left edge"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PopupMenuController::SubmenuX(c.parentX, c.parentWidth, c.width, c.areaWidth), c.x) << c.what;
  }
}

TEST_F(PopupMenuControllerTest, SelectScrollsTheRowIntoViewAndKeepsAnOpenSubmenu) {
  std::vector<PopupMenuItem> items = Plain(30);
  items[12] = Submenu("MSub", Plain(2));
  menu.Open(Menu(items), 0, 0, 1000, 300);
  menu.Select(0, 12, true);
  // Scrolling goes just far enough: row 12 becomes the last of ten shown, 12 - 10 + 1 = 3. Going
  // back up to row 1 makes it the first.
  EXPECT_EQ(L(0).firstRow, 3);
  EXPECT_EQ(menu.layers().size(), 2u);
  // Selecting the row again must neither close its submenu nor stack a second one.
  menu.Select(0, 12, true);
  EXPECT_EQ(menu.layers().size(), 2u);
  menu.Select(0, 1, false);
  EXPECT_EQ(L(0).firstRow, 1);
  EXPECT_EQ(menu.layers().size(), 1u);
  // Out-of-range indices are ignored.
  menu.Select(0, 30, true);
  menu.Select(0, -1, true);
  menu.Select(5, 0, true);
  EXPECT_EQ(L(0).highlight, 1);
}

TEST_F(PopupMenuControllerTest, TheWheelScrollsTheLayerUnderThePointerWithinItsRows) {
  std::vector<PopupMenuItem> items = Plain(30);
  items[0] = Submenu("MSub", Plain(2));
  menu.Open(Menu(items), 0, 0, 1000, 300);
  menu.Move(50, RowY(L(0), 0));
  ASSERT_EQ(menu.layers().size(), 2u);
  // Negative steps scroll down, here from row 0 to 4, and the submenu closes as its row leaves the
  // view.
  menu.Wheel(50, RowY(L(0), 3), -4);
  EXPECT_EQ(L(0).firstRow, 4);
  EXPECT_EQ(menu.layers().size(), 1u);
  EXPECT_EQ(RowNames(L(0)).front(), "M4");
  menu.Wheel(50, RowY(L(0), 3), -1000);
  EXPECT_EQ(L(0).firstRow, 20);
  menu.Wheel(50, RowY(L(0), 3), 3);
  EXPECT_EQ(L(0).firstRow, 17);
  // The largest 32-bit int must end at row 0 without wrapping round in the arithmetic.
  menu.Wheel(50, RowY(L(0), 3), 2147483647);
  EXPECT_EQ(L(0).firstRow, 0);
  menu.Wheel(900, 10, -3);  // outside: nothing
  EXPECT_EQ(L(0).firstRow, 0);
}

TEST_F(PopupMenuControllerTest, KeyboardNavigationSkipsWhatCannotBeChosen) {
  // The highlight starts at -1. Down steps to 0, while Up steps to -2, which wraps to 2 in four
  // rows and to 0 in one. Rows that cannot be chosen are passed in the same direction: Up from row
  // 0 of three skips the disabled row 2 and lands on 1. With nothing to choose, the search must
  // still end.
  struct Case {
    const char* what;
    std::vector<PopupMenuItem> items;
    std::vector<Key> keys;
    int highlight;
  } cases[] = {
      {"Down starts at the first row", Plain(4), {Key::Down}, 0},
      {"Up starts at the second-to-last row", Plain(4), {Key::Up}, 2},
      {"Up with one row", Plain(1), {Key::Up}, 0},
      {"Down skips a separator", {Item("A"), Separator(), Item("B")}, {Key::Down, Key::Down}, 2},
      {"Down wraps past a disabled last row", {Item("A"), Item("B"), Item("C"), Item("D", L"", false)},
       {Key::Down, Key::Down, Key::Down, Key::Down}, 0},
      {"Up wraps from the first row", {Item("A"), Item("B"), Item("C", L"", false)}, {Key::Down, Key::Up}, 1},
      {"nothing to choose", {Separator(), Item("D", L"", false)}, {Key::Down, Key::Up}, -1},
      {"other keys do nothing", Plain(3), {Key::Home, Key::Space, Key::A}, -1},
  };
  for (auto& c : cases) {
    menu.Open(Menu(c.items), 0, 0, 1000, 600);
    for (Key key : c.keys) EXPECT_EQ(menu.Key(key), std::nullopt) << c.what;
    EXPECT_EQ(L(0).highlight, c.highlight) << c.what;
  }
}

TEST_F(PopupMenuControllerTest, KeysOpenCloseAndChoose) {
  std::vector<PopupMenuItem> items = {Item("MOpenVideo"), Submenu("MSub", {Item("MHeadphone"), Item("MBinaural")})};
  menu.Open(Menu(items), 0, 0, 1000, 600);
  EXPECT_EQ(menu.Key(Key::Return), std::nullopt);  // nothing highlighted
  EXPECT_EQ(menu.Key(Key::Left), std::nullopt);    // only the bottom layer
  ASSERT_EQ(menu.layers().size(), 1u);

  menu.Key(Key::Down);
  menu.Key(Key::Down);
  EXPECT_EQ(menu.layers().size(), 1u);  // keyboard selection opens no submenu
  // Right opens the submenu with nothing highlighted in it, so the next Down lands on its row 0.
  // Left closes it, and the parent keeps its highlight.
  EXPECT_EQ(menu.Key(Key::Right), std::nullopt);
  ASSERT_EQ(menu.layers().size(), 2u);
  menu.Key(Key::Down);
  EXPECT_EQ(L(1).highlight, 0);
  menu.Key(Key::Left);
  ASSERT_EQ(menu.layers().size(), 1u);
  EXPECT_EQ(L(0).highlight, 1);

  menu.Key(Key::Right);
  // In two rows, the first Up wraps from -1 to 0 and the second from 0 to 1, which is MBinaural.
  menu.Key(Key::Up);
  menu.Key(Key::Up);
  EXPECT_EQ(menu.Key(Key::Return), std::optional<std::string>("MBinaural"));
  EXPECT_TRUE(menu.layers().empty());
  EXPECT_EQ(menu.Key(Key::Down), std::nullopt);  // closed: nothing happens

  menu.Open(Menu(items), 0, 0, 1000, 600);
  menu.Key(Key::Down);
  // On a row without children Right chooses, just as Return does.
  EXPECT_EQ(menu.Key(Key::Right), std::optional<std::string>("MOpenVideo"));
}

TEST_F(PopupMenuControllerTest, ActivateRefusesSeparatorsDisabledRowsAndBadIndices) {
  menu.Open(Menu({Item("A"), Separator(), Item("B", L"", false)}), 0, 0, 1000, 600);
  // Tried in turn: a separator, a disabled row, a row past the end, a layer that is not open and a
  // negative layer. The refusals leave the menu open.
  EXPECT_EQ(menu.Activate(0, 1), std::nullopt);
  EXPECT_EQ(menu.Activate(0, 2), std::nullopt);
  EXPECT_EQ(menu.Activate(0, 3), std::nullopt);
  EXPECT_EQ(menu.Activate(1, 0), std::nullopt);
  EXPECT_EQ(menu.Activate(-1, 0), std::nullopt);
  EXPECT_EQ(menu.layers().size(), 1u);
  EXPECT_EQ(menu.Activate(0, 0), std::optional<std::string>("A"));
}

TEST_F(PopupMenuControllerTest, HitTestingAndRowCentres) {
  std::vector<PopupMenuItem> items = Plain(30);
  items[1] = Submenu("MSub", {Item("M2"), Item("X")});
  menu.Open(Menu(items), 100, 50, 1000, 300);
  menu.Move(150, RowY(L(0), 1));
  ASSERT_EQ(menu.layers().size(), 2u);
  EXPECT_EQ(menu.At(150, 60), 0);
  // The point is at x 319, which is inside the parent's 100 to 320 as well, so the upper layer has
  // to win. The right edge itself is outside.
  EXPECT_EQ(menu.At(L(1).x + 1, L(1).y + 1), 1);  // the submenu lies over its parent's edge
  EXPECT_EQ(menu.At(L(1).x + L(1).width, L(1).y + 1), -1);
  EXPECT_EQ(menu.At(99, 60), -1);

  float x = 0;
  float y = 0;
  // The first visible row of that name, from the bottom layer.
  ASSERT_TRUE(menu.ItemCenter("M2", &x, &y));
  // Both layers hold an M2. The bottom one is its third row, with its centre 2.5 rows below the
  // border: 12 + 4 + 70 = 86.
  EXPECT_EQ(x, 100 + 110);
  EXPECT_EQ(y, L(0).y + 4 + 2.5f * 28);
  EXPECT_EQ(L(0).y, 300 - 288);
  ASSERT_TRUE(menu.ItemCenter("X", &x, &y));
  EXPECT_EQ(x, L(1).x + L(1).width * 0.5f);
  EXPECT_EQ(y, L(1).y + 4 + 1.5f * 28);
  EXPECT_FALSE(menu.ItemCenter("M29", &x, &y));  // scrolled out of view
  EXPECT_FALSE(menu.ItemCenter("nothing", &x, &y));
}

}  // namespace
