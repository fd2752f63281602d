/*
 * Wraps the JSON library so that parse and write failures come back as values, and gathers what a
 * JsonReader has to report. ParseJson measures nesting with a plain scan before the recursive
 * structures are built. The reader's lists depend on the members asked for so far, so they are
 * meant to be read last.
 */
#include "engine/codec/Json.h"

#include <exception>

namespace engine::codec {
namespace {

// The deepest nesting of arrays and objects, counted outside strings. Checked before parsing
// because the parser's own per-value hook costs far more than this one pass.
int NestingDepth(std::string_view text, int stopAbove) {
  int depth = 0, deepest = 0;
  bool inString = false, escaped = false;
  for (const char c : text) {
    if (inString) {
      // An escape covers just the next character, so the quote in \" does not end the string and
      // brackets after it are still ignored.
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      ++depth;
      if (depth > deepest) deepest = depth;
      // One level too many settles the matter, so the result may be less than the true depth.
      if (deepest > stopAbove) break;
    } else if (c == ']' || c == '}') {
      // An unmatched closer can take this below zero and hide later openers, but the parser
      // rejects the text at that closer.
      --depth;
    }
  }
  return deepest;
}

}  // namespace

Result<Json> ParseJson(std::string_view text, int maxDepth) {
  if (NestingDepth(text, maxDepth) > maxDepth) return Fail("JSON: nested deeper than " + std::to_string(maxDepth) + " levels");
  try {
    return Json::parse(text.begin(), text.end());
  } catch (const Json::exception& e) {
    return Fail(std::string("JSON: ") + e.what());
  } catch (const std::exception& e) {
    // Catches what is not the library's own exception, such as a failed allocation.
    return Fail(std::string("JSON: ") + e.what());
  }
}

std::string DumpJson(const Json& value, int indent) {
  try {
    // The `false` leaves non-ASCII characters as UTF-8 instead of escaping them.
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

std::vector<std::string> JsonReader::UnknownMembers() const {
  std::vector<std::string> out;
  // The constructor has already noted an error for a value that is not an object.
  if (!object_.is_object()) return out;
  for (const auto& [key, value] : object_.items()) {
    bool asked = false;
    for (const std::string& k : asked_) asked = asked || k == key;
    if (!asked) out.push_back(key);
  }
  return out;
}

std::string JsonReader::ErrorText() const {
  std::string out;
  for (const auto& e : errors_) {
    if (!out.empty()) out += "; ";
    out += e;
  }
  for (const auto& key : UnknownMembers()) {
    // Separators go in only between entries, as in: member "speed" is missing; unknown member
    // "sped".
    if (!out.empty()) out += "; ";
    out += "unknown member \"" + key + "\"";
  }
  return out;
}

}  // namespace engine::codec
