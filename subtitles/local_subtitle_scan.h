// The subtitle files lying beside a local media file, for the subtitle menu.
#pragma once

#include <string>
#include <vector>

#include "subtitles/records/local_subtitle_file.h"

namespace player_core {

class LocalSubtitleServices;

// The accepted extensions, in the order the scan tries them.
inline constexpr const wchar_t* kLocalSubtitleExtensions[] = {L".txt", L".sub", L".srt",
                                                             L".ssa", L".smi", L".ass"};

// Fills *out with the subtitle files of the media's folder: every extension in table
// order, each found file inserted at the front, so ".ass" files come first. A ".txt" file
// counts only when its first lines are bracketed ("[" or "{"). Any thread; reads the disk.
void ScanLocalSubtitles(const std::wstring& media_path, const LocalSubtitleServices& services,
                        std::vector<LocalSubtitleFile>* out);

// Adds {path, name} at the front unless either is empty or the path is already listed.
void InsertLocalSubtitle(std::vector<LocalSubtitleFile>* list, const std::wstring& path,
                         const std::wstring& name, const LocalSubtitleServices& services);

// The media's own name with the first extension of the table that names a regular file.
bool FindExactLocalSubtitle(const std::wstring& media_path, const LocalSubtitleServices& services,
                            std::wstring* out);

// The subtitle file the playback library would find beside the media and show by itself, by
// its own rules: of its kinds (never ".txt"), in the media's folder or its "Subtitles",
// "subtitles", "Subs" or "subs" folder, named as the media ("film.srt", "Film.SRT") or with
// more after the media's name ("film.pl.srt"); the closest match, and of those the first path.
bool FindLibraryLocalSubtitle(const std::wstring& media_path, const LocalSubtitleServices& services,
                              std::wstring* out);

// The exact match, else the list's first path, else empty.
std::wstring SelectInitialLocalSubtitle(const std::wstring& media_path,
                                        const std::vector<LocalSubtitleFile>& list,
                                        const LocalSubtitleServices& services);

}  // namespace player_core
