/*
 * Fetches a URL with one libcurl GET, either into a file beside its target or into a string in
 * memory. Both public transfers fill in a Sink and hand it to perform(), which passes it to the
 * callbacks: onWrite() looks at the status when the first bytes come, opens the destination and
 * then stores block after block. A callback can stop libcurl only through its return value, so the
 * reason is left in the Sink's flags, which the caller reads before libcurl's own code. For an
 * asset, the closed part then goes through finishPart(), which checks the file as a whole and
 * renames it.
 */
#include "engine/net/ContentDownload.h"

#include <curl/curl.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "engine/core/AtomicFile.h"
#include "engine/core/Files.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

struct CurlEasyDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
// fclose also writes out what stdio still buffers, so the file on disk is complete only after the
// owner has been reset.
struct FileCloser {
  void operator()(FILE* file) const { std::fclose(file); }
};

// What the write callback needs while bytes arrive.
struct Sink {
  // Valid only while perform() runs, since perform() owns the handle and frees it on return.
  CURL* handle = nullptr;
  const TransferControl* control = nullptr;
  uint64_t limit = 0;      // the most bytes the whole file may have
  uint64_t offset = 0;     // bytes already in the part when asking for a range
  uint64_t written = 0;    // bytes of this transfer
  bool started = false;    // the answer's status has been looked at
  bool restarted = false;  // the server ignored the range; the part was emptied
  // Set together with a return of 0 from onWrite(), which libcurl itself can report only as a
  // general write error.
  bool overflow = false;
  bool writeFailed = false;
  std::string* memory = nullptr;  // documents land here instead of a file
  std::string partPath;
  std::unique_ptr<FILE, FileCloser> file;
};

// The flag is optional: without one a transfer cannot be cancelled.
bool cancelled(const TransferControl& control) {
  return control.cancel != nullptr && control.cancel->load();
}

// Opens the part at the answer's first bytes: a 206 appends, anything else
// (a 200 to a range request) starts the part over.
bool openPart(Sink& sink) {
  long status = 0;
  curl_easy_getinfo(sink.handle, CURLINFO_RESPONSE_CODE, &status);
  if (status != 206 && sink.offset > 0) {
    sink.offset = 0;
    sink.restarted = true;
  }
  if (sink.memory != nullptr) return true;
  // A refusal here reaches the caller as writeFailed and ends as FileError.
  if (!mayMutateFiles()) return false;
  sink.file.reset(std::fopen(sink.partPath.c_str(), sink.offset > 0 ? "ab" : "wb"));
  return sink.file != nullptr;
}

// Any return other than the byte count makes libcurl abort the transfer, so 0 means stop and a
// dropped block must still answer its full size.
size_t onWrite(char* data, size_t size, size_t count, void* user) {
  Sink& sink = *static_cast<Sink*>(user);
  const size_t bytes = size * count;
  if (cancelled(*sink.control)) return 0;
  if (!sink.started) {
    sink.started = true;
    long status = 0;
    curl_easy_getinfo(sink.handle, CURLINFO_RESPONSE_CODE, &status);
    // Taking the error body as if it were stored lets the transfer end normally, so the caller can
    // report the HTTP status instead of a write error.
    if (status != 200 && status != 206) return bytes;  // the body of an error: dropped
    if (!openPart(sink)) {
      sink.writeFailed = true;
      return 0;
    }
  }
  // Neither destination is set when the first block carried an error status, so the later blocks
  // of that body are dropped too.
  if (sink.memory == nullptr && sink.file == nullptr) return bytes;
  // Checked before the block is stored, so the file never grows past the limit. With a limit of
  // 1000, 600 bytes in the part and 300 written, a block of 200 would make 1100 and is refused
  // whole.
  if (sink.offset + sink.written + bytes > sink.limit) {
    sink.overflow = true;
    return 0;
  }
  if (sink.memory != nullptr) {
    sink.memory->append(data, bytes);
  } else if (std::fwrite(data, 1, bytes, sink.file.get()) != bytes) {
    sink.writeFailed = true;
    return 0;
  }
  sink.written += bytes;
  // Counts only stored bytes of this transfer; what an earlier part already held is not reported.
  if (sink.control->onBytes) sink.control->onBytes(bytes);
  return bytes;
}

// libcurl calls this also while no data arrives, so a stalled connection can be cancelled where
// onWrite() would not run. A result other than 0 aborts the transfer.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return cancelled(*static_cast<Sink*>(user)->control) ? 1 : 0;
}

// Runs one GET into the sink; returns libcurl's code and the HTTP status.
CURLcode perform(const std::string& url, Sink& sink, long& httpStatus) {
  std::unique_ptr<CURL, CurlEasyDeleter> handle(curl_easy_init());
  if (!handle) return CURLE_FAILED_INIT;
  CURL* curl = handle.get();
  sink.handle = curl;
  const ContentTimeouts& timeouts = sink.control->timeouts;
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  // Redirects are followed, so the limit to HTTP has to be set for their targets as well.
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 3L);
  // Keeps libcurl from using signals for its time-outs, which would not suit a worker thread.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS,
                   static_cast<long>(timeouts.connectSeconds * 1000));
  // Covers the whole transfer, connecting included; 60.0 seconds become 60000 ms.
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(timeouts.totalSeconds * 1000));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onWrite);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &sink);
  // The progress function is called only when this is switched off, and cancelling during a stall
  // depends on it.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  if (sink.offset > 0) {
    curl_easy_setopt(curl, CURLOPT_RESUME_FROM_LARGE, static_cast<curl_off_t>(sink.offset));
  }
  CURLcode code = curl_easy_perform(curl);
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &httpStatus);
  return code;
}

// A missing or unreadable file counts as 0 bytes, which makes downloadAsset() ask for the whole
// asset.
uint64_t fileSize(const std::string& path) {
  std::error_code ec;
  auto size = fs::file_size(path, ec);
  return ec ? 0 : static_cast<uint64_t>(size);
}

// Checks a complete part and moves it into place.
DownloadResult finishPart(const std::string& part, const ManifestAsset& asset,
                          const std::string& target) {
  // Wrong bytes delete the part, because resuming after them could never give the right file; a
  // failed read or rename keeps it for another try. The size is compared first, which spares the
  // hash and tells a short or long file from a changed one.
  DownloadResult result;
  const Files& files = Files::getInstance();
  FileRead read = files.readFileAt(part);
  if (read.status != ReadStatus::Ok) {
    result.status = DownloadStatus::FileError;
    result.error = "cannot read " + part + ": " + read.error;
    return result;
  }
  if (read.text.size() != asset.size) {
    result.status =
        read.text.size() > asset.size ? DownloadStatus::TooLarge : DownloadStatus::WrongSize;
    result.error = asset.path + " has " + std::to_string(read.text.size()) + " bytes, announced " +
                   std::to_string(asset.size);
    files.removeFile(part);
    return result;
  }
  if (sha256Hex(read.text) != asset.sha256) {
    result.status = DownloadStatus::WrongDigest;
    result.error = asset.path + " does not match its SHA-256 digest";
    files.removeFile(part);
    return result;
  }
  if (!files.renameFile(part, target)) {
    result.status = DownloadStatus::FileError;
    result.error = "cannot move " + part + " into place";
    return result;
  }
  result.status = DownloadStatus::Ok;
  return result;
}

}  // namespace

std::string partPathFor(const std::string& target) {
  return target + ".part";
}

DownloadResult downloadAsset(const std::string& url, const ManifestAsset& asset,
                             const std::string& target, const TransferControl& control) {
  const std::string part = partPathFor(target);
  // The part lies in the same folder as the target, so the folder must exist before the first
  // block arrives.
  Files::getInstance().makeDirs(fs::path(target).parent_path().string());
  Sink sink;
  sink.control = &control;
  // The limit is for the whole file, so onWrite() adds the resumed offset to what it receives.
  sink.limit = asset.size;
  sink.partPath = part;
  sink.offset = fileSize(part);
  DownloadResult result;
  if (sink.offset >= asset.size && fs::exists(part)) {
    // An earlier transfer got every byte and stopped before the check.
    result = finishPart(part, asset, target);
    if (result.status == DownloadStatus::Ok) result.resumed = true;
    // After a wrong digest or an oversized part, finishPart() has deleted the file, so the
    // download goes on from byte 0. Other outcomes are final: the asset is in place, or the file
    // could not be read or moved.
    if (result.status != DownloadStatus::WrongDigest && result.status != DownloadStatus::TooLarge) {
      return result;
    }
    sink.offset = 0;
  }
  result.resumed = sink.offset > 0;
  CURLcode code = perform(url, sink, result.httpStatus);
  // Closes the file before anything reads, removes or renames it by path; finishPart() would
  // otherwise miss bytes still in the buffer.
  sink.file.reset();
  if (sink.restarted) result.resumed = false;
  // Overflow, cancelling and write failures also make libcurl return an error, so they are tested
  // before the code; later they would all look like NetworkError.
  if (sink.overflow) {
    result.status = DownloadStatus::TooLarge;
    result.error = url + " sent more than the " + std::to_string(asset.size) + " bytes announced";
    Files::getInstance().removeFile(part);
    return result;
  }
  // The part stays, so the next call can resume it. A cancel set just after the last byte also
  // ends here, and the next call then finds a full part and only checks it.
  if (cancelled(control)) {
    result.status = DownloadStatus::Cancelled;
    result.error = "cancelled";
    return result;
  }
  if (sink.writeFailed) {
    result.status = DownloadStatus::FileError;
    result.error = "cannot write " + part;
    return result;
  }
  if (code != CURLE_OK) {
    result.status = DownloadStatus::NetworkError;
    result.error = url + ": " + curl_easy_strerror(code);
    return result;
  }
  if (result.httpStatus != 200 && result.httpStatus != 206) {
    result.status = DownloadStatus::HttpError;
    result.error = url + " answered HTTP " + std::to_string(result.httpStatus);
    return result;
  }
  if (asset.size == 0 && !fs::exists(part)) {
    // An empty answer has no bytes to open the part with.
    std::unique_ptr<FILE, FileCloser> empty(std::fopen(part.c_str(), "wb"));
  }
  // finishPart() returns a fresh result, so the facts about the transfer are kept aside and put
  // back.
  bool resumed = result.resumed;
  long status = result.httpStatus;
  result = finishPart(part, asset, target);
  result.resumed = resumed;
  result.httpStatus = status;
  return result;
}

// Uses the same callbacks with a string as the destination. No range is asked for, so only a 200
// counts as success, and the body is cleared on failure so that a cut-off document cannot be taken
// for a whole one.
FetchResult fetchDocument(const std::string& url, uint64_t maxBytes,
                          const TransferControl& control) {
  FetchResult result;
  Sink sink;
  sink.control = &control;
  sink.limit = maxBytes;
  sink.memory = &result.body;
  CURLcode code = perform(url, sink, result.httpStatus);
  if (sink.overflow) {
    result.error = url + " is larger than " + std::to_string(maxBytes) + " bytes";
  } else if (code != CURLE_OK) {
    result.error = url + ": " + curl_easy_strerror(code);
  } else if (result.httpStatus != 200) {
    result.error = url + " answered HTTP " + std::to_string(result.httpStatus);
  } else {
    result.ok = true;
  }
  if (!result.ok) result.body.clear();
  return result;
}

}  // namespace engine
