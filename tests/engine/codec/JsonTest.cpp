/*
 * Checks the JSON layer from parsing up to typed reads. ParseJson returns a Result instead of
 * throwing, ReadField converts one member and explains a failure, and JsonReader goes through a
 * whole object with fallbacks while collecting errors. Many tests compare exact message text, so a
 * change of wording has to be made here too.
 */
#include "engine/codec/Json.h"

#include <gtest/gtest.h>

#include <string>

using namespace engine::codec;

TEST(Json, ParseReportsErrorsWithoutThrowing) {
  // The last case is a string holding the byte 0xff, which is never valid UTF-8.
  for (const char* bad : {"", "{", "{\"a\":}", "[1,2,]", "nul", "{\"a\":1} trailing", "\"\xff\""}) {
    Result<Json> result = ParseJson(bad);
    EXPECT_FALSE(result) << bad;
    if (!result) {
      EXPECT_NE(result.Error().find("JSON"), std::string::npos);
    }
  }
  EXPECT_TRUE(ParseJson(" {\"a\": [1, 2.5, true, null, \"x\"]} "));
}

TEST(Json, RefusesDeepNesting) {
  // 100000 balanced brackets are well-formed JSON, so depth is the reason for refusal, as the
  // message must say. Fifty levels still pass.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  auto result = ParseJson(deep);
  ASSERT_FALSE(result);
  EXPECT_NE(result.Error().find("deeper"), std::string::npos) << result.Error();
  const std::string fine = std::string(50, '[') + std::string(50, ']');
  EXPECT_TRUE(ParseJson(fine));
  // Brackets inside strings, escaped quotes included, are text, not nesting.
  const std::string quoted = "[\"\\\"" + std::string(1000, '[') + "\"]";
  EXPECT_TRUE(ParseJson(quoted)) << quoted.substr(0, 10);
}

TEST(Json, TypedFieldReads) {
  const Json doc = ParseJson(R"({"i": 5, "neg": -3, "f": 2.5, "whole": 4.0, "b": true, "s": "hi",
                                 "big": 5000000000, "list": [1, 2, 3], "mixed": [1, "two"]})")
                       .Value();
  EXPECT_EQ(ReadField<int>(doc, "i").Value(), 5);
  // A number written with a fraction part still reads as an integer when its value is whole: 4.0
  // gives 4, while 2.5 is refused below.
  EXPECT_EQ(ReadField<int>(doc, "whole").Value(), 4);
  EXPECT_FLOAT_EQ(ReadField<float>(doc, "i").Value(), 5.0f);
  EXPECT_FLOAT_EQ(ReadField<float>(doc, "f").Value(), 2.5f);
  EXPECT_EQ(ReadField<std::string>(doc, "s").Value(), "hi");
  EXPECT_EQ(ReadField<std::vector<int>>(doc, "list").Value(), (std::vector<int>{1, 2, 3}));
  // 5000000000 is beyond 32 bits but fits int64; the same member read as int must report a range
  // error instead of wrapping.
  EXPECT_EQ(ReadField<std::int64_t>(doc, "big").Value(), 5000000000);

  struct Bad {
    Result<int> result;
    const char* expected;
  };
  const Bad bad[] = {
      {ReadField<int>(doc, "missing"), "member \"missing\" is missing"},
      {ReadField<int>(doc, "s"), "member \"s\": expected an integer, found string"},
      {ReadField<int>(doc, "f"), "member \"f\": expected an integer, found 2.5"},
      {ReadField<int>(doc, "big"), "member \"big\": 5000000000 is out of range"},
  };
  for (const auto& b : bad) {
    ASSERT_FALSE(b.result);
    EXPECT_EQ(b.result.Error(), b.expected);
  }
  // A negative value must not wrap round to a large unsigned one.
  EXPECT_EQ(ReadField<unsigned>(doc, "neg").Error(), "member \"neg\": -3 is out of range");
  EXPECT_EQ(ReadField<bool>(doc, "i").Error(), "member \"i\": expected a boolean, found number");
  // Errors inside lists carry a zero-based index, so [1] is the second element; nested lists add
  // one index per level.
  EXPECT_EQ(ReadField<std::vector<int>>(doc, "mixed").Error(), "member \"mixed\"[1]: expected an integer, found string");
  const Json nested = ParseJson(R"({"grid": [[1, 2], [3, "x"]]})").Value();
  EXPECT_EQ(ReadField<std::vector<std::vector<int>>>(nested, "grid").Error(),
            "member \"grid\"[1][1]: expected an integer, found string");
  // Asking an array for a member is an error value, not an exception.
  EXPECT_FALSE(ReadField<int>(Json::array(), "i"));
}

TEST(Json, ReaderFallsBackAndCollectsErrors) {
  const Json doc = ParseJson(R"({"speed": "fast", "range": 12, "name": "rock"})").Value();
  JsonReader reader(doc);
  // A member of the wrong type gives the fallback and records an error. A missing one gives the
  // fallback silently with Get, but is an error with Require.
  EXPECT_FLOAT_EQ(reader.Get("speed", 3.0f), 3.0f);
  EXPECT_EQ(reader.Get("range", 1), 12);
  EXPECT_EQ(reader.Get("absent", 7), 7);
  EXPECT_EQ(reader.Require<std::string>("name", ""), "rock");
  EXPECT_EQ(reader.Require<std::string>("icon", "none"), "none");
  EXPECT_FALSE(reader.Ok());
  // Messages are joined with "; " in the order the reads were made. "absent" does not appear
  // because Get treats it as optional.
  EXPECT_EQ(reader.ErrorText(), "member \"speed\": expected a number, found string; member \"icon\" is missing");
}

TEST(Json, ReaderNamesMembersNothingAskedFor) {
  const Json doc = ParseJson(R"({"Radius": 2, "Raduis": 3, "speed": "x", "notes": "read elsewhere", "extra": {}})").Value();
  JsonReader reader(doc);
  EXPECT_EQ(reader.Get("Radius", 1), 2);
  EXPECT_EQ(reader.Get("speed", 1.0f), 1.0f);
  EXPECT_EQ(reader.Get("absent", 5), 5);
  // Marks a member as expected without reading it, so it is not reported as unknown.
  reader.Known("notes");
  // Asking for a member makes it known even if the read fails, so "speed" is not listed here. The
  // misspelt "Raduis" is.
  EXPECT_EQ(reader.UnknownMembers(), (std::vector<std::string>{"Raduis", "extra"}));
  EXPECT_FALSE(reader.Ok());
  // Unknown members follow the read errors in the same text.
  EXPECT_EQ(reader.ErrorText(),
            "member \"speed\": expected a number, found string; unknown member \"Raduis\"; unknown member \"extra\"");

  const Json clean = ParseJson(R"({"a": 1})").Value();
  JsonReader all(clean);
  EXPECT_EQ(all.Get("a", 0), 1);
  EXPECT_TRUE(all.Ok());
  const Json list = Json::array({1, 2});
  // A document that is not an object has no members to report.
  JsonReader notAnObject(list);
  EXPECT_TRUE(notAnObject.UnknownMembers().empty());
}

TEST(Json, DumpRoundTripsAndSurvivesBadUtf8) {
  // The outer list becomes an object, since each entry is a pair starting with a string; the inner
  // pair of numbers becomes an array.
  Json doc = {{"a", 1}, {"b", {1.5, 2.0}}, {"c", "text"}};
  auto back = ParseJson(DumpJson(doc));
  ASSERT_TRUE(back);
  EXPECT_EQ(back.Value(), doc);
  EXPECT_NE(DumpJson(doc, 2).find('\n'), std::string::npos);
  Json broken = {{"s", std::string("ok\xff")}};
  const std::string text = DumpJson(broken);
  // The stray 0xff is written as U+FFFD, the three bytes ef bf bd, so the dump is valid UTF-8
  // instead of failing.
  EXPECT_EQ(text, "{\"s\":\"ok\xef\xbf\xbd\"}");
}
