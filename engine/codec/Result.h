#pragma once
// A value or the reason there is none. Decoders of stored data and resource loaders return
// these so that bad content is reported and answered, never thrown or crashed on.
#include <cassert>
#include <string>
#include <utility>
#include <variant>

namespace engine::codec {

// What a failing operation returns; converts to a Result of any type.
struct Failure {
  std::string message;
};

inline Failure Fail(std::string message) { return Failure{std::move(message)}; }

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Result(Failure failure) : state_(std::in_place_index<1>, std::move(failure.message)) {}

  bool IsOk() const { return state_.index() == 0; }
  explicit operator bool() const { return IsOk(); }

  // Reading the value of a failed result is a programmer's mistake: test IsOk() first.
  const T& Value() const& {
    assert(IsOk() && "Result::Value() on a failed result; check IsOk() first");
    return std::get<0>(state_);
  }
  T& Value() & {
    assert(IsOk() && "Result::Value() on a failed result; check IsOk() first");
    return std::get<0>(state_);
  }
  T&& Value() && {
    assert(IsOk() && "Result::Value() on a failed result; check IsOk() first");
    return std::get<0>(std::move(state_));
  }
  T ValueOr(T fallback) const& { return IsOk() ? std::get<0>(state_) : std::move(fallback); }
  T ValueOr(T fallback) && { return IsOk() ? std::get<0>(std::move(state_)) : std::move(fallback); }

  // Empty for a successful result.
  const std::string& Error() const {
    static const std::string none;
    return IsOk() ? none : std::get<1>(state_);
  }

 private:
  std::variant<T, std::string> state_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Failure failure) : error_(std::move(failure.message)), ok_(false) {}

  bool IsOk() const { return ok_; }
  explicit operator bool() const { return ok_; }
  const std::string& Error() const { return error_; }

 private:
  std::string error_;
  bool ok_ = true;
};

using Status = Result<void>;

}  // namespace engine::codec
