// The lint passes every committed form file and catches each trap it knows in a small form
// built to fall into it.
#include "tests/assets/form_lint.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/assets/asset_scenes.h"

namespace test {
namespace {

// The file count is pinned because the loop below passes just as well over an empty list, so a
// form that dropped out of the listing would otherwise go unnoticed. Findings are added as
// non-fatal failures, so one run reports them all as file, line and message.
TEST(FormLint, EveryCommittedFormIsClean) {
  const std::vector<std::string> files = AssetFormFiles();
  ASSERT_EQ(files.size(), 5u);
  for (const std::string& file : files) {
    for (const LintFinding& finding : LintForm(AssetBytes(file))) {
      ADD_FAILURE() << file << ":" << finding.line << ": " << finding.message;
    }
  }
}

std::string Form(const std::string& body) {
  return "object frmT: TForm\n  ClientHeight = 100\n  ClientWidth = 100\n" + body + "end\n";
}

struct Trap {
  const char* what;
  std::string form;
  size_t line;               // where the finding points
  std::string_view message;  // a piece of its message
};

TEST(FormLint, EachTrapIsReportedAtItsLine) {
  const Trap traps[] = {
      {"a visible panel the renderer cannot draw",
       Form("  object Panel1: TPanel\n    Size.Width = 10\n  end\n"), 4, "no class the renderer draws"},
      {"a two-item collection inside a root",
       Form("  object Root: TLayout\n    object Grid: TStringGrid\n      Columns = <\n        item\n        end\n"
            "        item\n        end>\n    end\n    object After: TLabel\n    end\n  end\n"),
       6, "collection of 2 items"},
      {"an image list nested below the form",
       Form("  object Root: TLayout\n    object Icons: TImageList\n      Source = <>\n    end\n  end\n"), 5,
       "not a direct child of the form"},
      {"an object after a filled image list",
       Form("  object Icons: TImageList\n    Source = <\n      item\n        Name = 'a'\n      end\n"
            "      item\n        Name = 'b'\n      end>\n  end\n  object Late: TLabel\n  end\n"),
       13, "cut off"},
      {"a surrogate written as a code", Form("  object L: TLabel\n    Text = 'a'#55357#56832\n  end\n"), 5,
       "#55357"},
      {"a code beyond Unicode", Form("  object L: TLabel\n    Text = #1114112\n  end\n"), 5, "#1114112"},
      {"a broken UTF-8 text", Form("  object L: TLabel\n    Text = 'caf\xE9'\n  end\n"), 5, "UTF-8"},
      {"a continued text with a bad code",
       Form("  object L: TLabel\n    Text = 'a'+\n      #56832\n  end\n"), 6, "#56832"},
      {"a header line without spaces", "object frmT: TForm\n  ClientWidth=100\nend\n", 2, "one space"},
      {"an inherited object", Form("  inherited L: TLabel\n  end\n"), 4, "inherited"},
      {"a colour name the loader does not know",
       Form("  object R: TRectangle\n    Fill.Color = claGold\n  end\n"), 5, "read as white"},
      {"a second object of one name",
       Form("  object A: TLabel\n  end\n  object A: TLabel\n  end\n"), 6, "second object named A"},
  };
  for (const Trap& trap : traps) {
    const std::vector<LintFinding> findings = LintForm(trap.form);
    bool found = false;
    // One finding has to match both the line and the piece of message; further findings of the
    // same form do not fail the row.
    for (const LintFinding& finding : findings) {
      if (finding.line == trap.line && finding.message.find(trap.message) != std::string::npos) found = true;
    }
    EXPECT_TRUE(found) << trap.what;
  }
}

// The harmless neighbours of the traps above, to keep the lint from reporting too much: a panel
// that is hidden, a code that is a real character, and a filled image list followed by another
// image list instead of a label.
TEST(FormLint, WhatTheDialectAllowsIsNotReported) {
  const std::string form = Form(
      "  object Hidden: TPanel\n    Visible = False\n  end\n"
      "  object L: TLabel\n    Text = 'Zażółć '#10003' ok'+\n      ' dalej'\n    TextSettings.FontColor = xFF102030\n"
      "    object G: TGlowEffect\n      GlowColor = claBlack\n    end\n  end\n"
      "  object C: TComboBox\n    Items.Strings = (\n      'a'\n      'b')\n  end\n"
      "  object M: TPopupMenu\n    object MI: TMenuItem\n      Text = '-'\n    end\n  end\n"
      "  object Icons: TImageList\n    Source = <\n      item\n        MultiResBitmap = <\n          item\n"
      "            PNG = {\n              89504E47}\n          end>\n        Name = 'a'\n      end\n"
      "      item\n        Name = 'b'\n      end>\n  end\n"
      "  object Flags: TImageList\n    Source = <>\n  end\n");
  for (const LintFinding& finding : LintForm(form)) ADD_FAILURE() << finding.line << ": " << finding.message;
}

}  // namespace
}  // namespace test
