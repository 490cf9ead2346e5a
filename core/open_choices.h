// The two choices a request to open a media makes besides its path: whether the remembered
// position of the media may be sought (the settings' automatic resume decides then), and whether
// the open enters the playback history.
#pragma once

namespace player_core {

enum class ResumeChoice { kResume, kSkip };
enum class History { kRemember, kForget };

}  // namespace player_core
