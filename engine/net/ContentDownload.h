// Blocking transfers of the content updater, run on its worker thread.
//
// downloadAsset() puts one file of a manifest at `target`: the bytes go to
// target + ".part" first; when that file already holds the start of the asset
// (an earlier transfer was cut off) the rest is asked for with a range
// request. The file is checked against the announced size and SHA-256 and
// only then renamed to `target`. A server sending more bytes than announced
// is cut off at once. A part that proves wrong is removed, so the next try
// starts from nothing.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/net/Manifest.h"

namespace engine {

struct ContentTimeouts {
  double connectSeconds = 5.0;
  double totalSeconds = 60.0;
};

enum class DownloadStatus {
  Ok,
  NetworkError,  // no connection, time-out, cut off
  HttpError,     // an answer other than 200 / 206
  TooLarge,      // more bytes than announced
  WrongSize,     // fewer bytes than announced
  WrongDigest,
  FileError,  // the part could not be written or moved
  Cancelled,
};

struct DownloadResult {
  DownloadStatus status = DownloadStatus::NetworkError;
  std::string error;
  long httpStatus = 0;
  bool resumed = false;  // the transfer continued an earlier part
};

struct TransferControl {
  ContentTimeouts timeouts;
  // Called with every block of bytes received (from the worker thread).
  std::function<void(uint64_t bytes)> onBytes;
  const std::atomic<bool>* cancel = nullptr;
};

DownloadResult downloadAsset(const std::string& url, const ManifestAsset& asset,
                             const std::string& target, const TransferControl& control);

struct FetchResult {
  bool ok = false;
  std::string body;
  std::string error;
  long httpStatus = 0;
};

// A whole small document (a manifest) of at most `maxBytes`.
FetchResult fetchDocument(const std::string& url, uint64_t maxBytes,
                          const TransferControl& control);

// The part file a download of `target` writes to.
std::string partPathFor(const std::string& target);

}  // namespace engine
