#ifndef MITOITIN_APP_UPLOADER_DIALOG_H_
#define MITOITIN_APP_UPLOADER_DIALOG_H_

#include <QDialog>
#include <QString>
#include <filesystem>
#include <functional>
#include <optional>

class QComboBox;
class QListWidget;
class QPushButton;

namespace mitoitin {

// "Asetukset > Kuvapalvelin...": the hosts (the built-in one first, then the
// imported descriptions), "Tuo..." and "Poista", and the link format. "OK"
// stores the chosen host and format in the settings folder.
class UploaderDialog : public QDialog {
  Q_OBJECT

 public:
  // Asks for a description file; nullopt when cancelled.
  using FileChooser = std::function<std::optional<QString>(QWidget* parent)>;
  // Tells the user why something failed.
  using Informer = std::function<void(QWidget* parent, const QString& text)>;

  UploaderDialog(std::filesystem::path settingsFolder, FileChooser chooseFile, Informer inform,
                 QWidget* parent = nullptr);

  // "Tuo...": imports a chosen file and selects it.
  void importFile();
  // "Poista": removes the selected imported description.
  void removeSelected();
  // Stores the choice; false (and the reason told) when it cannot be stored.
  bool storeChoice();

  QListWidget* hosts = nullptr;
  QPushButton* importButton = nullptr;
  QPushButton* removeButton = nullptr;
  QComboBox* linkFormat = nullptr;

 private:
  // Fills the list and selects the host with this stored file name (empty:
  // the built-in host).
  void fillHosts(const QString& select);

  std::filesystem::path settingsFolder_;
  FileChooser chooseFile_;
  Informer inform_;
};

// The built-in host's entry in the list.
inline constexpr char kBuiltInHostLabel[] = "Oletuspalvelin (Kuvapalvelimen osoite)";

}  // namespace mitoitin

#endif  // MITOITIN_APP_UPLOADER_DIALOG_H_
