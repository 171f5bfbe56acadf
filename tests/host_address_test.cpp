/*
 * Checks how an image-server address typed by the user is normalised or refused, turned into an
 * upload target and referer, and kept in the settings file kuvapalvelin.dat. The parameterised
 * cases pair each input with its normalised form, or nullopt when refused, and with its site: the
 * host alone, without port or path. The file tests write through WriteHostAddress, read back
 * through ReadHostAddress and inspect the folder. They cover missing, empty, invalid, unreadable
 * and over-long input.
 */
#include "upload/host_address.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>

#include "base/error.h"
#include "test_support.h"

namespace mitoitin {
namespace {

using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

// A refused address has normalised set to nullopt and an empty site.
struct AddressCase {
  const char* name;
  std::string text;
  std::optional<std::string> normalised;
  std::string site;
};

class HostAddressTest : public ::testing::TestWithParam<AddressCase> {};

TEST_P(HostAddressTest, NormalisesValidAndRefusesInvalid) {
  const AddressCase& c = GetParam();
  EXPECT_EQ(NormaliseHostAddress(c.text), c.normalised);
  EXPECT_EQ(HostAddressSite(c.text), c.site);
}

// Scheme and host are lower-cased and surrounding blanks and CR/LF are trimmed, but the path keeps
// its case. A slash is added only when no path follows the host. Ports 0 and 65536 are refused
// while 8080 passes, and an IPv6 host keeps its brackets in the site.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostAddressTest,
    ::testing::Values(
        AddressCase{"AddsSlash", "http://kuvat.example.fi", "http://kuvat.example.fi/",
                    "kuvat.example.fi"},
        AddressCase{"KeepsSlash", "https://kuvat.example.fi/", "https://kuvat.example.fi/",
                    "kuvat.example.fi"},
        AddressCase{"LowerCasesSchemeAndHostTrimsBlanks", "  HTTPS://Kuvat.Example.FI/Kuvat \r\n",
                    "https://kuvat.example.fi/Kuvat", "kuvat.example.fi"},
        AddressCase{"PortAndPath", "http://127.0.0.1:8080/a/b/", "http://127.0.0.1:8080/a/b/",
                    "127.0.0.1"},
        AddressCase{"UploadPageKept", "http://k.fi/kuvat/process.php",
                    "http://k.fi/kuvat/process.php", "k.fi"},
        AddressCase{"PathWithoutSlashIsThePage", "http://127.0.0.1:8080/a/b",
                    "http://127.0.0.1:8080/a/b", "127.0.0.1"},
        AddressCase{"Ipv6", "http://[::1]:8080", "http://[::1]:8080/", "[::1]"},
        AddressCase{"Empty", "", std::nullopt, ""},
        AddressCase{"NoScheme", "kuvat.example.fi", std::nullopt, ""},
        AddressCase{"OtherScheme", "ftp://kuvat.example.fi/", std::nullopt, ""},
        AddressCase{"NoHost", "http://", std::nullopt, ""},
        AddressCase{"NoHostWithPath", "http:///process.php", std::nullopt, ""},
        AddressCase{"EmptyPort", "http://h.fi:/", std::nullopt, ""},
        AddressCase{"PortZero", "http://h.fi:0/", std::nullopt, ""},
        AddressCase{"PortTooLarge", "http://h.fi:65536/", std::nullopt, ""},
        AddressCase{"UserInfo", "http://user:pw@h.fi/", std::nullopt, ""},
        AddressCase{"Query", "http://h.fi/?a=1", std::nullopt, ""},
        AddressCase{"Fragment", "http://h.fi/#x", std::nullopt, ""},
        AddressCase{"BlankInPath", "http://h.fi/a b/", std::nullopt, ""},
        AddressCase{"LineBreakInside", "http://h.fi/\r\nX-Evil: 1", std::nullopt, ""},
        AddressCase{"EmptyLabel", "http://h..fi/", std::nullopt, ""},
        AddressCase{"HyphenAtLabelEdge", "http://-h.fi/", std::nullopt, ""}),
    [](const ::testing::TestParamInfo<AddressCase>& info) { return info.param.name; });

TEST(RequireHostAddressTest, RefusesEmptyAndInvalidWithGuidance) {
  // Blanks around a valid address are trimmed and the slash added. A blank-only text and an
  // invalid one throw different messages, and the second quotes the text.
  EXPECT_EQ(RequireHostAddress(" http://k.fi "), "http://k.fi/");
  try {
    RequireHostAddress("  ");
    FAIL() << "empty address accepted";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("Kuvapalvelimen osoitetta ei ole asetettu"),
              std::string::npos);
  }
  try {
    RequireHostAddress("k.fi");
    FAIL() << "invalid address accepted";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("\"k.fi\" ei kelpaa"), std::string::npos);
  }
}

TEST(UploadTargetAddressTest, FolderGetsProcessScriptPageIsItself) {
  // An address ending in a slash is a folder and gets process.php appended; any other path is
  // taken as the upload page itself. The referer is the folder, so for a page the last path
  // segment is dropped.
  EXPECT_EQ(UploadTargetAddress("http://k.fi/"), "http://k.fi/process.php");
  EXPECT_EQ(UploadTargetAddress("http://k.fi/a/"), "http://k.fi/a/process.php");
  EXPECT_EQ(UploadTargetAddress("http://k.fi/process.php"), "http://k.fi/process.php");
  EXPECT_EQ(UploadTargetAddress("http://k.fi/a/lataa.php"), "http://k.fi/a/lataa.php");
  EXPECT_EQ(UploadRefererAddress("http://k.fi/"), "http://k.fi/");
  EXPECT_EQ(UploadRefererAddress("http://k.fi/a/process.php"), "http://k.fi/a/");
}

std::string FileText(const std::filesystem::path& path) {
  const std::vector<std::uint8_t> bytes = ReadFileBytes(path.string());
  return {bytes.begin(), bytes.end()};
}

// Turns text into the byte vector that WriteFileBytes takes.
std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

TEST(HostAddressFileTest, MissingFileMeansNoAddress) {
  TempDir dir;
  // Neither an existing folder without the file nor a missing folder is an error: both read as no
  // address.
  EXPECT_EQ(ReadHostAddress(dir.path()), "");
  EXPECT_EQ(ReadHostAddress(dir.path() / "puuttuu"), "");
}

TEST(HostAddressFileTest, WriteStoresNormalisedLineAndReadsBack) {
  TempDir dir;
  WriteHostAddress(dir.path(), " HTTP://Kuvat.Example.FI ");
  // The file holds the normalised address followed by one newline.
  EXPECT_EQ(FileText(dir.path() / "kuvapalvelin.dat"), "http://kuvat.example.fi/\n");
  EXPECT_EQ(ReadHostAddress(dir.path()), "http://kuvat.example.fi/");

  WriteHostAddress(dir.path(), "https://toinen.example.fi/");
  EXPECT_EQ(ReadHostAddress(dir.path()), "https://toinen.example.fi/");
  // Only the address file is left: the temporary was renamed over it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()),
            1);
}

TEST(HostAddressFileTest, EmptyAddressClearsSetting) {
  TempDir dir;
  WriteHostAddress(dir.path(), "http://k.fi/");
  // Writing an empty address leaves a state that reads back as empty.
  WriteHostAddress(dir.path(), "");
  EXPECT_EQ(ReadHostAddress(dir.path()), "");
}

TEST(HostAddressFileTest, InvalidAddressKeepsStoredOne) {
  TempDir dir;
  WriteHostAddress(dir.path(), "http://k.fi/");
  // The invalid write throws and leaves the stored address as it was.
  EXPECT_THROW(WriteHostAddress(dir.path(), "ftp://k.fi/"), Error);
  EXPECT_EQ(ReadHostAddress(dir.path()), "http://k.fi/");
}

TEST(HostAddressFileTest, ReadsFirstLineWithoutBlanks) {
  TempDir dir;
  WriteFileBytes(dir.file("kuvapalvelin.dat"), Bytes("  http://k.fi/ \r\ntoinen rivi\n"));
  // Only the first line counts, and the spaces and CR around it are dropped.
  EXPECT_EQ(ReadHostAddress(dir.path()), "http://k.fi/");
}

// A fresh installation has no settings folder yet.
TEST(HostAddressFileTest, WriteMakesMissingFolder) {
  TempDir dir;
  WriteHostAddress(dir.path() / "puuttuu" / "mitoitin", "http://k.fi/");
  EXPECT_EQ(ReadHostAddress(dir.path() / "puuttuu" / "mitoitin"), "http://k.fi/");
}

TEST(HostAddressFileTest, FolderThatCannotBeMadeThrowsWithPath) {
  TempDir dir;
  // A regular file where a folder should be makes folder creation fail, and the message must name
  // the path.
  WriteFileBytes(dir.file("tiedosto"), Bytes("x"));
  try {
    WriteHostAddress(dir.path() / "tiedosto" / "mitoitin", "http://k.fi/");
    FAIL() << "write under a regular file succeeded";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("tiedosto"), std::string::npos) << e.what();
  }
}

// A FIFO would wait for a writer for ever; a first line longer than any
// address must not be cut into a different, valid one.
TEST(HostAddressFileTest, UnreadableFileIsAnErrorNotAWaitOrACut) {
  TempDir dir;
  // mkfifo makes a named pipe that has no writer; the read must throw rather than block on it.
  ASSERT_EQ(::mkfifo(dir.file("kuvapalvelin.dat").c_str(), 0600), 0);
  EXPECT_THROW(ReadHostAddress(dir.path()), Error);

  TempDir longLine;
  // 5012 characters on the first line must throw, while 4012 characters below are returned whole,
  // with the second line ignored.
  WriteFileBytes(longLine.file("kuvapalvelin.dat"),
                 Bytes("http://k.fi/" + std::string(5000, 'a') + "\n"));
  try {
    ReadHostAddress(longLine.path());
    FAIL() << "an over-long line was read";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("liian pitkä"), std::string::npos) << e.what();
  }
  WriteFileBytes(longLine.file("kuvapalvelin.dat"),
                 Bytes("http://k.fi/" + std::string(4000, 'a') + "\nx"));
  EXPECT_EQ(ReadHostAddress(longLine.path()).size(), 4012u);
}

}  // namespace
}  // namespace mitoitin
