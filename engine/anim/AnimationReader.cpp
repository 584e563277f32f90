/*
 * Turns animation text into an AnimationFile and, when loading from disk, attaches its sheet
 * texture. parseAnimationFile() cuts the text into lines and fields and hands those after the
 * header to Parser, which appends to the file being built. Line order carries meaning: a part
 * joins the latest animation, a key joins the latest part, and a cell must be defined before a
 * part names it. Faults travel as strings, with "" meaning success. loadAnimationFile() runs the
 * parse first and looks at the sheet only if that succeeds.
 */
#include "engine/anim/AnimationReader.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/scene/Textures.h"

namespace engine::anim {

namespace {

constexpr std::string_view kMagic = "zentrel-anim";

// The fields are views into the line, so the text must outlive them; names that are kept get
// copied into strings. Runs of blanks count as one separator, and a blank line gives an empty
// list.
std::vector<std::string_view> splitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
      ++i;
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t')
      ++i;
    if (i > start) fields.push_back(line.substr(start, i - start));
  }
  return fields;
}

// The whole field must be used up, so "12x" fails, as does a number too large for an int.
bool parseInt(std::string_view text, int& out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

// from_chars accepts "inf" and "nan" as numbers, so the finite test is what keeps them out of the
// range checks below, where a NaN would compare false and slip through.
bool parseFloat(std::string_view text, float& out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size() && std::isfinite(out);
}

// Parses the lines after the header, one directive at a time, keeping the
// animation and part that later lines add to.
class Parser {
 public:
  explicit Parser(AnimationFile& file) : file_(file) {}

  // "" on success, else the fault (without the line number).
  std::string directive(const std::vector<std::string_view>& f) {
    const std::string_view what = f[0];
    if (what == "image") return image(f);
    if (what == "cell") return cell(f);
    if (what == "animation") return animation(f);
    if (what == "part") return part(f);
    if (what == "key") return key(f);
    return "unknown directive \"" + std::string(what) + "\"";
  }

  // Faults that can only be seen at the end.
  std::string finish() const {
    if (!sawImage_) return "no image line";
    return file_.validate();
  }

 private:
  // wanted includes the directive word itself, while the message leaves it out: 3 for an image
  // line reads as "wants 2 fields".
  static std::string count(const std::vector<std::string_view>& f, size_t wanted) {
    if (f.size() == wanted) return "";
    return std::string(f[0]) + " wants " + std::to_string(wanted - 1) + " fields";
  }

  std::string image(const std::vector<std::string_view>& f) {
    if (auto fault = count(f, 3); !fault.empty()) return fault;
    if (sawImage_) return "a second image line";
    file_.image = std::string(f[1]);
    // Checked here because loadAnimationFile() later joins this name to the animation file's
    // folder.
    if (!isSafeRelativePath(file_.image)) return "the sheet name leaves the file's folder";
    if (!parseFloat(f[2], file_.density) || file_.density <= 0.0f ||
        file_.density > AnimationFile::kMaxDensity) {
      return "bad density";
    }
    sawImage_ = true;
    return "";
  }

  std::string cell(const std::vector<std::string_view>& f) {
    if (auto fault = count(f, 8); !fault.empty()) return fault;
    Cell cell;
    cell.name = std::string(f[1]);
    float v[6];
    for (int i = 0; i < 6; ++i) {
      if (!parseFloat(f[2 + i], v[i])) return "bad number in cell " + cell.name;
    }
    cell.rect = Rect(v[0], v[1], v[2], v[3]);
    cell.pivot = Point(v[4], v[5]);
    // Whether the rectangle fits the sheet is unknown until the PNG has been measured, so
    // checkCellsFit() tests that later. The pivot is not tied to the rectangle here.
    if (v[0] < 0 || v[1] < 0 || v[2] <= 0 || v[3] <= 0)
      return "cell " + cell.name + " has a bad rectangle";
    if (file_.findCell(cell.name) >= 0) return "cell " + cell.name + " is defined twice";
    file_.cells.push_back(std::move(cell));
    return "";
  }

  std::string animation(const std::vector<std::string_view>& f) {
    if (auto fault = count(f, 4); !fault.empty()) return fault;
    Animation animation;
    animation.name = std::string(f[1]);
    if (!parseInt(f[2], animation.frameCount) || !parseFloat(f[3], animation.fps)) {
      return "bad number in animation " + animation.name;
    }
    // The player divides by the frame count and holds frame frameCount - 1, so at least one frame
    // is required.
    if (animation.frameCount < 1 || animation.frameCount > AnimationFile::kMaxFrameCount) {
      return "bad frame count";
    }
    if (animation.fps <= 0.0f || animation.fps > AnimationFile::kMaxFps) return "bad frame rate";
    if (file_.findAnimation(animation.name)) {
      return "animation " + animation.name + " is defined twice";
    }
    file_.animations.push_back(std::move(animation));
    return "";
  }

  std::string part(const std::vector<std::string_view>& f) {
    if (auto fault = count(f, 3); !fault.empty()) return fault;
    if (file_.animations.empty()) return "a part before any animation";
    Part part;
    part.name = std::string(f[1]);
    // The name is resolved to an index into cells at once, which is why the cell line has to come
    // first. Cells are only appended, so the index stays valid while parsing goes on.
    part.cell = file_.findCell(std::string(f[2]));
    if (part.cell < 0) return "part " + part.name + " names an unknown cell";
    file_.animations.back().parts.push_back(std::move(part));
    return "";
  }

  std::string key(const std::vector<std::string_view>& f) {
    if (auto fault = count(f, 8); !fault.empty()) return fault;
    if (file_.animations.empty() || file_.animations.back().parts.empty()) {
      return "a key before any part";
    }
    Key key;
    float v[6];
    // The frame number is only parsed here, with no test of its range or order.
    if (!parseInt(f[1], key.frame)) return "bad key frame";
    for (int i = 0; i < 6; ++i) {
      if (!parseFloat(f[2 + i], v[i])) return "bad number in a key";
    }
    key.pose = Pose{{v[0], v[1]}, v[2], {v[3], v[4]}, v[5]};
    file_.animations.back().parts.back().keys.push_back(key);
    return "";
  }

  AnimationFile& file_;
  bool sawImage_ = false;
};

// The folder part of a full path, with its final "/", or "".
std::string folderOf(const std::string& fullPath) {
  size_t slash = fullPath.rfind('/');
  return slash == std::string::npos ? std::string() : fullPath.substr(0, slash + 1);
}

// Touching the edge is allowed: on a sheet 256 wide, a cell at x = 192 with width 64 ends at 256
// and fits, but at x = 193 it does not.
std::string checkCellsFit(const AnimationFile& file, int wide, int high) {
  for (const Cell& cell : file.cells) {
    if (cell.rect.maxX() > wide || cell.rect.maxY() > high) {
      return "cell " + cell.name + " lies outside the sheet";
    }
  }
  return "";
}

}  // namespace

ParseResult parseAnimationFile(std::string_view text) {
  ParseResult result;
  if (text.size() > kMaxAnimationFileBytes) {
    result.error = "file too large";
    return result;
  }
  auto file = std::make_shared<AnimationFile>();
  Parser parser(*file);
  bool sawHeader = false;
  size_t lineNumber = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    // For a last line without a newline this goes one past the size, which ends the loop.
    start = end + 1;
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Tested before comments are skipped, so a NUL inside a comment also refuses the file.
    if (line.find('\0') != std::string_view::npos) {
      result.error = "line " + std::to_string(lineNumber) + ": a NUL byte";
      return result;
    }
    std::vector<std::string_view> fields = splitFields(line);
    // Only a "#" that begins the first field marks a comment; further along it is ordinary text.
    // Skipped lines have already been counted, so reported numbers match the file.
    if (fields.empty() || fields[0].front() == '#') continue;
    std::string fault;
    // The first line that is neither blank nor a comment must be the header.
    if (!sawHeader) {
      int version = 0;
      if (fields.size() != 2 || fields[0] != kMagic || !parseInt(fields[1], version)) {
        fault = "not an animation file";
      } else if (version != AnimationFile::kFormatVersion) {
        fault = "unsupported version " + std::to_string(version);
      }
      sawHeader = true;
    } else {
      fault = parser.directive(fields);
    }
    if (!fault.empty()) {
      result.error = "line " + std::to_string(lineNumber) + ": " + fault;
      return result;
    }
  }
  // Text with nothing but blanks and comments ends up as "empty file". Faults found at this stage
  // concern the whole file and carry no line number.
  result.error = sawHeader ? parser.finish() : "empty file";
  if (result.error.empty()) result.file = std::move(file);
  return result;
}

// Judge success by the returned pointer, not by the error string: when the sheet cannot be read,
// the file is returned and the caller's string is left as it was.
std::shared_ptr<AnimationFile> loadAnimationFile(const std::string& path, std::string* error) {
  std::string ignored;
  std::string& why = error ? *error : ignored;
  Files& files = Files::getInstance();
  std::string fullPath = files.resolve(path);
  std::optional<std::string> text;
  if (!fullPath.empty()) text = files.readText(fullPath);
  if (!text) {
    why = "cannot be read";
    return nullptr;
  }
  ParseResult parsed = parseAnimationFile(*text);
  if (!parsed.file) {
    why = parsed.error;
    return nullptr;
  }
  AnimationFile& file = *parsed.file;
  file.imageFullPath = folderOf(fullPath) + file.image;
  std::optional<PngPixelSize> size = readPngPixelSize(file.imageFullPath);
  if (!size) {
    logWarning("animation sheet " + file.imageFullPath + " is missing or not a PNG; " + path +
               " plays without pictures");
    // Cleared so that the path does not name a sheet that could not be used.
    file.imageFullPath.clear();
    return parsed.file;
  }
  why = checkCellsFit(file, size->wide, size->high);
  if (!why.empty()) return nullptr;
  // Shared with sprites showing the same file, so the backend uploads it once.
  file.texture = Textures::getInstance().load(file.imageFullPath);
  return parsed.file;
}

}  // namespace engine::anim
