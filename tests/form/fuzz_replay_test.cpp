// Every kept fuzz input (former crashes and hand-made hostile forms) and every fixture
// form goes once through the fuzz harness: each must now end cleanly.
#include <filesystem>
#include <gtest/gtest.h>

#include "form/fmx_loader.h"
#include "tests/form/fake_form_services.h"
#include "tests/form/fuzz/form_fuzz_harness.h"
#include "tests/support/kept_inputs.h"

namespace {

TEST(FormFuzzReplay, KeptInputsEndCleanly) {
  const std::filesystem::path fixtures = std::string(TL_SOURCE_DIR) + "/tests/form/fixtures";
  const auto inputs = test::KeptInputs({fixtures, fixtures / "fuzz"});
  ASSERT_FALSE(inputs.empty());
  test::ReplayEach(inputs, test::RunFormFuzzInput);
}

// Hostile shapes made at test time: each loads to a clean failure or a bounded scene.
TEST(FormFuzzReplay, HostileFormsFailCleanly) {
  test::FakeFormServices services;
  std::string deep = "object F: TForm\n";
  for (int i = 0; i < 100000; ++i) deep += "object N: TLayout\n";
  EXPECT_EQ(test::LoadForm(services, deep, "F"), nullptr);  // nesting past the limit

  std::string deep_menu = "object M: TPopupMenu\n";
  for (int i = 0; i < 100000; ++i) deep_menu += "object I: TMenuItem\n";
  EXPECT_EQ(test::LoadForm(services, "object F: TForm\nend\n" + deep_menu, "F"), nullptr);

  std::string nested_ok = "object F: TForm\n";
  for (int i = 0; i < ui::fmx::detail::kMaxFormNesting; ++i) nested_ok += "object N: TLayout\n";
  EXPECT_NE(test::LoadForm(services, nested_ok, "F"), nullptr);  // deep but within the limit

  std::string huge(ui::fmx::detail::kMaxFormFileBytes + 1, '\n');
  huge.replace(0, 16, "object F: TForm\n");
  EXPECT_EQ(test::LoadForm(services, huge, "F"), nullptr);

  const std::string unterminated = "object F: TForm\n  Fill.Bitmap.Bitmap.PNG = {\n  89504E47";
  auto scene = test::LoadForm(services, unterminated, "F");
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->root->fill_image.identity, 0u);
}

}  // namespace
