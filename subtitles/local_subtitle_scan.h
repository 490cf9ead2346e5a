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

// The media's own name with the first extension of the table but ".txt" that names a regular
// file: the one the playback library finds beside the media and shows by itself, where it
// never looks for ".txt".
bool FindLibraryLocalSubtitle(const std::wstring& media_path, const LocalSubtitleServices& services,
                              std::wstring* out);

// The exact match, else the list's first path, else empty.
std::wstring SelectInitialLocalSubtitle(const std::wstring& media_path,
                                        const std::vector<LocalSubtitleFile>& list,
                                        const LocalSubtitleServices& services);

}  // namespace player_core
