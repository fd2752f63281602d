#include "engine/codec/Json.h"

#include <exception>

namespace engine::codec {
namespace {

struct TooDeep {};

}  // namespace

Result<Json> ParseJson(std::string_view text, int maxDepth) {
  try {
    const Json::parser_callback_t limitDepth = [maxDepth](int depth, Json::parse_event_t event, Json&) {
      if (depth > maxDepth && (event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start))
        throw TooDeep{};
      return true;
    };
    return Json::parse(text.begin(), text.end(), limitDepth);
  } catch (const Json::exception& e) {
    return Fail(std::string("JSON: ") + e.what());
  } catch (const TooDeep&) {
    return Fail("JSON: nested deeper than " + std::to_string(maxDepth) + " levels");
  } catch (const std::exception& e) {
    return Fail(std::string("JSON: ") + e.what());
  }
}

std::string DumpJson(const Json& value, int indent) {
  try {
    return value.dump(indent, ' ', false, Json::error_handler_t::replace);
  } catch (const std::exception&) {
    // Only allocation can fail here; an empty text reads back as a parse error.
    return {};
  }
}

std::string JsonTypeName(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::object: return "object";
    case Json::value_t::array: return "array";
    case Json::value_t::string: return "string";
    case Json::value_t::boolean: return "boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: return "number";
    case Json::value_t::binary: return "binary";
    case Json::value_t::discarded: return "nothing";
  }
  return "unknown";
}

std::string JsonReader::ErrorText() const {
  std::string out;
  for (const auto& e : errors_) {
    if (!out.empty()) out += "; ";
    out += e;
  }
  return out;
}

}  // namespace engine::codec
