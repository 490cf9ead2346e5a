// The lines of a form file, as views into the file's bytes: split at every line feed,
// one carriage return dropped from each line's end; the text after the last line feed
// is a last line. Four bytes of index per line, whatever the file holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ui::fmx::detail {

class FormLines {
 public:
  // Files are at most 4 GiB here; the loader refuses far smaller ones first.
  explicit FormLines(std::string bytes);

  size_t size() const { return starts_.size(); }
  bool empty() const { return starts_.empty(); }
  // The untrimmed line without its line feed and final carriage return.
  std::string_view operator[](size_t index) const;

 private:
  std::string bytes_;
  std::vector<uint32_t> starts_;
};

}  // namespace ui::fmx::detail
