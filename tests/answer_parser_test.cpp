/*
 * Tests the HTTP answer parser that takes raw bytes in pieces, the body-size limit it enforces as
 * bytes arrive, and the two helpers that turn an answer body into UTF-8 and into text a terminal
 * can show. Each parser case feeds wire bytes through Feed, calls Close when the body runs to the
 * end of the connection, and then reads status and body. Faults come out as HttpProtocolError or
 * HttpAnswerTooLarge, thrown from whichever call meets them.
 */
#include "upload/answer_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/error.h"
#include "upload/answer_text.h"

namespace mitoitin {
namespace {

// One wire transcript and what the parser must make of it; name becomes the suffix of the
// generated test name.
struct AnswerCase {
  const char* name;
  std::string wire;
  int status;
  std::string body;
  bool needsClose;  // the body runs to the end of the connection
};

class HttpAnswerParserTest : public ::testing::TestWithParam<AnswerCase> {};

// Fed whole and byte by byte, the answer reads the same.
TEST_P(HttpAnswerParserTest, ReadsTheAnswerWhateverThePieces) {
  const AnswerCase& c = GetParam();
  // One-byte and seven-byte pieces put piece boundaries inside the status line, the header end,
  // chunk sizes and CRLFs, so the parser must keep its state across Feed calls; a piece the size
  // of the whole wire runs the loop once.
  for (const std::size_t piece : {c.wire.size(), std::size_t{1}, std::size_t{7}}) {
    HttpAnswerParser parser(1000);
    for (std::size_t at = 0; at < c.wire.size(); at += piece) parser.Feed(c.wire.substr(at, piece));
    // A body that ends only when the connection ends can never be complete from bytes alone, so
    // complete() stays false until Close.
    EXPECT_EQ(parser.complete(), !c.needsClose) << piece;
    if (c.needsClose) parser.Close();
    EXPECT_EQ(parser.status(), c.status) << piece;
    EXPECT_EQ(parser.body(), c.body) << piece;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HttpAnswerParserTest,
    ::testing::Values(
        AnswerCase{"Length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", 200, "hello", false},
        AnswerCase{"Chunked",
                   "HTTP/1.1 201 Created\r\nTransfer-Encoding: Chunked\r\n\r\n"
                   "3;ext=1\r\nabc\r\n0A\r\n0123456789\r\n0\r\nX-Trailer: 1\r\n\r\n",
                   201, "abc0123456789", false},
        AnswerCase{"InterimAnswerSkipped",
                   "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 404 Not Found\r\nContent-Length: 2\r\n\r\nei",
                   404, "ei", false},
        AnswerCase{"NoContent", "HTTP/1.1 204 No Content\r\n\r\n", 204, "", false},
        AnswerCase{"UntilClose", "HTTP/1.0 200 OK\r\nServer: x\r\n\r\nloppuun asti", 200,
                   "loppuun asti", true}),
    [](const ::testing::TestParamInfo<AnswerCase>& info) { return info.param.name; });

// Each wire is refused inside Feed: a wrong protocol name, a status with a letter, a header line
// continued with a leading space, a transfer coding other than chunked, a non-hex chunk size and a
// negative length.
TEST(HttpAnswerParserLimitsTest, RefusesWhatIsNotHttp) {
  for (const std::string wire :
       {"HTTX/1.1 200 OK\r\n\r\n", "HTTP/1.1 2x0 Joo\r\n\r\n", "HTTP/1.1 200 OK\r\n broken\r\n\r\n",
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip\r\n\r\n",
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n",
        "HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\n"}) {
    HttpAnswerParser parser(1000);
    EXPECT_THROW(parser.Feed(wire), HttpProtocolError) << wire;
  }
  HttpAnswerParser endless(1000);
  // A header line that never ends is refused once it passes the parser's header limit, rather than
  // being held without bound.
  EXPECT_THROW(endless.Feed("HTTP/1.1 200 OK\r\nX: " + std::string(70000, 'x')), HttpProtocolError);
  HttpAnswerParser cut(1000);
  cut.Feed("HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nkesk");
  // Only 4 of the 9 announced bytes came, so closing is an error rather than a short body.
  EXPECT_THROW(cut.Close(), HttpProtocolError);
}

// Counted as it arrives: a too large answer stops before it is stored.
TEST(HttpAnswerParserLimitsTest, StopsAtTheBodyLimit) {
  // With a limit of 10, the check runs wherever a size becomes known: a Content-Length of 11 fails
  // at the header, a huge chunk size fails before any of its data, five 2-byte chunks reach
  // exactly 10 and the next 1-byte chunk would make 11, and an until-close body fails on its
  // eleventh byte.
  HttpAnswerParser announced(10);
  EXPECT_THROW(announced.Feed("HTTP/1.1 200 OK\r\nContent-Length: 11\r\n\r\n"), HttpAnswerTooLarge);
  HttpAnswerParser chunk(10);
  EXPECT_THROW(chunk.Feed("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nFFFFFFFF\r\n"),
               HttpAnswerTooLarge);
  HttpAnswerParser chunks(10);
  chunks.Feed("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n");
  for (int i = 0; i < 5; ++i) chunks.Feed("2\r\nab\r\n");
  EXPECT_THROW(chunks.Feed("1\r\n"), HttpAnswerTooLarge);
  HttpAnswerParser closing(10);
  closing.Feed("HTTP/1.1 200 OK\r\n\r\n0123456789");
  EXPECT_THROW(closing.Feed("x"), HttpAnswerTooLarge);
}

// A declared Windows-1252 charset converts each byte to UTF-8, and an iso-8859-1 label gives the
// same result as Windows-1252 for the same byte. Declared UTF-8 passes unchanged, a leading UTF-8
// byte-order mark is dropped when no type is given, and a byte that is not valid UTF-8 under a
// type with no charset is still converted.
TEST(DecodeAnswerTextTest, DeclaredWindows1252AndFallbacks) {
  EXPECT_EQ(DecodeAnswerText("\x80\x93", "text/html; charset=Windows-1252"), "\xe2\x82\xac\xe2\x80\x9c");
  EXPECT_EQ(DecodeAnswerText("\x80", "text/html; charset=\"iso-8859-1\""), "\xe2\x82\xac");
  EXPECT_EQ(DecodeAnswerText("\xc3\xa4", "text/html; charset=utf-8"), "\xc3\xa4");
  EXPECT_EQ(DecodeAnswerText("\xef\xbb\xbfok", ""), "ok");
  EXPECT_EQ(DecodeAnswerText("\xe4", "text/html"), "\xc3\xa4");
}

// An answer's escapes, including the one-character CSI, never reach a terminal.
TEST(PrintableTextTest, AnswerControlCharactersAreShownAsQuestionMarks) {
  // ESC, CR, LF, tab, DEL and the two-byte CSI each become one "?", five in a row after "[2J"; the
  // printable multi-byte characters at the end are kept as they are.
  EXPECT_EQ(PrintableText("a\x1b[2J\r\n\t\x7f\xc2\x9b\xc2\xa0\xc3\xa4"),
            "a?[2J?????\xc2\xa0\xc3\xa4");
}

}  // namespace
}  // namespace mitoitin
