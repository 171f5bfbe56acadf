/*
 * Turns command-line paths or dropped URLs into one OpenRequest: a single folder, pictures that
 * share one folder, or a refusal naming the path at fault. Each path is made absolute and cleaned
 * before it is checked, and the first failing path ends the scan.
 */
#include "app/open_request.h"

#include <QDir>
#include <QFileInfo>

#include "base/paths.h"
#include "output/picture_list.h"

namespace mitoitin {

namespace {

OpenRequest Refused(OpenRequest::Refusal why, const QString& shown = {}) {
  OpenRequest request;
  request.refusal = why;
  request.shown = shown;
  return request;
}

}  // namespace

OpenRequest RequestFor(const QStringList& paths) {
  if (paths.isEmpty()) return Refused(OpenRequest::Refusal::kNothing);
  OpenRequest request;
  for (const QString& given : paths) {
    // An empty argument is refused as missing.
    if (given.isEmpty()) return Refused(OpenRequest::Refusal::kMissing, given);
    const QFileInfo entry(QDir::cleanPath(QFileInfo(given).absoluteFilePath()));
    const std::string path = entry.filePath().toStdString();
    if (IsFolder(path)) {
      // A folder is accepted only as the sole path; next to any other path it refuses the request.
      if (paths.size() > 1) return Refused(OpenRequest::Refusal::kSeveralFolders, given);
      request.kind = OpenRequest::Kind::kFolder;
      request.refusal = OpenRequest::Refusal::kNone;
      request.folder = entry.filePath();
      return request;
    }
    if (!IsExistingFile(path)) return Refused(OpenRequest::Refusal::kMissing, given);
    if (!IsListedPicture(entry.path().toStdString(), entry.fileName().toStdString())) {
      return Refused(OpenRequest::Refusal::kNotPicture, given);
    }
    // The first picture fixes the folder, and a picture in another folder refuses the whole
    // request.
    if (request.names.isEmpty()) {
      request.folder = entry.path();
    } else if (entry.path() != request.folder) {
      return Refused(OpenRequest::Refusal::kSeveralFolders, given);
    }
    request.names << entry.fileName();
  }
  request.kind = OpenRequest::Kind::kPictures;
  request.refusal = OpenRequest::Refusal::kNone;
  return request;
}

OpenRequest RequestFor(const QList<QUrl>& urls) {
  QStringList paths;
  for (const QUrl& url : urls) {
    // One non-local URL refuses the whole drop as not a picture.
    if (!url.isLocalFile()) return Refused(OpenRequest::Refusal::kNotPicture, url.toString());
    paths << url.toLocalFile();
  }
  return RequestFor(paths);
}

}  // namespace mitoitin
