#include "app/startup_media.h"

#include "core/playlist_documents.h"
#include "platform/utf8_codec.h"

namespace tl::app {

StartupOpen ChooseStartupOpen(const std::string& handed_over, const std::string& startup_media,
                              const std::string& subtitle) {
  if (!handed_over.empty()) return {StartupOpenKind::kHandedOverFile, handed_over};
  // Only the extension is tested, so a name that is no UTF-8 is read leniently here.
  if (player_core::IsPlaylistDocumentPath(
          tl::platform::Utf8ToWide(startup_media, tl::platform::Utf8Policy::Replace())))
    return {StartupOpenKind::kPlaylistDocument, startup_media};
  if (!startup_media.empty()) return {StartupOpenKind::kMedia, startup_media};
  if (!subtitle.empty()) return {StartupOpenKind::kSubtitleWithoutMedia, subtitle};
  return {};
}

}  // namespace tl::app
