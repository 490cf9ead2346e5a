// A lint over form files for the traps of the form dialect the loader reads, which otherwise
// show up only at run time: an object the renderer cannot draw (it throws on every frame), a
// collection whose items close the objects around them, a "#" code that is no character, an
// image list the loader's scan overruns, and header, colour and name mistakes that are read
// silently as something else.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace test {

struct LintFinding {
  size_t line;  // 1-based
  std::string message;
};

// Every finding of the form text, in line order; empty for a clean form.
std::vector<LintFinding> LintForm(std::string_view text);

}  // namespace test
