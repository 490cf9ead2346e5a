// Switches the whole process to a locale for one test and back afterwards, to show that
// user-visible numbers do not follow the locale's decimal separator.
#pragma once

#include <clocale>
#include <string>

namespace test {

class ProcessLocale {
 public:
  explicit ProcessLocale(const char* name) : previous_(std::setlocale(LC_ALL, nullptr)) {
    active_ = std::setlocale(LC_ALL, name) != nullptr;
  }
  ~ProcessLocale() { std::setlocale(LC_ALL, previous_.c_str()); }
  ProcessLocale(const ProcessLocale&) = delete;
  ProcessLocale& operator=(const ProcessLocale&) = delete;

  // False when the machine lacks the locale (the set-up script generates pl_PL.UTF-8).
  bool active() const { return active_; }

 private:
  std::string previous_;
  bool active_ = false;
};

}  // namespace test
