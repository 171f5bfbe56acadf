/*
 * Chooses what the window opens at start from the command-line arguments, and stores the listed
 * folder so a later start can come back to it. A refused request, including the empty one, falls
 * back to the last stored folder when that folder still exists.
 */
#include <QDir>

#include "app/main_window.h"
#include "app/open_request.h"
#include "base/error.h"
#include "base/paths.h"
#include "output/last_folder.h"

namespace mitoitin {

namespace {

QString StartRefusalText(const OpenRequest& request) {
  const QString shown = QString::fromStdString(PrintableText(request.shown.toStdString()));
  switch (request.refusal) {
    case OpenRequest::Refusal::kMissing:
      return "Kuvaa tai kansiota ei löydy: " + shown;
    case OpenRequest::Refusal::kSeveralFolders:
      return "Avaa yksi kansio tai saman kansion kuvia";
    default:
      return "Ei kuva eikä kansio: " + shown;
  }
}

}  // namespace

void MainWindow::openAtStart(const QStringList& arguments) {
  // No arguments give the default request, which is refused with kNothing, so a plain start shows
  // the last folder and no refusal text.
  const OpenRequest request = arguments.isEmpty() ? OpenRequest() : RequestFor(arguments);
  if (request.kind != OpenRequest::Kind::kRefused) {
    open(request);
    return;
  }
  const std::string last = ReadLastFolder(settingsFolder());
  if (IsFolder(last)) showFolder(QString::fromStdString(last));
  if (!arguments.isEmpty()) setStatus(StartRefusalText(request), StatusLook::Refused);
}

void MainWindow::rememberFolder() {
  if (listedFolder_.isEmpty()) return;
  try {
    WriteLastFolder(settingsFolder(), QDir::cleanPath(listedFolder_).toStdString());
  } catch (const Error&) {
    // Losing the place is no reason to hold up the closing window with a box.
  }
}

}  // namespace mitoitin
