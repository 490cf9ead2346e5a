/*
 * Builds the media menu over the real form interface and puts recorders where a desktop would
 * answer. Popup windows get surfaces that draw nothing, and file dialogs are stored as requests
 * with their completions until a test finishes them. Commands travel from the menu to the fake
 * shell, whose hook leads back to the menu's own row. A test that calls MakeMenu gets a new menu
 * and must set the menu's fields again.
 */
#include "tests/host/sdl_media_menu_fixture.h"

#include <utility>

#include "form/node_access.h"
#include "host/media_menu_commands.h"
#include "host/message_form_names.h"

namespace test {
namespace {

// The menu's windows are not drawn here: the root's draw pass does that.
struct UndrawnSurface final : tl::SdlPopupWindows::Surface {
  bool Render(ui::fmx::Scene&, float) override { return true; }
  void Invalidate() override {}
};

}  // namespace

void SdlMediaMenuTest::SetUp() {
  SharedFmxUiTest::SetUp();
  // A fatal failure in the base SetUp returns from that function alone, and MakeMenu dereferences
  // ui.
  if (HasFatalFailure()) return;
  MakeMenu(false, false);
}

void SdlMediaMenuTest::MakeMenu(bool audio, bool narrator) {
  // Destroyed first, because the assignment below would otherwise build the new menu while the old
  // one still exists.
  menu.reset();
  menu = std::make_unique<tl::SdlMediaMenu>(state, *ui, services, main, shell, audio ? &shell : nullptr,
                                            narrator ? &shell : nullptr);
  menu->popupWindows.Configure(0, [](SDL_Window*) { return std::make_unique<UndrawnSurface>(); }, 0);
  shell.runCommand = [this](const player_core::DecodedMenuCommand& command) { return RunMenuRow(command); };
  menu->fileDialog = tl::FileDialog([this](const player::platform::FileChooserRequest& request,
                                           player::platform::FileChooserCompletion done) {
    dialogRequests.push_back(request);
    dialogCompletions.push_back(std::move(done));
  });
}

bool SdlMediaMenuTest::RunMenuRow(const player_core::DecodedMenuCommand& command) {
  const tl::MediaMenuRow* row = tl::FindMediaMenuCommand(command.kind);
  if (row == nullptr) return false;
  ((*menu).*row->work)(command);
  return true;
}

void SdlMediaMenuTest::TearDown() {
  // The menu was built on ui, which belongs to the base fixture, so it goes before the base is
  // torn down.
  menu.reset();
  SharedFmxUiTest::TearDown();
}

ui::fmx::PopupMenu SdlMediaMenuTest::Prepared(const char* name) {
  ui::fmx::PopupMenu out;
  EXPECT_TRUE(ui->findMenu(name, &out)) << name;
  menu->Prepare(out);
  return out;
}

void SdlMediaMenuTest::CompleteDialog(std::vector<std::string> paths, std::string error) {
  ASSERT_FALSE(dialogCompletions.empty());
  // Completes the latest dialog, and takes it off the list before the call so that a completion
  // which opens another dialog finds the list in order.
  auto done = std::move(dialogCompletions.back());
  dialogCompletions.pop_back();
  done(player::platform::FileChooserResult{std::move(paths), std::move(error)});
}

std::wstring SdlMediaMenuTest::MessageText() const {
  std::wstring text;
  if (!ui->messageVisible()) return text;
  ui::fmx::get_node_text(ui->scene(tl::SharedUiPanel::GenericMessage), tl::message_form::kMessageText, &text);
  return text;
}

}  // namespace test
