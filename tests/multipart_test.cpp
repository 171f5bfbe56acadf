/*
 * Checks the multipart/form-data body that the upload sends. MakeMultipartBody must reproduce a
 * committed body byte for byte and give identical bytes for identical input. BuildMultipartBytes,
 * given an explicit boundary, must lay out the text fields in order, then the file part, then the
 * closing delimiter. MakeMultipartBody must swap the fixed boundary for a fresh one only when the
 * whole fixed boundary occurs in some part. Bytes and Text convert between strings and byte
 * vectors so bodies can be compared as text.
 */
#include "upload/multipart.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "test_support.h"

namespace mitoitin {
namespace {

using testing::ReadFileBytes;
using testing::SourceDir;

// Copies characters one to one into bytes, so embedded zero bytes and high bytes survive as long
// as the string itself was built with an explicit length.
std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

std::string Text(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

std::string DataPath(const std::string& name) { return SourceDir() + "/tests/data/upload/" + name; }

// The default boundary as a std::string, so tests can search for it with find and build inputs
// around it.
const std::string kFixed(kFixedBoundary);

// The fields, file description and picture of a real upload must give exactly the committed
// upload_body.bin, with the default boundary kept for this picture.
TEST(MultipartBodyTest, UploadFormMatchesCommittedBody) {
  const MultipartBody body = MakeMultipartBody(UploadFormFields(), UploadFormFile(),
                                               ReadFileBytes(DataPath("picture.jpg")));
  EXPECT_EQ(body.boundary, "---------------------------123456789");
  EXPECT_EQ(body.ContentType(), "multipart/form-data; boundary=---------------------------123456789");
  EXPECT_EQ(body.bytes, ReadFileBytes(DataPath("upload_body.bin")));
}

// Two calls on the same input must agree byte for byte, so nothing in the body may vary between
// calls.
TEST(MultipartBodyTest, SameInputGivesIdenticalBodies) {
  const std::vector<std::uint8_t> picture = ReadFileBytes(DataPath("picture.jpg"));
  EXPECT_EQ(MakeMultipartBody(UploadFormFields(), UploadFormFile(), picture).bytes,
            MakeMultipartBody(UploadFormFields(), UploadFormFile(), picture).bytes);
}

// One layout case: its test name, the text fields, the file content, and the complete expected
// body text for boundary "B".
struct LayoutCase {
  const char* name;
  std::vector<FormField> fields;
  std::string content;
  std::string expected;
};

// Head of the file part for boundary "B" and file {"f", "p.jpg"}; every layout case expects it
// right after the last text field, with image/jpeg as the type.
const std::string kFilePartHead =
    "--B\r\nContent-Disposition: form-data; name=\"f\"; filename=\"p.jpg\"\r\n"
    "Content-Type: image/jpeg\r\n\r\n";
// Closing delimiter: a CRLF ending the file content, "--B--", a CRLF, then one zero byte.
// Appending the char adds that zero, which a plain literal would drop.
const std::string kClosing = std::string("\r\n--B--\r\n") + '\0';

class MultipartLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

// The boundary is passed in explicitly, so these cases check only the layout and involve no
// boundary selection.
TEST_P(MultipartLayoutTest, BuildsBodyByteForByte) {
  const LayoutCase& c = GetParam();
  const std::vector<std::uint8_t> bytes =
      BuildMultipartBytes("B", c.fields, {"f", "p.jpg"}, Bytes(c.content));
  EXPECT_EQ(Text(bytes), c.expected);
}

// The cases are: no text fields, where the body opens with the file part; an empty value, which
// still gets its blank line and CRLF; empty content, where the closing delimiter follows the head
// directly; two fields kept in the given order; and a value holding CRLF plus UTF-8 with content
// holding a zero byte and "--", all copied unchanged without escaping. The length 6 keeps the
// embedded zero byte.
INSTANTIATE_TEST_SUITE_P(
    Cases, MultipartLayoutTest,
    ::testing::Values(
        LayoutCase{"NoTextFieldsStartsWithFilePart", {}, "xy", kFilePartHead + "xy" + kClosing},
        LayoutCase{"EmptyValue",
                   {{"a", ""}},
                   "xy",
                   "--B\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\n\r\n" + kFilePartHead +
                       "xy" + kClosing},
        LayoutCase{"EmptyContent", {}, "", kFilePartHead + kClosing},
        LayoutCase{"FieldsInOrder",
                   {{"a", "1"}, {"b", "2"}},
                   "z",
                   "--B\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\n1\r\n"
                   "--B\r\nContent-Disposition: form-data; name=\"b\"\r\n\r\n2\r\n" +
                       kFilePartHead + "z" + kClosing},
        LayoutCase{"RawBytesAndTextsUnchanged",
                   {{"nimi", "\xc3\xa4\r\n"}},
                   std::string("\0\r\n--\xff", 6),
                   "--B\r\nContent-Disposition: form-data; name=\"nimi\"\r\n\r\n\xc3\xa4\r\n\r\n" +
                       kFilePartHead + std::string("\0\r\n--\xff", 6) + kClosing}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });

// One collision case, in which the fields, the file description or the content contain the fixed
// boundary.
struct CollisionCase {
  const char* name;
  std::vector<FormField> fields;
  FormFile file;
  std::string content;
};

class BoundaryCollisionTest : public ::testing::TestWithParam<CollisionCase> {};

// A boundary inside a part would let the host cut the picture short there.
TEST_P(BoundaryCollisionTest, UsesFreshBoundaryAbsentFromEveryPart) {
  const CollisionCase& c = GetParam();
  const MultipartBody body = MakeMultipartBody(c.fields, c.file, Bytes(c.content));

  // The fixed boundary occurs in a part, so a different boundary must have been chosen.
  ASSERT_NE(body.boundary, kFixed);
  // A fresh boundary is 27 dashes followed by at least one alphanumeric character, and is at most
  // 70 characters in total.
  ASSERT_GT(body.boundary.size(), 27u);
  EXPECT_EQ(body.boundary.substr(0, 27), std::string(27, '-'));
  for (char ch : body.boundary.substr(27)) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(ch)));
  EXPECT_LE(body.boundary.size(), 70u);

  // The chosen boundary must occur nowhere: not in the content, any field name or value, or the
  // file name.
  EXPECT_EQ(c.content.find(body.boundary), std::string::npos);
  for (const FormField& field : c.fields) {
    EXPECT_EQ(field.name.find(body.boundary), std::string::npos);
    EXPECT_EQ(field.value.find(body.boundary), std::string::npos);
  }
  EXPECT_EQ(c.file.fileName.find(body.boundary), std::string::npos);

  EXPECT_EQ(body.ContentType(), "multipart/form-data; boundary=" + body.boundary);
  // The body must equal the plain layout built with the chosen boundary, so selection changes only
  // the boundary string.
  EXPECT_EQ(body.bytes, BuildMultipartBytes(body.boundary, c.fields, c.file, Bytes(c.content)));
  const std::string text = Text(body.bytes);
  // The body ends in the closing delimiter followed by the trailing zero byte, as kClosing does
  // for "B".
  EXPECT_TRUE(text.ends_with("\r\n--" + body.boundary + "--\r\n" + '\0'));
}

// Picture bytes with the fixed boundary embedded between a leading byte run and a two-byte
// trailer; the explicit length 6 keeps the zero byte in the lead.
const std::string kJpegWithBoundary =
    std::string("\xff\xd8\xff\xfe\x00\x26", 6) + kFixed + "\xff\xd9";

// The boundary appears inside the picture, as a whole closing delimiter line inside the picture,
// inside a field value, and at the start of the file name.
INSTANTIATE_TEST_SUITE_P(
    Cases, BoundaryCollisionTest,
    ::testing::Values(
        CollisionCase{"InPicture", UploadFormFields(), UploadFormFile(), kJpegWithBoundary},
        CollisionCase{"DelimiterLineInPicture", {}, UploadFormFile(),
                      "\xff\xd8\r\n--" + kFixed + "--\r\n\xff\xd9"},
        CollisionCase{"InFieldValue", {{"a", "x" + kFixed}}, UploadFormFile(), "\xff\xd8"},
        CollisionCase{"InFileName", {}, {"imagefile", kFixed + ".jpg"}, "\xff\xd8"}),
    [](const ::testing::TestParamInfo<CollisionCase>& info) { return info.param.name; });

// The fixed boundary minus its last character must not trigger a new boundary, so only a full
// occurrence counts as a collision.
TEST(BoundaryCollisionTest, NearMissKeepsFixedBoundary) {
  const std::string nearMiss = "\xff\xd8" + kFixed.substr(0, kFixed.size() - 1) + "\xff\xd9";
  EXPECT_EQ(MakeMultipartBody(UploadFormFields(), UploadFormFile(), Bytes(nearMiss)).boundary,
            kFixed);
}

}  // namespace
}  // namespace mitoitin
