// One playlist document fetched from the web with a single bounded GET.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/http_get_bytes.h"

namespace tl {

// Every space as "%20", nothing else escaped: the one escaping the player gives web
// locations that come from lists.
std::wstring SpacesAsPercent20(const std::wstring& location);

// The document at `location` (wide; each space is sent as "%20"). True with its bytes
// for a complete, non-empty 2xx answer within the limits (16 MiB, 60 s in all besides
// the idle time-out) that looks like a playlist: an HTML or XML page (first character
// "<") or a body holding a zero byte is a failed download. `cancelled` (may be empty)
// ends the transfer at once. Slow: blocks on the network; worker threads only.
bool DownloadWebPlaylist(const std::wstring& location, const std::function<bool()>& cancelled,
                         std::vector<uint8_t>* bytes, const player_core::HttpGetLimits& limits = {});

}  // namespace tl
