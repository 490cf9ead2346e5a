// The player's keyboard vocabulary: the keys the window host maps to, and the shortcuts
// they decode to, with the same numbering (0 none).
#pragma once

#include <cstdint>

namespace player_core {

enum class ShortcutKey : int32_t {
  None = 0,
  Space = 1,
  S = 2,
  KeypadPlus = 3,
  KeypadMinus = 4,
  Keypad8 = 5,
  Keypad2 = 6,
  Keypad6 = 7,
  Keypad4 = 8,
  Keypad7 = 9,
  Keypad1 = 10,
  Up = 11,
  Down = 12,
  Right = 13,
  Left = 14,
  M = 15,
  B = 16,
  N = 17,
  Z = 18,
  O = 19,
  Keypad3 = 20,
  Keypad9 = 21,
  KeypadMultiply = 22,
  A = 23,
  Digit1 = 24,
  FOrF11 = 25,
  I = 26,
  Escape = 27,
  F10 = 28,
  F12 = 29,
  LeftBracket = 30,
  R = 31,
  RightBracket = 32,
  Comma = 33,
  Period = 34,
  PlusOrEquals = 35,
  Minus = 36,
};

// "core" rows are carried out by ApplyPlaybackShortcut, the others by the root.
enum class PlayerShortcut : int32_t {
  None = 0,
  TogglePause = 1,         // core
  Stop = 2,                // core (the root first cancels a pending open)
  SizeUp = 3,              // menu command "MSizeUp"
  SizeDown = 4,            // menu command "MSizeDown"
  MoveVideoUp = 5,         // full screen only
  MoveVideoDown = 6,
  MoveVideoRight = 7,
  MoveVideoLeft = 8,
  StretchVideoLess = 9,
  StretchVideoMore = 10,
  VolumeUp = 11,           // core
  VolumeDown = 12,         // core
  SeekForward = 13,        // core, chained
  SeekBackward = 14,       // core, chained
  ToggleMute = 15,         // core
  PlayPrevious = 16,       // no auto-repeat
  PlayNext = 17,
  Minimize = 18,
  OpenVideo = 19,          // menu command "MOpenVideo"
  Aspect4x3 = 20,          // menu command "MAsp4x3"
  Aspect16x9 = 21,         // menu command "MAsp16x9"
  AspectOriginal = 22,     // menu command "MAspOrg"
  NextAspect = 23,
  NextFrame = 24,          // core
  ToggleFullscreen = 25,
  MediaInfo = 26,
  Escape = 27,
  SetPassword = 28,
  Snapshot = 29,
  RateDown = 30,           // core
  ToggleRepeatFragment = 31,  // core, no auto-repeat
  RateUp = 32,             // core
  SubtitleDelayUp = 33,    // core
  SubtitleDelayDown = 34,  // core
  BrightnessUp = 35,
  BrightnessDown = 36,
};

}  // namespace player_core
