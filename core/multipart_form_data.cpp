/*
 * Builds the body of a form post in memory as raw bytes, part after part: a delimiter line, the
 * headers, an empty line and the payload. All parts must be added before close() writes the final
 * delimiter, and carriesBoundary() is conclusive only once the last part is in.
 */
#include "core/multipart_form_data.h"

#include <utility>

namespace player_core {

MultipartFormData::MultipartFormData(std::string boundary) : boundary_(std::move(boundary)) {}

void MultipartFormData::append(std::string_view text) { body_.insert(body_.end(), text.begin(), text.end()); }

void MultipartFormData::appendHeaderValue(std::string_view text) {
  for (const char c : text) {
    if (c == '"') {
      append("%22");
    } else if (c == '\r') {
      append("%0D");
    } else if (c == '\n') {
      append("%0A");
    } else {
      body_.push_back(static_cast<uint8_t>(c));
    }
  }
}

void MultipartFormData::appendPayload(std::string_view bytes) {
  // Searches the whole payload, not just the starts of lines. The mark stays set for good, and the
  // bytes are added all the same.
  if (bytes.find("--" + boundary_) != std::string_view::npos) carries_boundary_ = true;
  append(bytes);
  // This line break belongs to the delimiter that follows, not to the payload.
  append("\r\n");
}

void MultipartFormData::addField(const char* name, std::string_view value) {
  append("--");
  append(boundary_);
  append("\r\nContent-Disposition: form-data; name=\"");
  appendHeaderValue(name);
  append("\"\r\n\r\n");
  appendPayload(value);
}

void MultipartFormData::addFile(const char* name, std::string_view fileName, const std::vector<uint8_t>& data) {
  append("--");
  append(boundary_);
  append("\r\nContent-Disposition: form-data; name=\"");
  appendHeaderValue(name);
  append("\"; filename=\"");
  appendHeaderValue(fileName);
  append("\"\r\nContent-Type: application/octet-stream\r\n\r\n");
  appendPayload(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
}

void MultipartFormData::close() {
  if (closed_) return;
  closed_ = true;
  append("--");
  append(boundary_);
  append("--\r\n");
}

std::string MultipartFormData::contentType() const { return "multipart/form-data; boundary=" + boundary_; }

}  // namespace player_core
