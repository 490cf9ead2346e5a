// The EBML check that runs before a Matroska or WebM movie is muxed: it refuses files
// whose metadata a packet copy would not carry over faithfully (several editions, ordered,
// hidden or disabled chapters, segment linking, nested chapters or tags, track encodings).
#pragma once

#include <functional>

extern "C" {
#include <libavformat/avio.h>
}

namespace tolvane::media {

// Reads only element headers and a few flag values of the file at url (clusters are
// skipped). cancelled is asked before every element; interrupt guards blocking reads.
// 0: accepted. AVERROR(ENOTSUP): refused. AVERROR_EXIT: cancelled. Otherwise the read,
// seek (AVERROR(EIO)) or invalid-data code.
int CheckMatroskaMetadata(const char* url, const AVIOInterruptCB* interrupt,
                          const std::function<bool()>& cancelled);

}  // namespace tolvane::media
