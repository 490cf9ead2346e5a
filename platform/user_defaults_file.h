// The user defaults of the program (the keys the sandbox helpers remember per path) in an
// INI file of its own in the settings folder. Every operation reads, changes and replaces
// the whole file under an exclusive lock on a sibling "<file>.lock", so threads and other
// running instances never lose each other's keys. Keys and values are byte strings; the
// bytes that would end a line or start a section, a key or a comment are stored
// percent-encoded. Any thread.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace player::platform {

class UserDefaultsFile {
 public:
  // An empty path gives a store that holds nothing and refuses every change.
  explicit UserDefaultsFile(std::string path) : path_(std::move(path)) {}

  const std::string& path() const { return path_; }

  // The stored value; none when the key or the file is missing or cannot be read.
  std::optional<std::string> Get(const std::string& key) const;
  // False when the lock or the file cannot be taken or written; the file then is unchanged.
  bool Set(const std::string& key, const std::string& value);
  bool Remove(const std::string& key);

 private:
  std::string path_;
};

// The INI text of the keys (one section "[UserDefaults]", sorted keys) and back; lines
// that are not "key=value" are skipped, a text with a malformed escape is kept as it is.
std::string FormatUserDefaults(const std::map<std::string, std::string>& values);
std::map<std::string, std::string> ParseUserDefaults(const std::string& text);

}  // namespace player::platform
