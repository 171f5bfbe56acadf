#include <QCoreApplication>
#include <filesystem>
#include <iostream>
#include <memory>

#include "base/error.h"
#include "cli/commands.h"
#include "imaging/picture_reader.h"
#include "output/settings_file.h"
#include "pipeline/picture_job.h"
#include "pipeline/placement.h"
#include "upload/host_address.h"
#include "upload/http_upload.h"

namespace mitoitin::cli {

namespace {

std::string ExecutableFolder() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string("./") : exe.parent_path().string() + "/";
}

}  // namespace

int RunUpload(const Options& o, int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const std::string host =
      o.host.empty() ? ReadHostAddress(SettingsFolder(ExecutableFolder())) : o.host;
  if (host.empty()) throw UsageError("kuvapalvelimen osoite puuttuu: anna --host OSOITE");
  try {
    RequireHostAddress(host);
  } catch (const Error& e) {
    throw UsageError(e.what());
  }
  std::unique_ptr<Bitmap> logo;
  if (LogoFileExists(o.settings.logoPath)) {
    logo = std::make_unique<Bitmap>(
        ScaleLogo(ReadPictureWithAlpha(o.settings.logoPath), o.settings.logoWidth));
  }
  const ProcessedPicture picture =
      ProcessPicture(o.paths.front(), o.settings, logo.get(),
                     OverlayChoices{o.typedTextPosition, o.typedLogoPosition});
  UploadOutcome outcome;
  try {
    outcome = UploadJpeg(picture.result.jpeg, host);
  } catch (const Error& e) {
    // The host could not be reached: the window shows this as "Virhe2!" too.
    outcome.state = UploadState::kNoLinkInAnswer;
    outcome.reason = e.what();
  }
  if (outcome.state != UploadState::kOk) {
    std::cerr << UploadStateLabel(outcome.state) << " " << outcome.reason << "\n";
    return 1;
  }
  std::cout << outcome.snippet << "\n";
  return 0;
}

}  // namespace mitoitin::cli
