/*
 * Runs the convert command: it expands folders into picture lists, checks or creates the output
 * and stage folders, loads the logo once, and hands one ConversionRequest to ConvertPictures.
 * Per-picture work comes back through callbacks that print progress, decide overwriting from
 * --overwrite, optionally save intermediate stages and print each report. Reports go to stdout as
 * plain text or one JSON object per picture, while warnings, errors and the final tally go to
 * stderr. The exit status is 1 as soon as any picture failed, even if others converted.
 */
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "base/error.h"
#include "base/paths.h"
#include "cli/commands.h"
#include "cli/json.h"
#include "cli/settings_defaults.h"
#include "imaging/picture_reader.h"
#include "imaging/png_writer.h"
#include "output/folder_conversion.h"
#include "output/settings_file.h"
#include "pipeline/placement.h"
#include "pipeline/quality_search.h"

namespace mitoitin::cli {

namespace {

namespace fs = std::filesystem;

// Strips only the last extension, so "a.b.jpg" gives "a.b" and a name without a dot stays whole;
// ".x" becomes empty.
std::string BaseName(const std::string& path) {
  std::string name = fs::path(path).filename().string();
  if (const auto dot = name.rfind('.'); dot != std::string::npos) name.erase(dot);
  return name;
}

// Only folders are expanded; any other path, even one that does not exist, is passed on so its
// failure shows up in that picture's report. An error from is_directory counts as "not a folder".
std::vector<std::string> CollectPictures(const std::vector<std::string>& paths) {
  std::vector<std::string> pictures;
  for (const std::string& path : paths) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
      for (std::string& picture : FolderPictures(WithTrailingSlash(path))) pictures.push_back(std::move(picture));
    } else {
      pictures.push_back(path);
    }
  }
  return pictures;
}

// Returns null when no logo is set. For a bad path it tells apart a path that exists but is not a
// regular file from one that is missing. The logo is scaled to logoWidth once here rather than per
// picture.
std::unique_ptr<Bitmap> LoadLogo(const EditSettings& s) {
  if (s.logoPath.empty()) return nullptr;
  if (!LogoFileExists(s.logoPath)) {
    std::error_code ec;
    const char* why =
        fs::exists(s.logoPath, ec) ? "ei ole tavallinen tiedosto" : "tiedostoa ei löydy";
    throw UsageError(std::string("--logo: ") + why + ": " + s.logoPath);
  }
  return std::make_unique<Bitmap>(ScaleLogo(ReadPictureWithAlpha(s.logoPath), s.logoWidth));
}

// Writes "<base>-working.png" and "<base>-adjusted.png" into the folder, e.g. source "/x/kuva.jpg"
// with folder "s" gives "s/kuva-working.png". It dereferences report.picture without a check.
void SaveStages(const std::string& folder, const PictureReport& report) {
  const std::string base = (fs::path(folder) / BaseName(report.source)).string();
  WritePng(report.picture->loaded.working, base + "-working.png");
  WritePng(report.picture->result.adjusted, base + "-adjusted.png");
}

// In JSON mode every picture gets one line, and keys appear only when known: output when a path
// was chosen, the size and quality fields only when a picture was produced. Text mode prints a
// stdout line only for converted pictures. The stderr messages below are printed in both modes.
void PrintReport(const Options& o, const PictureReport& r) {
  if (o.json) {
    std::string line = "{\"input\":" + JsonString(r.source);
    if (!r.outputPath.empty()) line += ",\"output\":" + JsonString(r.outputPath);
    if (r.picture != nullptr) {
      const ProcessedPicture& p = *r.picture;
      line += ",\"original\":[" + std::to_string(p.loaded.original.width) + "," +
              std::to_string(p.loaded.original.height) + "]";
      line += ",\"resized\":[" + std::to_string(p.loaded.working.width()) + "," +
              std::to_string(p.loaded.working.height()) + "]";
      line += ",\"bytes\":" + std::to_string(p.result.jpeg.size());
      line += ",\"kilobytes\":" + std::to_string(p.result.kilobytes);
      line += ",\"quality\":" + std::to_string(p.result.quality);
      line += ",\"orientation\":" + std::to_string(p.loaded.info.orientation);
      const std::optional<std::string>& icc = p.loaded.info.iccDescription;
      line += ",\"icc\":" + (icc ? JsonString(*icc) : std::string("null"));
    }
    if (r.outcome == PictureOutcome::kSkipped) line += ",\"skipped\":true";
    if (r.sameNameAs) line += ",\"same_name_as\":" + JsonString(*r.sameNameAs);
    if (r.outcome == PictureOutcome::kFailed) line += ",\"error\":" + JsonString(r.error);
    std::cout << line << "}\n";
  } else if (r.outcome == PictureOutcome::kConverted) {
    const ProcessedPicture& p = *r.picture;
    std::cout << PrintableText(r.source) << " -> " << PrintableText(r.outputPath) << " ("
              << p.loaded.working.width() << " x " << p.loaded.working.height() << ", "
              << p.result.kilobytes << " kt)\n";
  }
  // A result over the kilobyte limit is still written, so this is only a warning.
  if (r.picture != nullptr && !r.picture->result.fits) {
    std::cerr << PrintableText(r.source) << ": " << DoesNotFitText(o.settings.maxKilobytes) << "\n";
  }
  // A name clash message replaces the skip or failure message, so each report prints at most one
  // of them.
  if (r.sameNameAs) {
    std::cerr << PrintableText(r.source) << ": " << PrintableText(SameNameText(*r.sameNameAs))
              << "\n";
  } else if (r.outcome == PictureOutcome::kSkipped) {
    std::cerr << "Ohitettu, tiedosto on jo olemassa: " << PrintableText(r.outputPath) << "\n";
  } else if (r.outcome == PictureOutcome::kFailed) {
    std::cerr << r.error << "\n";
  }
  // Flushing puts each report out before the next picture's progress line on stderr.
  std::cout.flush();
}

}  // namespace

int RunConvert(const Options& o) {
  ConversionRequest request;
  request.pictures = CollectPictures(o.paths);
  request.settings = o.settings;
  request.overlays = {o.typedTextPosition, o.typedLogoPosition};
  request.naming.prefix = o.prefix;
  // create_directories errors are ignored; the is_directory check afterwards catches both a failed
  // create and an existing path that is not a folder.
  if (!o.outDir.empty()) {
    std::error_code ec;
    fs::create_directories(o.outDir, ec);
    if (!fs::is_directory(o.outDir, ec)) throw UsageError("--out-dir: kansiota ei voi luoda: " + o.outDir);
    request.naming.useTargetFolder = true;
    request.naming.targetFolder = WithTrailingSlash(o.outDir);
  }
  if (!o.saveStages.empty()) {
    std::error_code ec;
    fs::create_directories(o.saveStages, ec);
    if (!fs::is_directory(o.saveStages, ec)) {
      throw UsageError("--save-stages: kansiota ei voi luoda: " + o.saveStages);
    }
  }
  // The logo is owned here and the request keeps only a raw pointer, which stays valid because
  // ConvertPictures returns before logo is destroyed.
  const std::unique_ptr<Bitmap> logo = LoadLogo(o.settings);
  request.logoScaled = logo.get();
  // A failed picture does not stop the batch; failures are counted in the summary.
  request.onError = ErrorPolicy::kContinue;
  request.jobs = o.jobs;

  // Progress lines appear only when stderr is a terminal. The step is zero-based and printed plus
  // one, e.g. "[1/5]".
  const bool terminal = isatty(STDERR_FILENO) != 0;
  ConversionCallbacks callbacks;
  callbacks.progress = [&](std::size_t step, std::size_t count, const std::string& source) {
    if (terminal) {
      std::cerr << "[" << step + 1 << "/" << count << "] " << PrintableText(source) << "\n";
    }
  };
  // The lambdas capture locals by reference, which holds because ConvertPictures runs them before
  // RunConvert returns.
  callbacks.mayOverwrite = [&](const std::string&) { return o.overwrite; };
  if (!o.saveStages.empty()) {
    callbacks.alsoSave = [&](const PictureReport& report) { SaveStages(o.saveStages, report); };
  }
  callbacks.report = [&](const PictureReport& report) { PrintReport(o, report); };

  const ConversionSummary summary = ConvertPictures(request, callbacks);
  std::cerr << "Muunnettu " << summary.converted << ", ohitettu " << summary.skipped
            << ", epäonnistui " << summary.failed << "\n";
  // One failure out of any number of pictures gives exit status 1; skipped pictures do not.
  return summary.failed > 0 ? 1 : 0;
}

int RunSettings(const Options& o) {
  std::cout << WriteSettingsText(ToStoredSettings(o));
  return 0;
}

}  // namespace mitoitin::cli
