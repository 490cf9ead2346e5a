/*
 * Turns a numbered purpose into a chooser request and brings the answer back to the frame loop.
 * Open claims the single dialog slot, builds the request with RequestFor and hands it to the
 * launcher; the completion stores a FileSelection in the shared State, from which Poll takes it.
 * The State's mutex guards the pending flag and the result, because the completion may run on
 * another thread. The slot is free again once the completion has run, whether or not its result
 * was polled.
 */
#include "host/file_dialog.h"

#include <exception>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "platform/sdl_compat_x11.h"

namespace tl {
namespace {

using player::platform::FileChooserKind;
using player::platform::FileChooserRequest;
using player::platform::FileChooserResult;

enum class Caption { kNone, kVideo, kAudio, kSubtitles, kPlaylists, kPlsList, kJpeg };

// What one purpose fixes for its dialog. The patterns are bare extensions joined by semicolons,
// and a row captioned kNone gets no named filter.
struct PurposeRow {
  FileChooserKind kind;
  Caption caption;
  std::string_view patterns;
  bool allFiles;  // a second filter for every file
  bool multiple;
};

constexpr std::string_view kVideoPatterns = "mkv;mp4;avi;mov;webm;mpg;mpeg;ts;m2ts;wmv";
constexpr std::string_view kAudioPatterns = "mp3;flac;wav;ogg;opus;aac;m4a;wma";

// Indexed by FileSelectionPurpose.
constexpr PurposeRow kPurposes[] = {
    {FileChooserKind::kOpenFile, Caption::kVideo, kVideoPatterns, true, true},
    {FileChooserKind::kOpenFile, Caption::kAudio, kAudioPatterns, true, true},
    {FileChooserKind::kOpenFile, Caption::kAudio, kAudioPatterns, true, false},
    {FileChooserKind::kOpenFile, Caption::kSubtitles, "srt;ass;ssa;sub;txt;vtt", true, false},
    {FileChooserKind::kOpenFile, Caption::kVideo, kVideoPatterns, true, true},
    {FileChooserKind::kOpenFile, Caption::kPlaylists, "pls;m3u", true, false},
    {FileChooserKind::kOpenFolder, Caption::kNone, "", false, false},
    {FileChooserKind::kOpenFolder, Caption::kNone, "", false, false},
    {FileChooserKind::kSaveFile, Caption::kPlsList, "pls", false, false},
    {FileChooserKind::kSaveFile, Caption::kJpeg, "jpg;jpeg", false, false},
};

std::string CaptionText(Caption caption, const FileDialog::FilterNames& names) {
  switch (caption) {
    case Caption::kVideo: return names.video;
    case Caption::kAudio: return names.audio;
    case Caption::kSubtitles: return names.subtitles;
    case Caption::kPlaylists: return names.playlists;
    case Caption::kPlsList: return names.plsList;
    case Caption::kJpeg: return "JPEG";  // fixed in every language
    case Caption::kNone: break;
  }
  return {};
}

}  // namespace

FileDialog::FileDialog()
    : launcher_([](const FileChooserRequest& request, player::platform::FileChooserCompletion done) {
        player::platform::ShowFileChooser(request, player::platform::FileChooserSources::FromEnvironment(),
                                          std::move(done));
      }) {}

// Refused here, an empty launcher fails at construction instead of turning each Open into a failed
// selection.
FileDialog::FileDialog(Launcher launcher) : launcher_(std::move(launcher)) {
  if (!launcher_) throw std::invalid_argument("FileDialog: launcher");
}

FileChooserRequest FileDialog::RequestFor(FileSelectionPurpose purpose, const FilterNames& names,
                                          const std::string& defaultLocation) {
  // The table has ten rows, so 0 to 9 index it directly. A value of 10, or a negative one that
  // becomes a huge size_t, falls back to row 0 rather than reading past the end.
  const auto index = static_cast<size_t>(purpose);
  const PurposeRow& row = kPurposes[index < std::size(kPurposes) ? index : 0];
  FileChooserRequest request;
  // The player's name, as its main window has it: the chooser's own would name the tool.
  request.title = "Tolvane";
  request.kind = row.kind;
  request.multiple = row.multiple;
  // The named filter goes in before the catch-all one. Folder rows have neither, so their request
  // carries no filters.
  if (row.caption != Caption::kNone) {
    request.filters.push_back({CaptionText(row.caption, names), std::string(row.patterns)});
  }
  if (row.allFiles) request.filters.push_back({names.allFiles, "*"});
  // A network address is no place in the file system.
  if (defaultLocation.find("://") == std::string::npos) request.default_location = defaultLocation;
  return request;
}

void FileDialog::Open(SDL_Window* parent, FileSelectionPurpose purpose, const std::string& defaultLocation) {
  {
    // Testing and setting the flag under one lock keeps two callers from both claiming the slot.
    // The lock ends before the launcher runs: a launcher that completes at once on this thread
    // locks the same mutex, which is not recursive.
    std::lock_guard<std::mutex> lock(state->mutex);
    if (state->pending) return;
    state->pending = true;
  }
  // Captions are read on this thread, as the dialog opens, so a language change shows at
  // the next dialog.
  FileChooserRequest request = RequestFor(purpose, filterNames ? filterNames() : FilterNames{}, defaultLocation);
  request.parent_x11_window = sdlcompat::X11WindowId(parent);
  // Captures the shared State and not `this`, so it may still run after the FileDialog is
  // destroyed.
  auto complete = [shared = state, purpose](FileChooserResult chosen) {
    FileSelection selection{purpose, std::move(chosen.paths), std::move(chosen.error)};
    std::lock_guard<std::mutex> lock(shared->mutex);
    shared->result = std::move(selection);  // a selection not yet polled is overwritten
    shared->pending = false;
  };
  try {
    // Passed as a copy, which leaves `complete` usable in the handler below.
    launcher_(request, complete);
  } catch (const std::exception& failure) {
    // A dialog that never starts must still end, or every later one would be dropped.
    complete(FileChooserResult{{}, failure.what()});
  }
}

std::optional<FileSelection> FileDialog::Poll() {
  std::lock_guard<std::mutex> lock(state->mutex);
  return std::exchange(state->result, std::nullopt);
}

bool FileDialog::Pending() const {
  std::lock_guard<std::mutex> lock(state->mutex);
  return state->pending;
}

}  // namespace tl
