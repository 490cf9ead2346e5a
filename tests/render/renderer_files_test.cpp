// The renderer's file and picture services, as the form loader uses them: whole files up to
// 64 MiB, never blocking, never throwing; pictures decoded or refused with the bitmap reset.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/render/image_encoding.h"
#include "tests/render/renderer_fixture.h"

namespace {

// Each byte becomes one wchar_t with no UTF-8 decoding, so a name outside ASCII has to be appended
// as a wide literal, as the last read of the file test does.
std::wstring Wide(const std::filesystem::path& path) {
  const std::string text = path.string();
  return std::wstring(text.begin(), text.end());  // test folders are ASCII
}

TEST(RendererReadFile, ReadsWholeFilesUpTo64MiBAndNothingElse) {
  test::RendererHarness harness;
  test::TempDir dir;
  const auto limit = dir.path() / "limit.bin";
  std::ofstream(limit).close();
  // Growing an empty file sets its size without writing the data. 64 x 1024 x 1024 = 67108864, and
  // the next file is one byte longer, so the two stand on either side of the limit.
  std::filesystem::resize_file(limit, 67108864);
  const auto over = dir.path() / "over.bin";
  std::ofstream(over).close();
  std::filesystem::resize_file(over, 67108865);
  const auto empty = dir.path() / "empty.bin";
  std::ofstream(empty).close();
  const auto text = dir.path().string() + "/Zażółć.fmx";
  std::ofstream(text) << "object F: TForm\nend\n";
  const auto fifo = dir.path() / "pipe";
  // Nobody opens the writing end, so a plain blocking open for reading would hang the test instead
  // of failing it.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

  auto& renderer = harness.renderer();
  // The old content must be replaced, not appended to: with these five letters kept, the size
  // below would be 67108869.
  std::string bytes = "stale";
  EXPECT_TRUE(renderer.read_file(Wide(limit), bytes));
  EXPECT_EQ(bytes.size(), 67108864u);

  struct Refused {
    const char* what;
    std::wstring path;
  };
  const Refused refused[] = {
      {"one byte over", Wide(over)},
      {"missing", Wide(dir.path() / "missing.fmx")},
      {"a folder", Wide(dir.path())},
      {"a FIFO, which would block", Wide(fifo)},
      {"a path with a lone surrogate", Wide(dir.path()) + L"/\xD800.fmx"},
      {"an empty path", L""},
  };
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.what);
    // Refilled before each case, so that an empty string afterwards shows that this refusal
    // cleared it.
    bytes = "stale";
    EXPECT_FALSE(renderer.read_file(r.path, bytes));
    EXPECT_TRUE(bytes.empty());
  }

  bytes = "stale";
  // An empty file gives the same empty string as a refusal; the return value is what tells them
  // apart.
  EXPECT_TRUE(renderer.read_file(Wide(empty), bytes));
  EXPECT_TRUE(bytes.empty());
  EXPECT_TRUE(renderer.read_file(L"" + Wide(dir.path()) + L"/Zażółć.fmx", bytes));
  EXPECT_EQ(bytes, "object F: TForm\nend\n");
}

TEST(RendererDecodeImage, DecodesThroughTheServicesWithANewIdentity) {
  test::RendererHarness harness;
  const std::string png =
      test::EncodePng(test::GradientImage(5, 3, false), test::PngKind::Rgba);
  ui::fmx::detail::Bitmap bitmap;
  EXPECT_TRUE(harness.renderer().decode_image(reinterpret_cast<const uint8_t*>(png.data()),
                                              png.size(), bitmap));
  EXPECT_NE(bitmap.identity, 0u);
  EXPECT_EQ(bitmap.width, 5u);
  EXPECT_EQ(bitmap.height, 3u);
  // The bitmap still holds the 5 x 3 picture here, so the zeros below show that a failed decode
  // resets it.
  const std::string junk = "GIF89a not supported";
  EXPECT_FALSE(harness.renderer().decode_image(reinterpret_cast<const uint8_t*>(junk.data()),
                                               junk.size(), bitmap));
  EXPECT_EQ(bitmap.identity, 0u);
  EXPECT_EQ(bitmap.width, 0u);
  EXPECT_TRUE(bitmap.pixels.empty());
  EXPECT_FALSE(harness.renderer().decode_image(nullptr, 0, bitmap));
}

}  // namespace
