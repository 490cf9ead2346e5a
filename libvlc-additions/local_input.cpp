/*
 * Opens a media container through FFmpeg with only its file protocol allowed.
 */
#include "libvlc-additions/ffmpeg_handles.h"
#include "libvlc-additions/media_file_checks.h"

namespace tolvane::media {

int OpenLocalInput(const char* path, AVFormatContext** out) {
  *out = nullptr;
  if (int r = CheckInputFile(path); r < 0) return r;
  AVDictionary* options = nullptr;
  av_dict_set(&options, "protocol_whitelist", "file", 0);
  const int r = avformat_open_input(out, FileUrl(path).c_str(), nullptr, &options);
  // FFmpeg leaves unused options in the dictionary, so it is freed on success and failure alike.
  av_dict_free(&options);
  return r;
}

}  // namespace tolvane::media
