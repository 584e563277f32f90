// The review request, shown on the third start: yes asks the host to open the
// game's page in the store ("market://details?id=" and the package id of the
// setting "store_package_id") and closes; no only closes. Nothing is stored.
// A package id that is empty or holds anything but letters, digits, dots and
// underscores opens nothing (log line), so a changed settings file cannot
// turn the address into another one. Drawn at the middle order.
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "shop/PopupLayer.h"

class ReviewLayer : public PopupLayer {
 public:
  static constexpr float kReviewTitleSize = 16.0f;
  static constexpr const char* kStoreAddress = "market://details?id=";
  static constexpr const char* kPackageSetting = "store_package_id";

  static std::unique_ptr<ReviewLayer> create();
  // The store address of the game, or "" when the package id is unusable.
  static std::string storeAddress();
};
