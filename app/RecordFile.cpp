/*
 * Writes a run as lines of text and reads such text back strictly. The order is fixed: header,
 * files, "begin", events up to the shutdown, server answers, final saves, "end" and a "check" line
 * holding a hash of all the text before it. RecordWriter hashes each line as it goes out, while
 * Parser walks the same order one line at a time and gives a RunRecord only when everything
 * matched. The writing and reading helpers form pairs, so a change to one side's format needs the
 * same change on the other.
 */
#include "RecordFile.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <set>
#include <vector>

namespace {

constexpr const char* kMagic = "zentrel-record";
// Far above any real run; a larger file is not a record.
constexpr uintmax_t kMaxRecordBytes = uintmax_t{1} << 30;
constexpr double kMaxFrameSeconds = 1.0;

// --- writing -------------------------------------------------------------

std::string number(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

// Nine significant digits do the same for a float.
std::string number(float value) {
  char text[24];
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
  return text;
}

// Pads to 16 lower-case digits, the only form readHex64() accepts.
std::string hex64(uint64_t value) {
  char text[20];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Turns each three bytes into four characters and pads a short last group with '='. The single
// byte "A" (0x41) makes the chunk 0x410000, whose top two groups of six bits are both 16, so it
// becomes "QQ==". Empty input gives empty text, which fields() still returns as an empty last
// field.
std::string base64(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    // The cast to uint8_t matters where char is signed: a byte above 0x7f would otherwise extend
    // its sign over the rest of the chunk.
    uint32_t chunk = static_cast<uint8_t>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) chunk |= static_cast<uint8_t>(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size()) chunk |= static_cast<uint8_t>(bytes[i + 2]);
    out += kBase64[(chunk >> 18) & 63];
    out += kBase64[(chunk >> 12) & 63];
    out += i + 1 < bytes.size() ? kBase64[(chunk >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? kBase64[chunk & 63] : '=';
  }
  return out;
}

// Space and newline separate fields and lines, and '%' starts an escape, so none of them may stand
// for itself in a field.
bool isPlainByte(unsigned char byte) {
  return byte > 0x20 && byte < 0x7f && byte != '%';
}

// Writes every byte that is not plain as '%' and two hex digits, so "a b%" becomes "a%20b%25" and
// stays one field.
std::string escape(std::string_view text) {
  std::string out;
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (isPlainByte(byte)) {
      out += c;
    } else {
      char code[4];
      std::snprintf(code, sizeof code, "%%%02X", byte);
      out += code;
    }
  }
  return out;
}

std::string point(engine::Point at) {
  return number(at.x) + " " + number(at.y);
}

const char* touchPhaseName(RecordEvent::TouchPhase phase) {
  switch (phase) {
    case RecordEvent::TouchPhase::Press: return "press";
    case RecordEvent::TouchPhase::Drag: return "drag";
    case RecordEvent::TouchPhase::Release: return "release";
  }
  // Reached only by a value outside the enumeration.
  return "press";
}

// Writes the size of the drain and this delivery's position in it, then the delivery itself. A
// callback that is not a purchase is written as a video, so a new callback kind needs its own
// branch here and in readDrain().
std::string drainLine(const RecordEvent& event) {
  std::string line =
      "drain " + std::to_string(event.drainSize) + " " + std::to_string(event.position) + " ";
  if (event.worker) return line + "worker";
  if (event.callback.kind == engine::HostCallback::Kind::Purchased)
    return line + "purchase " + escape(event.callback.text);
  return line + "video " + std::to_string(event.callback.type) + " " +
         number(event.callback.amount);
}

std::string eventLine(const RecordEvent& event) {
  using Kind = RecordEvent::Kind;
  switch (event.kind) {
    case Kind::Steps: return "steps " + std::to_string(event.count);
    case Kind::Frame: return "frame " + number(event.dt) + " " + number(event.offset);
    case Kind::Touch:
      return std::string("touch ") + touchPhaseName(event.phase) + " " +
             std::to_string(event.touchId) + " " + point(event.at);
    case Kind::Wheel: return "wheel " + point(event.at) + " " + number(event.notches);
    case Kind::Window: return event.minimized ? "window minimized" : "window restored";
    case Kind::Tap: return "tap " + point(event.at);
    case Kind::Wall: return "wall " + number(event.offset);
    case Kind::Drain: return drainLine(event);
    case Kind::Shutdown: return "shutdown";
  }
  return "";
}

}  // namespace

// Takes the hash so far and carries it on, so hashing line by line gives the same result as
// hashing the whole text at once. RecordWriter does the first and Parser::readEnd() the second,
// which agree only if both begin from the same start value. The multiplication wraps modulo 2^64,
// as the algorithm intends.
uint64_t fnv1a(std::string_view bytes, uint64_t hash) {
  for (char c : bytes) {
    hash ^= static_cast<uint8_t>(c);
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

// Binary mode keeps "\n" as one byte on Windows too; otherwise the file would differ from the
// bytes that were hashed. An existing file at the path is emptied.
std::unique_ptr<RecordWriter> RecordWriter::create(const std::string& path, std::string* why) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    if (why) *why = "cannot create " + path;
    return nullptr;
  }
  return std::unique_ptr<RecordWriter>(new RecordWriter(file));
}

// The file is still open here only if finish() was not called. Such a record has no check line, so
// the parser refuses it.
RecordWriter::~RecordWriter() {
  if (file_) std::fclose(file_);
}

// The newline is part of the hash, because the reader hashes the raw text. A short write only sets
// failed_, which finish() reports at the end, and after finish() this does nothing.
void RecordWriter::line(const std::string& text) {
  if (!file_) return;
  const std::string withEnd = text + "\n";
  hash_ = fnv1a(withEnd, hash_);
  if (std::fwrite(withEnd.data(), 1, withEnd.size(), file_) != withEnd.size()) failed_ = true;
}

// The order must match readHeader() and readFiles(). File paths go out unescaped, so they have to
// be ones isSafeRelativePath() accepts; a space in one would split the line into too many fields.
void RecordWriter::writeHeader(const RunRecord& record) {
  line(std::string(kMagic) + " " + std::to_string(RunRecord::kFormatVersion));
  line("build " + escape(record.build));
  line(record.window ? "mode window" : "mode headless");
  line("seed " + std::to_string(record.seed));
  line("start " + number(record.start));
  for (const RecordedFile& file : record.files)
    line("file " + file.path + " " + base64(file.bytes));
  line("begin");
}

void RecordWriter::writeEvent(const RecordEvent& event) {
  line(eventLine(event));
}

// Closes the record and tells whether every write succeeded. The steps must equal the sum of the
// "steps" counts plus one for each "frame" line, or readEnd() refuses the record.
bool RecordWriter::finish(const std::vector<RecordedAnswer>& answers,
                          const std::vector<FinalSave>& finals, int64_t steps) {
  for (const RecordedAnswer& answer : answers)
    line("answer " + escape(answer.target) + " " + std::to_string(answer.status) + " " +
         base64(answer.body));
  for (const FinalSave& save : finals)
    line("final " + save.path + " " + std::to_string(save.size) + " " + hex64(save.digest));
  line("end " + std::to_string(steps));
  // Built after the "end" line has been hashed and written without line(), since the check cannot
  // cover itself.
  const std::string check = "check " + hex64(hash_) + "\n";
  if (file_ && std::fwrite(check.data(), 1, check.size(), file_) != check.size()) failed_ = true;
  // Closing flushes the buffered bytes, so a full disk may show up only here. The pointer is
  // cleared even on failure, which keeps the destructor from closing the file twice.
  if (file_ && std::fclose(file_) != 0) failed_ = true;
  file_ = nullptr;
  return !failed_;
}

// --- reading -------------------------------------------------------------

bool isSafeRelativePath(std::string_view path) {
  if (path.empty() || path.size() > 400) return false;
  size_t begin = 0;
  // The bound is inclusive so that a trailing slash is seen: after "a/" the search starts at the
  // very end and finds an empty name, which is refused.
  while (begin <= path.size()) {
    size_t end = path.find('/', begin);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view name = path.substr(begin, end - begin);
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name) {
      const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '.' || c == '_' || c == '-';
      if (!ok) return false;
    }
    begin = end + 1;
  }
  return true;
}

namespace {

// Splits at every single space, so two spaces in a row give an empty field. The result has at
// least one field even for an empty line, which is why callers may read f[0] unchecked but must
// test the size before reading others. The views point into the record's text.
std::vector<std::string_view> fields(std::string_view line) {
  std::vector<std::string_view> out;
  size_t begin = 0;
  while (true) {
    const size_t space = line.find(' ', begin);
    out.push_back(line.substr(begin, space == std::string_view::npos ? space : space - begin));
    if (space == std::string_view::npos) return out;
    begin = space + 1;
  }
}

template <typename Int>
std::optional<Int> readInt(std::string_view text) {
  Int value{};
  // The writer's form only: no sign but a minus, no leading zeros.
  const std::string_view digits = text.substr(!text.empty() && text[0] == '-' ? 1 : 0);
  if (digits.empty() || text.size() > 20 || (digits.size() > 1 && digits[0] == '0'))
    return std::nullopt;
  // Values that do not fit Int come back as an error, and the end pointer shows whether anything
  // was left over after the digits.
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// A finite number written whole in at most `longest` characters.
template <typename Real>
std::optional<Real> readFinite(std::string_view text, size_t longest) {
  Real value = 0;
  if (text.empty() || text.size() > longest) return std::nullopt;
  // from_chars ignores the locale and also accepts "inf" and "nan", so the result needs the
  // isfinite test as well.
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
    return std::nullopt;
  return value;
}

// The limits here and in readFloat() are the sizes of the writer's buffers in number().
std::optional<double> readDouble(std::string_view text) {
  return readFinite<double>(text, 40);
}

std::optional<float> readFloat(std::string_view text) {
  return readFinite<float>(text, 24);
}

// Needs exactly 16 digits. from_chars takes both letter cases, so capitals are turned away
// separately.
std::optional<uint64_t> readHex64(std::string_view text) {
  uint64_t value = 0;
  if (text.size() != 16) return std::nullopt;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  for (char c : text)
    if (c >= 'A' && c <= 'F') return std::nullopt;  // the writer's form only
  return value;
}

// Gives -1 for anything outside the alphabet, including '=', so padding is refused wherever
// readBase64() does not expect it.
int base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

std::optional<std::string> readBase64(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::string out;
  out.reserve(text.size() / 4 * 3);
  for (size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    // Only the last group may be padded, with one or two '='.
    const size_t pad = last ? (text[i + 3] == '=') + (text[i + 2] == '=') : 0;
    // One '=' counted in the third place means the fourth is something else, as in "QQ=A".
    if (pad == 1 && text[i + 2] == '=') return std::nullopt;
    uint32_t chunk = 0;
    for (size_t j = 0; j < 4; ++j) {
      // Padded places count as zero, which keeps the other bits in their usual positions.
      const int value = j >= 4 - pad ? 0 : base64Value(text[i + j]);
      if (value < 0) return std::nullopt;
      chunk = chunk << 6 | static_cast<uint32_t>(value);
    }
    // "QQ==" gives the chunk 0x410000, so one byte 0x41 comes out and the low 16 bits are zero.
    // "QR==" would give 0x411000 and the same byte, but its leftover bits make it fail below.
    out += static_cast<char>(chunk >> 16);
    if (pad < 2) out += static_cast<char>((chunk >> 8) & 0xff);
    if (pad < 1) out += static_cast<char>(chunk & 0xff);
    // Only the writer's form: unused low bits of a padded chunk are zero.
    if ((pad == 1 && (chunk & 0xff)) || (pad == 2 && (chunk & 0xffff))) return std::nullopt;
  }
  return out;
}

// Undoes escape() and refuses text it would not have written: a raw byte that needed escaping, or
// an escape for a plain one, such as "%41" for "A".
std::optional<std::string> unescape(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte != '%') {
      if (!isPlainByte(byte)) return std::nullopt;
      out += text[i];
      continue;
    }
    unsigned value = 0;
    // Both hex digits must lie inside the text, since from_chars is given the range that ends just
    // after them.
    if (i + 2 >= text.size()) return std::nullopt;
    auto [end, error] = std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16);
    if (error != std::errc() || end != text.data() + i + 3 || isPlainByte(value))
      return std::nullopt;
    out += static_cast<char>(value);
    i += 2;
  }
  return out;
}

std::optional<engine::Point> readPoint(std::string_view x, std::string_view y) {
  std::optional<float> px = readFloat(x);
  std::optional<float> py = readFloat(y);
  if (!px || !py) return std::nullopt;
  return engine::Point(*px, *py);
}

// Reads the record line by line; the first fault ends it.
class Parser {
 public:
  // Keeps only a view, so the caller's text must outlive the parser.
  explicit Parser(std::string_view text) : text_(text) {}
  std::optional<RunRecord> parse(std::string* why);

 private:
  bool nextLine();
  bool fail(const std::string& reason);
  bool readHeader();
  bool readFiles();
  bool readEvents();
  bool readEvent(const std::vector<std::string_view>& f);
  bool readTouch(const std::vector<std::string_view>& f, RecordEvent& event);
  bool readDrain(const std::vector<std::string_view>& f, RecordEvent& event);
  bool readAnswer(const std::vector<std::string_view>& f);
  bool readEnd();

  std::string_view text_;
  size_t offset_ = 0;
  // Where the current line begins; readEnd() hashes everything before this offset once the check
  // line is current.
  size_t lineStart_ = 0;
  size_t lineNumber_ = 0;
  std::string_view line_;
  // The first fault reported; later ones do not replace it.
  std::string error_;
  RunRecord record_;
  // The drain lines of the step being read: their size and last position.
  std::optional<std::pair<size_t, size_t>> drain_;
  // Set by the shutdown event. From then on only answers, final saves and the end may follow.
  bool shutdown_ = false;
};

// Moves to the next line, without its newline. A last line with no newline counts as cut short,
// because a complete record ends in one.
bool Parser::nextLine() {
  if (offset_ >= text_.size()) return fail("the record is cut short");
  const size_t end = text_.find('\n', offset_);
  if (end == std::string_view::npos) return fail("the record is cut short");
  lineStart_ = offset_;
  line_ = text_.substr(offset_, end - offset_);
  offset_ = end + 1;
  ++lineNumber_;
  return true;
}

// Returns false in every case, so callers can write "return fail(...)". A record that is cut short
// gets no line number, since the counter still names the last whole line.
bool Parser::fail(const std::string& reason) {
  if (error_.empty()) {
    error_ = lineNumber_ > 0 && reason.find("cut short") == std::string::npos
                 ? "line " + std::to_string(lineNumber_) + ": " + reason
                 : reason;
  }
  return false;
}

bool Parser::readHeader() {
  if (!nextLine()) return false;
  std::vector<std::string_view> f = fields(line_);
  if (f.size() != 2 || f[0] != kMagic) return fail("not a zentrel record");
  // Tested before the rest of the header, so a record of another format is named as such instead
  // of failing on some later line. At most 12 characters of the foreign text are quoted.
  if (f[1] != std::to_string(RunRecord::kFormatVersion))
    return fail("a record of format " + std::string(f[1].substr(0, 12)) +
                ", this build reads format " + std::to_string(RunRecord::kFormatVersion));
  if (!nextLine()) return false;
  f = fields(line_);
  // The size is tested first because f[1] exists only in a line of two fields; the later readers
  // use the same pattern.
  std::optional<std::string> build = f.size() == 2 ? unescape(f[1]) : std::nullopt;
  if (f[0] != "build" || !build) return fail("expected the build");
  record_.build = *build;
  if (!nextLine()) return false;
  if (line_ != "mode headless" && line_ != "mode window") return fail("expected the mode");
  record_.window = line_ == "mode window";
  if (!nextLine()) return false;
  f = fields(line_);
  std::optional<uint64_t> seed = f.size() == 2 ? readInt<uint64_t>(f[1]) : std::nullopt;
  if (f[0] != "seed" || !seed) return fail("expected the seed");
  record_.seed = *seed;
  if (!nextLine()) return false;
  f = fields(line_);
  if (f.size() != 2 || f[0] != "start") return fail("expected the start time");
  const std::optional<double> start = readDouble(f[1]);
  if (!start || !(start.value() > 0)) return fail("expected the start time");
  record_.start = start.value();
  return true;
}

// Reads file lines until "begin" and refuses a path that appears twice, so each path has one
// content.
bool Parser::readFiles() {
  std::set<std::string, std::less<>> seen;
  while (true) {
    if (!nextLine()) return false;
    if (line_ == "begin") return true;
    std::vector<std::string_view> f = fields(line_);
    if (f.size() != 3 || f[0] != "file") return fail("expected a file or the beginning");
    // Both "ranking" itself and anything below it are refused, as the in-process ranking server
    // keeps its store in that directory. A name like "rankings" is still allowed.
    if (!isSafeRelativePath(f[1]) || f[1] == "ranking" || f[1].substr(0, 8) == "ranking/")
      return fail("a file path that is not allowed");
    if (!seen.insert(std::string(f[1])).second) return fail("a file given twice");
    std::optional<std::string> bytes = readBase64(f[2]);
    if (!bytes) return fail("a file whose contents cannot be read");
    record_.files.push_back({std::string(f[1]), std::move(*bytes)});
  }
}

bool Parser::readTouch(const std::vector<std::string_view>& f, RecordEvent& event) {
  using Phase = RecordEvent::TouchPhase;
  if (f.size() != 5) return fail("a touch needs a phase, an id and a point");
  if (f[1] == "press") {
    event.phase = Phase::Press;
  } else if (f[1] == "drag") {
    event.phase = Phase::Drag;
  } else if (f[1] == "release") {
    event.phase = Phase::Release;
  } else {
    return fail("an unknown touch phase");
  }
  std::optional<int> id = readInt<int>(f[2]);
  std::optional<engine::Point> at = readPoint(f[3], f[4]);
  if (!id || *id < 0 || !at) return fail("a touch that cannot be read");
  event.touchId = *id;
  event.at = *at;
  return true;
}

// Reads one delivery of a drain. A size of 0 cannot pass, because the position must be below it.
bool Parser::readDrain(const std::vector<std::string_view>& f, RecordEvent& event) {
  std::optional<size_t> size = f.size() >= 4 ? readInt<size_t>(f[1]) : std::nullopt;
  std::optional<size_t> position = f.size() >= 4 ? readInt<size_t>(f[2]) : std::nullopt;
  if (!size || !position || *position >= *size) return fail("a drain position that is not in it");
  // One drain per step: every line of a step names the same size, in order.
  if (drain_ && (drain_->first != *size || drain_->second >= *position))
    return fail("drain lines of one step that disagree");
  drain_ = {*size, *position};
  event.drainSize = *size;
  event.position = *position;
  if (f[3] == "worker" && f.size() == 4) {
    event.worker = true;
    return true;
  }
  if (f[3] == "purchase" && f.size() == 5) {
    std::optional<std::string> text = unescape(f[4]);
    if (!text) return fail("a purchase text that cannot be read");
    event.callback = {engine::HostCallback::Kind::Purchased, *text, 0, 0};
    return true;
  }
  if (f[3] == "video" && f.size() == 6) {
    std::optional<int> type = readInt<int>(f[4]);
    std::optional<double> amount = readDouble(f[5]);
    if (!type || !amount) return fail("a video reward that cannot be read");
    event.callback = {engine::HostCallback::Kind::MovieReword, {}, *type, *amount};
    return true;
  }
  return fail("an unknown delivery");
}

// Reads one event line and appends it to the record. Steps lines belong to headless records, and
// frame, touch, wheel and window lines to window records; the other kinds are accepted in both.
// The steps are added up here for readEnd() to compare.
bool Parser::readEvent(const std::vector<std::string_view>& f) {
  using Kind = RecordEvent::Kind;
  RecordEvent event;
  const std::string_view kind = f[0];
  if (shutdown_) return fail("an event after the closing step");
  if (kind == "steps") {
    std::optional<int64_t> count = f.size() == 2 ? readInt<int64_t>(f[1]) : std::nullopt;
    if (record_.window) return fail("headless steps in a window record");
    if (!count || *count <= 0 || *count > (int64_t{1} << 40)) return fail("a bad step count");
    event.kind = Kind::Steps;
    event.count = *count;
    record_.steps += *count;
  } else if (kind == "frame") {
    if (!record_.window) return fail("a window frame in a headless record");
    std::optional<double> dt = f.size() == 3 ? readDouble(f[1]) : std::nullopt;
    std::optional<double> offset = f.size() == 3 ? readDouble(f[2]) : std::nullopt;
    // The frame length has a range, but the offset may be any finite number, including a negative
    // one.
    if (!dt || *dt < 0 || *dt > kMaxFrameSeconds || !offset) return fail("a bad frame");
    event.kind = Kind::Frame;
    event.dt = *dt;
    event.offset = *offset;
    // A frame is always one step, so the count is set here instead of being read from the line.
    event.count = 1;
    ++record_.steps;
  } else if (kind == "touch" || kind == "wheel" || kind == "window") {
    if (!record_.window) return fail("a window event in a headless record");
    if (kind == "touch") {
      event.kind = Kind::Touch;
      if (!readTouch(f, event)) return false;
    } else if (kind == "wheel") {
      std::optional<engine::Point> at = f.size() == 4 ? readPoint(f[1], f[2]) : std::nullopt;
      std::optional<float> notches = f.size() == 4 ? readFloat(f[3]) : std::nullopt;
      if (!at || !notches) return fail("a wheel turn that cannot be read");
      event.kind = Kind::Wheel;
      event.at = *at;
      event.notches = *notches;
    } else {
      if (f.size() != 2 || (f[1] != "minimized" && f[1] != "restored"))
        return fail("an unknown window event");
      event.kind = Kind::Window;
      event.minimized = f[1] == "minimized";
    }
  } else if (kind == "tap") {
    std::optional<engine::Point> at = f.size() == 3 ? readPoint(f[1], f[2]) : std::nullopt;
    if (!at) return fail("a tap that cannot be read");
    event.kind = Kind::Tap;
    event.at = *at;
  } else if (kind == "wall") {
    std::optional<double> seconds = f.size() == 2 ? readDouble(f[1]) : std::nullopt;
    if (!seconds || *seconds < 0) return fail("a wall clock reading that cannot be read");
    event.kind = Kind::Wall;
    // The wall reading shares the offset field with frames, and eventLine() writes it from there.
    event.offset = *seconds;
  } else if (kind == "drain") {
    event.kind = Kind::Drain;
    if (!readDrain(f, event)) return false;
  } else if (kind == "shutdown" && f.size() == 1) {
    event.kind = Kind::Shutdown;
    shutdown_ = true;
  } else {
    return fail("an unknown event");
  }
  // A steps or frame line closes the step, so the next drain may have another size and start at 0
  // again. Other events leave drain_ as it is, and a drain line after them must still continue the
  // same drain.
  if (event.kind == Kind::Steps || event.kind == Kind::Frame) drain_.reset();
  record_.events.push_back(event);
  return true;
}

// Stops at the first "final" or "end" line and leaves it in line_, where readEnd() picks it up.
// Once an answer has been read no event can follow, since readEvent() refuses everything after the
// shutdown.
bool Parser::readEvents() {
  while (true) {
    if (!nextLine()) return false;
    const std::vector<std::string_view> f = fields(line_);
    if (f[0] == "final" || f[0] == "end") return shutdown_ || fail("the closing step is missing");
    if (f[0] == "answer") {
      if (!shutdown_) return fail("an answer before the closing step");
      if (!readAnswer(f)) return false;
      continue;
    }
    if (!readEvent(f)) return false;
  }
}

bool Parser::readAnswer(const std::vector<std::string_view>& f) {
  std::optional<std::string> target = f.size() == 4 ? unescape(f[1]) : std::nullopt;
  std::optional<int> status = f.size() == 4 ? readInt<int>(f[2]) : std::nullopt;
  std::optional<std::string> body = f.size() == 4 ? readBase64(f[3]) : std::nullopt;
  // The target must start with '/' and the status must lie between 100 and 599.
  if (!target || target->empty() || target->front() != '/' || !status || *status < 100 ||
      *status > 599 || !body)
    return fail("a server answer that cannot be read");
  record_.answers.push_back({std::move(*target), *status, std::move(*body)});
  return true;
}

// Starts on the line readEvents() left behind, so it fetches a new one only after handling a final
// save.
bool Parser::readEnd() {
  std::set<std::string, std::less<>> seen;
  while (true) {
    std::vector<std::string_view> f = fields(line_);
    if (f[0] == "end") {
      std::optional<int64_t> steps = f.size() == 2 ? readInt<int64_t>(f[1]) : std::nullopt;
      // Compares the count the writer was given with the steps added up from the events.
      if (!steps || *steps != record_.steps) return fail("the end does not match the steps");
      break;
    }
    std::optional<uint64_t> size = f.size() == 4 ? readInt<uint64_t>(f[2]) : std::nullopt;
    std::optional<uint64_t> digest = f.size() == 4 ? readHex64(f[3]) : std::nullopt;
    if (f[0] != "final" || !size || !digest || !isSafeRelativePath(f[1]))
      return fail("expected a final save or the end");
    if (!seen.insert(std::string(f[1])).second) return fail("a final save given twice");
    record_.finals.push_back({std::string(f[1]), *size, *digest});
    if (!nextLine()) return false;
  }
  if (!nextLine()) return false;
  // The check line is current now, so the hashed part runs up to and including the newline of the
  // "end" line, just what the writer hashed.
  const uint64_t expected = fnv1a(text_.substr(0, lineStart_));
  std::vector<std::string_view> f = fields(line_);
  std::optional<uint64_t> check = f.size() == 2 ? readHex64(f[1]) : std::nullopt;
  if (f[0] != "check" || !check) return fail("expected the check");
  if (*check != expected) return fail("the record is damaged (its check does not match)");
  // The check covers only the text before it, so anything after it would go unnoticed without this
  // test.
  if (offset_ != text_.size()) return fail("text after the check");
  return true;
}

// The stages run in file order and && stops at the first one that fails. The record is moved out,
// so a parser can be used only once.
std::optional<RunRecord> Parser::parse(std::string* why) {
  const bool ok = readHeader() && readFiles() && readEvents() && readEnd();
  if (!ok) {
    if (why) *why = error_;
    return std::nullopt;
  }
  return std::move(record_);
}

}  // namespace

std::optional<RunRecord> parseRecord(std::string_view text, std::string* why) {
  return Parser(text).parse(why);
}

std::optional<RunRecord> readRecordFile(const std::string& path, std::string* why) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (why) *why = "cannot read " + path;
    return std::nullopt;
  }
  in.seekg(0, std::ios::end);
  // Opened in binary and placed at the end, the stream's position is the size in bytes; tellg()
  // gives -1 on failure.
  const std::streamoff size = in.tellg();
  // Tested before the buffer is allocated, so an oversized file costs no memory.
  if (size < 0 || static_cast<uintmax_t>(size) > kMaxRecordBytes) {
    if (why) *why = path + " is too large to be a record";
    return std::nullopt;
  }
  in.seekg(0);
  std::string text(static_cast<size_t>(size), '\0');
  if (!in.read(text.data(), size)) {
    if (why) *why = "cannot read " + path;
    return std::nullopt;
  }
  // The parser works on views into text, which lives until this call has returned.
  return parseRecord(text, why);
}
