// Runs the built mitoitin-cli against hostile files: FIFOs, links, a full
// disk, pictures that share an output name, and settings files it must keep.
#include <sys/mount.h>
#include <sys/stat.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fixtures/cli_run.h"
#include "imaging/jpeg_codec.h"
#include "imaging/png_writer.h"
#include "test_support.h"

namespace mitoitin {
namespace {

namespace fs = std::filesystem;
using testing::Quote;
using testing::ReadFileBytes;
using testing::RunCli;
using testing::RunResult;
using testing::TempDir;
using testing::WriteFileBytes;


// Fixture with a "kuvat" input folder and an output folder. AddPng writes a 320x240 seeded random
// PNG and AddJpeg a 240x320 seeded random JPEG at quality 90, both under folder().
class CliFaults : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(folder()); }
  std::string folder() const { return (in.path() / "kuvat").string() + "/"; }
  void AddPng(const std::string& name, std::uint32_t seed) {
    WritePng(testing::RandomBitmap(320, 240, seed), folder() + name);
  }
  void AddJpeg(const std::string& name, std::uint32_t seed) {
    WriteFileBytes(folder() + name, EncodeJpeg(testing::RandomBitmap(240, 320, seed), 90));
  }

  TempDir in;
  TempDir out;
};

// A FIFO once hung the run for ever, and with two jobs also the pictures
// after it.
TEST_F(CliFaults, FifoAmongTheInputsIsRefusedWithoutWaiting) {
  AddPng("a.png", 1);
  AddPng("b.png", 2);
  const std::string fifo = folder() + "putki.jpg";
  // The FIFO gets a .jpg name so that only the file type, not the name, can lead the tool to
  // refuse it.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  // --overwrite lets the second pass rewrite the first pass's outputs; without it those two
  // pictures would count as skipped instead of converted.
  for (const char* jobs : {"1", "2"}) {
    const RunResult r =
        RunCli(std::string("convert --overwrite --jobs ") + jobs + " --out-dir " +
                   Quote(out.path().string()) + " " + Quote(fifo) + " " +
                   Quote(folder() + "a.png") + " " + Quote(folder() + "b.png"),
               in);
    EXPECT_EQ(r.status, 1) << jobs << " jobs: " << r.err;
    EXPECT_NE(r.err.find("Kuvaa ei voi lukea: " + fifo + ": ei ole tavallinen tiedosto"),
              std::string::npos)
        << r.err;
    // Both real pictures after the FIFO are still converted, with one and with two workers.
    EXPECT_NE(r.err.find("Muunnettu 2, ohitettu 0, epäonnistui 1"), std::string::npos) << r.err;
  }
  // Port 9 on the loopback address is never actually contacted; the failure must be the FIFO check
  // with its "not a regular file" message.
  const RunResult upload = RunCli("upload --host http://127.0.0.1:9/ " + Quote(fifo), in);
  EXPECT_EQ(upload.status, 1) << upload.err;
  EXPECT_NE(upload.err.find("ei ole tavallinen tiedosto"), std::string::npos) << upload.err;
  // The same check applies to a FIFO given as the logo, and the message names the option.
  const RunResult logo = RunCli("convert --logo " + Quote(fifo) + " " + Quote(folder() + "a.png"), in);
  EXPECT_NE(logo.status, -1) << "a FIFO as the logo hung the run";
  EXPECT_NE(logo.err.find("--logo: ei ole tavallinen tiedosto: " + fifo), std::string::npos)
      << logo.err;
}

// Without a prefix in the pictures' own folder x.bmp's result is named like
// x.jpg's: x.jpg is skipped, and stays as it was without --overwrite.
TEST_F(CliFaults, SecondPictureWithTheSameOutputNameIsReportedAndNotWritten) {
  // Without --out-dir the results go into the pictures' own folder, and with an empty prefix
  // x.bmp's result would be x.jpg, the other input.
  AddPng("x.bmp", 3);  // PNG bytes: the content picks the reader
  AddJpeg("x.jpg", 4);
  const std::vector<std::uint8_t> original = ReadFileBytes(folder() + "x.jpg");
  for (const char* jobs : {"1", "2"}) {
    // The empty prefix is shell-quoted as '' so it stays a separate, empty argument.
    const RunResult r = RunCli(std::string("convert --json --prefix '' --jobs ") + jobs + " " +
                                   Quote(folder()),
                               in);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find(folder() + "x.jpg: Ohitettu: sama tallennusnimi kuin " + folder() +
                         "x.bmp"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.out.find("\"same_name_as\":\"" + folder() + "x.bmp\""), std::string::npos) << r.out;
    // Both pictures count as skipped. x.jpg is skipped because it shares the output name, and
    // x.bmp because its output name x.jpg already exists without --overwrite.
    EXPECT_NE(r.err.find("Muunnettu 0, ohitettu 2, epäonnistui 0"), std::string::npos) << r.err;
    // The input x.jpg keeps its original bytes under one and two workers alike.
    EXPECT_EQ(ReadFileBytes(folder() + "x.jpg"), original) << jobs << " jobs";
  }
}

// A link leading nowhere at the output name is a file that exists.
TEST_F(CliFaults, DanglingLinkAtTheOutputIsKeptWithoutOverwrite) {
  AddPng("a.png", 9);
  // The link points to a file that is never created, so only the link itself exists at the output
  // name.
  fs::create_symlink(in.file("ei-ole.jpg"), out.file("muok_a.jpg"));
  const std::string args =
      "convert --out-dir " + Quote(out.path().string()) + " " + Quote(folder() + "a.png");
  RunResult r = RunCli(args, in);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("Ohitettu, tiedosto on jo olemassa: " + out.file("muok_a.jpg")),
            std::string::npos)
      << r.err;
  // Skipping must leave the link in place rather than replace it.
  EXPECT_TRUE(fs::is_symlink(out.file("muok_a.jpg")));
  r = RunCli(args + " --overwrite", in);
  EXPECT_EQ(r.status, 0) << r.err;
  // symlink_status looks at the link itself: after --overwrite a regular file stands at the name
  // instead of the link.
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(out.file("muok_a.jpg"))));
  // The new file was not written through the link, since its target is still absent.
  EXPECT_FALSE(fs::exists(in.file("ei-ole.jpg")));
}

// A link at a stage file's name once had its target overwritten.
TEST_F(CliFaults, StageFilesReplaceLinksAndNeverWriteThroughThem) {
  AddPng("b.png", 5);
  TempDir stages;
  const std::string victim = in.file("uhri.txt");
  WriteFileBytes(victim, {'v', 'a', 'n', 'h', 'a'});
  // One stage name links to an existing file with known contents and the other to a path that does
  // not exist. This covers writing through a link to an existing target and one that creates a new
  // target.
  fs::create_symlink(victim, stages.file("b-working.png"));
  fs::create_symlink(in.file("ei-ole.png"), stages.file("b-adjusted.png"));
  const RunResult r = RunCli("convert --out-dir " + Quote(out.path().string()) + " --save-stages " +
                                 Quote(stages.path().string()) + " " + Quote(folder() + "b.png"),
                             in);
  EXPECT_EQ(r.status, 0) << r.err;
  // The linked-to file keeps its five bytes and the missing target is not created, yet both stage
  // names end up as regular files.
  EXPECT_EQ(ReadFileBytes(victim), (std::vector<std::uint8_t>{'v', 'a', 'n', 'h', 'a'}));
  EXPECT_FALSE(fs::exists(in.file("ei-ole.png")));
  for (const char* name : {"b-working.png", "b-adjusted.png"}) {
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(stages.file(name)))) << name;
  }
}

// A full disk under the stage files once ended the run without a summary.
TEST_F(CliFaults, FullDiskForStageFilesFailsThatPictureOnly) {
  AddPng("a.png", 6);
  AddPng("b.png", 7);
  TempDir stages;
  // Mounting a 64k tmpfs over the stage folder needs privileges; without them the test is skipped.
  // A 320x240 random-pixel PNG holds about 230400 bytes of pixels that barely compress, so no
  // working stage fits.
  if (::mount("tmpfs", stages.path().c_str(), "tmpfs", 0, "size=64k") != 0) {
    GTEST_SKIP() << "cannot mount a tmpfs here";
  }
  const RunResult r = RunCli("convert --jobs 1 --out-dir " + Quote(out.path().string()) +
                                 " --save-stages " + Quote(stages.path().string()) + " " +
                                 Quote(folder()),
                             in);
  // The folder is listed while the tmpfs is still mounted; after unmounting, the empty directory
  // underneath would show instead.
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(stages.path())) {
    left.push_back(entry.path().filename().string());
  }
  ::umount2(stages.path().c_str(), MNT_DETACH);
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find("PNG-tiedoston kirjoitus epäonnistui: " + stages.file("a-working.png") +
                       ": No space left on device"),
            std::string::npos)
      << r.err;
  // Both pictures count as failed because their stage files could not be written, and the run
  // still reaches its summary.
  EXPECT_NE(r.err.find("Muunnettu 0, ohitettu 0, epäonnistui 2"), std::string::npos) << r.err;
  // The results themselves are saved; no temporary file stays behind.
  EXPECT_TRUE(fs::exists(out.file("muok_a.jpg")));
  EXPECT_TRUE(fs::exists(out.file("muok_b.jpg")));
  EXPECT_TRUE(left.empty()) << left.front();
}

// Splits text at each CRLF. A final piece without CRLF is dropped, and empty text gives no lines.
std::vector<std::string> SettingsLines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t pos = 0, end; (end = text.find("\r\n", pos)) != std::string::npos; pos = end + 2) {
    lines.push_back(text.substr(pos, end - pos));
  }
  return lines;
}

// The settings command writes back what the window would: the stored folder
// and its switch as they were.
TEST_F(CliFaults, SettingsCommandKeepsTheStoredTargetFolderAndSwitch) {
  // This folder exists, so it is kept as stored. The third case's "poistettu" folder is never
  // created.
  const std::string folder = out.path().string() + "/";
  struct Case {
    std::string line1;
    std::string line4;
    std::string expected1;
  };
  const Case cases[] = {
      {folder, "0", folder},
      {folder, "1", folder},
      {in.file("poistettu") + "/", "1", ""},
  };
  // Each case writes a 17-line settings file with the stored folder first and its switch fourth,
  // then reads back the 19 lines the settings command prints.
  for (const Case& c : cases) {
    std::ofstream(in.file("mitoitin.dat"), std::ios::binary)
        << c.line1 << "\r\n800\r\n500\r\n" << c.line4
        << "\r\n4\r\n70\r\n1\r\nx_\r\nMyyty\r\n40\r\n10\r\n4\r\n100\r\n\r\n300\r\n200\r\n3\r\n";
    const RunResult r = RunCli("settings --settings " + Quote(in.file("mitoitin.dat")), in);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = SettingsLines(r.out);
    ASSERT_EQ(lines.size(), 19u) << r.out;
    // A stored folder that exists comes back unchanged. One that is missing comes back empty,
    // while its switch on the fourth line is kept.
    EXPECT_EQ(lines[0], c.expected1) << c.line1 << " " << c.line4;
    EXPECT_EQ(lines[3], c.line4) << c.line1;
    EXPECT_EQ(lines[6], "1") << "the full-size switch";
  }
  // A folder given on the command line still wins.
  const RunResult r = RunCli("settings --settings " + Quote(in.file("mitoitin.dat")) +
                                 " --out-dir " + Quote(in.path().string()),
                             in);
  const std::vector<std::string> lines = SettingsLines(r.out);
  ASSERT_EQ(lines.size(), 19u) << r.out;
  // The --out-dir path comes back with a trailing "/" added. The fourth line's "1" is the value
  // from the last file written in the loop.
  EXPECT_EQ(lines[0], in.path().string() + "/");
  EXPECT_EQ(lines[3], "1");
}

// "Logon leveys ei kelpaa: 0" once ended the whole run.
TEST_F(CliFaults, LogoWidthThatIsNoNumberFallsBack) {
  AddPng("a.png", 8);
  const std::string logo = in.file("logo.png");
  WritePng(testing::SolidBitmap(100, 50, 0, 0, 255), logo);
  // The settings file puts the logo path on its 14th line and the width on its 15th. A width that
  // is not a number, is zero or is tiny must still let the picture convert.
  for (const char* width : {"abc", "0", "5"}) {
    std::ofstream(in.file("mitoitin.dat"), std::ios::binary)
        << "\r\n500\r\n500\r\n0\r\n0\r\n90\r\n0\r\nmuok_\r\n\r\n30\r\n1\r\n3\r\n0\r\n"
        << logo << "\r\n" << width << "\r\n0\r\n0\r\n";
    const RunResult r = RunCli("convert --overwrite --json --settings " +
                                   Quote(in.file("mitoitin.dat")) + " --out-dir " +
                                   Quote(out.path().string()) + " " + Quote(folder() + "a.png"),
                               in);
    EXPECT_EQ(r.status, 0) << width << ": " << r.err;
    EXPECT_NE(r.err.find("Muunnettu 1"), std::string::npos) << width << ": " << r.err;
  }
}

}  // namespace
}  // namespace mitoitin
