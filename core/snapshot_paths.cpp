#include "core/snapshot_paths.h"

#include <system_error>

#include "platform/utf8_codec.h"

namespace player_core {
namespace {

namespace fs = std::filesystem;

constexpr int kLastSnapshotNumber = 999999;

bool IsRegularFile(const fs::path& path) {
  std::error_code error;
  return fs::is_regular_file(fs::status(path, error));
}

}  // namespace

std::string DefaultSnapshotName(const fs::path& path) {
  std::wstring name = tl::platform::NameToWide(path.filename().native());
  if (name.empty()) name = L"Tolvane";
  // The save dialog offers the name as text to edit and saves what it shows: a byte that is
  // no UTF-8 would show as U+FFFD, a name the dialog refuses or saves otherwise than shown.
  // "_" stands in for it, as plain as it is short.
  for (wchar_t& unit : name) {
    if (unit >= 0xDC80 && unit <= 0xDCFF) unit = L'_';  // a kept byte of the name
  }
  return tl::platform::WideToName(name) + "_snapshot.jpg";
}

fs::path DefaultSnapshotPath(const fs::path& media, const fs::path& fallback_folder) {
  if (IsRegularFile(media)) {
    std::error_code error;
    const fs::path absolute = fs::absolute(media, error);
    if (!error && !absolute.empty()) return absolute.parent_path() / DefaultSnapshotName(media);
  }
  return fallback_folder / DefaultSnapshotName(media);
}

fs::path NextSnapshotPath(const fs::path& media) {
  if (!IsRegularFile(media)) return fs::path();
  const fs::path folder = media.parent_path();
  const std::string stem = media.filename().native() + "_snapshot";
  for (int n = 1; n <= kLastSnapshotNumber; ++n) {
    const fs::path candidate = folder / (stem + std::to_string(n) + ".jpg");
    std::error_code error;
    const fs::file_status status = fs::symlink_status(candidate, error);
    if (status.type() == fs::file_type::not_found) return candidate;
    if (status.type() == fs::file_type::none) return fs::path();  // the status could not be read
  }
  return fs::path();
}

}  // namespace player_core
