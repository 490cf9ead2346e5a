// One hostile text subtitle file through the cue bounds, split into cues as the playback core's
// subtitle reader splits SubRip, MicroDVD and MPL2 (a line that is none of them is a cue of its
// own); shared by the fuzzer and the replay test. Aborts when a bounded cue passes a bound,
// grows, is no longer UTF-8 where the cue was, or is not left as it is when bounded again.
#pragma once

#include <cstddef>
#include <cstdint>

namespace test {

void RunCueTextBoundsFuzzInput(const uint8_t* data, size_t size);

}  // namespace test
