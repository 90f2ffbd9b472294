// Files that survive a crash or a power loss whole: written under a temporary name beside the
// target, flushed to the disk, renamed over the target, and the folder flushed after the
// rename. A kill at any moment leaves either the old file or the new one, and at most a
// temporary file that removeStaleTemporaries takes away at the next start.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace korva {

// The temporary name beside `target` for a write in progress: a leading dot (no name the app
// gives a finished file starts with one), the target's name, ".part-" and 16 hexadecimal digits.
std::string temporaryPathFor(const std::string& target);

// Whether a file name is one of the app's temporary names: ".NAME.part-" and 16 hexadecimal
// digits, ".NAME.tmp" and digits (records of earlier versions), or "NAME.part-" and 16
// hexadecimal digits (downloads of earlier versions).
bool isTemporaryName(std::string_view name);

// Flushes an open file to the disk; false with `error` set when the disk refused.
bool syncFile(int fd, std::string& error);
// Flushes the folder holding `path`, so that a rename into it is on the disk.
bool syncFolderOf(const std::string& path, std::string& error);

// Writes `bytes` as the file `target` durably (see above). False with `error` set when it could
// not; the old file, if any, is then as it was and no temporary file is left.
bool writeFileDurably(const std::string& target, std::string_view bytes, std::string& error);

// The two halves of writeFileDurably, for a batch of files that flushes each folder once: the
// bytes written and flushed under the temporary name (false with `error` set, nothing left),
// then that file renamed over the target (false with `error` set, the temporary file removed).
// The caller flushes the target's folder after the rename (syncFolderOf).
bool prepareFileDurably(const std::string& target, std::string_view bytes, std::string& temporary,
                        std::string& error);
bool replaceWithPrepared(const std::string& temporary, const std::string& target,
                         std::string& error);

// Told of every flush to the disk (syncFile), on the thread that makes it; for tests that check
// which thread waits for the disk. Null for none.
void observeDiskFlushes(void (*observer)());

// Removes the temporary files (isTemporaryName) directly in `folder` last written before
// `before`; nothing else. Returns how many went.
std::size_t removeStaleTemporaries(const std::string& folder,
                                   std::filesystem::file_time_type before);

}  // namespace korva
