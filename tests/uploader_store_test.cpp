/*
 * Tests the uploader store. Importing a description file copies it into a private subfolder of the
 * settings folder under a sanitised name, and the stored copy can then be listed, loaded and
 * removed. A bad file is refused with an error that names it, shows no header value and leaves
 * nothing on disk. Only regular files are read. The saved upload choice round-trips, falls back to
 * defaults and cannot point outside its folder.
 */
#include "upload/uploader_store.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/error.h"
#include "test_support.h"

namespace mitoitin {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

const std::string kValid =
    R"({"Name": "Oma API", "RequestURL": "https://api.example/", "FileFormName": "image",
        "Headers": {"Authorization": "Bearer salainen"}, "URL": "{json:data.link}"})";

void Write(const std::string& path, const std::string& text) {
  testing::WriteFileBytes(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

TEST(UploaderStoreTest, ImportStoresPrivateCopyAndListsIt) {
  TempDir dir;
  Write(dir.file("Oma api!.sxcu"), kValid);
  const fs::path settings = dir.path() / "asetukset";
  const std::string stored = ImportUploaderDescription(settings, dir.file("Oma api!.sxcu"));
  // The expected name shows the space and the '!' of "Oma api!.sxcu" each turned into an
  // underscore.
  EXPECT_EQ(stored, "Oma_api_.sxcu");
  struct stat st {};
  ASSERT_EQ(stat((settings / "kuvapalvelimet" / stored).c_str(), &st), 0);
  // Masking with 0777 keeps only the permission bits. The copy must be owner read/write only
  // (0600) and its folder owner-only (0700), since it holds header values.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(stat((settings / "kuvapalvelimet").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  const std::vector<StoredUploader> list = ListStoredUploaders(settings);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].fileName, stored);
  EXPECT_EQ(list[0].name, "Oma API");
  // The header value survives storage intact, even though error messages must never show it.
  EXPECT_EQ(LoadStoredUploader(settings, stored).headers.front().second, "Bearer salainen");

  // After removal the listing must be empty again, so nothing else was left behind in the folder.
  RemoveStoredUploader(settings, stored);
  EXPECT_TRUE(ListStoredUploaders(settings).empty());
}

struct BadFileCase {
  const char* name;
  std::string text;
};

class BadImportTest : public ::testing::TestWithParam<BadFileCase> {};

// The message names the file, no header value shows, nothing is stored.
TEST_P(BadImportTest, RefusedNamingTheFileStoringNothing) {
  TempDir dir;
  const std::string source = dir.file("huono.sxcu");
  Write(source, GetParam().text);
  try {
    ImportUploaderDescription(dir.path() / "asetukset", source);
    FAIL() << "imported";
  } catch (const Error& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find("huono.sxcu"), std::string::npos) << message;
    EXPECT_EQ(message.find("salainen"), std::string::npos) << message;
  }
  // Not even the subfolder may exist, so a refusal has to come before anything is created.
  EXPECT_FALSE(fs::exists(dir.path() / "asetukset" / "kuvapalvelimet"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadImportTest,
    ::testing::Values(
        BadFileCase{"InvalidJson", "{\"Headers\": {\"A\": \"salainen\"}"},
        BadFileCase{"NoRequestUrl", R"({"Headers": {"A": "salainen"}, "FileFormName": "f"})"},
        BadFileCase{"OtherScheme",
                    R"({"RequestURL": "gopher://h/", "Headers": {"A": "salainen"}, "FileFormName": "f"})"},
        BadFileCase{"AsksPerson",
                    R"({"RequestURL": "http://h/", "Headers": {"A": "salainen $prompt$"}, "FileFormName": "f"})"},
        BadFileCase{"TooLarge", std::string(kMaxDescriptionBytes + 1, ' ')}),
    [](const ::testing::TestParamInfo<BadFileCase>& info) { return info.param.name; });

TEST(UploaderStoreTest, OnlyRegularFilesAreRead) {
  TempDir dir;
  // A directory passed as the source file must be refused.
  EXPECT_THROW(ImportUploaderDescription(dir.path(), dir.path()), Error);
  // /dev/zero is a device that never ends. Accepting only regular files keeps the read bounded.
  EXPECT_THROW(LoadUploaderDescription("/dev/zero"), Error);
}

TEST(UploadChoiceTest, RoundTripAndDefaults) {
  TempDir dir;
  // With no choice file, the uploader is empty and the format is Snippet.
  EXPECT_EQ(ReadUploadChoice(dir.path()).uploader, "");
  EXPECT_EQ(ReadUploadChoice(dir.path()).format, LinkFormat::Snippet);
  // The folder "uusi" does not exist yet, so writing the choice must create it.
  WriteUploadChoice(dir.path() / "uusi", {"oma.sxcu", LinkFormat::BbCode});
  const UploadChoice choice = ReadUploadChoice(dir.path() / "uusi");
  EXPECT_EQ(choice.uploader, "oma.sxcu");
  EXPECT_EQ(choice.format, LinkFormat::BbCode);
  // A stored name may not lead out of the folder.
  Write(dir.file("kuvapalvelimen_valinta.dat"), "../x.sxcu\nhuono\n");
  // The stored first line leads out of the folder with "../", so the uploader reads back as empty.
  EXPECT_EQ(ReadUploadChoice(dir.path()).uploader, "");
  EXPECT_THROW(LoadStoredUploader(dir.path(), "../x.sxcu"), Error);
}

}  // namespace
}  // namespace mitoitin
