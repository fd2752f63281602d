#pragma once
// JSON over nlohmann::json without exceptions escaping: records, data assets and string tables
// come from disk and from mods, so every read reports what is wrong instead of throwing.
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/codec/Result.h"

namespace engine::codec {

using Json = nlohmann::json;

inline constexpr int kDefaultMaxJsonDepth = 256;

// Deeper nesting than maxDepth is refused: writing or copying such a document recurses.
Result<Json> ParseJson(std::string_view text, int maxDepth = kDefaultMaxJsonDepth);

// indent < 0 writes one line. Strings that are not UTF-8 are written with U+FFFD in place
// of the bad bytes rather than failing.
std::string DumpJson(const Json& value, int indent = -1);

// A JSON type name for messages: "null", "object", "array", "string", "boolean", "number".
std::string JsonTypeName(const Json& value);

template <class T>
struct IsVector : std::false_type {};
template <class U, class A>
struct IsVector<std::vector<U, A>> : std::true_type {};

// Converts a JSON value to T (bool, an arithmetic type, std::string, Json, or std::vector of
// these); `where` names the value in the error ("member \"speed\"").
template <class T>
Result<T> JsonTo(const Json& value, const std::string& where) {
  if constexpr (std::is_same_v<T, Json>) {
    return value;
  } else if constexpr (std::is_same_v<T, bool>) {
    if (!value.is_boolean()) return Fail(where + ": expected a boolean, found " + JsonTypeName(value));
    return value.get<bool>();
  } else if constexpr (std::is_integral_v<T>) {
    using Limits = std::numeric_limits<T>;
    if (value.is_number_unsigned()) {
      const auto v = value.get<std::uint64_t>();
      if (v > static_cast<std::uint64_t>(Limits::max())) return Fail(where + ": " + value.dump() + " is out of range");
      return static_cast<T>(v);
    }
    if (value.is_number_integer()) {
      const auto v = value.get<std::int64_t>();
      if (v < 0 && !Limits::is_signed) return Fail(where + ": " + value.dump() + " is out of range");
      if constexpr (Limits::is_signed) {
        if (v < static_cast<std::int64_t>(Limits::min()) || v > static_cast<std::int64_t>(Limits::max()))
          return Fail(where + ": " + value.dump() + " is out of range");
      } else {
        if (static_cast<std::uint64_t>(v) > static_cast<std::uint64_t>(Limits::max()))
          return Fail(where + ": " + value.dump() + " is out of range");
      }
      return static_cast<T>(v);
    }
    if (value.is_number_float()) {
      // Writers that keep every number as a double still write whole numbers for integers.
      const double d = value.get<double>();
      if (std::trunc(d) != d) return Fail(where + ": expected an integer, found " + value.dump());
      if (d < static_cast<double>(Limits::min()) || d >= static_cast<double>(Limits::max()) + 1.0)
        return Fail(where + ": " + value.dump() + " is out of range");
      return static_cast<T>(d);
    }
    return Fail(where + ": expected an integer, found " + JsonTypeName(value));
  } else if constexpr (std::is_floating_point_v<T>) {
    if (!value.is_number()) return Fail(where + ": expected a number, found " + JsonTypeName(value));
    const double d = value.get<double>();
    if (std::isfinite(d) && std::fabs(d) > static_cast<double>(std::numeric_limits<T>::max()))
      return Fail(where + ": " + value.dump() + " is out of range");
    return static_cast<T>(d);
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (!value.is_string()) return Fail(where + ": expected a string, found " + JsonTypeName(value));
    return value.get<std::string>();
  } else if constexpr (IsVector<T>::value) {
    if (!value.is_array()) return Fail(where + ": expected an array, found " + JsonTypeName(value));
    T out;
    out.reserve(value.size());
    // Items are read with an empty name (no string building per item); a failing item's
    // message, which then starts at its own "[j]" or ": ", gets the name in front.
    static const std::string unnamed;
    for (std::size_t i = 0; i < value.size(); ++i) {
      auto item = JsonTo<typename T::value_type>(value[i], unnamed);
      if (!item) return Fail(where + "[" + std::to_string(i) + "]" + item.Error());
      out.push_back(std::move(item).Value());
    }
    return out;
  } else {
    static_assert(!sizeof(T*), "JsonTo: unsupported type");
  }
}

// A member of an object: fails when it is missing or of the wrong type.
template <class T>
Result<T> ReadField(const Json& object, std::string_view key) {
  const std::string where = "member \"" + std::string(key) + "\"";
  if (!object.is_object()) return Fail(where + ": expected an object, found " + JsonTypeName(object));
  const auto it = object.find(key);
  if (it == object.end()) return Fail(where + " is missing");
  return JsonTo<T>(*it, where);
}

// Reads the members of one object for a data-asset loader: missing members take their
// default quietly, members of the wrong type take their default and are noted in Errors()
// so the loader can log them all at once. Members no Get or Require asked for (a typo, a
// member of another version) are listed by UnknownMembers() and in ErrorText().
class JsonReader {
 public:
  explicit JsonReader(const Json& object) : object_(object) {
    if (!object_.is_object()) errors_.push_back("expected an object, found " + JsonTypeName(object_));
  }

  bool Has(std::string_view key) const { return object_.is_object() && object_.contains(key); }

  template <class T>
  T Get(std::string_view key, T fallback) {
    Known(key);
    if (!Has(key)) return fallback;
    auto value = ReadField<T>(object_, key);
    if (!value) {
      errors_.push_back(value.Error());
      return fallback;
    }
    return std::move(value).Value();
  }

  // Like Get, but a missing member is an error too.
  template <class T>
  T Require(std::string_view key, T fallback) {
    if (!Has(key)) {
      errors_.push_back("member \"" + std::string(key) + "\" is missing");
      return fallback;
    }
    return Get<T>(key, std::move(fallback));
  }

  // Marks a member the loader reads by other means, so that it is not reported as unknown.
  void Known(std::string_view key) {
    for (const std::string& k : asked_)
      if (k == key) return;
    asked_.emplace_back(key);
  }
  // Members of the object that nothing asked for, in the object's order.
  std::vector<std::string> UnknownMembers() const;

  const std::vector<std::string>& Errors() const { return errors_; }
  // No errors and no unknown members; ask after reading every member.
  bool Ok() const { return errors_.empty() && UnknownMembers().empty(); }
  // Every error, then every unknown member, on one line separated by "; ".
  std::string ErrorText() const;

 private:
  const Json& object_;
  std::vector<std::string> errors_;
  std::vector<std::string> asked_;
};

}  // namespace engine::codec
