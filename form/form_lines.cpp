/*
 * Records where each line starts, then cuts lines out of the one byte buffer on demand, so the
 * views last only as long as the object and its bytes.
 */
#include "form/form_lines.h"

#include <algorithm>
#include <cassert>

namespace ui::fmx::detail {

FormLines::FormLines(std::string bytes) : bytes_(std::move(bytes)) {
  assert(bytes_.size() < UINT32_MAX && "form files are size-checked before splitting");
  starts_.reserve(static_cast<size_t>(std::count(bytes_.begin(), bytes_.end(), '\n')) + 1);
  starts_.push_back(0);
  for (size_t i = 0; i < bytes_.size(); ++i) {
    if (bytes_[i] == '\n') starts_.push_back(static_cast<uint32_t>(i + 1));
  }
}

std::string_view FormLines::operator[](size_t index) const {
  const size_t begin = starts_[index];
  size_t end = index + 1 < starts_.size() ? starts_[index + 1] - 1 : bytes_.size();
  if (end > begin && bytes_[end - 1] == '\r') --end;
  return std::string_view(bytes_).substr(begin, end - begin);
}

}  // namespace ui::fmx::detail
