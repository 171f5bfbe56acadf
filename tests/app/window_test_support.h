#ifndef MITOITIN_TESTS_APP_WINDOW_TEST_SUPPORT_H_
#define MITOITIN_TESTS_APP_WINDOW_TEST_SUPPORT_H_

#include <QAction>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTreeView>
#include <QTreeWidget>

#include "app/main_window.h"
#include "imaging/bitmap.h"

namespace mitoitin::testing {

// The window's widget of that object name, as a user finds it on screen; null
// when there is none.
template <class T>
T* Find(const QWidget* root, const char* name) {
  return root->findChild<T*>(name);
}

// The folder tree's model.
inline QFileSystemModel* FolderModel(MainWindow& window) {
  return qobject_cast<QFileSystemModel*>(Find<QTreeView>(&window, "sw")->model());
}

// The caption as shown: the "&" marking the underlined letter left out.
inline QString ShownCaption(QString text) {
  static const QRegularExpression kMarker("&(.)");
  return text.replace(kMarker, "\\1");
}

// The menu bar's menu of that title as shown; null when there is none.
inline QMenu* Menu(MainWindow& window, const QString& title) {
  for (QAction* action : window.menuBar()->actions()) {
    if (ShownCaption(action->text()) == title) return action->menu();
  }
  return nullptr;
}

// A picture with some structure, so that compression has work to do; its
// format from the file name unless `format` names one.
inline bool WritePicture(const QString& path, int width = 320, int height = 240,
                         const QColor& colour = QColor(40, 90, 160), const char* format = nullptr) {
  QImage image(width, height, QImage::Format_RGB32);
  QPainter painter(&image);
  painter.fillRect(image.rect(), colour);
  painter.setBrush(QColor(230, 200, 40));
  painter.drawEllipse(image.rect().adjusted(width / 8, height / 8, -width / 8, -height / 8));
  painter.end();
  return image.save(path, format);
}

// Noise over a gradient: files from tens to hundreds of kilobytes.
inline bool WriteNoisyPicture(const QString& path, int width, int height, quint32 seed) {
  QImage image(width, height, QImage::Format_RGB32);
  QRandomGenerator random(seed);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int n = static_cast<int>(random.bounded(120));
      image.setPixel(x, y, qRgb((x + n) % 256, (y + n) % 256, (x + y + n) % 256));
    }
  }
  return image.save(path);
}

// Four quadrants of their own colours, so every turn and mirror shows.
inline Bitmap Quadrants(int width, int height) {
  Bitmap picture(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int q = (y >= height / 2) * 2 + (x >= width / 2);
      std::uint8_t* p = picture.row(y) + 3 * x;
      p[0] = static_cast<std::uint8_t>(q & 1 ? 230 : 20);
      p[1] = static_cast<std::uint8_t>(q & 2 ? 230 : 20);
      p[2] = static_cast<std::uint8_t>(q == 0 ? 230 : 20);
    }
  }
  return picture;
}

inline bool WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The folder's file names, sorted.
inline QStringList FilesIn(const QString& folder) {
  return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// Lists `folder` as a double click in the folder tree does.
inline void ListFolder(MainWindow& window, const QString& folder) {
  window.openFolder(folder);
}

// Selects the entry and runs the list's click handler.
inline void ClickEntry(MainWindow& window, const QString& name) {
  QTreeWidget* list = Find<QTreeWidget>(&window, "tw");
  const QList<QTreeWidgetItem*> found = list->findItems(name, Qt::MatchExactly);
  if (found.isEmpty()) return;
  list->setCurrentItem(found.front());
  window.guarded([&window] { window.onPictureClicked(); });
}

inline QAction* Command(MainWindow& window, const char* name) {
  return window.findChild<QAction*>(name);
}

inline QColor TextColour(const QLabel* label) {
  return label->palette().color(QPalette::WindowText);
}

inline QColor StatusColour(const MainWindow& window) {
  return Find<QLabel>(&window, "sb1")->palette().color(QPalette::Window);
}

}  // namespace mitoitin::testing

#endif  // MITOITIN_TESTS_APP_WINDOW_TEST_SUPPORT_H_
