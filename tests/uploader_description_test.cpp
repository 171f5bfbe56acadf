/*
 * Tests ParseUploaderDescription, which reads a JSON uploader description. It checks every field
 * being read, the method upper-cased, and named values kept in file order with numbers and
 * booleans turned into text. It also checks an older method key, default bodies and the refusals:
 * each refusal is an Error whose message must contain given words.
 */
#include "upload/uploader_description.h"

#include <gtest/gtest.h>

#include <string>

#include "base/error.h"

namespace mitoitin {
namespace {

TEST(ParseUploaderDescriptionTest, ReadsEveryField) {
  const UploaderDescription d = ParseUploaderDescription(R"({
    "Version": "13.7.0", "DestinationType": "ImageUploader",
    "Name": "Kuvat", "RequestMethod": "put", "RequestURL": "https://api.example/up",
    "Parameters": {"b": "2", "a": 1},
    "Headers": {"Authorization": "Bearer salainen"},
    "Body": "Binary", "Arguments": {"key": "k", "flag": true},
    "FileFormName": "image", "RegexList": ["id=[0-9]+"],
    "URL": "{json:data.link}", "ThumbnailURL": "$json:data.thumb$",
    "DeletionURL": "{json:data.delete}", "ErrorMessage": "{json:error.message}"})");
  EXPECT_EQ(d.name, "Kuvat");
  EXPECT_EQ(d.method, "PUT");
  EXPECT_EQ(d.requestUrl, "https://api.example/up");
  // b before a shows that file order is kept, not sorted; the number 1 becomes the string "1".
  EXPECT_EQ(d.parameters, (std::vector<NamedValue>{{"b", "2"}, {"a", "1"}}));
  EXPECT_EQ(d.headers, (std::vector<NamedValue>{{"Authorization", "Bearer salainen"}}));
  EXPECT_EQ(d.body, UploadBody::Binary);
  // The boolean true is stored as the text "true".
  EXPECT_EQ(d.arguments, (std::vector<NamedValue>{{"key", "k"}, {"flag", "true"}}));
  EXPECT_EQ(d.fileFormName, "image");
  EXPECT_EQ(d.regexList, std::vector<std::string>{"id=[0-9]+"});
  // Placeholder templates are stored verbatim, not expanded.
  EXPECT_EQ(d.url, "{json:data.link}");
  EXPECT_EQ(d.thumbnailUrl, "$json:data.thumb$");
  EXPECT_EQ(d.deletionUrl, "{json:data.delete}");
  EXPECT_EQ(d.errorMessage, "{json:error.message}");
}

TEST(ParseUploaderDescriptionTest, OlderFilesAndDefaults) {
  // RequestType is accepted where RequestMethod is missing, and the body defaults to
  // MultipartFormData when Body is absent.
  const UploaderDescription old = ParseUploaderDescription(
      R"({"RequestType": "POST", "RequestURL": "http://h.example/u.php", "FileFormName": "f"})");
  EXPECT_EQ(old.method, "POST");
  EXPECT_EQ(old.body, UploadBody::MultipartFormData);
  // The body name FormURLEncoded maps to UploadBody::FormUrlEncoded.
  EXPECT_EQ(ParseUploaderDescription(R"({"RequestURL": "http://h.example/", "FileFormName": "f",
                                         "Body": "FormURLEncoded"})")
                .body,
            UploadBody::FormUrlEncoded);
}

struct RefusedCase {
  const char* name;
  std::string json;
  // Only a substring check is made, so each case names words that only its own refusal should
  // produce.
  std::string words;  // in the message
};

class RefusedDescriptionTest : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedDescriptionTest, RefusedWithFinnishReason) {
  // If parsing returns, FAIL ends the test; an exception of a type other than Error is not caught
  // here.
  try {
    ParseUploaderDescription(GetParam().json);
    FAIL() << "accepted";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find(GetParam().words), std::string::npos) << e.what();
  }
}

// Some cases have no FileFormName: the file scheme, GET method and unknown body cases. Their own
// messages are expected, so those checks come before the FileFormName check. AsksInput expects
// both input placeholders listed in file order, joined by a comma. In TooLarge, the x value alone
// is kMaxDescriptionBytes long, so the whole text exceeds the limit.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedDescriptionTest,
    ::testing::Values(
        RefusedCase{"NotJson", "{\"RequestURL\": ", "JSON"},
        RefusedCase{"NotObject", "[1, 2]", "JSON-olio"},
        RefusedCase{"NoRequestUrl", R"({"FileFormName": "f"})", "RequestURL"},
        RefusedCase{"OtherScheme", R"({"RequestURL": "ftp://h/", "FileFormName": "f"})", "http"},
        RefusedCase{"FileScheme", R"({"RequestURL": "file:///etc/passwd"})", "http"},
        RefusedCase{"GetMethod", R"({"RequestURL": "http://h/", "RequestMethod": "GET"})", "GET"},
        RefusedCase{"UnknownBody", R"({"RequestURL": "http://h/", "Body": "XML"})", "XML"},
        RefusedCase{"NoFileField", R"({"RequestURL": "http://h/"})", "FileFormName"},
        RefusedCase{"WrongType", R"({"RequestURL": "http://h/", "FileFormName": 5})", "FileFormName"},
        RefusedCase{"NestedHeader",
                    R"({"RequestURL": "http://h/", "FileFormName": "f", "Headers": {"A": {}}})",
                    "Headers"},
        RefusedCase{"AsksInput",
                    R"({"RequestURL": "http://h/", "FileFormName": "f",
                        "Arguments": {"title": "$input$", "t": "{prompt:Otsikko}"}})",
                    "$input$, {prompt:Otsikko}"},
        RefusedCase{"TooLarge",
                    R"({"RequestURL": "http://h/", "FileFormName": "f", "x": ")" +
                        std::string(kMaxDescriptionBytes, 'x') + "\"}",
                    "1 Mt"}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

}  // namespace
}  // namespace mitoitin
