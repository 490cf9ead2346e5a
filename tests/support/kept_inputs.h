// The inputs a fuzzer keeps (hand-made seeds and former findings), replayed once each by the
// unit tests so that every one of them must still end cleanly.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace test {

// The files of the folders, in a stable order; a folder that is not there adds nothing.
inline std::vector<std::filesystem::path> KeptInputs(std::initializer_list<std::filesystem::path> folders) {
  std::vector<std::filesystem::path> inputs;
  for (const auto& folder : folders) {
    if (!std::filesystem::is_directory(folder)) continue;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      if (entry.is_regular_file()) inputs.push_back(entry.path());
    }
  }
  std::sort(inputs.begin(), inputs.end());
  return inputs;
}

// Each input once through a fuzz harness's entry, traced by its name.
inline void ReplayEach(const std::vector<std::filesystem::path>& inputs, void (*run)(const uint8_t*, size_t)) {
  for (const auto& path : inputs) {
    SCOPED_TRACE(path.filename().string());
    const std::string bytes = ReadAll(path);
    run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  }
}

}  // namespace test
