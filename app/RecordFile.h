// The text form of a recorded run (RunRecord.h): one item per line, fields
// separated by single spaces, numbers written so that they read back to the
// same bits.
//
//   zentrel-record 1
//   build 1.0.6
//   mode headless                      or: mode window
//   seed 1234
//   start 1766660000.25
//   file ztmaster/user.plist <base64>  one per file of the writable directory
//   begin
//   steps 120                          headless steps
//   frame <dt> <offset>                a window frame
//   touch press|drag|release <id> <x> <y>
//   wheel <x> <y> <notches>
//   window minimized|restored
//   tap <x> <y>
//   wall <seconds since the run began>
//   drain <size> <position> purchase <text, %XX-escaped>
//   drain <size> <position> video <type> <amount>
//   drain <size> <position> worker
//   shutdown
//   answer <target, %XX-escaped> <status> <base64 body>
//   final <path> <size> <digest>       one per file at the end
//   end <steps>
//   check <digest of every byte above this line>
//
// Digests are 64-bit FNV-1a in 16 hex digits. The reader is strict: any
// line out of place, any field it cannot read, a path that could leave the
// directory, a record cut short or a check that does not match refuses the
// whole record, saying why and on which line.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "RunRecord.h"

uint64_t fnv1a(std::string_view bytes, uint64_t hash = 0xcbf29ce484222325ULL);

// Writes a record as the run goes, so that a long run is not held in memory.
class RecordWriter {
 public:
  // Null, with the reason, when the file cannot be created.
  static std::unique_ptr<RecordWriter> create(const std::string& path, std::string* why);
  ~RecordWriter();
  RecordWriter(const RecordWriter&) = delete;
  RecordWriter& operator=(const RecordWriter&) = delete;

  // The header and the files; `events`, `finals` and `steps` are ignored.
  void writeHeader(const RunRecord& record);
  void writeEvent(const RecordEvent& event);
  // The answers, the final saves, the end and the check; then the file is
  // closed. False when anything could not be written.
  bool finish(const std::vector<RecordedAnswer>& answers, const std::vector<FinalSave>& finals,
              int64_t steps);

 private:
  explicit RecordWriter(std::FILE* file) : file_(file) {}
  void line(const std::string& text);

  std::FILE* file_;
  uint64_t hash_ = fnv1a("");
  bool failed_ = false;
};

// Null, with a one-line reason, for anything but a whole, sound record.
std::optional<RunRecord> parseRecord(std::string_view text, std::string* why);
std::optional<RunRecord> readRecordFile(const std::string& path, std::string* why);

// A relative path inside the writable directory: '/'-separated names of
// letters, digits, '.', '_' and '-', none of them "." or "..".
bool isSafeRelativePath(std::string_view path);
