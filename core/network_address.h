// Which locations a document that came from the network may point to.
#pragma once

#include <string>

namespace player_core {

// True for "scheme://..." where the scheme (ASCII case ignored) is one the playback
// library plays from the network: http, https, ftp, mms, mmsh, mmst, mmsu, rtsp, rtmp,
// rtp, srt and udp. A web playlist or a radio list may point only to such addresses, so
// it can never make the player open local files, devices, the screen or the playback
// library's own control addresses ("file:", "v4l2:", "screen:", "vlc:", ...).
bool IsNetworkMediaAddress(const std::wstring& location);

}  // namespace player_core
