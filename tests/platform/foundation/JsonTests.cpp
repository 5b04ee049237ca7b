/*
 * Checks that JSON can be read without error handling at each step: bad text and failed lookups
 * give a null value, whose text is empty and whose count is 0. The tests parse short documents,
 * follow keys and positions, and send quoted text back through the parser.
 */
#include "platform/foundation/Json.hpp"

#include <gtest/gtest.h>

using foundation::Json;

TEST(Json, ReadsValuesAsText)
{
    // A whole number loses its fraction, so "3.0" reads as "3". Null, arrays and objects have no
    // text of their own and give an empty one.
    struct Case {
        const char* document;
        const char* text;
    } cases[] = {
        {R"("Animals")", "Animals"},
        {"3", "3"},
        {"1.5", "1.5"},
        {"123456", "123456"},
        {"-7", "-7"},
        {"0.1", "0.1"},
        {"3.0", "3"},
        {"true", "true"},
        {"false", "false"},
        {"null", ""},
        {"[1,2]", ""},
        {R"({"a":1})", ""},
    };
    for (auto& c : cases)
        EXPECT_EQ(Json::parse(c.document).text(), c.text) << c.document;
}

TEST(Json, BadTextGivesNullAndLookupsNeverFail)
{
    for (const char* bad : {"", "{", "[1,", "nonsense", "{\"a\":}", "\xff\xfe"}) {
        Json j = Json::parse(bad);
        EXPECT_TRUE(j.isNull()) << bad;
        // Looking something up in a null value gives null again, so a chain of any depth needs
        // checking only at its end.
        EXPECT_EQ(j["x"][3]["y"].text(), "");
        EXPECT_EQ(j.count(), 0u);
    }
}

TEST(Json, LooksUpByKeyAndPosition)
{
    Json j = Json::parse(R"({"categories":[{"title":"Animals","images":[{"big":1},{"big":"2"}]}],"z":0,"a":1})");
    EXPECT_EQ(j.count(), 3u);
    EXPECT_EQ(j["categories"].count(), 1u);
    EXPECT_EQ(j["categories"][0]["title"].text(), "Animals");
    EXPECT_EQ(j["categories"][0]["images"][1]["big"].text(), "2");
    EXPECT_TRUE(j["categories"][1].isNull());
    EXPECT_TRUE(j["categories"][-1].isNull());
    EXPECT_TRUE(j["categories"]["title"].isNull());
    // Keys keep the order of the document and are not sorted: "z" stays before "a".
    EXPECT_EQ(j.keys(), (std::vector<std::string>{"categories", "z", "a"}));
    // A value outlives the document it came from.
    Json inner = Json::parse(R"({"k":{"v":"kept"}})")["k"];
    EXPECT_EQ(inner["v"].text(), "kept");
}

TEST(Json, QuotedTextParsesBackToItself)
{
    for (const std::string& text :
         {std::string("plain"), std::string("say \"hi\"\\now"), std::string("tab\tline\nreturn\r"),
          std::string("bell\x07 and \x1f"), std::string("caf\xc3\xa9 \xf0\x9f\x8e\xa8")}) {
        const std::string quoted = Json::quoted(text);
        EXPECT_EQ(Json::parse(quoted).text(), text) << quoted;
    }
    EXPECT_EQ(Json::quoted("a\x01"), "\"a\\u0001\"");
}
