#include "app/startup_media.h"

namespace tl::app {

StartupOpen ChooseStartupOpen(const std::string& handed_over, const std::string& startup_media,
                              const std::string& subtitle) {
  if (!handed_over.empty()) return {StartupOpenKind::kHandedOverFile, handed_over};
  if (!startup_media.empty()) return {StartupOpenKind::kMedia, startup_media};
  if (!subtitle.empty()) return {StartupOpenKind::kSubtitleWithoutMedia, subtitle};
  return {};
}

}  // namespace tl::app
