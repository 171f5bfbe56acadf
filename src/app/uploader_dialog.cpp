/*
 * Builds the host and link-format dialog and keeps its host list in step with the uploader
 * descriptions stored in the settings folder. The constructor reads the saved choice, fills the
 * list through fillHosts and wires the buttons. A successful import, and every removal attempt,
 * refills the list from the folder. Row 0 is the built-in host, which cannot be removed. OK writes
 * the choice and closes only when that write succeeded, and every failure reaches the user through
 * the injected Informer instead of leaving a slot as an exception.
 */
#include "app/uploader_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/error.h"
#include "upload/uploader_store.h"

namespace mitoitin {

namespace {

// The stored file name of an entry; empty for the built-in host.
constexpr int kFileNameRole = Qt::UserRole;

}  // namespace

UploaderDialog::UploaderDialog(std::filesystem::path settingsFolder, FileChooser chooseFile,
                               Informer inform, QWidget* parent)
    : QDialog(parent),
      settingsFolder_(std::move(settingsFolder)),
      chooseFile_(std::move(chooseFile)),
      inform_(std::move(inform)) {
  setWindowTitle("Kuvapalvelin");
  hosts = new QListWidget(this);
  importButton = new QPushButton("Tuo...", this);
  removeButton = new QPushButton("Poista", this);
  linkFormat = new QComboBox(this);
  for (LinkFormat format : kLinkFormats) {
    linkFormat->addItem(QString::fromUtf8(LinkFormatLabel(format)), static_cast<int>(format));
  }
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton("OK", QDialogButtonBox::AcceptRole);
  buttons->addButton("Peruuta", QDialogButtonBox::RejectRole);

  auto* listButtons = new QHBoxLayout;
  listButtons->addWidget(importButton);
  listButtons->addWidget(removeButton);
  listButtons->addStretch();
  auto* format = new QHBoxLayout;
  format->addWidget(new QLabel("Linkin muoto", this));
  format->addWidget(linkFormat, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(hosts);
  layout->addLayout(listButtons);
  layout->addLayout(format);
  layout->addWidget(buttons);

  // The saved format picks its combo entry by the stored enum value. A value that matches no entry
  // makes findData return -1, which leaves the combo box with no current entry.
  const UploadChoice choice = ReadUploadChoice(settingsFolder_);
  linkFormat->setCurrentIndex(linkFormat->findData(static_cast<int>(choice.format)));
  // fillHosts sets removeButton's enabled state, so removeButton must already exist when this
  // runs.
  fillHosts(QString::fromStdString(choice.uploader));

  connect(importButton, &QPushButton::clicked, this, &UploaderDialog::importFile);
  connect(removeButton, &QPushButton::clicked, this, &UploaderDialog::removeSelected);
  // Only imported entries (row 1 and on) can be removed. Row -1 (no selection) and row 0 (the
  // built-in host) keep Poista disabled.
  connect(hosts, &QListWidget::currentRowChanged, this,
          [this](int row) { removeButton->setEnabled(row > 0); });
  removeButton->setEnabled(hosts->currentRow() > 0);
  // On failure storeChoice has already told the user why, and the dialog stays open so the user
  // can try again or cancel.
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    if (storeChoice()) accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void UploaderDialog::fillHosts(const QString& select) {
  hosts->clear();
  auto* builtIn = new QListWidgetItem(QString::fromUtf8(kBuiltInHostLabel), hosts);
  builtIn->setData(kFileNameRole, QString());
  // The built-in host is selected first, so a `select` that matches no stored file name, an empty
  // one included, leaves row 0 current.
  hosts->setCurrentRow(0);
  for (const StoredUploader& stored : ListStoredUploaders(settingsFolder_)) {
    auto* item = new QListWidgetItem(QString::fromStdString(stored.name), hosts);
    const QString fileName = QString::fromStdString(stored.fileName);
    item->setData(kFileNameRole, fileName);
    item->setToolTip(fileName);
    // If two entries share a file name, the last match wins, because each match replaces the
    // current item.
    if (fileName == select) hosts->setCurrentItem(item);
  }
  removeButton->setEnabled(hosts->currentRow() > 0);
}

void UploaderDialog::importFile() {
  const std::optional<QString> file = chooseFile_(this);
  // A cancelled chooser changes nothing.
  if (!file) return;
  try {
    // ImportUploaderDescription returns the stored file name of the new entry, and fillHosts then
    // selects it. On Error the list is left as it was and the reason is shown.
    const std::string stored = ImportUploaderDescription(settingsFolder_, file->toStdString());
    fillHosts(QString::fromStdString(stored));
  } catch (const Error& e) {
    inform_(this, QString::fromUtf8(e.what()));
  }
}

void UploaderDialog::removeSelected() {
  const QListWidgetItem* item = hosts->currentItem();
  // Row 0 is the built-in host, whose file-name role is empty, so it is never passed to
  // RemoveStoredUploader.
  if (item == nullptr || hosts->currentRow() == 0) return;
  try {
    RemoveStoredUploader(settingsFolder_, item->data(kFileNameRole).toString().toStdString());
  } catch (const Error& e) {
    inform_(this, QString::fromUtf8(e.what()));
  }
  // The list is refilled even after a failed removal, so it shows what the folder now holds. The
  // selection returns to the built-in host.
  fillHosts(QString());
}

bool UploaderDialog::storeChoice() {
  UploadChoice choice;
  if (const QListWidgetItem* item = hosts->currentItem()) {
    // The built-in host is stored as an empty file name.
    choice.uploader = item->data(kFileNameRole).toString().toStdString();
  }
  // The combo data holds the integer enum value set in the constructor. With no current entry, the
  // invalid data gives 0.
  choice.format = static_cast<LinkFormat>(linkFormat->currentData().toInt());
  try {
    WriteUploadChoice(settingsFolder_, choice);
    return true;
  } catch (const Error& e) {
    inform_(this, QString::fromUtf8(e.what()));
    return false;
  }
}

}  // namespace mitoitin
