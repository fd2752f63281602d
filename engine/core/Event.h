#pragma once
// Class-wide multicast events ("onSceneChangedE"). Raising one with no listener does nothing;
// a listener removed during a raise is not called afterwards, one added during it waits for the next.
// A listener that throws is logged and the others still hear the raise.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/HookGuard.h"

namespace engine {

using EventToken = uint64_t;

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  EventToken Add(Handler handler, const void* owner = nullptr) {
    auto l = std::make_shared<Listener>();
    l->token = ++nextToken_;
    l->owner = owner;
    l->handler = std::move(handler);
    listeners_.push_back(std::move(l));
    return listeners_.back()->token;
  }
  template <class C>
  EventToken Add(C* target, void (C::*method)(Args...)) {
    return Add([target, method](Args... a) { (target->*method)(a...); }, target);
  }

  void Remove(EventToken token) {
    for (auto& l : listeners_)
      if (l && l->token == token) Drop(l);
    Compact();
  }
  // Removes every listener added with this owner.
  void RemoveOwner(const void* owner) {
    if (!owner) return;
    for (auto& l : listeners_)
      if (l && l->owner == owner) Drop(l);
    Compact();
  }
  void Clear() {
    for (auto& l : listeners_)
      if (l) Drop(l);
    Compact();
  }

  bool HasListeners() const {
    for (const auto& l : listeners_)
      if (l && !l->removed) return true;
    return false;
  }
  size_t ListenerCount() const {
    size_t n = 0;
    for (const auto& l : listeners_) n += l && !l->removed;
    return n;
  }

  void Raise(Args... args) {
    if (listeners_.empty()) return;
    // The depth drops and removed listeners are freed however the raise ends.
    struct Depth {
      Event& e;
      explicit Depth(Event& ev) : e(ev) { ++e.raising_; }
      ~Depth() {
        --e.raising_;
        e.Compact();
      }
      Depth(const Depth&) = delete;
      Depth& operator=(const Depth&) = delete;
    } depth(*this);
    const size_t n = listeners_.size();
    for (size_t i = 0; i < n; ++i) {
      // Hold the listener: the handler may add listeners (moving the vector) or remove itself.
      std::shared_ptr<Listener> l = listeners_[i];
      if (l && !l->removed) CallGuarded("An event listener", {}, [&] { l->handler(args...); });
    }
  }

 private:
  struct Listener {
    EventToken token = 0;
    const void* owner = nullptr;
    Handler handler;
    bool removed = false;
  };
  void Drop(std::shared_ptr<Listener>& l) {
    l->removed = true;
    if (raising_ == 0) l.reset();
  }
  void Compact() {
    if (raising_ != 0) return;
    std::erase_if(listeners_, [](const std::shared_ptr<Listener>& l) { return !l || l->removed; });
  }

  std::vector<std::shared_ptr<Listener>> listeners_;
  EventToken nextToken_ = 0;
  int raising_ = 0;
};

}  // namespace engine
