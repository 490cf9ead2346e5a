// The loopback fake of the voice service (fake_voice_service.py), with its control road
// and its request log.
#pragma once

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/http_client.h"
#include "tests/support/fake_server.h"
#include "tests/support/temp_dir.h"

namespace lector_test {

class FakeVoiceService {
 public:
  FakeVoiceService() : server_("tests/lector/fake_voice_service.py", {"--log", (log_dir_.path() / "log").string()}) {}

  // "http://127.0.0.1:<port>/ZIDOR/"
  std::string base() const { return server_.base_url() + "/ZIDOR/"; }
  // "http://127.0.0.1:<port>"
  std::string root() const { return server_.base_url(); }

  // `json`: the object the script's /__control takes, e.g. {"user": [{"body": "OK|1|0|0"}]}.
  void Control(const std::string& json) const {
    const std::string url = server_.base_url() + "/__control";
    player::platform::HttpRequest request;
    request.url = url;
    request.method = "POST";
    request.body = {reinterpret_cast<const uint8_t*>(json.data()), static_cast<int64_t>(json.size())};
    request.sendBody = true;
    if (player::platform::SendHttpRequest(request).status != 200) throw std::runtime_error("fake refused " + json);
  }

  // The MP3 bytes that a "voice" reply of these seconds and text carries.
  std::string Voice(int seconds, const std::string& text) const {
    std::string query;
    for (const unsigned char c : text) {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      query += hex;
    }
    const std::string url = root() + "/__voice?seconds=" + std::to_string(seconds) + "&text=" + query;
    player::platform::HttpRequest request;
    request.url = url;
    const auto response = player::platform::SendHttpRequest(request);
    return std::string(response.body.begin(), response.body.end());
  }

  // One JSON line per request, in order.
  std::vector<std::string> Log() const {
    std::vector<std::string> lines;
    const std::string text = test::ReadAll(log_dir_.path() / "log");
    size_t start = 0;
    while (start < text.size()) {
      const size_t end = text.find('\n', start);
      lines.push_back(text.substr(start, end - start));
      if (end == std::string::npos) break;
      start = end + 1;
    }
    return lines;
  }

 private:
  test::TempDir log_dir_;
  test::FakeServer server_;
};

// A JSON string literal of ASCII text.
inline std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  return out + "\"";
}

}  // namespace lector_test
