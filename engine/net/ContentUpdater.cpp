/*
 * Runs a content update as one straight pass on a background thread: fetch the manifest, parse it,
 * compare versions, copy what is at hand, download the rest, then commit. A step that fails posts
 * a closing event and returns, and since the commit comes last, an early return leaves the switch
 * undone. The thread shares with its owner the atomic cancel_, which the transfers are handed too,
 * and the Reporter, which carries events to the listener. start() and the destructor both join the
 * thread, so one updater has at most one run at a time.
 */
#include "engine/net/ContentUpdater.h"

#include <filesystem>
#include <mutex>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/event/MainThreadQueue.h"
#include "engine/net/ContentStore.h"
#include "engine/net/UrlEscape.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

// A manifest is text of a few lines per file; anything far larger is not one.
constexpr uint64_t kMaxManifestBytes = 16ull * 1024 * 1024;

std::string folderOf(const std::string& url) {
  size_t slash = url.rfind('/');
  return slash == std::string::npos ? url + "/" : url.substr(0, slash + 1);
}

// The address of an asset: its path is file names, not URL syntax, so a
// space, "#", "?", "%" or a non-ASCII letter in a name is escaped.
std::string assetUrl(const std::string& base, const std::string& path) {
  const std::string escaped = percentEncodePath(path);
  if (!base.empty() && base.back() == '/') return base + escaped;
  return base + "/" + escaped;
}

}  // namespace

// Shared with the events in the queue; cleared when the updater goes, so a
// late event finds no listener.
struct ContentUpdater::Reporter {
  std::mutex mutex;
  Listener listener;
};

ContentUpdater::ContentUpdater(ContentUpdateConfig config, Listener listener)
    : config_(std::move(config)), reporter_(std::make_shared<Reporter>()) {
  reporter_->listener = std::move(listener);
}

// The flag is raised before the join so that a run in progress can stop early. The listener is
// cleared after it, under the lock that a queued event takes to copy the listener.
ContentUpdater::~ContentUpdater() {
  cancel_ = true;
  if (thread_.joinable()) thread_.join();
  std::lock_guard<std::mutex> lock(reporter_->mutex);
  reporter_->listener = nullptr;
}

void ContentUpdater::start() {
  // Assigning to a std::thread that is still joinable ends the process, so the old run is joined
  // first. It is not cancelled, and cancel_ is reset only once nobody is reading it.
  if (thread_.joinable()) thread_.join();
  cancel_ = false;
  thread_ = std::thread([this] { run(); });
}

void ContentUpdater::report(ContentUpdateEvent event) const {
  std::weak_ptr<Reporter> weak = reporter_;
  MainThreadQueue::getInstance().post([weak, event = std::move(event)] {
    std::shared_ptr<Reporter> reporter = weak.lock();
    if (!reporter) return;
    // The listener is copied under the lock but called outside it. A listener that destroys the
    // updater would otherwise deadlock, because the destructor takes the same mutex.
    Listener listener;
    {
      std::lock_guard<std::mutex> lock(reporter->mutex);
      listener = reporter->listener;
    }
    if (listener) listener(event);
  });
}

void ContentUpdater::run() {
  using Kind = ContentUpdateEvent::Kind;
  TransferControl control;
  control.timeouts = config_.timeouts;
  control.cancel = &cancel_;
  FetchResult fetched = fetchDocument(config_.manifestUrl, kMaxManifestBytes, control);
  if (!fetched.ok) {
    logWarning("content update: no manifest: " + fetched.error);
    report({Kind::ManifestFailed, 0, "", fetched.error, 0});
    return;
  }
  ManifestParse parsed = parseManifest(fetched.body, config_.limits);
  if (!parsed.manifest) {
    logWarning("content update: manifest refused: " + parsed.error);
    report({Kind::ManifestFailed, 0, "", "manifest refused: " + parsed.error, 0});
    return;
  }
  Manifest next = std::move(*parsed.manifest);
  // A base address without a scheme is relative to the manifest's folder.
  if (next.baseUrl.find("://") == std::string::npos) {
    next.baseUrl = folderOf(config_.manifestUrl) + next.baseUrl;
  }
  ContentStore store(config_.assetsDir);
  std::optional<Manifest> inUse = store.current();
  // The newer of packaged and stored content is the floor. With 7 packaged and 5 in the store,
  // local is 7, so an offered 6 is refused and 7 counts as up to date.
  const int64_t local = std::max(config_.packagedVersion, inUse ? inUse->contentVersion : 0);
  if (next.contentVersion < local) {
    logWarning("content update: the server offers version " + std::to_string(next.contentVersion) +
               ", older than version " + std::to_string(local) + " in use; refused");
    report({Kind::UpToDate, 0, "", "downgrade refused", local});
    return;
  }
  if (next.contentVersion == local) {
    report({Kind::UpToDate, 0, "", "", local});
    return;
  }
  Files::getInstance().makeDirs(store.versionDir(next.contentVersion));
  std::vector<ManifestAsset> missing = store.reuse(next, config_.packagedRoots);
  if (!downloadAll(next, missing)) {
    report({Kind::Failed, 0, "", "some files could not be downloaded", next.contentVersion});
    return;
  }
  // A cancelled run must not switch versions, so the flag is tested once more before commit.
  if (cancel_ || !store.commit(next)) {
    report({Kind::Failed, 0, "", "the new content could not be switched to", next.contentVersion});
    return;
  }
  report({Kind::Progress, 100.0, "", "", next.contentVersion});
  report({Kind::Finished, 100.0, "", "", next.contentVersion});
}

bool ContentUpdater::downloadAll(const Manifest& next, const std::vector<ManifestAsset>& missing) {
  using Kind = ContentUpdateEvent::Kind;
  ContentStore store(config_.assetsDir);
  uint64_t total = 0;
  uint64_t done = 0;
  for (const ManifestAsset& asset : missing) {
    total += asset.size;
    std::error_code ec;
    auto part = fs::file_size(partPathFor(store.assetPath(next.contentVersion, asset.path)), ec);
    // Bytes left by an earlier run count as done from the start, capped at the announced size. For
    // files of 100 and 300 bytes with a part of 50, progress starts from 50 of 400, or 12.5%.
    if (!ec) done += std::min<uint64_t>(part, asset.size);
  }
  int lastTenth = -1;
  auto progress = [&](uint64_t bytes) {
    done += bytes;
    const double percent = total == 0 ? 100.0 : 100.0 * static_cast<double>(done) / total;
    // Limits events to steps of a tenth of a percent: 25.04 and 25.09 both give 250, so the second
    // is dropped. Starting lastTenth at -1 lets 0% through.
    const int tenth = static_cast<int>(percent * 10);
    if (tenth == lastTenth) return;
    lastTenth = tenth;
    report({Kind::Progress, std::min(percent, 100.0), "", "", next.contentVersion});
  };
  bool ok = true;
  for (const ManifestAsset& asset : missing) {
    if (cancel_) return false;
    const std::string target = store.assetPath(next.contentVersion, asset.path);
    std::error_code ec;
    auto before = fs::file_size(partPathFor(target), ec);
    // On an error file_size returns the largest value of its type, which must not be taken for a
    // size.
    if (ec) before = 0;
    TransferControl control;
    control.timeouts = config_.timeouts;
    control.cancel = &cancel_;
    control.onBytes = progress;
    DownloadResult result =
        downloadAsset(assetUrl(next.baseUrl, asset.path), asset, target, control);
    if (result.status == DownloadStatus::Ok) {
      report({Kind::AssetUpdated, 0, asset.path, "", next.contentVersion});
      continue;
    }
    // A part thrown away or started over no longer counts as done.
    if (!result.resumed) done -= std::min<uint64_t>(done, std::min<uint64_t>(before, asset.size));
    logWarning("content update: " + asset.path + " refused: " + result.error);
    report({Kind::AssetError, 0, asset.path, result.error, next.contentVersion});
    ok = false;
  }
  return ok;
}

}  // namespace engine
