// What the root runs of the end-of-media chain after a media's ending, in words: the steps
// the open media gives it, once the media played or once its failure is told.
#pragma once

#include <string>

#include "core/playback_flow_controller.h"

namespace test {

inline std::string WhatFollows(const player_core::CompletionSteps& steps) {
  std::string words;
  const auto add = [&](bool step, const char* word) {
    if (!step) return;
    if (!words.empty()) words += ", ";
    words += word;
  };
  add(steps.countdown, "countdown");
  add(steps.single_repeat, "repeat");
  add(steps.next_episode_and_part, "episode");
  add(steps.next_playlist_row, "list row");
  add(steps.next_folder_file, "folder file");
  add(steps.first_frame_paused, "first picture");
  return words.empty() ? "nothing" : words;
}

}  // namespace test
