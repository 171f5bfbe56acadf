/*
 * Tests how an upload server's answer is read. CutLinkSnippet looks for the marker id=1 and cuts
 * out the link that follows it within a limited window. JudgeUploadAnswer turns that cut into an
 * outcome with a state, a snippet and a reason. UploadStateLabel gives each state its label text.
 */
#include "upload/upload_answer.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace mitoitin {
namespace {

struct SnippetCase {
  const char* name;
  std::string answer;
  std::optional<std::string> snippet;
};

// Builds long UTF-8 inputs, such as 249 copies of a two-byte letter, for the window cases.
std::string Repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

class CutLinkSnippetTest : public ::testing::TestWithParam<SnippetCase> {};

// The snippet is std::nullopt only when no marker is found.
TEST_P(CutLinkSnippetTest, FindsTheLinkAfterTheMarker) {
  EXPECT_EQ(CutLinkSnippet(GetParam().answer), GetParam().snippet);
}

// The cases show these rules. Double quotes are dropped before searching, and the marker and tags
// match in any case, while the cut text keeps its case. Only the first marker counts. The cut runs
// from the first <a after the marker to the first a>, even inside the start tag. With no link it
// runs from the marker. If no a> is found, one character is returned. The window spans 255
// characters from the marker: an a> ending on the 255th is kept, one ending on the 256th is not.
// Characters are counted as UTF-8 characters, not bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, CutLinkSnippetTest,
    ::testing::Values(
        SnippetCase{"LinkAfterMarker",
                    "<p>id=1</p><a href=\"http://k.fi/1.jpg\"><img src=\"http://k.fi/t1.jpg\"></a><p>",
                    "<a href=http://k.fi/1.jpg><img src=http://k.fi/t1.jpg></a>"},
        SnippetCase{"CapitalsAndQuotes", "<P>ID=1 <A HREF=\"HTTP://K.FI/Kuva.JPG\">Kuva</A>",
                    "<A HREF=HTTP://K.FI/Kuva.JPG>Kuva</A>"},
        SnippetCase{"CaseSensitiveLinkKept", "Id=1 <a href=\"http://k.fi/i/Abc123.jpg\">x</A>",
                    "<a href=http://k.fi/i/Abc123.jpg>x</A>"},
        SnippetCase{"MixedCaseMarkersWithoutLink", "iD=1 Ei Kuvaa", "i"},
        SnippetCase{"QuoteInsideMarker", "i\"d=1 <a href=x>y</a>", "<a href=x>y</a>"},
        SnippetCase{"LinksBeforeMarkerIgnored", "<a href=a>x</a> id=1 <a href=b>y</a>",
                    "<a href=b>y</a>"},
        SnippetCase{"FirstMarkerCounts", "id=1 <a href=1>eka</a> id=1 <a href=2>toka</a>",
                    "<a href=1>eka</a>"},
        SnippetCase{"FirstEndMayLieInsideStartTag", "id=1 <a href=/kuva>x</a>",
                    "<a href=/kuva>"},
        SnippetCase{"MarkerMissing", "<a href=x>kuva</a> id=2", std::nullopt},
        SnippetCase{"EmptyAnswer", "", std::nullopt},
        SnippetCase{"NoLinkEndGivesFirstCharacter", "id=1 <a href=x>", "<"},
        SnippetCase{"NoLinkCutsFromMarker", "virhe id=1 ei kuvaa</a>", "id=1 ei kuvaa</a>"},
        SnippetCase{"NoLinkNoEndGivesMarkerCharacter", "id=1 tyhjä", "i"},
        SnippetCase{"LinkBeyondWindowCutsFromMarker",
                    "id=1 xa>" + std::string(300, ' ') + "<a href=z>q</a>", "id=1 xa>"},
        SnippetCase{"LinkBeyondWindowWithoutEnd", "id=1" + std::string(300, 'x') + "<a>q</a>",
                    "i"},
        SnippetCase{"EndAtLastWindowCharacter", "id=1" + std::string(249, 'x') + "a>",
                    "id=1" + std::string(249, 'x') + "a>"},
        SnippetCase{"EndStraddlingWindow", "id=1" + std::string(250, 'x') + "a>", "i"},
        SnippetCase{"WindowCountsUtf8Characters", "id=1" + Repeat("\xc3\xa4", 249) + "a>",
                    "id=1" + Repeat("\xc3\xa4", 249) + "a>"},
        SnippetCase{"NonAsciiLettersKept", "ID=1 <A HREF=X>\xc3\x84\xc3\xa4 KUVA</A>",
                    "<A HREF=X>\xc3\x84\xc3\xa4 KUVA</A>"}),
    [](const ::testing::TestParamInfo<SnippetCase>& info) { return info.param.name; });

// Success carries the quote-free snippet and an empty reason.
TEST(JudgeUploadAnswerTest, OkCarriesSnippet) {
  const UploadOutcome outcome = JudgeUploadAnswer("ID=1 <A HREF=\"X\">y</A>");
  EXPECT_EQ(outcome.state, UploadState::kOk);
  EXPECT_EQ(outcome.snippet, "<A HREF=X>y</A>");
  EXPECT_EQ(outcome.reason, "");
}

// An empty answer and one without the marker both give kNoLinkInAnswer, an empty snippet and a
// non-empty reason.
TEST(JudgeUploadAnswerTest, EmptyOrMarkerlessAnswerIsVirhe2WithReason) {
  for (const char* answer : {"", "<html>Palvelinvirhe</html>"}) {
    const UploadOutcome outcome = JudgeUploadAnswer(answer);
    EXPECT_EQ(outcome.state, UploadState::kNoLinkInAnswer) << answer;
    EXPECT_EQ(outcome.snippet, "") << answer;
    EXPECT_NE(outcome.reason, "") << answer;
  }
}

TEST(UploadStateLabelTest, LabelTexts) {
  EXPECT_STREQ(UploadStateLabel(UploadState::kOk), "OK!");
  EXPECT_STREQ(UploadStateLabel(UploadState::kNothingToSend), "Virhe1!");
  EXPECT_STREQ(UploadStateLabel(UploadState::kNoLinkInAnswer), "Virhe2!");
  EXPECT_STREQ(UploadStateLabel(UploadState::kSnippetNotTaken), "Virhe4!");
}

}  // namespace
}  // namespace mitoitin
