// Rows of the file playlist and of the radio lists, and the raw entries of PLS text.
#pragma once

#include <string>

namespace player_core {

// One row of the file playlist or of a radio list. Rows read from documents have an
// empty glyph and all flags false; neither the glyph nor the flags are ever written to
// a document, so a saved and reloaded playlist loses its ticks.
struct PlaylistItem {
  std::wstring glyph;      // shown instead of the glyph code when not empty
  std::wstring title;
  std::wstring location;   // local path or URL
  bool show_glyph = false;         // radio rows: the glyph cell shows a glyph
  bool opens_list = false;         // radio rows: links to another radio list
  bool back_to_catalogue = false;  // radio rows: the way back to the catalogue
  bool checked = false;            // file-playlist rows: ticked in the check column

  bool operator==(const PlaylistItem&) const = default;
};

// One numbered entry while PLS text is read: UTF-8 as stored, untrimmed.
struct RawPlsEntry {
  std::string file;
  std::string title;
};

// One entry as the PLS entry reader returns it (title first).
struct RadioPlsEntry {
  std::wstring title;
  std::wstring file;

  bool operator==(const RadioPlsEntry&) const = default;
};

}  // namespace player_core
