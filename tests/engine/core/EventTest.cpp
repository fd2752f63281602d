/*
 * Checks Event when its listener list changes during a Raise, and removal by token or by owner.
 * Listeners run in the order they were added.
 */
#include <gtest/gtest.h>

#include "engine/core/Event.h"

namespace {

TEST(Event, RaiseWithoutListenersDoesNothing) {
  engine::Event<int> ev;
  EXPECT_FALSE(ev.HasListeners());
  ev.Raise(3);
}

TEST(Event, ListenerRemovingItselfOrAnotherDuringARaise) {
  engine::Event<int> ev;
  std::vector<std::string> calls;
  // Declared before the lambdas, which capture them by reference, because Add returns each token
  // after its listener has been built.
  engine::EventToken self = 0, victim = 0;
  self = ev.Add([&](int) {
    calls.push_back("self");
    ev.Remove(self);
  });
  ev.Add([&](int) {
    calls.push_back("killer");
    ev.Remove(victim);
  });
  victim = ev.Add([&](int) { calls.push_back("victim"); });
  ev.Add([&](int v) {
    calls.push_back("adder");
    if (v == 1) ev.Add([&](int) { calls.push_back("late"); });
  });
  // A removal counts at once, so "victim" is skipped, while a listener added during the raise
  // waits for the next one.
  ev.Raise(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"self", "killer", "adder"}));
  calls.clear();
  // The value 2 keeps "adder" from adding again, which leaves killer, adder and late: three
  // listeners.
  ev.Raise(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"killer", "adder", "late"}));
  EXPECT_EQ(ev.ListenerCount(), 3u);
}

TEST(Event, MemberListenersRemovedByOwner) {
  struct L {
    int n = 0;
    void On(int v) { n += v; }
  } l;
  engine::Event<int> ev;
  ev.Add(&l, &L::On);
  ev.Raise(2);
  ev.RemoveOwner(&l);
  ev.Raise(5);
  EXPECT_EQ(l.n, 2);
  EXPECT_FALSE(ev.HasListeners());
}

}  // namespace
