// One multipart/form-data body, for every client that posts forms to a service.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace player_core {

class MultipartFormData {
 public:
  // `boundary` without the two dashes of its delimiter lines.
  explicit MultipartFormData(std::string boundary);

  // A text part: the value's bytes as they are.
  void addField(const char* name, std::string_view value);
  // A file part of type application/octet-stream. A `"`, CR or LF of the name or file
  // name is written as %22, %0D, %0A, so it can neither end the header nor add one.
  void addFile(const char* name, std::string_view fileName, const std::vector<uint8_t>& data);
  // Appends the closing delimiter line; later calls add nothing.
  void close();

  // True once a value or file's data held the delimiter ("--" and the boundary): the
  // receiver would cut the part there, so such a body must not be sent.
  bool carriesBoundary() const { return carries_boundary_; }
  const std::string& boundary() const { return boundary_; }
  // "multipart/form-data; boundary=" and the boundary.
  std::string contentType() const;
  const std::vector<uint8_t>& body() const { return body_; }

 private:
  void append(std::string_view text);
  void appendHeaderValue(std::string_view text);
  void appendPayload(std::string_view bytes);

  std::string boundary_;
  std::vector<uint8_t> body_;
  bool closed_ = false;
  bool carries_boundary_ = false;
};

}  // namespace player_core
