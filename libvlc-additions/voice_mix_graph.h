// The filter-graph text of the voice mix, written without the process locale.
#pragma once

#include <string>

namespace tolvane::media {

struct VoicePan {
  const char* pan;     // the voice's pan filter
  const char* layout;  // the output channel layout name
  int channels;        // the output channel count
};

// 6: 5.1, 8: 7.1, anything else stereo. The voice's first channel goes to front left and
// right at 0.30 and centre at 1.0 in the surround layouts, to both channels in stereo.
VoicePan VoicePanFor(int channels);

// A gain as "%.6f" would write it in the "C" locale: a decimal comma would split filters.
std::string FormatGain(float gain);

// The graph from the "voice" and "movie" sources to the "aout" sink. False when the text
// would not fit in 2047 bytes.
bool BuildVoiceMixGraph(const std::string& voice_gain, const VoicePan& pan,
                        const std::string& movie_gain, bool segment_mode,
                        const char* sample_format, std::string* graph);

}  // namespace tolvane::media
