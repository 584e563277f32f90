/*
 * Checks the order in which the event dispatcher delivers, and what happens when listeners are
 * added or removed while a delivery is running. The fixture's listeners append labels to the
 * shared calls vector, and dispatchAndTake clears it, sends one event and returns what was
 * appended. Listeners can be removed by id, by event name or by owner, and a removal takes effect
 * at once, even for a delivery already under way. An added listener waits for the next send.
 */
#include "engine/event/EventDispatcher.h"

#include <string>
#include <vector>

#include "TestEnvironment.h"

namespace {

using engine::EventDispatcher;
using engine::ListenerId;
using engine::Value;

class EventDispatcherTest : public GameTest {
 public:
  EventDispatcher& events() { return EventDispatcher::getInstance(); }

  // Adds a listener to "E" that records its label.
  ListenerId record(const std::string& label, const void* owner = nullptr) {
    // The label is copied because the listener runs long after the argument is gone. The captured
    // fixture pointer ties the listener to the lifetime of the test.
    return events().listen(
        "E", [this, label](const Value*) { calls.push_back(label); }, owner);
  }

  std::vector<std::string> dispatchAndTake(std::string_view name = "E") {
    calls.clear();
    events().send(name);
    return calls;
  }

  std::vector<std::string> calls;
};

TEST_F(EventDispatcherTest, DeliversToListenersOfTheNameInOrderWithThePayload) {
  std::vector<std::string> seen;
  auto reader = [&seen](const std::string& who) {
    // The name is captured by value since the parameter ends when reader returns; seen lives as
    // long as the test and can be taken by reference.
    return [&seen, who](const Value* payload) {
      seen.push_back(who + ":" + (payload ? payload->asString() : "none"));
    };
  };
  events().listen("ZT_EVENT_CHARA_SCENE_HEADER", reader("a"));
  events().listen("ZT_EVENT_GOTO_SHOP", reader("other"));
  events().listen("ZT_EVENT_CHARA_SCENE_HEADER", reader("b"));

  Value text("こんにちは");
  events().send("ZT_EVENT_CHARA_SCENE_HEADER", &text);
  // Without a payload the listeners receive a null pointer, which the reader records as "none".
  events().send("ZT_EVENT_CHARA_SCENE_HEADER");
  events().send("ZT_EVENT_NOBODY_LISTENS");

  EXPECT_EQ(seen, (std::vector<std::string>{"a:こんにちは", "b:こんにちは", "a:none", "b:none"}));
}

// The first listener of three changes the listeners during the first
// delivery; the second delivery shows what stayed.
TEST_F(EventDispatcherTest, ChangesDuringDeliveryAffectOnlyListenersNotYetCalled) {
  struct Case {
    const char* name;
    std::function<void(EventDispatcherTest&, ListenerId self, ListenerId third)> change;
    std::vector<std::string> first;
    std::vector<std::string> second;
  };
  // In the owner case listeners 1 and 3 belong to the fixture and 2 to nobody. When 1 removes
  // them, 3 is skipped in the running delivery and only 2 is left for the second. In the adding
  // case the new listener is silent in the first delivery and comes last in the second.
  const Case cases[] = {
      {"removes itself",
       [](auto& t, ListenerId self, ListenerId) { t.events().removeListener(self); },
       {"1", "2", "3"},
       {"2", "3"}},
      {"removes a later one",
       [](auto& t, ListenerId, ListenerId third) { t.events().removeListener(third); },
       {"1", "2"},
       {"1", "2"}},
      {"removes every listener of the name",
       [](auto& t, ListenerId, ListenerId) { t.events().removeListenersFor("E"); },
       {"1"},
       {}},
      {"adds one",
       [](auto& t, ListenerId, ListenerId) { t.record("new"); },
       {"1", "2", "3"},
       {"1", "2", "3", "new"}},
      {"removes all of its owner",
       [](auto& t, ListenerId, ListenerId) { t.events().removeListenersOf(&t); },
       {"1", "2"},
       {"2"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one dispatcher, so the listeners left by the previous case must go first.
    events().removeListenersFor("E");
    // Limits the change to the first delivery, so that the second shows the settled list.
    bool changed = false;
    // The ids are known only once listen has returned, so the callback captures these variables by
    // reference and reads them when the event is sent.
    ListenerId self = 0;
    ListenerId third = 0;
    self = events().listen(
        "E",
        [&, change = c.change](const Value*) {
          calls.push_back("1");
          if (!changed) {
            changed = true;
            change(*this, self, third);
          }
        },
        this);
    record("2");
    third = record("3", this);

    EXPECT_EQ(dispatchAndTake(), c.first);
    EXPECT_EQ(dispatchAndTake(), c.second);
  }
}

TEST_F(EventDispatcherTest, NestedDispatchSeesRemovalsOfTheOuterDelivery) {
  ListenerId late = 0;
  events().listen("E", [&](const Value*) {
    calls.push_back("outer");
    events().send("F");
  });
  late = record("late");
  events().listen("F", [&](const Value*) {
    calls.push_back("inner");
    // This runs while the delivery of "E" is still waiting inside its first listener. The removal
    // must reach that outer delivery, which then skips the late listener.
    events().removeListener(late);
  });
  EXPECT_EQ(dispatchAndTake(), (std::vector<std::string>{"outer", "inner"}));
}

TEST_F(EventDispatcherTest, RemovalByOwnerAndByIdLeavesTheRest) {
  // Only the addresses of these two serve as owner keys; their values play no part.
  int ownerA = 0;
  int ownerB = 0;
  record("a1", &ownerA);
  record("b1", &ownerB);
  events().listen(
      "F", [this](const Value*) { calls.push_back("a2"); }, &ownerA);
  ListenerId plain = record("plain");

  // Removal by owner spans event names: it takes a1 from "E" and a2 from "F".
  events().removeListenersOf(&ownerA);
  EXPECT_EQ(events().listenerCount("F"), 0u);
  EXPECT_EQ(dispatchAndTake(), (std::vector<std::string>{"b1", "plain"}));

  events().removeListener(plain);
  events().removeListener(plain);  // twice is harmless
  events().removeListener(987654);
  EXPECT_EQ(dispatchAndTake(), (std::vector<std::string>{"b1"}));
}

TEST_F(EventDispatcherTest, EmptyCallbackIsRefusedWithALogLine) {
  EXPECT_EQ(events().listen("E", nullptr), 0u);
  EXPECT_EQ(events().listenerCount("E"), 0u);
  EXPECT_TRUE(logContains("empty listener"));
  // Had the empty callback been stored, calling it here would throw std::bad_function_call.
  events().send("E");
}

}  // namespace
