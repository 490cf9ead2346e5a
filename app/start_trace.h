// A timeline of the start-up for measuring it: when the environment variable
// TOLVANE_START_TRACE names a file, each mark appends "<ms since the process began> <step>
// <resident kB>" to it. Without the variable a mark costs one look at the environment.
#pragma once

namespace tl::app {

void MarkStartStep(const char* step);

// A mark made where it is constructed: a member of the root between the steps it separates.
struct StartStep {
  explicit StartStep(const char* step) { MarkStartStep(step); }
};

}  // namespace tl::app
