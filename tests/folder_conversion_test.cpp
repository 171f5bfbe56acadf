/*
 * Runs ConvertPictures over small generated pictures and checks both the files it leaves in the
 * output folder and the callbacks it makes. Log turns each progress call, overwrite question and
 * report into one line reduced to file names, so whole runs can be compared as text. The fixture
 * makes a picture folder, an output folder, and a request whose picture list is taken from the
 * folder when the request is built. The tests cover list order, read and save failures under both
 * error policies, overwrite answers, output-name clashes, stop requests, and that several jobs
 * give the same events and bytes as one. The last part checks PlanConversion's order and clash
 * marks directly.
 */
#include "output/folder_conversion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "imaging/jpeg_codec.h"
#include "imaging/png_writer.h"
#include "test_support.h"

namespace mitoitin {
namespace {

using testing::RandomBitmap;
using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

// What the callbacks saw, in the order they saw it.
struct Log {
  // Every callback appends exactly one line here, so the vector's order is the order in which the
  // run made its calls. The tests compare these exact strings.
  std::vector<std::string> events;
  // The answer given to every mayOverwrite question: true lets an existing output be replaced, and
  // false makes the run skip that picture.
  bool overwrite = true;

  // The lambdas capture this, so the Log must stay alive and in place for as long as any run that
  // uses these callbacks.
  ConversionCallbacks Callbacks() {
    ConversionCallbacks c;
    // Gives lines such as "progress 0/3 A.png": a zero-based number, the total, and the picture's
    // file name.
    c.progress = [this](std::size_t index, std::size_t count, const std::string& source) {
      events.push_back("progress " + std::to_string(index) + "/" + std::to_string(count) + " " +
                       Name(source));
    };
    c.mayOverwrite = [this](const std::string& path) {
      events.push_back("ask " + Name(path));
      return overwrite;
    };
    c.report = [this](const PictureReport& r) {
      // The table is indexed by the outcome's integer value, so its order must match the
      // PictureOutcome enumerators.
      static const char* const kOutcomes[] = {"converted", "skipped", "failed"};
      // The line's start is "report <index> <source> <outcome> <output name>", for example "report
      // 1 b.jpg failed muok_b.jpg". The optional parts below follow in a fixed order.
      std::string line = "report " + std::to_string(r.index) + " " + Name(r.source) + " " +
                         kOutcomes[static_cast<int>(r.outcome)] + " " + Name(r.outputPath);
      // The byte count appears whenever the report carries a processed picture. That includes
      // pictures skipped because overwriting was refused, since the processed picture still
      // exists.
      if (r.picture != nullptr) {
        line += " " + std::to_string(r.picture->result.jpeg.size()) + " bytes";
      }
      if (!r.error.empty()) line += " error";
      // Names the picture whose output name this one clashed with, for example "same name as
      // talo.jpg".
      if (r.sameNameAs) line += " same name as " + Name(*r.sameNameAs);
      events.push_back(line);
    };
    return c;
  }

  // Only the file name is kept, so the expected lines do not depend on where the temporary folder
  // is.
  static std::string Name(const std::string& path) {
    return std::filesystem::path(path).filename().string();
  }
};

// A folder of small pictures and a separate output folder.
class FolderConversionTest : public ::testing::Test {
 protected:
  // Runs before each test body, so AddJpeg and the other helpers always find both folders present.
  void SetUp() override {
    std::filesystem::create_directory(pictures());
    std::filesystem::create_directory(output());
  }

  std::string pictures() const { return dir_.file("kuvat"); }
  std::string output() const { return dir_.file("valmiit"); }
  std::string picture(const std::string& name) const { return pictures() + "/" + name; }
  std::string result(const std::string& name) const { return output() + "/" + name; }

  // The seed fixes the generated content, so the same name and seed give the same input bytes in
  // every run.
  void AddJpeg(const std::string& name, std::uint32_t seed) {
    WriteFileBytes(picture(name), EncodeJpeg(RandomBitmap(120, 90, seed), 95));
  }
  // Portrait 90x120 input. At preset 1's width of 600, the height comes out as 120 * 600 / 90 =
  // 800.
  void AddPng(const std::string& name, std::uint32_t seed) {
    WritePng(RandomBitmap(90, 120, seed), picture(name));
  }
  // Eight bytes that are not a whole picture. The tests expect reading them to fail with "Kuvaa ei
  // voi lukea: <path>".
  void AddDamaged(const std::string& name) {
    WriteFileBytes(picture(name), {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F'});
  }

  // Lists the folder at the moment it is called, so a picture deleted afterwards stays in the
  // list. The vanished-picture tests rely on this. onError is left at its default, which the tests
  // below show is the stop-at-first policy.
  ConversionRequest Request() const {
    ConversionRequest r;
    r.pictures = FolderPictures(pictures());
    r.settings.preset = 1;  // width 600
    r.settings.quality = 80;
    r.naming.useTargetFolder = true;
    r.naming.targetFolder = output() + "/";
    return r;
  }

  // Sorted so comparisons do not depend on directory order.
  std::vector<std::string> Outputs() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(output())) {
      names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  TempDir dir_;
};

// lue.txt is not a picture and is left out of the list, so the count is 3. c.JPEG's result takes
// the lower-case .jpg ending.
TEST_F(FolderConversionTest, EveryPictureIsSavedInListOrder) {
  AddJpeg("b.jpg", 1);
  AddPng("A.png", 2);
  AddJpeg("c.JPEG", 3);
  WriteFileBytes(picture("lue.txt"), {1});
  Log log;
  const ConversionSummary summary = ConvertPictures(Request(), log.Callbacks());

  EXPECT_EQ(summary.converted, 3);
  EXPECT_EQ(summary.skipped + summary.failed, 0);
  EXPECT_FALSE(summary.stopped);
  // Two lines per picture, progress then report. There is no question because the output folder
  // starts empty.
  ASSERT_EQ(log.events.size(), 6u);
  EXPECT_EQ(log.events[0], "progress 0/3 A.png");
  EXPECT_EQ(log.events[1].rfind("report 0 A.png converted muok_A.jpg ", 0), 0u) << log.events[1];
  EXPECT_EQ(log.events[2], "progress 1/3 b.jpg");
  EXPECT_EQ(log.events[3].rfind("report 1 b.jpg converted muok_b.jpg ", 0), 0u) << log.events[3];
  EXPECT_EQ(log.events[4], "progress 2/3 c.JPEG");
  EXPECT_EQ(log.events[5].rfind("report 2 c.JPEG converted muok_c.jpg ", 0), 0u) << log.events[5];

  EXPECT_EQ(Outputs(), (std::vector<std::string>{"muok_A.jpg", "muok_b.jpg", "muok_c.jpg"}));
  const std::vector<std::uint8_t> saved = ReadFileBytes(result("muok_A.jpg"));
  const Bitmap decoded = DecodeJpeg(saved.data(), saved.size());
  EXPECT_EQ(decoded.width(), 600);
  EXPECT_EQ(decoded.height(), 800);
}

// The named target folder does not exist, so the result lands in the pictures' own folder, still
// with its prefix.
TEST_F(FolderConversionTest, WithoutUsableTargetFolderSavesBesideThePictures) {
  AddJpeg("talo.jpg", 1);
  ConversionRequest request = Request();
  request.naming.targetFolder = dir_.file("poistettu") + "/";
  Log log;
  EXPECT_EQ(ConvertPictures(request, log.Callbacks()).converted, 1);
  EXPECT_TRUE(std::filesystem::exists(picture("muok_talo.jpg")));
  EXPECT_TRUE(Outputs().empty());
}

TEST_F(FolderConversionTest, DamagedPictureInTheMiddle) {
  AddJpeg("a.jpg", 1);
  AddDamaged("b.jpg");
  AddJpeg("c.jpg", 3);

  {
    SCOPED_TRACE("continue");
    ConversionRequest request = Request();
    request.onError = ErrorPolicy::kContinue;
    // Each stored copy has its picture pointer cleared at once, so the kept reports never point at
    // a processed picture after the callback returns.
    std::vector<PictureReport> reports;
    ConversionCallbacks callbacks;
    callbacks.report = [&](const PictureReport& r) {
      reports.push_back(r);
      reports.back().picture = nullptr;
    };
    const ConversionSummary summary = ConvertPictures(request, callbacks);
    EXPECT_EQ(summary.converted, 2);
    EXPECT_EQ(summary.failed, 1);
    EXPECT_FALSE(summary.stopped);
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[1].outcome, PictureOutcome::kFailed);
    EXPECT_EQ(reports[1].error.rfind("Kuvaa ei voi lukea: " + picture("b.jpg"), 0), 0u)
        << reports[1].error;
    EXPECT_EQ(Outputs(), (std::vector<std::string>{"muok_a.jpg", "muok_c.jpg"}));
  }

  // Cleared so that the second run finds no existing outputs and asks nothing.
  std::filesystem::remove(result("muok_a.jpg"));
  std::filesystem::remove(result("muok_c.jpg"));
  {
    SCOPED_TRACE("stop");
    Log log;
    const ConversionSummary summary = ConvertPictures(Request(), log.Callbacks());
    EXPECT_EQ(summary.converted, 1);
    EXPECT_EQ(summary.failed, 1);
    EXPECT_TRUE(summary.stopped);
    // Progress and report for a.jpg, then for b.jpg. The default policy stops there, and Log sets
    // no goOnAfterFailure to say otherwise.
    ASSERT_EQ(log.events.size(), 4u);
    EXPECT_EQ(log.events[3], "report 1 b.jpg failed muok_b.jpg error");
    EXPECT_EQ(Outputs(), std::vector<std::string>{"muok_a.jpg"});
  }
}

// b.jpg is deleted after Request() has listed it, so the run still tries it. Under kContinue the
// missing file counts as a failure.
TEST_F(FolderConversionTest, VanishedPictureFailsInsteadOfSavingAnother) {
  AddJpeg("a.jpg", 1);
  AddJpeg("b.jpg", 2);
  ConversionRequest request = Request();
  request.onError = ErrorPolicy::kContinue;
  std::filesystem::remove(picture("b.jpg"));
  // An empty set of callbacks is accepted; the run simply reports to no one.
  const ConversionSummary summary = ConvertPictures(request, {});
  EXPECT_EQ(summary.converted, 1);
  EXPECT_EQ(summary.failed, 1);
  EXPECT_EQ(Outputs(), std::vector<std::string>{"muok_a.jpg"});
}

// The window's run lists the folder first; a picture deleted since then is
// passed over, not a reason to stop.
TEST_F(FolderConversionTest, VanishedPictureIsSkippedWhenTheFirstFailureStops) {
  AddJpeg("a.jpg", 1);
  AddJpeg("b.jpg", 2);
  AddJpeg("c.jpg", 3);
  const ConversionRequest request = Request();
  std::filesystem::remove(picture("b.jpg"));
  Log log;
  const ConversionSummary summary = ConvertPictures(request, log.Callbacks());
  EXPECT_EQ(summary.converted, 2);
  EXPECT_EQ(summary.skipped, 1);
  EXPECT_FALSE(summary.stopped);
  // Under the default policy, the same missing file is skipped rather than failed, and the run is
  // not stopped.
  EXPECT_EQ(log.events[3], "report 1 b.jpg skipped muok_b.jpg");
  EXPECT_EQ(Outputs(), (std::vector<std::string>{"muok_a.jpg", "muok_c.jpg"}));
}

// The window shows a picture before it asks whether its result may replace a
// file.
TEST_F(FolderConversionTest, RenderedComesBeforeTheQuestionAndTheReport) {
  AddJpeg("a.jpg", 1);
  AddDamaged("b.jpg");
  // A file already at a.jpg's output name makes the run ask about it.
  WriteFileBytes(result("muok_a.jpg"), {1});
  ConversionRequest request = Request();
  request.onError = ErrorPolicy::kContinue;
  Log log;
  ConversionCallbacks callbacks = log.Callbacks();
  callbacks.rendered = [&](const PictureReport& r) {
    // Only pictures that were read are rendered, so b.jpg gets no rendered line and the pointer
    // here is never null.
    ASSERT_NE(r.picture, nullptr);
    log.events.push_back("rendered " + Log::Name(r.source) + " " +
                         std::to_string(r.picture->loaded.working.width()));
  };
  ConvertPictures(request, callbacks);
  // Events: progress a, rendered a, ask a, report a, progress b, report b. The 600 is the working
  // width from preset 1.
  ASSERT_EQ(log.events.size(), 6u);
  EXPECT_EQ(log.events[1], "rendered a.jpg 600");
  EXPECT_EQ(log.events[2], "ask muok_a.jpg");
  EXPECT_EQ(log.events[3].rfind("report 0 a.jpg converted", 0), 0u) << log.events[3];
  EXPECT_EQ(log.events[5], "report 1 b.jpg failed muok_b.jpg error");
}

TEST_F(FolderConversionTest, SecondRunAsksForEachExistingFile) {
  AddJpeg("a.jpg", 1);
  AddJpeg("b.jpg", 2);
  // The first run makes both outputs. No callbacks are needed, because nothing exists yet to ask
  // about.
  ConvertPictures(Request(), {});
  const std::vector<std::uint8_t> first = ReadFileBytes(result("muok_a.jpg"));
  WriteFileBytes(result("muok_a.jpg"), {1, 2, 3});

  Log log;
  log.overwrite = false;
  // Both outputs now exist and every answer is no, so both pictures are processed, asked about and
  // skipped. a.jpg's skipped result has the first run's byte size, because the same input and
  // settings give the same bytes. muok_b.jpg was never replaced, so its size on disk is the
  // expected one.
  const ConversionSummary summary = ConvertPictures(Request(), log.Callbacks());
  EXPECT_EQ(summary.skipped, 2);
  EXPECT_EQ(log.events, (std::vector<std::string>{
                            "progress 0/2 a.jpg", "ask muok_a.jpg",
                            "report 0 a.jpg skipped muok_a.jpg " +
                                std::to_string(first.size()) + " bytes",
                            "progress 1/2 b.jpg", "ask muok_b.jpg",
                            "report 1 b.jpg skipped muok_b.jpg " +
                                std::to_string(ReadFileBytes(result("muok_b.jpg")).size()) +
                                " bytes"}));
  EXPECT_EQ(ReadFileBytes(result("muok_a.jpg")), (std::vector<std::uint8_t>{1, 2, 3}));
}

TEST_F(FolderConversionTest, UnwritableOutputIsReportedAndTheRunGoesOn) {
  AddJpeg("a.jpg", 1);
  AddJpeg("b.jpg", 2);
  // A folder at muok_a.jpg's path makes that save fail. Unlike a read failure, this neither stops
  // the run under the default policy nor prevents b.jpg from being saved.
  std::filesystem::create_directory(result("muok_a.jpg"));
  Log log;
  const ConversionSummary summary = ConvertPictures(Request(), log.Callbacks());
  EXPECT_EQ(summary.failed, 1);
  EXPECT_EQ(summary.converted, 1);
  EXPECT_FALSE(summary.stopped);
  EXPECT_TRUE(std::filesystem::exists(result("muok_b.jpg")));
}

// Several jobs must give the very files and reports one job gives, also when
// two pictures map to one output name: the later one is skipped unasked.
TEST_F(FolderConversionTest, JobsDoNotChangeFilesOrReports) {
  // Nine pictures sorted by name: kuva0 to kuva5 are indexes 0 to 5, rikki.gif is 6, talo.jpg is 7
  // and talo.png is 8. That is why the clash report below names index 8. The seven outputs are six
  // kuva results plus muok_talo.jpg; rikki.gif fails.
  for (int i = 0; i < 6; ++i) AddJpeg("kuva" + std::to_string(i) + ".jpg", 10 + i);
  AddJpeg("talo.jpg", 1);
  AddPng("talo.png", 2);
  AddDamaged("rikki.gif");

  struct Run {
    std::vector<std::string> events;
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files;
  };
  auto run = [&](int jobs) {
    for (const auto& e : std::filesystem::directory_iterator(output())) {
      std::filesystem::remove(e.path());
    }
    ConversionRequest request = Request();
    request.onError = ErrorPolicy::kContinue;
    request.jobs = jobs;
    // Text and brightness are set so that the compared bytes also pass through those steps.
    request.settings.text = "Myydään";
    request.settings.textSize = 12;
    request.settings.textTransparency = 100;
    request.settings.brightness = 20;
    Log log;
    ConvertPictures(request, log.Callbacks());
    Run r;
    r.events = log.events;
    for (const std::string& name : Outputs()) r.files.emplace_back(name, ReadFileBytes(result(name)));
    return r;
  };

  const Run one = run(1);
  ASSERT_EQ(one.files.size(), 7u);
  // talo.png is skipped because of the clash alone, with no overwrite question, even though
  // talo.jpg's output already exists by then.
  EXPECT_EQ(std::count(one.events.begin(), one.events.end(), "ask muok_talo.jpg"), 0);
  EXPECT_EQ(std::count(one.events.begin(), one.events.end(),
                       "report 8 talo.png skipped muok_talo.jpg same name as talo.jpg"),
            1);
  for (const int jobs : {2, 4}) {
    const Run many = run(jobs);
    EXPECT_EQ(many.events, one.events) << jobs << " jobs";
    EXPECT_TRUE(many.files == one.files) << jobs << " jobs";
  }
}

// In the pictures' own folder without a prefix, x.bmp's result is named
// x.jpg like x.jpg's own: x.jpg is skipped, and x.bmp's result replaces it
// only when the user allows it, whatever the jobs.
TEST_F(FolderConversionTest, SecondPictureWithTheSameOutputNameIsSkipped) {
  // x.bmp is listed before x.jpg, so x.jpg is the later picture in the clash.
  AddPng("x.bmp", 4);  // PNG bytes: the content picks the reader
  AddJpeg("x.jpg", 5);
  const std::vector<std::uint8_t> original = ReadFileBytes(picture("x.jpg"));
  for (const bool overwrite : {false, true}) {
    std::vector<std::vector<std::string>> runs;
    for (const int jobs : {1, 2}) {
      // Restored before each run, because the allowed overwrite replaces it.
      WriteFileBytes(picture("x.jpg"), original);
      ConversionRequest request = Request();
      // An empty prefix with no target folder names each result after its picture, with .jpg, in
      // the pictures' own folder.
      request.naming = NamingSettings{"", false, ""};
      request.onError = ErrorPolicy::kContinue;
      request.jobs = jobs;
      Log log;
      log.overwrite = overwrite;
      const ConversionSummary summary = ConvertPictures(request, log.Callbacks());
      // With a no answer, x.bmp is asked about and skipped, and x.jpg is skipped for the clash: 2
      // skipped and 0 converted. With a yes answer, x.bmp replaces x.jpg: 1 skipped and 1
      // converted.
      EXPECT_EQ(summary.skipped, overwrite ? 1 : 2) << jobs;
      EXPECT_EQ(summary.converted, overwrite ? 1 : 0) << jobs;
      EXPECT_NE(std::find(log.events.begin(), log.events.end(),
                          "report 1 x.jpg skipped x.jpg same name as x.bmp"),
                log.events.end());
      // x.jpg keeps its bytes exactly when the replacement was refused.
      EXPECT_EQ(ReadFileBytes(picture("x.jpg")) == original, !overwrite) << jobs;
      runs.push_back(log.events);
    }
    EXPECT_EQ(runs[0], runs[1]) << "overwrite " << overwrite;
  }
}

// a.png's result is pa.jpg, a picture of the run: pa.jpg is converted from
// its original into ppa.jpg before a.png's result replaces it.
TEST_F(FolderConversionTest, NoPictureIsReplacedBeforeItIsRead) {
  AddPng("a.png", 6);
  AddJpeg("pa.jpg", 7);
  const std::vector<std::uint8_t> original = ReadFileBytes(picture("pa.jpg"));
  TempDir alone;
  WriteFileBytes(alone.file("pa.jpg"), original);
  ConversionRequest reference = Request();
  reference.pictures = {alone.file("pa.jpg")};
  reference.naming = NamingSettings{"p", false, ""};
  // The reference converts pa.jpg alone, so its ppa.jpg shows what a result made from the
  // untouched original looks like.
  ConvertPictures(reference, {});
  const std::vector<std::uint8_t> expected = ReadFileBytes(alone.file("ppa.jpg"));

  std::vector<std::vector<std::string>> runs;
  for (const int jobs : {1, 2}) {
    WriteFileBytes(picture("pa.jpg"), original);
    // Removed so each run creates ppa.jpg afresh, without an overwrite question.
    std::filesystem::remove(picture("ppa.jpg"));
    ConversionRequest request = Request();
    request.naming = NamingSettings{"p", false, ""};
    request.jobs = jobs;
    Log log;
    EXPECT_EQ(ConvertPictures(request, log.Callbacks()).converted, 2);
    EXPECT_EQ(ReadFileBytes(picture("ppa.jpg")), expected) << jobs << " jobs";
    // a.png's result has since replaced pa.jpg.
    EXPECT_NE(ReadFileBytes(picture("pa.jpg")), original) << jobs << " jobs";
    runs.push_back(log.events);
  }
  EXPECT_EQ(runs[0], runs[1]);
  // Although a.png sorts first, pa.jpg is handled first, and progress numbers pictures in that
  // handling order, not by list position.
  EXPECT_EQ(runs[0].front(), "progress 0/2 pa.jpg");
}

// With prefix p: a.png gives pa.jpg, pa.jpg gives ppa.jpg, and ppa.jpg gives pppa.jpg. b.gif and
// b.tif both give pb.jpg.
TEST(PlanConversionTest, ChainsOfReplacedPicturesAndSharedNames) {
  TempDir dir;
  for (const char* name : {"a.png", "pa.jpg", "ppa.jpg", "b.gif", "b.tif"}) {
    WriteFileBytes(dir.file(name), {1});
  }
  const std::vector<std::string> pictures = {dir.file("a.png"), dir.file("b.gif"),
                                             dir.path().string() + "/./b.tif", dir.file("pa.jpg"),
                                             dir.file("ppa.jpg")};
  // Each picture whose file is another's output comes before that other picture, so the order is
  // ppa.jpg (4), pa.jpg (3), a.png (0). The b pair keeps list order after them.
  const std::vector<PlannedPicture> plan = PlanConversion(pictures, NamingSettings{"p", false, ""});
  std::vector<std::size_t> order;
  for (const PlannedPicture& step : plan) order.push_back(step.index);
  EXPECT_EQ(order, (std::vector<std::size_t>{4, 3, 0, 1, 2}));
  EXPECT_EQ(plan[2].outputPath, dir.file("pa.jpg"));
  EXPECT_FALSE(plan[3].sameNameAs);
  // sameNameAs holds a list index, here b.gif's 1. The "/./" in b.tif's path does not hide that
  // the names are the same.
  EXPECT_EQ(plan[4].sameNameAs, std::optional<std::size_t>(1));
  EXPECT_EQ(SameNameText("b.gif"), "Ohitettu: sama tallennusnimi kuin b.gif");
}

// Several jobs start on the largest files, here the ones after the damaged
// picture; stopping there must still save exactly the pictures before it.
TEST_F(FolderConversionTest, StopWithJobsSavesOnlyThePicturesBefore) {
  AddJpeg("a.jpg", 1);
  AddJpeg("b.jpg", 2);
  AddDamaged("c.jpg");
  for (const char* name : {"d.jpg", "e.jpg", "f.jpg", "g.jpg", "h.jpg", "i.jpg"}) {
    // The first letter of each name serves as its seed, so every larger picture differs.
    WriteFileBytes(picture(name), EncodeJpeg(RandomBitmap(400, 300, name[0]), 95));
  }
  for (const int jobs : {2, 3}) {
    for (const std::string& name : Outputs()) std::filesystem::remove(result(name));
    ConversionRequest request = Request();
    request.jobs = jobs;
    Log log;
    const ConversionSummary summary = ConvertPictures(request, log.Callbacks());
    // The jobs may start on the bigger d to i pictures, but the failure at c.jpg still leaves only
    // a and b saved.
    EXPECT_TRUE(summary.stopped) << jobs << " jobs";
    EXPECT_EQ(summary.converted, 2) << jobs << " jobs";
    EXPECT_EQ(Outputs(), (std::vector<std::string>{"muok_a.jpg", "muok_b.jpg"})) << jobs << " jobs";
  }
}

// A stop asked while a picture is being saved lets that save end whole and
// starts no further picture, whatever the workers had already decoded.
TEST_F(FolderConversionTest, StopEndsTheRunAfterThePictureBeingSaved) {
  for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg", "f.jpg"}) {
    WriteFileBytes(picture(name), EncodeJpeg(RandomBitmap(400, 300, name[0]), 95));
  }
  for (const int jobs : {1, 2, 3}) {
    SCOPED_TRACE(std::to_string(jobs) + " jobs");
    for (const std::string& name : Outputs()) std::filesystem::remove(result(name));
    // A one-byte file here makes b.jpg's save ask, and the question is where the stop is
    // requested.
    WriteFileBytes(result("muok_b.jpg"), {1});
    std::stop_source stop;
    ConversionRequest request = Request();
    request.jobs = jobs;
    request.stop = stop.get_token();
    Log log;
    ConversionCallbacks callbacks = log.Callbacks();
    callbacks.mayOverwrite = [&](const std::string& path) {
      log.events.push_back("ask " + Log::Name(path));
      stop.request_stop();
      return true;
    };
    // The stop counts as cancelled, not stopped. b.jpg's save still completes, so muok_b.jpg
    // decodes at width 600 rather than holding the one-byte file. Events: progress a, report a,
    // progress b, ask b, report b.
    const ConversionSummary summary = ConvertPictures(request, callbacks);
    EXPECT_TRUE(summary.cancelled);
    EXPECT_FALSE(summary.stopped);
    EXPECT_EQ(summary.converted, 2);
    ASSERT_EQ(log.events.size(), 5u);
    EXPECT_EQ(log.events[3], "ask muok_b.jpg");
    EXPECT_EQ(log.events[4].rfind("report 1 b.jpg converted", 0), 0u) << log.events[4];
    EXPECT_EQ(Outputs(), (std::vector<std::string>{"muok_a.jpg", "muok_b.jpg"}));
    const std::vector<std::uint8_t> saved = ReadFileBytes(result("muok_b.jpg"));
    EXPECT_EQ(DecodeJpeg(saved.data(), saved.size()).width(), 600);
  }
}

TEST_F(FolderConversionTest, StopBeforeTheRunStartsNothing) {
  AddJpeg("a.jpg", 1);
  AddJpeg("b.jpg", 2);
  for (const int jobs : {1, 2}) {
    std::stop_source stop;
    // Requested before the call, so no picture is started and no callback runs.
    stop.request_stop();
    ConversionRequest request = Request();
    request.jobs = jobs;
    request.stop = stop.get_token();
    Log log;
    const ConversionSummary summary = ConvertPictures(request, log.Callbacks());
    EXPECT_TRUE(summary.cancelled);
    EXPECT_EQ(summary.converted + summary.skipped + summary.failed, 0);
    EXPECT_TRUE(log.events.empty());
    EXPECT_TRUE(Outputs().empty());
  }
}

// Under kStopAtFirst the run asks after a picture that cannot be read, once,
// after its report; the answer decides whether the later pictures follow.
TEST_F(FolderConversionTest, FailedPictureAsksWhetherToGoOn) {
  AddJpeg("a.jpg", 1);
  AddDamaged("b.jpg");
  AddJpeg("c.jpg", 3);
  AddDamaged("d.jpg");
  AddJpeg("e.jpg", 5);
  const struct {
    bool goOn;
    std::vector<std::string> outputs;
    std::vector<std::string> asked;
  } kCases[] = {
      {true, {"muok_a.jpg", "muok_c.jpg", "muok_e.jpg"}, {"b.jpg", "d.jpg"}},
      {false, {"muok_a.jpg"}, {"b.jpg"}},
  };
  for (const auto& c : kCases) {
    for (const int jobs : {1, 2}) {
      SCOPED_TRACE(std::to_string(c.goOn) + ", " + std::to_string(jobs) + " jobs");
      for (const std::string& name : Outputs()) std::filesystem::remove(result(name));
      ConversionRequest request = Request();
      request.jobs = jobs;
      Log log;
      ConversionCallbacks callbacks = log.Callbacks();
      std::vector<std::string> asked;
      // Asked once per failed picture, right after its report line was logged, and only under the
      // default policy.
      callbacks.goOnAfterFailure = [&](const PictureReport& r) {
        EXPECT_EQ(r.outcome, PictureOutcome::kFailed);
        EXPECT_EQ(r.error.rfind("Kuvaa ei voi lukea: " + r.source, 0), 0u) << r.error;
        EXPECT_EQ(log.events.back().rfind("report " + std::to_string(r.index), 0), 0u);
        asked.push_back(Log::Name(r.source));
        return c.goOn;
      };
      const ConversionSummary summary = ConvertPictures(request, callbacks);
      EXPECT_EQ(asked, c.asked);
      EXPECT_EQ(summary.stopped, !c.goOn);
      EXPECT_FALSE(summary.cancelled);
      // Each failure is asked about once, so the failure count equals the number of questions.
      // With a no answer at b.jpg, d.jpg is never reached.
      EXPECT_EQ(summary.failed, static_cast<int>(c.asked.size()));
      EXPECT_EQ(summary.converted, static_cast<int>(c.outputs.size()));
      EXPECT_EQ(Outputs(), c.outputs);
    }
  }
}

// kContinue never asks: the command line's runs stay as they were.
TEST_F(FolderConversionTest, ContinuePolicyDoesNotAsk) {
  AddDamaged("a.jpg");
  AddJpeg("b.jpg", 2);
  ConversionRequest request = Request();
  request.onError = ErrorPolicy::kContinue;
  ConversionCallbacks callbacks;
  // Under kContinue this callback must never run. It returns false so that a wrong call would also
  // stop the run.
  callbacks.goOnAfterFailure = [](const PictureReport&) -> bool {
    ADD_FAILURE() << "asked under kContinue";
    return false;
  };
  const ConversionSummary summary = ConvertPictures(request, callbacks);
  EXPECT_EQ(summary.failed, 1);
  EXPECT_EQ(summary.converted, 1);
}

// No pictures were added, so the list is empty and no callback is made.
TEST_F(FolderConversionTest, EmptyListDoesNothing) {
  Log log;
  const ConversionSummary summary = ConvertPictures(Request(), log.Callbacks());
  EXPECT_EQ(summary.converted + summary.skipped + summary.failed, 0);
  EXPECT_TRUE(log.events.empty());
}

}  // namespace
}  // namespace mitoitin
