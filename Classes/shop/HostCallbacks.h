// Connects the host's answers to the game: a completed purchase credits
// AppData::onPurchased, a finished rewarded video MovieReword::onMovieReword.
//
// The launch entry calls installHostCallbacks() once, as early as it likes;
// calling it again replaces the handlers. The host delivers both answers
// through the main-thread queue, so the credits run on the main thread. An
// answer that arrives before the stores are loaded (a store may deliver a
// purchase left over from the last session at once) waits on the queue,
// frame by frame, until they are: a paid purchase is never dropped.
#pragma once

void installHostCallbacks();
