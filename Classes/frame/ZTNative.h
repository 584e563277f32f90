// The game's only door to the host activity around it: device facts,
// alerts, notifications, purchases and rewarded videos.
//
// Every call goes through the host bridge by method name and signature. When
// the host has no such method the call does nothing and returns its default:
// "" for texts, false for questions, 1.0 for the density. The host answers
// purchases and videos later, on the main thread, through the handlers
// installed here.
#pragma once

#include <functional>
#include <string>

class ZTNative {
 public:
  // Stable per installation; "" when the host has none.
  static std::string getUserId();
  static std::string getVersionString();
  // Asks the host store to sell a product, passed as decimal text.
  static void requestPurchasing(int productId);
  static void openWebBrowser(const std::string& url);
  // A modal alert with one button; there is no answer.
  static void showAlert(const std::string& title, const std::string& message,
                        const std::string& button);
  // Registers the rewarded-video service under the installation's key.
  static void setMovieReword();
  static bool canMovieReword();
  static bool isShowMovieReword();
  // Asks the host to show a video worth `amount` of reward `type`.
  static void requestMovieReword(int type, double amount);
  // Draws the reward of a video and asks the host to show it: k from min to
  // max; gold (type 1) pays k times the gold base "ZT_MOVIE_REWORD_COIN_BASE",
  // made whole; any other type pays k. An amount that is not a finite number
  // of at least 0 (a damaged base) asks for nothing, with one log line.
  static void requestMovieReword(int type, int min, int max);
  static float getDensity();
  static void setLocalNotification(const std::string& text, int delaySeconds, int id);
  static void cancelLocalNotification(int id);

  // Receivers of the host's answers; an empty function removes one. The
  // product number arrives as text and is read by its leading digits.
  static void setPurchaseHandler(std::function<void(int productId)> handler);
  static void setMovieRewordHandler(std::function<void(int type, double amount)> handler);
};
