#pragma once
// Routines: work that spans frames, written as C++20 coroutines owned by a component.
//   Routine Blink() { for (;;) { co_await wait; Toggle(); } }   // `static const WaitForSeconds wait{0.5f};`
//   StartRoutine(Blink());
// A routine stops when its component is destroyed or its object is deactivated.
// Wait objects only describe the wait, so one made once can be awaited again and again.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

#include "engine/core/Time.h"

namespace engine {

enum class WaitKind : uint8_t { NextFrame, Seconds, SecondsRealtime, EndOfFrame, FixedStep, Until, While };

struct RoutineWait {
  WaitKind kind = WaitKind::NextFrame;
  double until = 0.0;                          // Seconds: game time; SecondsRealtime: real time
  const std::function<bool()>* predicate = nullptr;  // Until / While; lives in the awaiting frame
};

class Routine {
 public:
  struct promise_type {
    RoutineWait wait;
    std::exception_ptr error;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }

  Handle Release() { return std::exchange(h_, {}); }
  explicit operator bool() const { return static_cast<bool>(h_); }

 private:
  Handle h_;
};

// Identifies a started routine so that it can be stopped; 0 means none.
struct RoutineHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

namespace detail {
struct WaitBase {
  bool await_ready() const noexcept { return false; }
  void await_resume() const noexcept {}
};
}  // namespace detail

struct WaitForSeconds : detail::WaitBase {
  float seconds = 0.0f;
  constexpr WaitForSeconds(float s = 0.0f) : seconds(s) {}
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = {WaitKind::Seconds, Time::timeAsDouble() + seconds, nullptr};
  }
};

struct WaitForSecondsRealtime : detail::WaitBase {
  float seconds = 0.0f;
  constexpr WaitForSecondsRealtime(float s = 0.0f) : seconds(s) {}
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = {WaitKind::SecondsRealtime, Time::realtimeAsDouble() + seconds, nullptr};
  }
};

struct NextFrame : detail::WaitBase {
  void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = {WaitKind::NextFrame, 0.0, nullptr}; }
};

// Resumes after the frame has been rendered.
struct EndOfFrame : detail::WaitBase {
  void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = {WaitKind::EndOfFrame, 0.0, nullptr}; }
};

// Resumes after the next physics step (and its contact callbacks).
struct FixedStep : detail::WaitBase {
  void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = {WaitKind::FixedStep, 0.0, nullptr}; }
};

// Checked once a frame, with the other frame waits.
struct WaitUntil {
  std::function<bool()> predicate;
  bool await_ready() const { return predicate(); }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = {WaitKind::Until, 0.0, &predicate};
  }
  void await_resume() const noexcept {}
};

struct WaitWhile {
  std::function<bool()> predicate;
  bool await_ready() const { return !predicate(); }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = {WaitKind::While, 0.0, &predicate};
  }
  void await_resume() const noexcept {}
};

}  // namespace engine
