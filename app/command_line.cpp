/*
 * Parses the arguments through a table of options, each with a setter that writes into the result,
 * and then rewrites local names against a starting folder. Parsing leaves names as typed; making
 * them absolute is a separate call for the caller to make afterwards.
 */
#include "app/command_line.h"

#include <stdexcept>
#include <vector>

#include "core/utf8_path.h"
#include "platform/file_url.h"

namespace tl::app {
namespace {

using Setter = void (*)(CommandLine& line, const std::string& value);

// The value flag tells the parser whether to consume the next argument; a setter without a value
// is handed an empty string.
struct Option {
  std::string_view name;
  bool takes_value;
  Setter set;
};

// Each accepted word writes both flags, so a repeated option leaves no trace of the earlier choice
// and the two are never true together.
void SetDecoding(CommandLine& line, const std::string& word) {
  if (word == "auto") {
    line.software_decode = false;
    line.require_hardware = false;
  } else if (word == "cpu") {
    line.software_decode = true;
    line.require_hardware = false;
  } else if (word == "hardware") {
    line.software_decode = false;
    line.require_hardware = true;
  } else {
    throw std::runtime_error("--video-decode: wybierz auto, cpu albo hardware");
  }
}

constexpr Option kOptions[] = {
    {"--help", false, [](CommandLine& l, const std::string&) { l.help = true; }},
    {"--assets", true, [](CommandLine& l, const std::string& v) { l.assets_folder = player_core::PathFromUtf8(v); }},
    {"--config-dir", true, [](CommandLine& l, const std::string& v) { l.config_dir = player_core::PathFromUtf8(v); }},
    {"--media", true, [](CommandLine& l, const std::string& v) { l.media = v; }},
    {"--subtitle", true, [](CommandLine& l, const std::string& v) { l.subtitle = v; }},
    {"--video-decode", true, SetDecoding},
    {"--sdr", false, [](CommandLine& l, const std::string&) { l.edr_output = false; }},
    {"--no-autoresume", false, [](CommandLine& l, const std::string&) { l.auto_resume_allowed = false; }},
};

const Option* FindOption(std::string_view argument) {
  for (const Option& option : kOptions) {
    if (option.name == argument) return &option;
  }
  return nullptr;
}

// The steps of a name between its slashes, without "." and empty ones.
std::vector<std::string> Steps(const std::string& name) {
  std::vector<std::string> steps;
  size_t start = 0;
  // The last step ends at the size of the name, which puts the start one past it and ends the
  // loop. "a//./b/" gives "a" and "b"; ".." is kept for the caller to judge.
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    std::string step = name.substr(start, end - start);
    if (!step.empty() && step != ".") steps.push_back(std::move(step));
    start = end + 1;
  }
  return steps;
}

}  // namespace

CommandLine ParseCommandLine(int argc, const char* const* argv) {
  CommandLine line;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    const Option* option = FindOption(argument);
    // The count is checked here because the value is read below without another test.
    if (option == nullptr || (option->takes_value && i + 1 >= argc)) {
      throw std::runtime_error("Nieznany lub niepełny argument: " + argument);
    }
    option->set(line, option->takes_value ? std::string(argv[++i]) : std::string());
    if (line.help) break;
  }
  return line;
}

std::string AbsoluteLocalName(const std::string& name, const std::string& folder) {
  if (name.empty() || folder.empty() || folder.front() != '/') return name;
  // The decoded form serves only this test; a name that needs no change is returned as it was
  // given.
  const std::string opened = player::platform::PathFromLocalFileURL(name);
  if (opened.find("://") != std::string::npos || opened.front() == '/') return name;
  // The folder comes from the system with every link resolved, so a ".." that leaves it
  // names its parent; inside the name a step may be a link, whose ".." is the link target's.
  std::vector<std::string> steps = Steps(folder);
  // True until the first step that is not "..". From "/home/a/b", the name "../../c/../d" removes
  // "b" and "a", then keeps the rest: "/home/c/../d".
  bool leaving = true;
  for (std::string& step : Steps(name)) {
    if (leaving && step == "..") {
      // At the root there is nothing left to remove, so further ".." steps stay there.
      if (!steps.empty()) steps.pop_back();
      continue;
    }
    leaving = false;
    steps.push_back(std::move(step));
  }
  std::string absolute;
  for (const std::string& step : steps) absolute += "/" + step;
  // No steps remain when the name leads to the root, as ".." does from "/a".
  return absolute.empty() ? "/" : absolute;
}

void MakeLocalNamesAbsolute(CommandLine& line, const std::string& folder) {
  line.media = AbsoluteLocalName(line.media, folder);
  line.subtitle = AbsoluteLocalName(line.subtitle, folder);
}

}  // namespace tl::app
