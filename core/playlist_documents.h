// Playlist documents: PLS read and written, M3U read, and the location helpers around
// them. PLS follows the de-facto Winamp/SHOUTcast "[playlist]" format (File<n>, Title<n>,
// Length<n>, NumberOfEntries, Version); M3U the extended form with "#EXTINF:".
// Portable, synchronous, no global state; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/playlist_item.h"
#include "core/playlist_services.h"

namespace player_core {

// Reads one document; its location's extension (".pls" or ".m3u") chooses the format and
// its folder or URL resolves relative entries. A document from the network (its location
// is remote) yields only network addresses (IsNetworkMediaAddress); a local one also
// existing local media files, as paths or local "file:" URLs, and no other URI. True when a row was produced or a PLS
// document is an explicitly empty list. False for a null `out` or empty bytes (then
// `out` is untouched); otherwise `out` is replaced. Hostile bytes give false or a
// partial list, never more than 9999 PLS entries. Touches the file system via services.
bool ParsePlaylistBytes(const PlaylistServices& services, const std::wstring& playlistLocation,
                        const std::vector<uint8_t>& bytes, std::vector<PlaylistItem>* out);

// The numbered File/Title entries (1..9999) of PLS text, in number order.
std::vector<RadioPlsEntry> ParsePlsEntries(const PlaylistServices& services,
                                           const std::vector<uint8_t>& bytes);

// The PLS text of a list (CR LF lines, no byte-order mark, ticks and glyphs not kept).
// A row whose location or title holds a line break or NUL, or cannot be encoded, is left
// out (the rest are numbered on without a gap): no name can add or change another row.
std::vector<uint8_t> SerializePlaylist(const PlaylistServices& services,
                                       const std::vector<PlaylistItem>& items);

// The location an entry of the document at `playlistLocation` stands for.
std::wstring ResolvePlaylistLocation(const PlaylistServices& services, const std::wstring& playlistLocation,
                                     const std::wstring& entry);

// A relative entry resolved against the URL of a remote document; empty when the entry
// is empty or the base has no "://".
std::wstring ResolveRemotePlaylistLocation(const std::wstring& baseUrl, const std::wstring& entry);

// The text after the last slash or backslash; the whole location without either. Shown as
// it is: a unit that is no scalar (a kept byte of a name) becomes U+FFFD.
std::wstring PlaylistTitleForLocation(const std::wstring& location);

// ".m3u" or ".pls" (ASCII case ignored; query and fragment of a URL ignored).
bool IsPlaylistDocumentPath(const std::wstring& location);

// False for a null extension. `extension` includes its dot, e.g. L".pls".
bool HasLocationExtension(const std::wstring& location, const wchar_t* extension);

// The extension (ASCII case ignored, blanks ending the name left out) is one of the media
// extensions playlists accept.
bool IsSupportedPlaylistMediaPath(const std::wstring& path);

// Without leading and trailing space, tab, LF, VT, FF and CR.
std::string TrimAsciiCopy(const std::string& text);

}  // namespace player_core
