// A static server for a published content folder, for trying the content
// update on one machine: it answers GET requests for the files under the
// folder on loopback only (127.0.0.1), range requests included, and can send
// files slowly so that a download's progress can be watched.
//
// serveContent() blocks until the process gets SIGINT or SIGTERM. Paths are
// held to the rules of an asset path (no "..", no absolute path, no
// backslash or control character); anything else is answered 404.
#pragma once

#include <cstdint>
#include <string>

struct ServeOptions {
  std::string folder;
  int port = 0;  // 0: a free port, printed
  // Bytes a second for every file but the manifest; 0 sends at full speed.
  uint64_t bytesPerSecond = 0;
};

int serveContent(const ServeOptions& options);
