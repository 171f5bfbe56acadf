/*
 * Tests for FillPlaceholders and PlaceholdersAskingPerson. Answered builds a context as it looks
 * after an upload reply: answer text, reply URL, headers, a two-entry regex list and a file name.
 * Parameterised cases expand the $name$ and {name} forms of the json, regex, response,
 * responseurl, header and filename placeholders against that context. A second table lists texts
 * that must throw Error. Separate tests cover a context without an answer, a runaway regex, a long
 * run of unclosed braces, and finding the placeholders that ask the person for input.
 */
#include "upload/placeholders.h"

#include <gtest/gtest.h>

#include <string>

#include "base/error.h"

namespace mitoitin {
namespace {

PlaceholderContext Answered(const std::string& answer) {
  PlaceholderContext context;
  context.hasAnswer = true;
  context.answer = answer;
  // The header lookup ignores case: {header:location} in the cases finds "Location".
  context.answerUrl = "https://api.example/upload?x=1";
  context.answerHeaders = {{"Location", "https://i.example/Abc.jpg"}, {"X-Id", "42"}};
  // $regex:N$ picks an entry by number from 1, so 1 is the href pattern and 2 the pattern with the
  // named group id. Asking for 3 throws.
  context.regexList = {"href=\"([^\"]+)\"", "id=(?<id>[0-9]+)"};
  context.fileName = "Kuva 1.jpg";
  return context;
}

// Covers a nested object, a number, true, null, an array of objects, and a key with a space that
// only the $['a b'] form can reach.
const std::string kJson =
    R"({"data":{"link":"https://i.example/Abc.jpg","id":7,"ok":true,"none":null},)"
    R"("files":[{"url":"https://f.example/0.jpg"},{"url":"https://f.example/1.jpg"}],)"
    R"("a b":{"c":"välilyönti"}})";

struct FillCase {
  const char* name;
  std::string answer;
  std::string text;
  std::string filled;
};

class FillTest : public ::testing::TestWithParam<FillCase> {};

TEST_P(FillTest, FillsBothSyntaxes) {
  EXPECT_EQ(FillPlaceholders(GetParam().text, Answered(GetParam().answer)), GetParam().filled);
}

// A null fills as empty, and 7 and true fill as their text. Array items are reached by [1] or .0.
// $regex:2$ gives the whole match "id=123" while $regex:2|id$ gives the group "123". A placeholder
// may hold another, so {json:{response}|data.id} fills response before reading data.id. A
// backslash escapes braces and dollars but stays before other characters, and unknown forms such
// as {random:1-9} stay as typed.
INSTANTIATE_TEST_SUITE_P(
    Cases, FillTest,
    ::testing::Values(
        FillCase{"DollarJson", kJson, "$json:data.link$", "https://i.example/Abc.jpg"},
        FillCase{"BraceJson", kJson, "{json:data.link}", "https://i.example/Abc.jpg"},
        FillCase{"ArrayIndex", kJson, "{json:files[1].url}", "https://f.example/1.jpg"},
        FillCase{"DottedIndex", kJson, "$json:files.0.url$", "https://f.example/0.jpg"},
        FillCase{"RootAndQuotedName", kJson, "{json:$['a b'].c}", "v\xc3\xa4lily\xc3\xb6nti"},
        FillCase{"NumberTruthNull", kJson, "{json:data.id}/{json:data.ok}/{json:data.none}",
                 "7/true/"},
        FillCase{"AroundText", kJson, "[img]{json:data.link}[/img]",
                 "[img]https://i.example/Abc.jpg[/img]"},
        FillCase{"RegexListGroup", "<a href=\"https://i.example/X.jpg\">", "$regex:1|1$",
                 "https://i.example/X.jpg"},
        FillCase{"RegexListOldComma", "<a href=\"https://i.example/X.jpg\">", "$regex:1,1$",
                 "https://i.example/X.jpg"},
        FillCase{"RegexListWholeMatch", "kuva id=123", "$regex:2$", "id=123"},
        FillCase{"RegexListNamedGroup", "kuva id=123", "$regex:2|id$", "123"},
        FillCase{"BraceInlineRegex", "kuva id=123 ok", "{regex:id=([0-9]+)|1}", "123"},
        FillCase{"BraceRegexQuantifierKept", "koodi 2024", "{regex:[0-9]{4}}", "2024"},
        FillCase{"Response", "koko vastaus", "<{response}>", "<koko vastaus>"},
        FillCase{"ResponseUrl", "", "$responseurl$", "https://api.example/upload?x=1"},
        FillCase{"HeaderAnyCase", "", "{header:location}", "https://i.example/Abc.jpg"},
        FillCase{"DollarHeader", "", "$header:X-Id$", "42"},
        FillCase{"FileName", "", "{filename}|$filename$", "Kuva 1.jpg|Kuva 1.jpg"},
        FillCase{"NestedInput", "", "{json:{\"a\":{\"b\":\"sisä\"}}|a.b}", "sisä"},
        FillCase{"NestedResponse", kJson, "{json:{response}|data.id}", "7"},
        FillCase{"EscapedSyntax", "", "\\{response\\} \\$filename\\$", "{response} $filename$"},
        FillCase{"UnknownKeptAsItStands", "", "{random:1-9} $5 ja $6 {", "{random:1-9} $5 ja $6 {"},
        FillCase{"PlainBackslashKept", "", "a\\d", "a\\d"}),
    [](const ::testing::TestParamInfo<FillCase>& info) { return info.param.name; });

struct FailCase {
  const char* name;
  std::string answer;
  std::string text;
};

class FillFailureTest : public ::testing::TestWithParam<FailCase> {};

TEST_P(FillFailureTest, IsAnError) {
  EXPECT_THROW(FillPlaceholders(GetParam().text, Answered(GetParam().answer)), Error);
}

// These cover a missing key, index 2 of a two-item array, a path ending at an object, an answer
// that is not JSON, a malformed path, regex entry 3 of 2, a pattern that matches nothing, an
// invalid pattern, an unknown group name and a missing header. The last case nests nine json
// placeholders, one level more than the fill accepts.
INSTANTIATE_TEST_SUITE_P(
    Cases, FillFailureTest,
    ::testing::Values(FailCase{"MissingPath", kJson, "{json:data.missing}"},
                      FailCase{"IndexPastEnd", kJson, "{json:files[2].url}"},
                      FailCase{"PathToObject", kJson, "{json:data}"},
                      FailCase{"NotJson", "<html>virhe</html>", "$json:data.link$"},
                      FailCase{"MalformedPath", kJson, "{json:data[x}"},
                      FailCase{"RegexNotInList", "x", "$regex:3|1$"},
                      FailCase{"RegexFindsNothing", "x", "$regex:2$"},
                      FailCase{"InvalidRegex", "x", "{regex:(}"},
                      FailCase{"UnknownGroup", "id=1", "$regex:2|nimi$"},
                      FailCase{"MissingHeader", "", "{header:X-Puuttuu}"},
                      FailCase{"TooDeep", "", "{json:{json:{json:{json:{json:{json:{json:{json:"
                                              "{json:{response}|a}|a}|a}|a}|a}|a}|a}|a}|a}"}),
    [](const ::testing::TestParamInfo<FailCase>& info) { return info.param.name; });

// Without hasAnswer the filename placeholder still fills, but response and json throw.
TEST(FillPlaceholdersTest, AnswerPlaceholdersNeedAnAnswer) {
  PlaceholderContext request;
  request.fileName = "a.jpg";
  EXPECT_EQ(FillPlaceholders("https://h.example/{filename}", request), "https://h.example/a.jpg");
  EXPECT_THROW(FillPlaceholders("{response}", request), Error);
  EXPECT_THROW(FillPlaceholders("$json:a$", request), Error);
}

// A pattern that backtracks without end stops at the limit instead of hanging.
TEST(FillPlaceholdersTest, CatastrophicRegexStopsAtTheLimit) {
  // 5000 'a' then '!' means ^(a+)+$ can only fail, and only after backtracking that grows
  // exponentially with the run. The error text must contain "ei voitu".
  const std::string answer = std::string(5000, 'a') + "!";
  try {
    FillPlaceholders("{regex:^(a+)+$}", Answered(answer));
    FAIL() << "a runaway pattern gave a result";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("ei voitu"), std::string::npos) << e.what();
  }
}

// A text full of unclosed braces is read in one pass, not once per brace.
TEST(FillPlaceholdersTest, BraceFloodIsReadInOnePass) {
  // None of the 400000 '{' closes before the final placeholder. Each one stays as a literal and
  // only {response} is filled.
  const std::string flood = std::string(400000, '{') + "{response}";
  EXPECT_EQ(FillPlaceholders(flood, Answered("v")), std::string(400000, '{') + "v");
  EXPECT_TRUE(PlaceholdersAskingPerson(flood).empty());
}

TEST(PlaceholdersAskingPersonTest, FindsBothSyntaxes) {
  // Results come back in text order and keep each placeholder as written, including its argument.
  EXPECT_EQ(PlaceholdersAskingPerson("a=$input$&b={prompt}&c={prompt:Otsikko}&d={select:x|y}"),
            (std::vector<std::string>{"$input$", "{prompt}", "{prompt:Otsikko}", "{select:x|y}"}));
  // input inside json, the longer name inputs and an escaped {input} do not ask the person.
  EXPECT_EQ(PlaceholdersAskingPerson("{json:input} $inputs$ \\{input\\}"),
            std::vector<std::string>{});
}

}  // namespace
}  // namespace mitoitin
