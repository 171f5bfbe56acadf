/*
 * Runs the upload command. It finds the settings folder beside the executable, reads the stored
 * upload choice and picks a destination. It then processes the single picture in memory with the
 * current settings and logo, and sends the JPEG bytes either through an uploader description or to
 * a host address. The formatted link goes to stdout; any failure prints its state label and reason
 * to stderr and returns 1.
 */
#include <QCoreApplication>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>

#include "base/error.h"
#include "cli/commands.h"
#include "imaging/picture_reader.h"
#include "output/settings_file.h"
#include "pipeline/picture_job.h"
#include "pipeline/placement.h"
#include "pipeline/quality_search.h"
#include "upload/host_address.h"
#include "upload/http_upload.h"
#include "upload/http_uploader.h"
#include "upload/link_format.h"
#include "upload/uploader_exchange.h"
#include "upload/uploader_store.h"

namespace mitoitin::cli {

namespace {

// The executable path comes from the /proc/self/exe link; if that cannot be read, the current
// directory "./" is used. The result always ends in "/".
std::string ExecutableFolder() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string("./") : exe.parent_path().string() + "/";
}

// Where the picture goes: a description, or the built-in host's address.
struct Destination {
  std::optional<UploaderDescription> described;
  std::string host;
};

// Precedence: a --uploader file first, then a stored uploader (only when no --host is given), then
// --host or the stored host address. Giving both options is a usage error. Load and address errors
// are rethrown as UsageError, so they exit with status 2.
Destination ChooseDestination(const Options& o, const std::string& settings,
                              const UploadChoice& choice) {
  if (!o.uploader.empty() && !o.host.empty()) throw UsageError("anna joko --host tai --uploader");
  Destination destination;
  if (!o.uploader.empty()) {
    try {
      destination.described = LoadUploaderDescription(o.uploader);
    } catch (const Error& e) {
      throw UsageError(e.what());
    }
    return destination;
  }
  if (o.host.empty() && !choice.uploader.empty()) {
    destination.described = LoadStoredUploader(settings, choice.uploader);
    return destination;
  }
  destination.host = o.host.empty() ? ReadHostAddress(settings) : o.host;
  if (destination.host.empty()) {
    throw UsageError("kuvapalvelimen osoite puuttuu: anna --host OSOITE");
  }
  try {
    RequireHostAddress(destination.host);
  } catch (const Error& e) {
    throw UsageError(e.what());
  }
  return destination;
}

}  // namespace

int RunUpload(const Options& o, int argc, char** argv) {
  // The Qt core application object lives until RunUpload returns, which covers the upload calls
  // below.
  QCoreApplication app(argc, argv);
  const std::string settings = SettingsFolder(ExecutableFolder());
  const UploadChoice choice = ReadUploadChoice(settings);
  const Destination destination = ChooseDestination(o, settings, choice);
  const LinkFormat format = o.linkFormat.empty() ? choice.format : *ParseLinkFormat(o.linkFormat);

  // A logo path that LogoFileExists rejects is skipped without an error, unlike convert, which
  // stops.
  std::unique_ptr<Bitmap> logo;
  if (LogoFileExists(o.settings.logoPath)) {
    logo = std::make_unique<Bitmap>(
        ScaleLogo(ReadPictureWithAlpha(o.settings.logoPath), o.settings.logoWidth));
  }
  const ProcessedPicture picture =
      ProcessPicture(o.paths.front(), o.settings, logo.get(),
                     OverlayChoices{o.typedTextPosition, o.typedLogoPosition});
  // A result over the kilobyte limit is only warned about; it is still uploaded.
  if (!picture.result.fits) {
    std::cerr << PrintableText(o.paths.front()) << ": " << DoesNotFitText(o.settings.maxKilobytes)
              << "\n";
  }
  UploadOutcome outcome;
  try {
    outcome = destination.described
                  ? UploadWithDescription(picture.result.jpeg, *destination.described,
                                          UploadFileName(o.paths.front()))
                  : UploadJpeg(picture.result.jpeg, destination.host);
  } catch (const Error& e) {
    // The host could not be reached: the window shows this as "Virhe2!" too.
    outcome = FailedUpload(UploadState::kNoLinkInAnswer, e.what());
  }
  std::string link;
  // A link that cannot be formatted turns an accepted upload into a failure with its own state.
  if (outcome.state == UploadState::kOk) {
    try {
      link = FormatLink(format, outcome);
    } catch (const Error& e) {
      outcome = FailedUpload(UploadState::kSnippetNotTaken, e.what());
    }
  }
  if (outcome.state != UploadState::kOk) {
    std::cerr << UploadStateLabel(outcome.state) << " " << PrintableText(outcome.reason) << "\n";
    return 1;
  }
  std::cout << PrintableText(link) << "\n";
  return 0;
}

}  // namespace mitoitin::cli
