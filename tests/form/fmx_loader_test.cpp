// Loading FMX text forms: lines, objects, properties, menus, image lists, header.
#include "form/fmx_loader.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "form/node_lookup.h"
#include "tests/form/fake_form_services.h"

namespace {

using test::LoadForm;
using ui::fmx::detail::AlignKind;
using ui::fmx::detail::Node;
using ui::fmx::detail::NodeKind;

// Returns null when the scene has no node of that name. The node belongs to the scene, so the
// pointer must not outlive the handle.
Node* Find(const test::SceneHandle& scene, const char* name) {
  return ui::fmx::detail::find_scene_node(scene.get(), name);
}

// The order in this form matters. PanelMain names PopupMenu before that object appears, ComboLang
// sets ItemIndex before its list, and EditName spreads one string over three lines, so the loader
// has to cope with values that are completed later.
const char kDemo[] = R"(object frmDemo: TForm
  Left = 10
  Top = 20
  ClientHeight = 300
  ClientWidth = 400
  Position = ScreenCenter
  object PanelMain: TRectangle
    Align = Client
    Fill.Color = xFF202020
    PopupMenu = PopupMenu
    object LabelTitle: TLabel
      Position.X = 16.000000000000000000
      Position.Y = 12.000000000000000000
      Size.Width = 200.000000000000000000
      Size.Height = 20.000000000000000000
      TextSettings.FontColor = claWhite
      Text = 'Zamkni'#281'cie'
      object Glow1: TGlowEffect
        Softness = 12
        GlowColor = xFF00FF00
        Opacity = 2
      end
    end
    object ComboLang: TComboBox
      Position.X = 16.000000000000000000
      Position.Y = 40.000000000000000000
      Size.Width = 160.000000000000000000
      Size.Height = 22.000000000000000000
      ItemIndex = 1
      Items.Strings = (
        'Polski'
        'English')
    end
    object EditName: TEdit
      Text = 'ab' +
        'cd'
        #65
      TextPrompt = 'name'
      MaxLength = 5
      Password = True
    end
  end
  object PopupMenu: TPopupMenu
    object MCopy: TMenuItem
      Text = 'Kopiuj'
    end
    object MSep: TMenuItem
      Text = '-'
    end
    object MMore: TMenuItem
      Caption = 'More'
      Enabled = False
      object MSub: TMenuItem
        Text = 'Sub'
        IsChecked = True
      end
    end
  end
end
)";

TEST(FmxLoader, LoadsTheDemoForm) {
  test::FakeFormServices services;
  auto scene = LoadForm(services, kDemo, "frmDemo");
  ASSERT_NE(scene, nullptr);
  EXPECT_TRUE(scene->is_form);
  EXPECT_EQ(scene->left, 10);
  EXPECT_EQ(scene->top, 20);
  // The form's own size replaces the 640 x 480 that LoadForm passes as the default.
  EXPECT_EQ(scene->client_width, 400);
  EXPECT_EQ(scene->client_height, 300);
  EXPECT_EQ(scene->position_mode, 1);
  EXPECT_EQ(scene->services, &services);
  // The form itself has no PopupMenu line. The name comes from the one on PanelMain.
  EXPECT_EQ(scene->default_popup_menu, "PopupMenu");
  EXPECT_EQ(scene->root->design_parent_width, 400);

  Node* panel = Find(scene, "PanelMain");
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->kind, NodeKind::Rectangle);
  EXPECT_EQ(panel->align, AlignKind::Client);
  EXPECT_TRUE(panel->has_fill);
  EXPECT_EQ(panel->fill_color, 0xFF202020u);
  EXPECT_EQ(panel->parent, scene->root.get());

  Node* label = Find(scene, "LabelTitle");
  ASSERT_NE(label, nullptr);
  // #281 is a decimal character code, U+0119, and joins the quoted pieces on either side without a
  // gap.
  EXPECT_EQ(label->text, L"Zamknięcie");
  EXPECT_TRUE(label->word_wrap);
  EXPECT_TRUE(label->children.empty());  // the glow is merged, not kept
  EXPECT_TRUE(label->glow_enabled);
  EXPECT_EQ(label->glow_softness, 9);
  // Opacity = 2 is held to the full 1. Softness is not kept as written either: 12 is stored as 9.
  EXPECT_EQ(label->glow_opacity, 1);
  EXPECT_EQ(label->glow_color, 0xFF00FF00u);
  // The distance to the parent's right edge is the parent's width less the position and the width,
  // here -216. A negative value is kept, not clamped.
  EXPECT_EQ(label->design_right, 0 - 16 - 200);  // the panel has no design size of its own
  EXPECT_EQ(Find(scene, "Glow1"), nullptr);

  Node* combo = Find(scene, "ComboLang");
  EXPECT_EQ(combo->items, (std::vector<std::wstring>{L"Polski", L"English"}));
  // The index counts from zero, so 1 selects the second string.
  EXPECT_EQ(combo->item_index, 1);
  EXPECT_EQ(combo->text, L"English");  // ItemIndex read before the list

  Node* edit = Find(scene, "EditName");
  // A string goes on over the next lines both after a `+` and without one, and #65 adds the letter
  // A.
  EXPECT_EQ(edit->text, L"abcdA");
  EXPECT_EQ(edit->text_prompt, L"name");
  // The form gives this edit no size, so 100 x 22 are the defaults.
  EXPECT_EQ(edit->width, 100);
  EXPECT_EQ(edit->height, 22);
  EXPECT_EQ(edit->max_length, 5);
  EXPECT_TRUE(edit->password);

  ASSERT_EQ(scene->menus.size(), 1u);
  const auto& menu = scene->menus[0];
  EXPECT_EQ(menu.name, "PopupMenu");
  ASSERT_EQ(menu.items.size(), 3u);
  EXPECT_EQ(menu.items[0].text, L"Kopiuj");
  // A text of a single dash turns the item into a separator.
  EXPECT_TRUE(menu.items[1].separator);
  EXPECT_FALSE(menu.items[2].enabled);
  // This item has a Caption line and no Text line, and both fill the same field.
  EXPECT_EQ(menu.items[2].text, L"More");
  ASSERT_EQ(menu.items[2].children.size(), 1u);
  EXPECT_TRUE(menu.items[2].children[0].checked);
  EXPECT_EQ(menu.items[2].children[0].name, "MSub");
}

TEST(FmxLoader, CarriageReturnsAndTrailingBlanksReadTheSame) {
  std::string crlf;
  for (char c : std::string(kDemo)) {
    // Each line now ends in two blanks, a carriage return and the newline. An `end` or a trailing
    // `+` that was missed because of them would change the nesting or cut a string short.
    if (c == '\n') crlf += "  \r";
    crlf.push_back(c);
  }
  test::FakeFormServices services;
  auto scene = LoadForm(services, crlf, "frmDemo");
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(Find(scene, "EditName")->text, L"abcdA");
  // Holds only if each `end` before the combo box was recognised: a missed one would leave it
  // nested inside LabelTitle.
  EXPECT_EQ(Find(scene, "ComboLang")->parent, Find(scene, "PanelMain"));
  EXPECT_EQ(scene->client_width, 400);
  EXPECT_EQ(scene->menus.at(0).items.size(), 3u);
}

TEST(FmxLoader, FailsOnlyForNoFileEmptyFileOrUnknownRoot) {
  test::FakeFormServices services;
  EXPECT_EQ(ui::fmx::load_scene_from_fmx(services, L"/missing.fmx", "frmDemo", 1, 1), nullptr);
  EXPECT_EQ(LoadForm(services, "", "frmDemo"), nullptr);
  EXPECT_EQ(LoadForm(services, kDemo, "frmdemo"), nullptr);  // case-sensitive
  EXPECT_EQ(LoadForm(services, kDemo, "Missing"), nullptr);
  // The end of the text closes whatever is still open, and an unknown class such as TThing still
  // makes a node.
  EXPECT_NE(LoadForm(services, "object X: TThing", "X"), nullptr);  // no "end" at all
}

TEST(FmxLoader, TheFirstObjectOfTheRootNameWinsAndIndentedRootsAreNoForms) {
  test::FakeFormServices services;
  // The two widths are there to tell the twins apart, since name and class are the same.
  const std::string form =
      "object F: TForm\n"
      "  object Twin: TLayout\n    Size.Width = 1\n  end\n"
      "  object Twin: TLayout\n    Size.Width = 2\n  end\n"
      "end\n";
  auto scene = LoadForm(services, form, "Twin");
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->root->width, 1);
  EXPECT_FALSE(scene->is_form);
  // A nested object loaded as the root is cut loose from the form around it, so code that walks up
  // the parents stops here.
  EXPECT_EQ(scene->root->parent, nullptr);
  EXPECT_TRUE(LoadForm(services, form, "F")->is_form);
}

TEST(FmxLoader, DefaultPopupMenu) {
  test::FakeFormServices services;
  const std::string first = "object F: TForm\n  PopupMenu = MenuA\n";
  EXPECT_EQ(LoadForm(services, first + "end\n", "F")->default_popup_menu, "MenuA");
  // The nested object's line replaces the form's own MenuA, so the default need not come from the
  // form's header.
  EXPECT_EQ(LoadForm(services, first + "  object X: TLayout\n    PopupMenu = PopupMenu\n  end\nend\n", "F")
                ->default_popup_menu,
            "PopupMenu");
  EXPECT_EQ(LoadForm(services, "object F: TForm\nend\n", "F")->default_popup_menu, "");
}

TEST(FmxLoader, HeaderLinesNeedOneBlankEachSideOfTheEqualsSign) {
  test::FakeFormServices services;
  // One line has no blanks and the next has two before the sign, and neither is taken. The
  // Position line is well formed and shows that the header was still read.
  auto scene = LoadForm(services,
                        "object F: TForm\n  ClientWidth=999\n  ClientHeight  = 7\n"
                        "  Position = MainFormCenter\nend\n",
                        "F");
  EXPECT_EQ(scene->client_width, 640);   // the load call's default stays
  EXPECT_EQ(scene->client_height, 480);
  EXPECT_EQ(scene->position_mode, 2);
  // The header comes from the first object of the file, whatever the root.
  auto inner = LoadForm(services,
                        "object F: TForm\n  ClientWidth = 300\n  object P: TLayout\n"
                        "    ClientWidth = 5\n  end\nend\n",
                        "P");
  // P has a ClientWidth line of its own, and its 5 must not replace the form's 300 even though P
  // is the root.
  EXPECT_EQ(inner->client_width, 300);
}

TEST(FmxLoader, HugeOrUndefinedGeometryIsHeldToFiniteDesignUnits) {
  // A hostile form file: every size, position and margin stays a finite float.
  test::FakeFormServices services;
  // The inputs fail in different ways: 1e308 fits a double but not a float, 3.5e38 is just past
  // the largest float, and nan and inf parse as numbers without being usable sizes. Limits are 1e6
  // either way, and nan becomes 0.
  auto scene = LoadForm(services,
                        "object F: TForm\n  Left = 1e308\n  ClientWidth = -1e308\n  ClientHeight = nan\n"
                        "  object A: TLayout\n    Size.Width = 1e308\n    Size.Height = -inf\n"
                        "    Position.X = 3.5e38\n    Position.Y = nan\n    Margins.Left = 1e39\n"
                        "    TextSettings.Font.Size = inf\n    XRadius = 12.5\n  end\nend\n",
                        "F");
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->left, 1e6f);
  EXPECT_EQ(scene->client_width, -1e6f);
  EXPECT_EQ(scene->client_height, 0.0f);
  const auto* a = Find(scene, "A");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->width, 1e6f);
  EXPECT_EQ(a->height, -1e6f);
  EXPECT_EQ(a->position_x, 1e6f);
  EXPECT_EQ(a->position_y, 0.0f);
  EXPECT_EQ(a->margin_left, 1e6f);
  EXPECT_EQ(a->font_size, 1e6f);
  // Shows that the limit does not round or rescale a value already within range.
  EXPECT_EQ(a->x_radius, 12.5f);  // ordinary values as written
}

TEST(FmxLoader, ObjectLinesWithoutAColonAreSkipped) {
  test::FakeFormServices services;
  auto scene = LoadForm(services,
                        "object F: TForm\n  object NoColon\n  Opacity = 0.5\n"
                        "  object A: TLayout\n  end\nend\n",
                        "F");
  ASSERT_NE(scene, nullptr);
  // The skipped line opens no level, so the property after it still belongs to the form. Had it
  // opened one, each later `end` would close the wrong object.
  EXPECT_EQ(scene->root->opacity, 0.5f);
  ASSERT_EQ(scene->root->children.size(), 1u);
  EXPECT_EQ(scene->root->children[0]->name, "A");
}

TEST(FmxLoader, CollectionItemsApplyToAndCloseTheEnclosingObject) {
  test::FakeFormServices services;
  auto scene = LoadForm(services,
                        "object F: TForm\n  object A: TLayout\n    Things = <\n      item\n"
                        "        Opacity = 0.25\n      end\n      item\n      end>\n"
                        "  end\n  object B: TLayout\n  end\nend\n",
                        "F");
  Node* a = Find(scene, "A");
  // An `item` has no node of its own, so a property inside it is written straight to A.
  EXPECT_EQ(a->opacity, 0.25f);
  // The first item's "end" closed A; the next "end" closed the form early.
  EXPECT_EQ(Find(scene, "B"), nullptr);
}

TEST(FmxLoader, PropertyTable) {
  test::FakeFormServices services;
  // Each object mixes lines that apply to its class with some that do not. RowCount and Row are
  // repeated on classes other than the grid to show that the class decides whether a line counts.
  auto scene = LoadForm(services, R"(object F: TForm
  object Grid: TStringGrid
    Anchors = [akRight, akBottom]
    Margins.Left = 1
    Margins.Top = 2
    Margins.Right = 3
    Margins.Bottom = 4
    Visible = false
    Enabled = False
    HitTest = False
    Cursor = crSizeWE
    Images = Form1.Glyphs
    GroupName = 'g1'
    TextSettings.Font.Family = 'DejaVu Sans'
    TextSettings.Font.Size = 14.5
    TextSettings.HorzAlign = Center
    VertAlign = Trailing
    TextSettings.Font.StyleExt = {00070000000400000000000000}
    FontFill.Color = claRed
    WordWrap = true
    Fill.Kind = Bitmap
    RowCount = 12
    Row = 3
    Options = [ColLines, RowSelect]
    Value = 2.5
    Orientation = Vertical
    Junk = 1
  end
  object Panel: TColorPanel
    Color = x80FF0000
    UseAlpha = False
    RowCount = 12
  end
  object Label: TLabel
    Anchors = []
    Row = 3
  end
end
)",
                        "F");
  ASSERT_NE(scene, nullptr);
  Node* grid = Find(scene, "Grid");
  // The set is a bit mask: akRight and akBottom together give 4 + 8 = 12.
  EXPECT_EQ(grid->anchors, 12u);
  EXPECT_EQ(grid->margin_left, 1);
  EXPECT_EQ(grid->margin_bottom, 4);
  EXPECT_TRUE(grid->visible);  // only the exact text "False" clears it
  EXPECT_FALSE(grid->enabled);
  EXPECT_FALSE(grid->hit_test);
  EXPECT_TRUE(grid->size_we_cursor);
  EXPECT_FALSE(grid->hand_cursor);
  // The part before the dot is dropped, which matches how an image list named `Form1.Flags` is
  // stored under `Flags`.
  EXPECT_EQ(grid->images, "Glyphs");
  // The quotes stay in the group name, unlike in the font family below. Code that compares group
  // names must expect them.
  EXPECT_EQ(grid->group_name, "'g1'");
  EXPECT_EQ(grid->font_family, L"DejaVu Sans");
  EXPECT_EQ(grid->font_size, 14.5f);
  EXPECT_EQ(grid->horz_align, 1);
  // VertAlign is accepted without the TextSettings prefix that HorzAlign has above, and Trailing
  // is stored as 2 where Center is 1.
  EXPECT_EQ(grid->vert_align, 2);
  EXPECT_TRUE(grid->bold);
  EXPECT_EQ(grid->font_color, 0xFFFF0000u);
  EXPECT_FALSE(grid->word_wrap);  // only the exact text "True" sets it
  EXPECT_TRUE(grid->fill_bitmap);
  EXPECT_FALSE(grid->fill_none);
  EXPECT_EQ(grid->row_count, 12);
  EXPECT_EQ(grid->row, 3);
  // Options gives the complete set, so whatever it leaves out is switched off: only ColLines and
  // RowSelect are named here, and the header and row lines go.
  EXPECT_FALSE(grid->show_header);
  EXPECT_FALSE(grid->row_lines);
  EXPECT_TRUE(grid->col_lines);
  EXPECT_TRUE(grid->row_select);
  EXPECT_EQ(grid->value, 2.5);
  EXPECT_TRUE(grid->vertical);

  Node* panel = Find(scene, "Panel");
  EXPECT_EQ(panel->color, 0x80FF0000u);
  // Pure red has lightness 0.5 and saturation 1. The leading 80 is the alpha in hex, 128 of 255,
  // and is kept apart from these.
  EXPECT_FLOAT_EQ(panel->lightness, 0.5f);
  EXPECT_FLOAT_EQ(panel->saturation, 1);
  EXPECT_NEAR(panel->alpha, 128 / 255.0f, 1e-6);
  EXPECT_FALSE(panel->use_alpha);
  EXPECT_EQ(panel->row_count, 0);  // grid-only property

  Node* label = Find(scene, "Label");
  // An empty set does not read as 0 but as 3, the two low bits that are absent from the 12 above.
  EXPECT_EQ(label->anchors, 3u);
  // Row is ignored on a label, so the field keeps -1, its value for no row.
  EXPECT_EQ(label->row, -1);
}

TEST(FmxLoader, ItemListsPicturesAndFiles) {
  test::FakeFormServices services;
  services.files[L"/forms/flag.png"] = test::FakePictureBytes(4, 3);
  // An empty entry differs from no entry: read_file succeeds for this one and fails for
  // missing.png, which is what sets G apart from D below.
  services.files[L"/forms/empty.png"] = "";
  services.files[L"/forms/sub/flag.png"] = test::FakePictureBytes(4, 3);
  // Width 2 and height 5 differ from the 4 x 3 of the files, so a size alone tells which source a
  // picture came from.
  const std::string hex = test::HexDigits(test::FakePictureBytes(2, 5));
  auto scene = LoadForm(services,
                        "object F: TForm\n"
                        "  object A: TImage\n    Fill.Bitmap.FileName = 'flag.png'\n  end\n"
                        "  object B: TImage\n    Fill.Bitmap.FileName = 'sub/flag.png'\n  end\n"
                        "  object C: TImage\n    Fill.Bitmap.FileName = 'C:flag.png'\n  end\n"
                        "  object D: TImage\n    Fill.Bitmap.Bitmap.PNG = {\n      " +
                            hex.substr(0, 10) + "\n      " + hex.substr(10) +
                            "}\n    Fill.Bitmap.FileName = 'missing.png'\n  end\n"
                            "  object E: TRZFMXButton\n    ImageDown2.PNG = {" +
                            hex + "}\n    ImageUp.PNG = {1234}\n  end\n"
                            "  object G: TImage\n    Fill.Bitmap.Bitmap.PNG = {" + hex +
                            "}\n    Fill.Bitmap.FileName = 'empty.png'\n  end\n"
                            "end\n",
                        "F");
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(Find(scene, "A")->fill_image.width, 4u);
  EXPECT_NE(Find(scene, "A")->fill_image.identity, 0u);
  EXPECT_EQ(Find(scene, "B")->fill_image.width, 0u);  // no sub-folders
  EXPECT_EQ(Find(scene, "C")->fill_image.width, 0u);
  // Height 5 also shows that hex digits split over two lines are joined before decoding.
  EXPECT_EQ(Find(scene, "D")->fill_image.height, 5u);  // a missing file changes nothing
  EXPECT_EQ(Find(scene, "E")->down2_image.width, 2u);
  // {1234} makes two bytes, too few for the decoder, and a picture that fails to decode gets no
  // identity. The good picture on the same button is not affected.
  EXPECT_EQ(Find(scene, "E")->up_image.identity, 0u);
  EXPECT_EQ(Find(scene, "G")->fill_image.width, 0u);  // an empty file empties it
}

TEST(FmxLoader, ImageListsFollowTheDestinationOrder) {
  const std::string a = test::HexDigits(test::FakePictureBytes(1, 1, 0xAA));
  const std::string b = test::HexDigits(test::FakePictureBytes(2, 2, 0xBB));
  // Builds one image list with a 1 x 1 picture named a and a 2 x 2 picture named b, so a width
  // shows which picture an entry holds. The caller chooses the Destination block and the indent of
  // the list's closing `end`.
  const auto form = [&](const std::string& destination, const std::string& end_indent) {
    return "object F: TForm\n  object R: TLayout\n  end\n  object Form1.Flags: TImageList\n"
           "    Source = <\n      item\n        MultiResBitmap = <\n          item\n"
           "            PNG = {\n              " + a + "}\n          end>\n"
           "        Name = 'a'\n      end\n      item\n        MultiResBitmap = <\n"
           "          item\n            PNG = {" + b + "}\n          end>\n"
           "        Name = 'b'\n      end>\n" + destination + end_indent + "end\nend\n";
  };
  // The names are in upper case and reversed: they match a and b regardless of case, and the list
  // takes their order.
  const std::string reordered =
      "    Destination = <\n      item\n        Name = 'B'\n      end\n      item\n"
      "        Name = 'A'\n      end>\n";
  // A Destination that matches no source entry is passed over, and the list keeps the Source
  // order.
  const std::string unmatched = "    Destination = <\n      item\n        Name = 'zz'\n      end>\n";
  struct Case {
    std::string destination;
    std::vector<std::wstring> names;
  } cases[] = {{reordered, {L"b", L"a"}}, {unmatched, {L"a", L"b"}}, {"", {L"a", L"b"}}};
  for (const Case& c : cases) {
    test::FakeFormServices services;
    // R is an empty layout beside the list, so the list reaches the scene although it lies outside
    // the chosen root.
    auto scene = LoadForm(services, form(c.destination, "  "), "R");
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->image_lists.count("Flags"), 1u);
    const auto& list = scene->image_lists.at("Flags");
    ASSERT_EQ(list.size(), c.names.size());
    for (size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i].name, c.names[i]);
    // The picture has to move with its name: after reordering, the first entry is b and 2 wide.
    EXPECT_EQ(list[0].bitmap.width, c.names[0] == L"a" ? 1u : 2u);
    // The names alone, read without a scene, come in the scene's order.
    std::vector<std::wstring> names;
    ASSERT_TRUE(ui::fmx::read_image_list_names(form(c.destination, "  "), "Flags", &names));
    EXPECT_EQ(names, c.names);
    // An unknown list is reported by the return value, not as an empty list.
    EXPECT_FALSE(ui::fmx::read_image_list_names(form(c.destination, "  "), "Other", &names));
  }
  // An "end" indented by four spaces is an ordinary line: the scan runs on through the
  // form's own "end" and the list still comes out whole.
  test::FakeFormServices services;
  auto deep = LoadForm(services, form(reordered, "    "), "R");
  ASSERT_NE(deep, nullptr);
  EXPECT_EQ(deep->image_lists.at("Flags").size(), 2u);
}

// Every scene of a file reads the file's image lists: a picture is decoded once, and each
// scene's copy has an identity of its own, since each scene releases its own.
TEST(FmxLoader, AListPictureIsDecodedOnceForAllScenesOfAFile) {
  const std::string a = test::HexDigits(test::FakePictureBytes(3, 2, 0xAA));
  const std::string form =
      "object F: TForm\n  object R: TLayout\n  end\n  object S: TLayout\n  end\n"
      "  object Form1.Flags: TImageList\n    Source = <\n      item\n        MultiResBitmap = <\n"
      "          item\n            PNG = {" + a + "}\n          end>\n        Name = 'a'\n      end>\n  end\nend\n";
  test::FakeFormServices services;
  auto first = LoadForm(services, form, "R");
  // This is a separate load call with another root, so a decode count of 1 means the first result
  // was kept between calls.
  auto second = LoadForm(services, form, "S");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(services.decode_calls, 1);
  const auto& one = first->image_lists.at("Flags").at(0).bitmap;
  const auto& two = second->image_lists.at("Flags").at(0).bitmap;
  EXPECT_EQ(one.width, 3u);
  // The copies hold equal pixels, so sharing the decoding costs the second scene nothing but the
  // copy.
  EXPECT_EQ(one.pixels, two.pixels);
  EXPECT_NE(one.identity, 0u);
  EXPECT_NE(two.identity, 0u);
  EXPECT_NE(one.identity, two.identity);
}

TEST(FmxLoader, StringListWithItemIndexReadEarlier) {
  test::FakeFormServices services;
  auto scene = LoadForm(services,
                        "object F: TForm\n  object C: TComboBox\n    ItemIndex = 1\n"
                        "    Items.Strings = (\n      'A'\n      'B')\n  end\nend\n",
                        "F");
  // When ItemIndex is read there is no string to show yet. The text is filled in once the list
  // arrives.
  EXPECT_EQ(Find(scene, "C")->text, L"B");
}

TEST(FmxLoader, InheritedObjectsMarkOnlyTheHeader) {
  test::FakeFormServices services;
  auto scene = LoadForm(services,
                        "inherited F: TForm\n  ClientWidth = 123\n  object P: TLayout\n"
                        "    inherited Q: TLayout\n    end\n    Opacity = 0.5\n  end\nend\n",
                        "P");
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->client_width, 123);
  // `inherited` opens an object only as the file's first line. Q makes no node, so its `end` is
  // taken for that of P.
  EXPECT_TRUE(scene->root->children.empty());
  EXPECT_EQ(scene->root->opacity, 1);  // the inherited object's "end" closed P
}

TEST(FmxLoader, ObjectsOfOtherClassesInsideMenusEndTheMenu) {
  test::FakeFormServices services;
  auto scene = LoadForm(services,
                        "object F: TForm\n  object M: TPopupMenu\n    object I1: TMenuItem\n"
                        "      Text = 'one'\n      object X: TLayout\n      end\n"
                        "      Text = 'two'\n    end\n    object I2: TMenuItem\n    end\n"
                        "  end\n  object M2: TPopupMenu\n  end\nend\n",
                        "F");
  ASSERT_EQ(scene->menus.size(), 2u);
  // With I1 closed by the `end` of X, the `end` meant for I1 closes the menu. I2 then stands
  // outside it and is not added.
  ASSERT_EQ(scene->menus[0].items.size(), 1u);
  EXPECT_EQ(scene->menus[0].items[0].text, L"one");  // X's "end" closed the item
  // The early close does not spill over: the next menu is still read under its own name.
  EXPECT_EQ(scene->menus[1].name, "M2");
}

namespace document {

using ui::fmx::FormDocument;
using ui::fmx::Scene;
using ui::fmx::detail::Bitmap;
using ui::fmx::detail::MenuItemDef;

// Compares size and pixels but not identity, which must differ between scenes. Either both
// pointers are null or neither is. A failed ASSERT leaves only this helper, so callers carry on.
void ExpectSameBitmap(const Bitmap* a, const Bitmap* b) {
  ASSERT_EQ(a == nullptr, b == nullptr);
  if (a == nullptr) return;
  EXPECT_EQ(a->width, b->width);
  EXPECT_EQ(a->height, b->height);
  EXPECT_EQ(a->pixels, b->pixels);
}

void ExpectSameNode(const Node& a, const Node& b) {
  // The traces pile up through the recursion, so a failure prints the names from the failing node
  // up to the root.
  SCOPED_TRACE(a.name);
  EXPECT_EQ(a.name, b.name);
  EXPECT_EQ(a.class_name, b.class_name);
  EXPECT_EQ(a.kind, b.kind);
  EXPECT_EQ(a.align, b.align);
  EXPECT_EQ(a.position_x, b.position_x);
  EXPECT_EQ(a.width, b.width);
  EXPECT_EQ(a.design_parent_width, b.design_parent_width);
  EXPECT_EQ(a.design_right, b.design_right);
  EXPECT_EQ(a.design_bottom, b.design_bottom);
  EXPECT_EQ(a.text, b.text);
  EXPECT_EQ(a.popup_menu, b.popup_menu);
  EXPECT_EQ(a.images, b.images);
  EXPECT_EQ(a.image_index, b.image_index);
  // Only the presence of a parent is compared, since the two trees are separate and their pointers
  // never match.
  EXPECT_EQ(a.parent == nullptr, b.parent == nullptr);
  ExpectSameBitmap(a.glyph, b.glyph);
  // A fatal check, because the loop below uses one size to index both lists.
  ASSERT_EQ(a.children.size(), b.children.size());
  for (size_t i = 0; i < a.children.size(); ++i) ExpectSameNode(*a.children[i], *b.children[i]);
}

void ExpectSameItems(const std::vector<MenuItemDef>& a, const std::vector<MenuItemDef>& b) {
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].name, b[i].name);
    EXPECT_EQ(a[i].text, b[i].text);
    EXPECT_EQ(a[i].separator, b[i].separator);
    ExpectSameItems(a[i].children, b[i].children);
  }
}

void ExpectSameScene(const Scene& a, const Scene& b) {
  EXPECT_EQ(a.is_form, b.is_form);
  EXPECT_EQ(a.left, b.left);
  EXPECT_EQ(a.client_width, b.client_width);
  EXPECT_EQ(a.client_height, b.client_height);
  EXPECT_EQ(a.position_mode, b.position_mode);
  EXPECT_EQ(a.default_popup_menu, b.default_popup_menu);
  ASSERT_EQ(a.menus.size(), b.menus.size());
  for (size_t i = 0; i < a.menus.size(); ++i) {
    EXPECT_EQ(a.menus[i].name, b.menus[i].name);
    ExpectSameItems(a.menus[i].items, b.menus[i].items);
  }
  // Equal counts, together with each name of `a` being found in `b`, prove that both scenes have
  // the same set of lists.
  ASSERT_EQ(a.image_lists.size(), b.image_lists.size());
  for (const auto& [name, items] : a.image_lists) {
    ASSERT_EQ(b.image_lists.count(name), 1u) << name;
    const auto& other = b.image_lists.at(name);
    ASSERT_EQ(items.size(), other.size());
    for (size_t i = 0; i < items.size(); ++i) {
      EXPECT_EQ(items[i].name, other[i].name);
      ExpectSameBitmap(&items[i].bitmap, &other[i].bitmap);
    }
  }
  ExpectSameNode(*a.root, *b.root);
}

// Each scene's pictures have identities of their own, and its glyphs point into its own lists.
void ExpectOwnPictures(const Scene& a, const Scene& b) {
  // Expects both scenes to have the same lists with the same lengths: a missing name throws in
  // `at`, and the index into `b` is not checked. Scenes of one form meet this whatever their root,
  // as lists belong to the file.
  for (const auto& [name, items] : a.image_lists) {
    for (size_t i = 0; i < items.size(); ++i) {
      EXPECT_NE(items[i].bitmap.identity, 0u);
      EXPECT_NE(items[i].bitmap.identity, b.image_lists.at(name)[i].bitmap.identity);
    }
  }
}

// A form with a popup menu, an image list used by a button's glyph and a name given twice.
std::string SeveralRootsForm() {
  const std::string picture = test::HexDigits(test::FakePictureBytes(2, 3, 0xAA));
  // The button refers to Form1.Flags long before the list appears, so its glyph can be resolved
  // only after the whole text is read. #378 is U+017A, a character outside ASCII.
  return "object F: TForm\n  Left = 7\n  ClientWidth = 300\n  ClientHeight = 200\n"
         "  PopupMenu = Menu1\n"
         "  object A: TRectangle\n    Size.Width = 50\n    Size.Height = 40\n"
         "    object Go: TButton\n      Images = Form1.Flags\n      ImageIndex = 0\n"
         "      Position.X = 4\n      Text = 'Id'#378\n    end\n  end\n"
         "  object Twin: TLayout\n    Size.Width = 1\n  end\n"
         "  object Twin: TLayout\n    Size.Width = 2\n  end\n"
         "  object Menu1: TPopupMenu\n    object M1: TMenuItem\n      Text = 'Kopiuj'\n"
         "      object M2: TMenuItem\n        Text = '-'\n      end\n    end\n  end\n"
         "  object Form1.Flags: TImageList\n    Source = <\n      item\n        MultiResBitmap = <\n"
         "          item\n            PNG = {" + picture + "}\n          end>\n"
         "        Name = 'a'\n      end>\n  end\nend\n";
}

TEST(FmxLoaderDocument, OneReadServesSeveralRootsAsSeparateLoadsDo) {
  const std::wstring path = L"/forms/Several.fmx";
  // Two service objects keep the decode counts apart, so the last check can compare them.
  test::FakeFormServices separate;
  test::FakeFormServices shared;
  separate.files[path] = shared.files[path] = SeveralRootsForm();
  const std::unique_ptr<FormDocument> document = FormDocument::read(shared, path);
  ASSERT_NE(document, nullptr);
  shared.files.clear();  // the scenes come from the one read
  std::vector<test::SceneHandle> kept;
  // A comes twice so that one document also serves the same root again. The order fixes the
  // indexes used after the loop: 0 is F, 1 is A and 2 is Twin.
  for (const char* root : {"F", "A", "Twin", "A"}) {
    SCOPED_TRACE(root);
    test::SceneHandle one(ui::fmx::load_scene_from_fmx(separate, path, root, 640, 480), ui::fmx::destroy_scene);
    test::SceneHandle two(ui::fmx::load_scene_from_fmx(shared, *document, root, 640, 480), ui::fmx::destroy_scene);
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    ExpectSameScene(*one, *two);
    ExpectOwnPictures(*one, *two);
    // Compares with the scene made just before from the same document. That scene is still alive
    // in `kept`, so equal identities would mean two live scenes releasing one picture.
    if (!kept.empty()) ExpectOwnPictures(*kept.back(), *two);
    kept.push_back(std::move(two));
  }
  // The fixture does exercise menus, glyphs and the first of two equal names.
  EXPECT_EQ(kept[0]->menus.at(0).items.at(0).children.size(), 1u);
  EXPECT_NE(ui::fmx::detail::find_scene_node(kept[1].get(), "Go")->glyph, nullptr);
  EXPECT_EQ(kept[2]->root->width, 1);
  EXPECT_FALSE(kept[2]->is_form);
  // Reading once and loading four times must not decode more, or less, than four loads from the
  // path.
  EXPECT_EQ(separate.decode_calls, shared.decode_calls);
}

TEST(FmxLoaderDocument, FailsWhereALoadFromThePathFails) {
  std::string deep_objects = "object F: TForm\n";
  // No object is ever closed, so each one nests inside the one before, down to a thousand levels.
  for (int i = 0; i < 1000; ++i) deep_objects += "object N: TLayout\n";
  // The form is closed before the menu starts, so F itself is shallow and the menu items alone can
  // make the load fail.
  std::string deep_menu = "object F: TForm\nend\nobject M: TPopupMenu\n";
  for (int i = 0; i < 1000; ++i) deep_menu += "object I: TMenuItem\n";
  std::string huge(ui::fmx::detail::kMaxFormFileBytes + 1, '\n');
  // The header line is exactly 16 characters and replaces as many newlines, so the size stays one
  // byte over the limit and the text is otherwise a valid form.
  huge.replace(0, 16, "object F: TForm\n");
  struct Case {
    const char* what;
    std::optional<std::string> bytes;  // none: no such file
    std::string root;
    // Tells whether reading the document succeeds. File faults show up there, while a bad root or
    // too deep a nesting is found only when a root is loaded.
    bool readable;
  } cases[] = {
      {"missing file", std::nullopt, "F", false},
      {"empty file", "", "F", false},
      {"oversized file", huge, "F", false},
      {"unknown root", SeveralRootsForm(), "Missing", true},
      {"root in another case", SeveralRootsForm(), "twin", true},
      {"objects nested too deep", deep_objects, "F", true},
      {"menu items nested too deep", deep_menu, "F", true},
  };
  const std::wstring path = L"/forms/Failing.fmx";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::FakeFormServices services;
    // With no bytes the path is left out of the map and read_file fails. The empty-file case does
    // add an entry, so both kinds of failure are covered.
    if (c.bytes) services.files[path] = *c.bytes;
    EXPECT_EQ(ui::fmx::load_scene_from_fmx(services, path, c.root, 1, 1), nullptr);
    const std::unique_ptr<FormDocument> document = FormDocument::read(services, path);
    // The check must be fatal only on a mismatch: a null document is the expected result for the
    // unreadable cases, which the next line skips.
    ASSERT_EQ(document != nullptr, c.readable);
    if (!document) continue;
    EXPECT_EQ(ui::fmx::load_scene_from_fmx(services, *document, c.root, 1, 1), nullptr);
    // The same document still serves its good roots.
    if (c.bytes == SeveralRootsForm()) {
      // Runs for the two cases with a wrong root name, right after their failed load, to show that
      // a failure leaves the document usable.
      test::SceneHandle good(ui::fmx::load_scene_from_fmx(services, *document, "A", 1, 1), ui::fmx::destroy_scene);
      EXPECT_NE(good, nullptr);
    }
  }
}

}  // namespace document

}  // namespace
