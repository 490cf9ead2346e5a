/*
 * Copies the shared profile into a request, then adds what one call carries; the body is attached
 * as pointer and length, not copied.
 */
#include "platform/http_request_builder.h"

namespace player::platform {

HttpRequest MakeHttpRequest(const HttpProfile& profile, std::string_view url, std::string_view method) {
  HttpRequest request;
  static_cast<HttpProfile&>(request) = profile;
  request.url = url;
  request.method = method;
  return request;
}

void AttachBody(HttpRequest& request, const std::vector<uint8_t>& body) {
  request.body = {body.data(), static_cast<int64_t>(body.size())};
  request.sendBody = true;
}

}  // namespace player::platform
