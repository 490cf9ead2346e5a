// The codecs a file holds, named in words: what its header says of its first picture and its
// first sound stream, read with the demuxer alone (nothing is decoded, no stream information
// is searched for).
#include <cerrno>
#include <cstring>

#include "libvlc-additions/ffmpeg_handles.h"
#include "libvlc-additions/media_file_checks.h"
#include "libvlc-additions/tolvane_media_tools.h"

namespace tolvane::media {
namespace {

void Copy(const char* text, char* out, size_t size) {
  if (out == nullptr || size == 0) return;
  std::strncpy(out, text, size - 1);
  out[size - 1] = '\0';
}

// The codec's long name, else its short one; for a codec FFmpeg does not know, the code the
// file gives it, when that is four printable characters; else nothing. A raw picture without
// a code is how a writer stores, in a container of codes, a codec that has none there: its
// true codec is unknown, and "raw" would name one the file does not hold.
void CopyName(const AVCodecParameters* codec, char* out, size_t size) {
  Copy("", out, size);
  if (codec->codec_id == AV_CODEC_ID_RAWVIDEO && codec->codec_tag == 0) return;
  if (const AVCodecDescriptor* descriptor = avcodec_descriptor_get(codec->codec_id);
      codec->codec_id != AV_CODEC_ID_NONE && descriptor != nullptr) {
    Copy(descriptor->long_name != nullptr && *descriptor->long_name != '\0' ? descriptor->long_name : descriptor->name,
         out, size);
    return;
  }
  char tag[5] = {};
  for (int i = 0; i < 4; ++i) {
    const auto byte = static_cast<unsigned char>((codec->codec_tag >> (8 * i)) & 0xFF);
    if (byte < 32 || byte > 126) return;
    tag[i] = static_cast<char>(byte);
  }
  Copy(tag, out, size);
}

int StreamCodecNames(const char* path, char* video, size_t videoSize, char* audio, size_t audioSize) {
  if (path == nullptr) return AVERROR(EINVAL);
  Copy("", video, videoSize);
  Copy("", audio, audioSize);
  AVFormatContext* raw = nullptr;
  int r = OpenLocalInput(path, &raw);
  if (r < 0) return r;
  const InputContextPtr format(raw);
  bool videoFound = false;
  bool audioFound = false;
  for (unsigned i = 0; i < format->nb_streams; ++i) {
    const AVStream* stream = format->streams[i];
    const AVCodecParameters* codec = stream->codecpar;
    if (!videoFound && codec->codec_type == AVMEDIA_TYPE_VIDEO && (stream->disposition & AV_DISPOSITION_ATTACHED_PIC) == 0) {
      videoFound = true;
      CopyName(codec, video, videoSize);
    } else if (!audioFound && codec->codec_type == AVMEDIA_TYPE_AUDIO) {
      audioFound = true;
      CopyName(codec, audio, audioSize);
    }
  }
  return 0;
}

}  // namespace
}  // namespace tolvane::media

TOLVANE_VLC_API int libvlc_tolvane_stream_codec_names(const char* path, char* video, size_t videoSize, char* audio,
                                                      size_t audioSize) {
  return tolvane::media::StreamCodecNames(path, video, videoSize, audio, audioSize);
}
