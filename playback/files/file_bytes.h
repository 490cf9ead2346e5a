// The bytes of a local file as the header checks read them: at an offset, as many as asked or
// fewer at its end. Behind a function, so that a check is the same over a file, over bytes in
// memory and over a fuzzer's hostile input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace media_files {

// Copies up to `length` bytes of the file at `offset` into `into`; the count copied (fewer at
// the file's end, 0 past it or on a failed read).
using FileBytesReader = std::function<size_t(uint64_t offset, uint8_t* into, size_t length)>;

// Asks `read` until `length` bytes came or the file ends; the count that came.
size_t ReadFully(const FileBytesReader& read, uint64_t offset, uint8_t* into, size_t length);

// The bytes `data` as a file of `size` bytes.
FileBytesReader BytesReader(const uint8_t* data, size_t size);

// `judge` over the local regular file `pathUtf8` (its reader and its size); false for anything
// else, also an unreadable file. Blocks while the disk does.
bool JudgeLocalFile(const std::string& pathUtf8, const std::function<bool(const FileBytesReader&, uint64_t)>& judge);

}  // namespace media_files
