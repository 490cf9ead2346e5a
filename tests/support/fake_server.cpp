/*
 * Starts a python3 script as a child process, takes the port from the first line it prints and
 * builds the base URL from it.
 */
#include "tests/support/fake_server.h"

#include <filesystem>
#include <stdexcept>

#include "tests/support/process.h"
#include "tests/support/wait.h"

namespace test {

FakeServer::FakeServer(const std::string& script, const std::vector<std::string>& args) {
  std::filesystem::path path(script);
  if (path.is_relative()) path = std::filesystem::path(TL_SOURCE_DIR) / path;
  // "-u" leaves python's output unbuffered, so the port line arrives without waiting for a flush.
  std::vector<std::string> argv = {test::Python3(), "-u", path.string()};
  argv.insert(argv.end(), args.begin(), args.end());
  process_ = std::make_unique<ChildProcess>(argv);
  if (!process_->started()) throw std::runtime_error("python3 could not be started");
  const std::string line = process_->ReadLine(static_cast<int>(test::kHangBound.count()));
  if (line.rfind("PORT ", 0) != 0) throw std::runtime_error("fake server gave no port: " + line);
  port_ = std::stoi(line.substr(5));
}

// Defined here, where ChildProcess is a complete type, as unique_ptr needs to delete it.
FakeServer::~FakeServer() = default;

std::string FakeServer::base_url() const { return "http://127.0.0.1:" + std::to_string(port_); }

}  // namespace test
