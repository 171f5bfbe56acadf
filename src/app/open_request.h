#ifndef MITOITIN_APP_OPEN_REQUEST_H_
#define MITOITIN_APP_OPEN_REQUEST_H_

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace mitoitin {

// What a drop or the command line asks the window to open. Pictures are what
// the picture list shows: regular files with a picture extension.
struct OpenRequest {
  enum class Kind {
    kFolder,    // one folder: list it
    kPictures,  // pictures of one folder: list it, load one, select several
    kRefused,
  };
  enum class Refusal {
    kNone,
    kNothing,         // no file at all: a text, a link to a web page
    kMissing,         // `shown` does not exist
    kNotPicture,      // `shown` is neither a folder nor a picture
    kSeveralFolders,  // more than one folder, or files of several folders
  };

  Kind kind = Kind::kRefused;
  Refusal refusal = Refusal::kNothing;
  QString folder;     // without a trailing "/"
  QStringList names;  // the pictures in `folder`, in the order given
  QString shown;      // the path a refusal is about, as given
};

// The request for local paths, relative ones taken from the working folder.
OpenRequest RequestFor(const QStringList& paths);

// The request for dropped URLs: only local files count.
OpenRequest RequestFor(const QList<QUrl>& urls);

}  // namespace mitoitin

#endif  // MITOITIN_APP_OPEN_REQUEST_H_
