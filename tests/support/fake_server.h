// A fake network service on 127.0.0.1: a python3 script built on fake_http.py,
// started on a free port and stopped with the object.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace test {

class ChildProcess;

class FakeServer {
 public:
  // Runs `python3 <script> <args...>`; the script prints "PORT <n>" once it listens.
  // A relative script path is taken from the source tree. Throws std::runtime_error
  // when the script does not report a port within 20 s.
  explicit FakeServer(const std::string& script, const std::vector<std::string>& args = {});
  ~FakeServer();
  FakeServer(const FakeServer&) = delete;
  FakeServer& operator=(const FakeServer&) = delete;

  int port() const { return port_; }
  // "http://127.0.0.1:<port>"
  std::string base_url() const;

 private:
  std::unique_ptr<ChildProcess> process_;
  int port_ = 0;
};

}  // namespace test
