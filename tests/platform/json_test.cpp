// The app's JSON values: objects keep their keys in the order they came, whether small or large
// (indexed), through insertion, repeated keys, removal and copies; reading refuses nesting past
// the bound.
#include <gtest/gtest.h>

#include <string>

#include "platform/json_read.h"

namespace korva {
namespace {

std::string keysOf(const Json& object) {
  std::string out;
  for (const auto& [key, value] : object.items()) out += key + ",";
  return out;
}

TEST(JsonObjects, KeepOrderAndFindEveryKeyAtEverySize) {
  for (int size : {3, 11, 12, 13, 40, 5000}) {
    Json object = Json::object();
    std::string expected;
    // Added from the highest number down, so that sorted keys would show as a wrong order: size 3
    // must give "k2,k1,k0,", with the trailing comma that keysOf also leaves.
    for (int i = size - 1; i >= 0; --i) {
      object["k" + std::to_string(i)] = i;
      expected += "k" + std::to_string(i) + ",";
    }
    EXPECT_EQ(keysOf(object), expected) << size;
    for (int i = 0; i < size; ++i) {
      ASSERT_TRUE(object.contains("k" + std::to_string(i))) << size << " " << i;
      // Here [] would add a missing key, so the contains check must stop the test before it.
      EXPECT_EQ(object["k" + std::to_string(i)], i);
    }
    EXPECT_FALSE(object.contains("k" + std::to_string(size)));
    EXPECT_EQ(object.find("missing"), object.end());

    // Removing keys keeps the rest in order and findable; a copy is equal and independent.
    object.erase("k0");
    // The highest key went in first and k0 last, so both ends are now gone; size 3 is left with k1
    // alone, which the copy then changes.
    object.erase("k" + std::to_string(size - 1));
    Json copy = object;
    EXPECT_EQ(copy, object);
    copy["k1"] = "changed";
    EXPECT_NE(copy, object);
    for (int i = 1; i < size - 1; ++i) EXPECT_EQ(object.at("k" + std::to_string(i)), i) << size;
    EXPECT_FALSE(object.contains("k0"));
    EXPECT_EQ(object.size(), static_cast<std::size_t>(std::max(0, size - 2)));
  }
}

TEST(JsonObjects, ARepeatedKeyKeepsItsFirstPlaceAndTakesTheLastValue) {
  std::string text = "{";
  for (int i = 0; i < 30; ++i) text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
  text += "\"k3\":\"again\",\"k0\":\"last\"}";
  // The app's reader and the library's own parse must agree: k0 comes again at the very end, yet
  // stays first with the value "last", and the count stays 30.
  for (const Json& doc : {parseJson(text), Json::parse(text)}) {
    ASSERT_EQ(doc.size(), 30u);
    EXPECT_EQ(doc.begin().key(), "k0");
    EXPECT_EQ(doc["k0"], "last");
    EXPECT_EQ(doc["k3"], "again");
  }
}

TEST(JsonReading, RefusesWhatIsNotOneJsonTextOrNestsTooDeep) {
  struct Case {
    std::string text;
    bool read;
  };
  const Case cases[] = {
      {R"({"a":[1,2,{"b":null}]})", true},
      {"\"x\"", true},
      {"", false},
      {"[1,2", false},
      {"1 2", false},
      {"{\"a\":\"\xff\"}", false},  // not UTF-8
      {std::string(256, '[') + std::string(256, ']'), true},
      {std::string(257, '[') + std::string(257, ']'), false},
      {std::string(100000, '['), false},
  };
  // A refusal comes back as a discarded value. The bound lies between 256 and 257 nested arrays.
  for (const Case& c : cases)
    EXPECT_EQ(!parseJson(c.text).is_discarded(), c.read) << c.text.substr(0, 40);

  // An empty array wrapped 300 times is 301 levels deep, as the innermost counts too; a plain
  // number has none and passes a bound of 0.
  Json deep = Json::array();
  for (int i = 0; i < 300; ++i) deep = Json::array({std::move(deep)});
  EXPECT_FALSE(withinDepth(deep));
  EXPECT_TRUE(withinDepth(deep, 301));
  EXPECT_TRUE(withinDepth(Json(5), 0));
}

}  // namespace
}  // namespace korva
