// Reading the store's file defensively and moving an unreadable one aside under a numbered name, so a
// FIFO, a device, a huge file or a second corruption can neither hang the start nor cost an earlier copy.
#pragma once

#include <cstddef>
#include <string>

namespace engine::store_file {

// A store larger than this is not something the game wrote: it counts as unreadable.
inline constexpr std::size_t kMaxBytes = 8u * 1024u * 1024u;
// Set-aside copies kept next to the store; beyond this the oldest gives way.
inline constexpr int kMaxAsideCopies = 10;

enum class ReadResult { Missing, Read, Unreadable };

// Reads `path` only when it is a regular file (symbolic links followed) of at most kMaxBytes. On
// Unreadable, `why` says what was wrong; Missing is a first run.
ReadResult Read(const std::string& path, std::string& text, std::string& why);

// Renames `path` to "<path>.unreadable.<n>", n one past the highest copy already there, then removes
// the oldest copies beyond kMaxAsideCopies. False (with `error`) when the rename failed: the file is
// then still where it was and must not be overwritten.
bool MoveAside(const std::string& path, std::string& aside, std::string& error);

}  // namespace engine::store_file
