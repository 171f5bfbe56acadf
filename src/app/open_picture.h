#ifndef MITOITIN_APP_OPEN_PICTURE_H_
#define MITOITIN_APP_OPEN_PICTURE_H_

#include <QString>

namespace mitoitin {

class MainWindow;

// Shows the picture's folder in the folder tree, lists it and loads the
// picture, as the user's clicks would: the window's start with a picture
// (a file manager's "Open with", the menu entry's %f).
void OpenPicture(MainWindow& window, const QString& path);

}  // namespace mitoitin

#endif  // MITOITIN_APP_OPEN_PICTURE_H_
