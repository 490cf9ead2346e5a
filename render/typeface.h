// One installed font face, as fontconfig found it for a family name.
#pragma once

#include <filesystem>
#include <string>
#include <utility>

namespace tl::skia {

class Typeface {
 public:
  Typeface(std::string familyName, std::filesystem::path file, bool bold)
      : familyName_(std::move(familyName)), file_(std::move(file)), bold_(bold) {}

  // The face's own family name (after aliasing: "DejaVu Sans" for "Helvetica Neue"). UTF-8.
  const std::string& familyName() const { return familyName_; }
  const std::filesystem::path& file() const { return file_; }
  bool bold() const { return bold_; }

 private:
  std::string familyName_;
  std::filesystem::path file_;
  bool bold_;
};

}  // namespace tl::skia
