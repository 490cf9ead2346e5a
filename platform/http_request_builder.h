// Where every request starts: the service's profile, then what this one request carries.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/http_client.h"
#include "platform/http_profile.h"

namespace player::platform {

// `method` to `url` (both kept alive by the caller) with every setting of `profile`; the
// caller adds its headers, body, cancel and status test.
HttpRequest MakeHttpRequest(const HttpProfile& profile, std::string_view url, std::string_view method = "GET");

// Sends `body` (kept alive by the caller) with the request, also when it is empty.
void AttachBody(HttpRequest& request, const std::vector<uint8_t>& body);

}  // namespace player::platform
