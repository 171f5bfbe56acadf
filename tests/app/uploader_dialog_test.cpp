/*
 * Tests the dialog that imports, selects and removes uploader description files, and the window's
 * upload through the chosen one. Each test builds the dialog with makeDialog, which wires a file
 * chooser that returns chosenFile_ and a message sink that records into boxes_, so a test sets
 * chosenFile_ before calling importFile. exe_ is passed as the program folder: imported copies
 * land in its kuvapalvelimet subfolder, and the stored choice is read back with ReadUploadChoice.
 * The last test needs a local php server and skips itself when none can be started.
 */
#include <sys/stat.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "app/uploader_dialog.h"
#include "fake_dialogs.h"
#include "upload/uploader_store.h"
#include "php_host.h"
#include "window_harness.h"
#include "window_test_support.h"

using mitoitin::kBuiltInHostLabel;
using mitoitin::LinkFormat;
using mitoitin::UploaderDialog;
using mitoitin::testing::ClickEntry;
using mitoitin::testing::FakeDialogs;
using mitoitin::testing::ListFolder;
using mitoitin::testing::WriteBytes;
using mitoitin::testing::WritePicture;
using mitoitin::testing::Find;
using mitoitin::testing::PhpHost;

namespace {

// Builds a description whose RequestURL is the given address; the import shows its Name,
// Testi-API, as the host entry, and tests compare lists against that text.
QByteArray Description(const QString& url) {
  return QString(R"({"Name": "Testi-API", "RequestURL": "%1", "FileFormName": "image",
      "Headers": {"Authorization": "Bearer salainen"}, "URL": "{json:data.link}",
      "ThumbnailURL": "{json:data.thumb}", "ErrorMessage": "{json:error.message}"})")
      .arg(url)
      .toUtf8();
}

// Collects each row's text in order, so a whole list can be checked with one QCOMPARE.
QStringList Entries(const QListWidget* list) {
  QStringList texts;
  for (int row = 0; row < list->count(); ++row) texts << list->item(row)->text();
  return texts;
}

}  // namespace

class UploaderDialogTest : public QObject, private mitoitin::testing::WindowHarness {
  Q_OBJECT

 private:
  FakeDialogs boxes_;
  std::optional<QString> chosenFile_;

  // Builds a fresh dialog over exe_'s folder; the chooser lambda returns chosenFile_ as it stands
  // when called, and the message lambda records into boxes_.
  std::unique_ptr<UploaderDialog> makeDialog() {
    return std::make_unique<UploaderDialog>(
        exe_->path().toStdString(), [this](QWidget*) { return chosenFile_; },
        [this](QWidget* parent, const QString& text) { boxes_.inform(parent, text); });
  }

 private slots:
  void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
  // Clears the recorded messages and the chosen file so that nothing carries from one test into
  // the next.
  void init() {
    makeFolders();
    boxes_.informed.clear();
    chosenFile_.reset();
  }
  void cleanup() { closeWindow(); }

  void offersBuiltInHostFirstAndTheLinkFormats() {
    const auto dialog = makeDialog();
    QCOMPARE(Entries(dialog->hosts), QStringList{kBuiltInHostLabel});
    QCOMPARE(dialog->hosts->currentRow(), 0);
    QVERIFY(!dialog->removeButton->isEnabled());
    QCOMPARE(dialog->importButton->text(), "Tuo...");
    QCOMPARE(dialog->removeButton->text(), "Poista");
    QStringList formats;
    for (int i = 0; i < dialog->linkFormat->count(); ++i) formats << dialog->linkFormat->itemText(i);
    QCOMPARE(formats, (QStringList{"Palvelimen vastaus", "Osoite", "HTML", "BBCode", "Markdown"}));
    QCOMPARE(dialog->linkFormat->currentText(), "Palvelimen vastaus");
  }

  void importsChoosesAndRemoves() {
    QTemporaryDir source;
    QVERIFY(WriteBytes(source.filePath("api.sxcu"), Description("https://api.example/")));
    chosenFile_ = source.filePath("api.sxcu");
    auto dialog = makeDialog();
    dialog->importFile();
    QCOMPARE(Entries(dialog->hosts), (QStringList{kBuiltInHostLabel, "Testi-API"}));
    QCOMPARE(dialog->hosts->currentRow(), 1);
    QVERIFY(dialog->removeButton->isEnabled());
    // The imported copy keeps its file name and is expected to be readable and writable by its
    // owner only, mode 0600.
    const QString stored = exe_->filePath("kuvapalvelimet/api.sxcu");
    struct stat st {};
    QCOMPARE(stat(stored.toLocal8Bit().constData(), &st), 0);
    QCOMPARE(st.st_mode & 0777, 0600u);

    // In the format list checked by the first test, index 3 is BBCode, which storeChoice saves as
    // LinkFormat::BbCode.
    dialog->linkFormat->setCurrentIndex(3);
    QVERIFY(dialog->storeChoice());
    const mitoitin::UploadChoice choice = mitoitin::ReadUploadChoice(exe_->path().toStdString());
    QCOMPARE(choice.uploader, std::string("api.sxcu"));
    QCOMPARE(choice.format, LinkFormat::BbCode);

    // A new dialog shows the stored choice.
    dialog = makeDialog();
    QCOMPARE(dialog->hosts->currentRow(), 1);
    QCOMPARE(dialog->linkFormat->currentText(), "BBCode");

    // Removing the selected entry also deletes the stored copy, leaving only the built-in host.
    dialog->removeSelected();
    QCOMPARE(Entries(dialog->hosts), QStringList{kBuiltInHostLabel});
    QVERIFY(!QFile::exists(stored));
  }

  void refusesBadFileNamingIt() {
    QTemporaryDir source;
    // A description with an ftp RequestURL is refused; the message must name the file, and the
    // storage folder must not be created.
    QVERIFY(WriteBytes(source.filePath("rikki.sxcu"), "{\"RequestURL\": \"ftp://x/\"}"));
    chosenFile_ = source.filePath("rikki.sxcu");
    const auto dialog = makeDialog();
    dialog->importFile();
    QCOMPARE(boxes_.informed.size(), 1);
    QVERIFY(boxes_.informed.front().contains("rikki.sxcu"));
    QCOMPARE(Entries(dialog->hosts), QStringList{kBuiltInHostLabel});
    QVERIFY(!QFile::exists(exe_->filePath("kuvapalvelimet")));
  }

  // The window sends through the chosen description and puts the link on
  // the clipboard in the chosen form; the label shows OK as always.
  void windowSendsThroughChosenHostInChosenForm() {
    // Without a running php server the test is skipped, not failed.
    PhpHost host("api_host.php");
    if (!host.ready()) QSKIP("php -S cannot be started");
    QTemporaryDir source;
    QVERIFY(WriteBytes(source.filePath("api.sxcu"), Description(host.base("api"))));
    mitoitin::ImportUploaderDescription(exe_->path().toStdString(),
                                        source.filePath("api.sxcu").toStdString());
    mitoitin::WriteUploadChoice(exe_->path().toStdString(), {"api.sxcu", LinkFormat::Markdown});

    openWindow();
    QVERIFY(WritePicture(pictures("talo.png")));
    ListFolder(w(), folder_->path());
    ClickEntry(w(), "talo.png");
    // Seeding the clipboard makes sure that the text read later comes from this upload.
    QGuiApplication::clipboard()->setText("ennen");
    QTest::mouseClick(Find<QPushButton>(&w(), "Button4"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(Find<QLabel>(&w(), "Label1")->text(), QString("OK!"), 10000);
    const QString text = QGuiApplication::clipboard()->text();
    // Only the start and end of the Markdown link are checked, and the full text is printed on
    // failure.
    QVERIFY2(text.startsWith("[![](https://i.example/t/") && text.endsWith(".jpg)"), qPrintable(text));
  }
};

QTEST_MAIN(UploaderDialogTest)
#include "uploader_dialog_test.moc"
