// Form runtime speed: loading and laying out a realistic settings-like form of about 300
// nodes and a generated one of 2,000, 10,000 pointer moves over the first, and the panels of
// the committed main form loaded as the form UI does at start-up: one read of the file for
// all of them, against a read of the file for each.
// Goal: the 300-node form loads and lays out in under 10 ms.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "form/fmx.h"
#include "tests/assets/asset_scenes.h"
#include "tests/form/fake_form_services.h"

namespace {

// Writes six digits after the point, so 12 becomes "12.000000".
std::string Number(double v) { return std::to_string(v); }

// The value goes in as it is, so a caller passing a text property must bring its own single
// quotes.
void Property(std::string& out, int indent, const std::string& name, const std::string& value) {
  out.append(static_cast<size_t>(indent), ' ').append(name).append(" = ").append(value).append("\n");
}

// Starts a block that the caller must end with Close at the same indent; what belongs to the block
// is written two columns deeper.
void Open(std::string& out, int indent, const std::string& name, const std::string& cls) {
  out.append(static_cast<size_t>(indent), ' ').append("object ").append(name).append(": ").append(cls).append("\n");
}

void Close(std::string& out, int indent) { out.append(static_cast<size_t>(indent), ' ').append("end\n"); }

// Adds four properties to the block that is open, so it must come after that block's Open and
// before its Close.
void Box(std::string& out, int indent, double x, double y, double w, double h) {
  Property(out, indent, "Position.X", Number(x));
  Property(out, indent, "Position.Y", Number(y));
  Property(out, indent, "Size.Width", Number(w));
  Property(out, indent, "Size.Height", Number(h));
}

// A settings dialog: six tabs of labelled rows (edits, combo boxes, check boxes, track
// bars), a button bar, a popup menu and an image list: about 290 nodes.
std::string RealisticForm() {
  // The nodes add up to 291: the form, PanelMain and Tabs, six tabs, 54 rows of five nodes each,
  // the button bar with three buttons, the menu with six items, and the image list.
  std::string f = "object frmSetup: TForm\n  ClientHeight = 560\n  ClientWidth = 760\n";
  Open(f, 2, "PanelMain", "TRectangle");
  Property(f, 4, "Align", "Client");
  Property(f, 4, "Fill.Color", "xFF202020");
  Box(f, 4, 0, 0, 760, 560);
  Open(f, 4, "Tabs", "TTabControl");
  Property(f, 6, "Align", "Client");
  // The margin equals the height of PanelButtons, which leaves the tabs 560 - 44 = 516, the very
  // position where the button bar starts.
  Property(f, 6, "Margins.Bottom", "44");
  Box(f, 6, 0, 0, 760, 516);
  for (int tab = 0; tab < 6; ++tab) {
    const std::string t = std::to_string(tab);
    Open(f, 6, "Tab" + t, "TTabItem");
    Box(f, 8, 0, 0, 110, 26);
    // The text is split after the escape because a hexadecimal escape takes in every hex digit
    // that follows: joined up, the "ad" of "adka" would become part of "\x82".
    Property(f, 8, "Text", "'Zak" + std::string("\xC5\x82") + "adka " + t + "'");
    if (tab == 0) Property(f, 8, "IsSelected", "True");
    for (int row = 0; row < 9; ++row) {
      const std::string r = t + "_" + std::to_string(row);
      // Rows are 30 high and 34 apart, which leaves a gap of 4. The last one, row 8, starts at 12
      // + 8 * 34 = 284 and ends at 314, well inside the tab control.
      const double y = 12 + row * 34;
      Open(f, 8, "Row" + r, "TLayout");
      Property(f, 10, "Anchors", "[akLeft, akTop, akRight]");
      // The children share the 740 without overlapping: the label takes 0 to 200, the control
      // starts at 210 and ends at 510 at the latest, the hint takes 520 to 720 and the spacer 720
      // to 740.
      Box(f, 10, 8, y, 740, 30);
      Open(f, 10, "Label" + r, "TLabel");
      Box(f, 12, 0, 4, 200, 22);
      Property(f, 12, "Text", "'Ustawienie numer " + r + "'");
      Property(f, 12, "TextSettings.HorzAlign", "Trailing");
      Close(f, 10);
      // Nine rows over four kinds give each tab three edits (rows 0, 4 and 8) and two each of the
      // combo boxes, check boxes and track bars.
      switch (row % 4) {
        case 0:
          Open(f, 10, "Edit" + r, "TEdit");
          Box(f, 12, 210, 4, 300, 22);
          Property(f, 12, "Text", "'/home/user/Filmy'");
          Close(f, 10);
          break;
        case 1:
          Open(f, 10, "Combo" + r, "TComboBox");
          Box(f, 12, 210, 4, 200, 22);
          // A list value spans several lines, which Property cannot indent, so the spaces are
          // written out here to suit a block at indent 12.
          f += "            Items.Strings = (\n              'Polski'\n              'English'\n"
               "              'Deutsch'\n              'Espa\xC3\xB1ol')\n";
          Property(f, 12, "ItemIndex", "0");
          Close(f, 10);
          break;
        case 2:
          Open(f, 10, "Check" + r, "TCheckBox");
          Box(f, 12, 210, 4, 300, 22);
          // Split for the same reason as the tab titles: the "c" of "cz" is a hex digit and would
          // be drawn into the escape before it.
          Property(f, 12, "Text", "'W" + std::string("\xC5\x82") + "\xC4\x85" + "cz'");
          Close(f, 10);
          break;
        default:
          Open(f, 10, "Track" + r, "TTrackBar");
          Box(f, 12, 210, 8, 300, 14);
          Property(f, 12, "Value", "40");
          Close(f, 10);
          break;
      }
      Open(f, 10, "Hint" + r, "TText");
      Property(f, 12, "Anchors", "[akTop, akRight]");
      Box(f, 12, 520, 4, 200, 22);
      Property(f, 12, "Text", "'?'");
      Close(f, 10);
      Open(f, 10, "Spacer" + r, "TLayout");
      Box(f, 12, 720, 0, 20, 30);
      Close(f, 10);
      Close(f, 8);
    }
    Close(f, 6);
  }
  Close(f, 4);
  Open(f, 4, "PanelButtons", "TLayout");
  Property(f, 6, "Align", "Bottom");
  Box(f, 6, 0, 516, 760, 44);
  for (const char* name : {"ButtonOk", "ButtonCancel", "ButtonApply"}) {
    Open(f, 6, name, "TButton");
    Property(f, 8, "Anchors", "[akRight, akBottom]");
    Box(f, 8, 400, 8, 100, 28);
    Property(f, 8, "Text", "'OK'");
    Close(f, 6);
  }
  Close(f, 4);
  Close(f, 2);
  Open(f, 2, "PopupMenu", "TPopupMenu");
  for (int i = 0; i < 6; ++i) {
    Open(f, 4, "MItem" + std::to_string(i), "TMenuItem");
    Property(f, 6, "Text", "'Polecenie " + std::to_string(i) + "'");
    Close(f, 4);
  }
  Close(f, 2);
  Open(f, 2, "ImageFlag", "TImageList");
  f += "    Source = <\n";
  for (int i = 0; i < 4; ++i) {
    f += "      item\n        MultiResBitmap = <\n          item\n            PNG = {\n";
    f += "              " + test::HexDigits(test::FakePictureBytes(16, 11)) + "}\n";
    // Only the last item, i == 3, adds the ">" that closes the list opened by "Source = <"; a
    // change to the loop's count must change this test too.
    f += "          end>\n        Name = 'flag" + std::to_string(i) + "'\n      end" + (i == 3 ? ">" : "") + "\n";
  }
  Close(f, 2);
  f += "end\n";
  return f;
}

// Twenty columns of a hundred rows each: 2,000 nodes with aligned and anchored children.
std::string GeneratedForm() {
  // One form, one root, 20 columns and 20 * 99 cells make 2,002 nodes; a column and its cells are
  // 100.
  std::string f = "object frmBig: TForm\n  ClientHeight = 2400\n  ClientWidth = 2000\n";
  Open(f, 2, "Root", "TLayout");
  Property(f, 4, "Align", "Client");
  Box(f, 4, 0, 0, 2000, 2400);
  for (int c = 0; c < 20; ++c) {
    Open(f, 4, "Column" + std::to_string(c), "TRectangle");
    Property(f, 6, "Align", "Left");
    Box(f, 6, c * 100, 0, 100, 2400);
    for (int r = 0; r < 99; ++r) {
      const std::string id = std::to_string(c) + "_" + std::to_string(r);
      Open(f, 6, "Cell" + id, r % 2 ? "TLabel" : "TRectangle");
      // A third of the cells, 33 of 99 in a column, are aligned, and the rest have only their
      // position. Row 3 is an aligned label, while row 4 is a rectangle placed at 4 * 24 = 96.
      if (r % 3 == 0) Property(f, 8, "Align", "Top");
      Box(f, 8, 0, r * 24, 100, 22);
      Property(f, 8, "Text", "'cell " + id + "'");
      Close(f, 6);
    }
    Close(f, 4);
  }
  Close(f, 2);
  f += "end\n";
  return f;
}

// Counts the node itself and everything below it, so a node without children gives 1.
size_t CountNodes(const ui::fmx::detail::Node& node) {
  size_t n = 1;
  for (const auto& child : node.children) n += CountNodes(*child);
  return n;
}

// The form is served from the services' file table under a made-up path, so no disk read enters
// the figures. A pass covers loading, layout, counting and destruction.
void LoadAndLayout(benchmark::State& state, const std::string& form, const std::string& root) {
  test::FakeFormServices services;
  services.files[L"/forms/Bench.fmx"] = form;
  size_t nodes = 0;
  for (auto _ : state) {
    ui::fmx::Scene* scene = ui::fmx::load_scene_from_fmx(services, L"/forms/Bench.fmx", root, 800, 600);
    ui::fmx::layout_scene(scene, 1280, 720, 2);
    // Must come before destroy_scene, which ends the life of the tree being walked.
    nodes = CountNodes(*scene->root);
    ui::fmx::destroy_scene(scene);
  }
  state.counters["nodes"] = static_cast<double>(nodes);
}

// The form's text is built as an argument, before the timed loop starts, so generating it is not
// measured.
void BM_LoadAndLayoutRealistic(benchmark::State& state) { LoadAndLayout(state, RealisticForm(), "frmSetup"); }
BENCHMARK(BM_LoadAndLayoutRealistic)->Unit(benchmark::kMillisecond);

void BM_LoadAndLayoutGenerated(benchmark::State& state) { LoadAndLayout(state, GeneratedForm(), "frmBig"); }
BENCHMARK(BM_LoadAndLayoutGenerated)->Unit(benchmark::kMillisecond);

// The scene is loaded once ahead of the loop, so that the passes time layout_scene alone.
void BM_LayoutOnlyRealistic(benchmark::State& state) {
  test::FakeFormServices services;
  auto scene = test::LoadForm(services, RealisticForm(), "frmSetup");
  float width = 1280;
  for (auto _ : state) {
    ui::fmx::layout_scene(scene.get(), width, 720, 1.5f);
    // Switching between 1280 and 1281 gives each pass another width than the one before, so no
    // pass can be answered by a layout already made for the same size.
    width = width == 1280 ? 1281 : 1280;
  }
}
BENCHMARK(BM_LayoutOnlyRealistic)->Unit(benchmark::kMicrosecond);

void BM_TenThousandPointerMoves(benchmark::State& state) {
  test::FakeFormServices services;
  auto scene = test::LoadForm(services, RealisticForm(), "frmSetup");
  // The area is twice the form's 760 by 560, and the pointer positions below are wrapped to the
  // same 1520 by 1120.
  ui::fmx::layout_scene(scene.get(), 1520, 1120, 2);
  for (auto _ : state) {
    for (int i = 0; i < 10000; ++i) {
      // The steps 37 and 53 share no factor with 1520 and 1120, so the pointer jumps all over the
      // form, from (0, 0) to (37, 53) and on, and no position repeats within the 10,000 moves.
      const float x = static_cast<float>((i * 37) % 1520);
      const float y = static_cast<float>((i * 53) % 1120);
      benchmark::DoNotOptimize(ui::fmx::on_mouse_move(scene.get(), x, y, false));
    }
  }
}
BENCHMARK(BM_TenThousandPointerMoves)->Unit(benchmark::kMillisecond);

// Fresh services per pass, as at start-up: the list pictures are decoded in each pass.
void LoadMainFormPanels(benchmark::State& state, bool one_read) {
  const std::wstring path = test::AssetPath(test::kMainForm);
  size_t panels = 0;
  for (auto _ : state) {
    test::AssetFormServices services;
    std::unique_ptr<ui::fmx::FormDocument> document;
    // Without one_read the document stays null, and the choice below then loads each panel by its
    // path.
    if (one_read) document = ui::fmx::FormDocument::read(services, path);
    // Declared after the services and the document, so the scenes are destroyed before either of
    // them at the end of a pass.
    std::vector<test::SceneHandle> scenes;
    for (const test::FormScene& panel : test::kFormScenes) {
      // The table is filtered by file, so that only panels of the document read above are looked
      // up in it.
      if (panel.file != test::kMainForm) continue;
      const std::string root(panel.root);
      scenes.emplace_back(
          document ? ui::fmx::load_scene_from_fmx(services, *document, root, panel.design_width, panel.design_height)
                   : ui::fmx::load_scene_from_fmx(services, path, root, panel.design_width, panel.design_height),
          ui::fmx::destroy_scene);
      if (!scenes.back()) state.SkipWithError("a panel of the main form did not load");
    }
    panels = scenes.size();
  }
  state.counters["panels"] = static_cast<double>(panels);
}

void BM_MainFormPanelsEachReadingTheFile(benchmark::State& state) { LoadMainFormPanels(state, false); }
BENCHMARK(BM_MainFormPanelsEachReadingTheFile)->Unit(benchmark::kMillisecond);

void BM_MainFormPanelsFromOneRead(benchmark::State& state) { LoadMainFormPanels(state, true); }
BENCHMARK(BM_MainFormPanelsFromOneRead)->Unit(benchmark::kMillisecond);

}  // namespace
