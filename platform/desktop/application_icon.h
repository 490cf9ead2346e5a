// The application's icon on its window (X11 shows it in the task bar and the window
// switcher; there is no Dock).
#pragma once

#include <filesystem>

struct SDL_Window;

namespace tl::platform {

// Loads the PNG or JPEG image and makes it the window's icon. Throws std::runtime_error
// "Cannot load application icon: " and the UTF-8 path when the file is missing, is not an
// image or cannot be given to the window. Main thread.
void SetMacApplicationIcon(SDL_Window* window, const std::filesystem::path& path);

}  // namespace tl::platform
