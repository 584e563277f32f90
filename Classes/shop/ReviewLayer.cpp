/*
 * Builds the review popup and, on yes, opens a store address made from the package id in the
 * settings. The popup closes after either button, even when no address could be made.
 */
#include "shop/ReviewLayer.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Log.h"
#include "frame/Settings.h"
#include "frame/ZTNative.h"

namespace {

bool isPackageId(const std::string& id) {
  // The unsigned char parameter matters: std::isalnum is undefined for negative char values, which
  // non-ASCII bytes can give.
  return !id.empty() && std::all_of(id.begin(), id.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '.' || c == '_';
  });
}

}  // namespace

std::unique_ptr<ReviewLayer> ReviewLayer::create() {
  auto popup = std::make_unique<ReviewLayer>();
  popup->initPopup(kMiddleOrder);
  popup->setTitle("レビューのご依頼", kReviewTitleSize);
  popup->setMessage(
      "今後も無料でアップデートできるように、\nこのアプリに評価を頂けますと幸いです。");
  // Raw pointer for the button actions, since ownership passes to the caller on return.
  ReviewLayer* self = popup.get();
  popup->addYesNo(
      [self] {
        const std::string address = storeAddress();
        if (!address.empty()) ZTNative::openWebBrowser(address);
        self->close();
      },
      [self] { self->close(); });
  return popup;
}

std::string ReviewLayer::storeAddress() {
  const std::string id = Settings::getInstance().getString(kPackageSetting);
  if (!isPackageId(id)) {
    engine::logWarning("review: the setting store_package_id is not a package id; no store page");
    return "";
  }
  return kStoreAddress + id;
}
