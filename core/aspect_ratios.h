// The cycle of forced aspect ratios: source -> 16:10 -> 16:9 -> 4:3 -> 185:100 ->
// 221:100 -> 235:100 -> 239:100 -> 5:3 -> 5:4 -> 1:1 -> fill -> source. Texts are
// compared by content; the results point at constant texts that live for the whole run.
#pragma once

namespace player_core {

// Null gives "16:10"; "fill" and unknown texts give null (the source aspect).
const char* NextAspectRatio(const char* current);
// Width over height; 0 for null, "fill" and unknown texts (no fixed ratio).
double AspectRatioValue(const char* aspect);

}  // namespace player_core
