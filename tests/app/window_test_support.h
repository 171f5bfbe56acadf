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
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTreeView>
#include <QTreeWidget>

#include "app/main_window.h"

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
