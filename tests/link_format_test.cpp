/*
 * Tests FormatLink, which turns an upload outcome into the chosen text form, along with the format
 * names and labels. It also checks the link and thumbnail that JudgeUploadAnswer pulls from a
 * server answer. The expected strings show how each form escapes the same address and how it wraps
 * a thumbnail when one is given.
 */
#include "upload/link_format.h"

#include <gtest/gtest.h>

#include "base/error.h"

namespace mitoitin {
namespace {

UploadOutcome Uploaded(const std::string& link, const std::string& thumbnail) {
  UploadOutcome outcome;
  outcome.state = UploadState::kOk;
  // The snippet holds the raw, unescaped link, so the Snippet case shows that this form is
  // returned as it stands.
  outcome.snippet = "<A HREF=" + link + ">x</A>";
  outcome.link = link;
  outcome.thumbnail = thumbnail;
  return outcome;
}

struct FormatCase {
  const char* name;
  LinkFormat format;
  std::string thumbnail;
  std::string expected;
};

class FormatLinkTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatLinkTest, GivesTheLinkInItsForm) {
  const FormatCase& c = GetParam();
  // The address holds & and parentheses. Every form but Snippet writes the parentheses as %28 and
  // %29, and only HTML also turns & into &amp;.
  EXPECT_EQ(FormatLink(c.format, Uploaded("https://i.example/Abc.jpg?a=1&b=(2)", c.thumbnail)),
            c.expected);
}

// Each instance is named after its case's name field, so that field has to be a valid test name.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatLinkTest,
    ::testing::Values(
        FormatCase{"Snippet", LinkFormat::Snippet, "", "<A HREF=https://i.example/Abc.jpg?a=1&b=(2)>x</A>"},
        FormatCase{"Url", LinkFormat::Url, "", "https://i.example/Abc.jpg?a=1&b=%282%29"},
        FormatCase{"Html", LinkFormat::Html, "",
                   "<img src=\"https://i.example/Abc.jpg?a=1&amp;b=%282%29\">"},
        FormatCase{"HtmlThumbnail", LinkFormat::Html, "https://i.example/t/Abc.jpg",
                   "<a href=\"https://i.example/Abc.jpg?a=1&amp;b=%282%29\">"
                   "<img src=\"https://i.example/t/Abc.jpg\"></a>"},
        FormatCase{"BbCode", LinkFormat::BbCode, "", "[img]https://i.example/Abc.jpg?a=1&b=%282%29[/img]"},
        FormatCase{"BbCodeThumbnail", LinkFormat::BbCode, "https://i.example/t/A.jpg",
                   "[url=https://i.example/Abc.jpg?a=1&b=%282%29][img]https://i.example/t/A.jpg"
                   "[/img][/url]"},
        FormatCase{"Markdown", LinkFormat::Markdown, "", "![](https://i.example/Abc.jpg?a=1&b=%282%29)"},
        FormatCase{"MarkdownThumbnail", LinkFormat::Markdown, "https://i.example/t/A.jpg",
                   "[![](https://i.example/t/A.jpg)](https://i.example/Abc.jpg?a=1&b=%282%29)"}),
    [](const ::testing::TestParamInfo<FormatCase>& info) { return info.param.name; });

TEST(FormatLinkTest, RefusesAddressesThatAreNotPlainWebAddresses) {
  for (const char* link : {"", "javascript:alert(1)", "https://i.example/a b.jpg",
                           "https://i.example/\x1b[2J", "data:image/jpeg;base64,AA"}) {
    // Empty, script and data addresses, an address with a space and one with a control character
    // each make FormatLink throw Error.
    EXPECT_THROW(FormatLink(LinkFormat::Html, Uploaded(link, "")), Error) << link;
  }
  // A thumbnail that is not one is left out.
  EXPECT_EQ(FormatLink(LinkFormat::BbCode, Uploaded("http://i.example/a.jpg", "javascript:x")),
            "[img]http://i.example/a.jpg[/img]");
}

TEST(LinkFormatNamesTest, NamesAndLabels) {
  for (LinkFormat format : kLinkFormats) {
    EXPECT_EQ(ParseLinkFormat(LinkFormatName(format)), format);
  }
  // Upper-case HTML is not a recognised name.
  EXPECT_EQ(ParseLinkFormat("HTML"), std::nullopt);
  EXPECT_STREQ(LinkFormatLabel(LinkFormat::Snippet), "Palvelimen vastaus");
  EXPECT_STREQ(LinkFormatLabel(LinkFormat::Url), "Osoite");
  EXPECT_STREQ(LinkFormatLabel(LinkFormat::BbCode), "BBCode");
}

TEST(JudgeUploadAnswerLinksTest, BuiltInSnippetGivesLinkAndThumbnail) {
  // The link comes from the quoted HREF and the thumbnail from the quoted IMG SRC, despite the
  // text in front of them.
  const UploadOutcome outcome =
      JudgeUploadAnswer("ID=1 <A HREF=\"http://k.fi/Abc.jpg\"><IMG SRC=\"http://k.fi/t/Abc.jpg\"></A>");
  EXPECT_EQ(outcome.link, "http://k.fi/Abc.jpg");
  EXPECT_EQ(outcome.thumbnail, "http://k.fi/t/Abc.jpg");
}

}  // namespace
}  // namespace mitoitin
