#ifndef MITOITIN_TESTS_APP_WINDOW_TEST_SUPPORT_H_
#define MITOITIN_TESTS_APP_WINDOW_TEST_SUPPORT_H_

#include <QAction>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QString>
#include <QStringList>
#include <QTreeWidget>

#include "app/main_window.h"

namespace mitoitin::testing {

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
  const QList<QTreeWidgetItem*> found = window.pictureList->findItems(name, Qt::MatchExactly);
  if (found.isEmpty()) return;
  window.pictureList->setCurrentItem(found.front());
  window.guarded([&window] { window.onPictureClicked(); });
}

inline QAction* Command(MainWindow& window, const char* name) {
  return window.findChild<QAction*>(name);
}

inline QColor TextColour(const QLabel* label) {
  return label->palette().color(QPalette::WindowText);
}

inline QColor StatusColour(const MainWindow& window) {
  return window.statusLabel->palette().color(QPalette::Window);
}

}  // namespace mitoitin::testing

#endif  // MITOITIN_TESTS_APP_WINDOW_TEST_SUPPORT_H_
