// zentrel-content publish CONTENT_DIR OUT_DIR --version V
//
// Writes CONTENT_DIR as a content version any static HTTP server can serve,
// with its manifest at OUT_DIR/manifest.json.
//
// zentrel-content package CONTENT_DIR --version V
//
// Writes the packaged manifest, CONTENT_DIR/res/local.manifest, listing the
// master tables with their digests; run it whenever a table changes.
//
// zentrel-content serve OUT_DIR [--port P] [--rate BYTES_PER_SECOND]
//
// Serves a published folder on 127.0.0.1 (loopback only) until Ctrl-C, to
// try an update on this machine; --rate sends the files slowly.
#include <CLI/CLI.hpp>
#include <iostream>

#include "ContentServe.h"
#include "engine/core/AtomicFile.h"
#include "engine/net/ContentPublish.h"

namespace {

int packageTables(const std::string& contentDir, int64_t version) {
  engine::PublishResult result = engine::describePackagedTables(contentDir, version);
  const std::string path = contentDir + "/res/local.manifest";
  if (!result.ok || !engine::writeFileAtomically(path, engine::writeManifest(result.manifest))) {
    std::cerr << "zentrel-content: cannot write " << path << " " << result.error << "\n";
    return 1;
  }
  std::cout << "wrote " << path << ": " << result.manifest.assets.size() << " tables\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Publishes game content for the content updater"};
  app.require_subcommand(1);
  CLI::App* publish = app.add_subcommand("publish", "write CONTENT_DIR into OUT_DIR as version V");
  std::string contentDir;
  std::string outDir;
  int64_t version = 0;
  publish->add_option("CONTENT_DIR", contentDir, "the content folder")->required();
  publish->add_option("OUT_DIR", outDir, "the folder the HTTP server serves")->required();
  publish->add_option("--version", version, "the content version, newer than the last")
      ->required()
      ->check(CLI::PositiveNumber);
  CLI::App* package =
      app.add_subcommand("package", "write CONTENT_DIR/res/local.manifest for its tables");
  std::string packageDir;
  int64_t packageVersion = 0;
  package->add_option("CONTENT_DIR", packageDir, "the packaged content folder")->required();
  package->add_option("--version", packageVersion, "the packaged content version")
      ->required()
      ->check(CLI::NonNegativeNumber);
  CLI::App* serve = app.add_subcommand("serve", "serve a published folder on 127.0.0.1");
  ServeOptions serving;
  serve->add_option("OUT_DIR", serving.folder, "the published folder")
      ->required()
      ->check(CLI::ExistingDirectory);
  serve->add_option("--port", serving.port, "the port (0: a free one)")
      ->check(CLI::Range(0, 65535));
  serve->add_option("--rate", serving.bytesPerSecond,
                    "bytes a second for each file (0: full speed)");
  CLI11_PARSE(app, argc, argv);
  if (package->parsed()) return packageTables(packageDir, packageVersion);
  if (serve->parsed()) return serveContent(serving);
  engine::PublishResult result = engine::publishContent(contentDir, outDir, version);
  if (!result.ok) {
    std::cerr << "zentrel-content: " << result.error << "\n";
    return 1;
  }
  std::cout << "published version " << version << ": " << result.manifest.assets.size()
            << " files, manifest " << outDir << "/manifest.json\n";
  return 0;
}
