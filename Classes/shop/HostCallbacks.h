// Connects the host's answers to the game: a completed purchase credits
// AppData::onPurchased, a finished rewarded video MovieReword::onMovieReword.
//
// The launch entry calls installHostCallbacks() once, as early as it likes;
// calling it again replaces the handlers. The host delivers both answers
// through the main-thread queue, so the credits run on the main thread. An
// answer that arrives before the stores are loaded (a store may deliver a
// purchase left over from the last session at once) waits on the queue,
// frame by frame, until they are: a paid purchase is never dropped.
//
// A purchase answer is the product number as decimal text, read by its
// leading digits. A host that knows its orders puts the order's identity
// right after the number ("3#order-17"); an answer whose text was credited
// before is then a repetition of the same purchase (a store may report one
// order twice, or again at the next start) and credits nothing, with one log
// line. The credited orders are remembered across runs in the user default
// kCreditedOrdersKey (the most recent kRememberedOrders). An answer that is
// the bare number carries no identity: every one is a purchase of its own.
#pragma once

#include <cstddef>
#include <string>

inline constexpr const char* kCreditedOrdersKey = "ZT_CREDITED_PURCHASE_ORDERS";
inline constexpr size_t kRememberedOrders = 200;

void installHostCallbacks();

// Whether the purchase answer names an order that was already credited.
bool isCreditedPurchaseOrder(const std::string& text);
