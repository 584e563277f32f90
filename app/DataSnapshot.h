// The writable directory's files as a record keeps them: taken at the start
// of a recorded run, restored into the fresh directory of its replay, and
// summed up at the end of both to compare the saves.
//
// Every regular file counts (the saves, the user defaults and their last
// good copies, the host's user id and notifications, downloaded content), but
// not the ranking server's database folder "ranking/", which is the server's
// state rather than the game's, nor the record file itself when it lies
// inside the directory. Paths are relative, '/'-separated and sorted.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "RunRecord.h"

namespace data_snapshot {

// nullopt, with the reason, when a file cannot be read or has a name a
// record cannot carry.
std::optional<std::vector<RecordedFile>> take(const std::string& dir, const std::string& skip,
                                              std::string* why);
// Whether nothing is there yet (a missing directory counts as empty).
bool isEmpty(const std::string& dir);
// Writes the files into the directory (created when missing).
bool restore(const std::string& dir, const std::vector<RecordedFile>& files, std::string* why);
std::vector<FinalSave> digest(const std::string& dir, const std::string& skip);

}  // namespace data_snapshot
