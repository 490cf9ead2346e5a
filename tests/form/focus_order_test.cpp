// The Tab key's walk through a form's fields.
#include "form/focus_order.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "form/node_lookup.h"
#include "tests/form/fake_form_services.h"

namespace {

// Fields in file order, with the ones no user can reach mixed in: hidden, disabled, under a
// hidden parent, and on the page of a tab control that is not shown.
constexpr char kForm[] = R"(object frmFields: TForm
  ClientWidth = 300
  ClientHeight = 200
  object First: TEdit
  end
  object Hidden: TEdit
    Visible = False
  end
  object Disabled: TEdit
    Enabled = False
  end
  object Box: TLayout
    Visible = False
    object UnderHidden: TEdit
    end
  end
  object Language: TComboBox
    object LanguageText: TEdit
    end
  end
  object Tabs: TTabControl
    object PageOne: TTabItem
      object OnOtherPage: TEdit
      end
    end
    object PageTwo: TTabItem
      IsSelected = True
      object OnShownPage: TEdit
      end
    end
  end
  object Count: TSpinBox
  end
  object Caption: TLabel
  end
end
)";

std::string Focused(const ui::fmx::Scene& scene) { return scene.focused == nullptr ? "" : scene.focused->name; }

// Focus lives in the scene, so a second call carries on from where the first one stopped. The
// expectation does not end the test, so a refused press still records a name and the whole walk is
// there to compare.
std::vector<std::string> Walk(ui::fmx::Scene& scene, bool backwards, int presses) {
  std::vector<std::string> seen;
  for (int i = 0; i < presses; ++i) {
    EXPECT_TRUE(ui::fmx::focus_next_field(&scene, backwards));
    seen.push_back(Focused(scene));
  }
  return seen;
}

TEST(FocusOrder, TabWalksTheReachableFieldsInFileOrderAndWrapsRound) {
  test::FakeFormServices services;
  auto scene = test::LoadForm(services, kForm, "frmFields");
  ASSERT_NE(scene, nullptr);
  // Four fields can be reached, so the fifth press is back at First. LanguageText, the edit inside
  // the combo box, is not a stop of its own, and neither is the label.
  EXPECT_EQ(Walk(*scene, false, 5),
            (std::vector<std::string>{"First", "Language", "OnShownPage", "Count", "First"}));
  EXPECT_TRUE(scene->focused->focused);
  // Starts from First, so the first step back wraps to Count.
  EXPECT_EQ(Walk(*scene, true, 2), (std::vector<std::string>{"Count", "OnShownPage"}));
  // The field that had it lets go.
  EXPECT_FALSE(ui::fmx::detail::find_scene_node(scene.get(), "Count")->focused);
}

TEST(FocusOrder, StartsAtEitherEndAndStampsTheCaretTime) {
  test::FakeFormServices services;
  auto scene = test::LoadForm(services, kForm, "frmFields");
  ASSERT_NE(scene, nullptr);
  // Set after loading, so the time found on First below must come from the move that focused it.
  services.now_ms = 4321;
  EXPECT_EQ(Walk(*scene, true, 1), std::vector<std::string>{"Count"});
  // Focus is kept twice, as a flag on the node and a pointer in the scene; the flag goes first
  // because the pointer is the way to reach it.
  scene->focused->focused = false;
  scene->focused = nullptr;
  EXPECT_EQ(Walk(*scene, false, 1), std::vector<std::string>{"First"});
  EXPECT_EQ(scene->focused->caret_time, 4321u);
}

TEST(FocusOrder, AFormWithoutFieldsKeepsItsFocus) {
  test::FakeFormServices services;
  auto scene = test::LoadForm(services, R"(object frmNone: TForm
  object Caption: TLabel
  end
  object Gone: TEdit
    Visible = False
  end
end
)",
                              "frmNone");
  ASSERT_NE(scene, nullptr);
  // A label and a hidden edit leave nowhere to go.
  EXPECT_FALSE(ui::fmx::focus_next_field(scene.get(), false));
  EXPECT_EQ(scene->focused, nullptr);
  EXPECT_FALSE(ui::fmx::focus_next_field(nullptr, false));
}

}  // namespace
