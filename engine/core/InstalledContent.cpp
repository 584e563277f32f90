/*
 * Resolves the running program's own path and picks its content roots: the installed tree alone
 * when it holds settings.plist, otherwise the two compiled-in folders.
 */
#include "engine/core/InstalledContent.h"

#include <filesystem>
#include <system_error>

namespace engine {

std::string installedContentRoot() {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::path program = fs::read_symlink("/proc/self/exe", error);
  if (error || program.empty()) return "";
  // For a program at /usr/bin/game this gives /usr/share/zentrel/content.
  fs::path root = program.parent_path().parent_path() / "share" / "zentrel" / "content";
  if (!fs::is_regular_file(root / "settings.plist", error)) return "";
  return root.string();
}

std::vector<std::string> defaultContentRoots() {
  std::string installed = installedContentRoot();
  if (!installed.empty()) return {installed};
  return {ZENTREL_CONTENT_DIR, ZENTREL_GENERATED_DIR};
}

}  // namespace engine
