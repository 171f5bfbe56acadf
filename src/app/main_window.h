#ifndef MITOITIN_APP_MAIN_WINDOW_H_
#define MITOITIN_APP_MAIN_WINDOW_H_

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "imaging/bitmap.h"
#include "imaging/colour.h"
#include "output/settings_file.h"
#include "pipeline/edit_settings.h"

class QButtonGroup;
class QCheckBox;
class QColor;
class QComboBox;
class QFileSystemModel;
class QGroupBox;
class QHeaderView;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QSlider;
class QTabWidget;
class QTreeView;
class QTreeWidget;

namespace mitoitin {

class Dialogs;
class TForm2;
class TForm3;

// How the status bar looks after a status change: Finished after a save,
// Sent after an upload, DoesNotFit when quality 0 is over the size limit.
enum class StatusLook { Plain, Refused, Finished, Sent, DoesNotFit };

// The main window: folder browser, picture list, preview and the five pages of
// edit settings. Every stage reads the controls at the moment it runs.
class TForm1 : public QMainWindow {
  Q_OBJECT

 public:
  // `fullView` may be null (no full-size view window).
  TForm1(Dialogs& dialogs, TForm3* fullView = nullptr, QWidget* parent = nullptr);
  ~TForm1() override;

  // Pipeline stages and handlers that menu commands and tests also run.
  void aloita();
  void klik();
  // False when the file is gone and nothing was loaded.
  bool valitsekuva(const QString& listName);
  void pakkaa();
  void change();

  // Saving, the target folder and the name prefix. talleta is true when the
  // file was written.
  bool talleta(const QString& listName);
  void Tallennakuva();
  void valitsekansio();
  void viesti();
  void tkuvannimiClick();

  // Menu commands.
  void Muutahakemistonkaikkikuvat1Click();
  void tallennaasetClick();
  void palautaaseClick();
  void pikakuvakeClick();
  void kuvapalvelinClick();
  void kuvapalvelinvalintaClick();
  void ohjeClick();
  void About1Click();

  // Sends the result to the image host and puts its link on the clipboard.
  void Laheta();

  // The help window, named after the image host; may stay unset.
  void setHelpWindow(TForm2* help);
  // Where the settings file and the image host's address are kept:
  // SettingsFolder of this folder (by default the executable's).
  void setExecutableFolder(const QString& folder) { executableFolder_ = folder; }
  void setUploadTimeLimit(std::chrono::milliseconds limit) { uploadLimit_ = limit; }

  // Builds the edit settings from the controls; throws ConversionError.
  EditSettings readSettings() const;
  // Only what the loader reads: the preset and the custom size it uses.
  EditSettings sizeSettings() const;
  void setStatus(const QString& text, StatusLook look);
  QString headerText(int section) const;

  // Runs `action`, showing any error it throws in the error box.
  void guarded(const std::function<void()>& action);

  // The result of the last complete render; empty before it.
  const std::vector<std::uint8_t>& resultJpeg() const { return resultJpeg_; }
  bool hasWorkingBitmap() const { return working_.has_value(); }
  const Bitmap* workingBitmap() const { return working_ ? &*working_ : nullptr; }

  QString currentFolder;
  QString namePrefix;
  bool pictureLoaded = false;
  bool inPictureLoad = false;
  double aspectRatio = 0;
  int logoSourceWidth = 0;
  int logoSourceHeight = 0;
  int previousPage = 0;

  // Menus that the commands of other parts fill.
  QMenu* menuTiedosto = nullptr;
  QMenu* menuToiminnot = nullptr;
  QMenu* menuAsetukset = nullptr;
  QMenu* menuTiedot = nullptr;

  // Left half and preview.
  QLabel* l1 = nullptr;
  QTreeView* sw = nullptr;
  QFileSystemModel* folderModel = nullptr;
  QTreeWidget* tw = nullptr;
  QHeaderView* he1 = nullptr;
  QLabel* image1 = nullptr;
  QTabWidget* tnb = nullptr;
  QLabel* sb1 = nullptr;

  // "Päävalikko"
  QPushButton* Button1 = nullptr;
  QCheckBox* cb1 = nullptr;
  QLabel* Label7 = nullptr;
  QPushButton* Button2 = nullptr;
  QLineEdit* e2 = nullptr;
  QPushButton* Button4 = nullptr;
  QLabel* Label1 = nullptr;
  QGroupBox* rg = nullptr;
  QButtonGroup* rgButtons = nullptr;
  QLineEdit* e1 = nullptr;
  QLineEdit* e3 = nullptr;

  // "Pakkaus"
  QSlider* Tb1 = nullptr;
  QLineEdit* ed1 = nullptr;
  QCheckBox* cb3 = nullptr;
  QLineEdit* Edit5 = nullptr;
  QCheckBox* limitCheck = nullptr;  // "Enintään": each render picks the quality
  QLineEdit* limitField = nullptr;  // the limit in kt

  // "Värit"
  QSlider* tkirkkaus = nullptr;
  QSlider* tkontrasti = nullptr;
  QSlider* tvaloisuus = nullptr;
  QLineEdit* Edit6 = nullptr;
  QLineEdit* Edit7 = nullptr;
  QLineEdit* Edit8 = nullptr;

  // "Tekstin lisäys"
  QLabel* apu = nullptr;
  QLineEdit* Edit1 = nullptr;
  QLineEdit* Edit2 = nullptr;
  QComboBox* Color1 = nullptr;
  QLineEdit* Edit3 = nullptr;
  QLineEdit* Edit4 = nullptr;
  QComboBox* cb = nullptr;
  QSlider* vesit = nullptr;

  // "Kuvan lisäys (logo)"
  QPushButton* Button3 = nullptr;
  QLineEdit* Edit9 = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QLineEdit* Edit10 = nullptr;
  QLineEdit* Edit11 = nullptr;
  QLineEdit* Edit12 = nullptr;
  QComboBox* cb2 = nullptr;
  QSlider* tb2 = nullptr;

  // Size preset, set as a user click would (fires vaihda when it changes).
  void setPreset(int index);
  int preset() const;
  // The text colour shown in Color1; entry 0 is the custom colour.
  Rgb textColour() const;
  void setCustomColour(Rgb colour) { customColour_ = colour; }

  // Handlers of the size, quality, colour and page controls.
  void vaihda();
  void tarkista();
  void tbmuutos();
  void ruutu();
  void varit();
  void kitest();
  void kotest();
  void vatest();
  void tnbChanging();
  void tnbChange(int page);

  // Size limit handlers: the check box, leaving the field or Enter in it.
  void limitToggled(bool on);
  void limitFieldDone();

  // Text watermark and logo handlers.
  void katso();
  void Paikanvaihto();
  void Color1Change(int index);
  void Avaakuva();
  void Avaaskuva(const QString& path);
  void tleveys();
  void tposx();
  void tposy();
  void tyhjaa();
  void Paikanvaihto2();

  // The controls' values as the settings file keeps them, and back.
  StoredSettings storedSettings() const;
  void applyStoredSettings(const StoredSettings& settings);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Marks the window busy while the folder conversion lets events through, so
  // that no other command starts meanwhile. The window may be gone when the
  // command ends.
  class BusyScope {
   public:
    explicit BusyScope(TForm1* window) : window_(window) {
      window->busy_ = true;
      window->closing_ = false;
    }
    ~BusyScope() {
      if (window_) window_->busy_ = false;
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

   private:
    QPointer<TForm1> window_;
  };

  void buildMenus();
  void buildCommandMenus();
  void setUploadLabel(const QString& text, const QColor& colour);
  std::string settingsFolder() const;
  void buildLayout();
  void buildMainPage(QWidget* page);
  void buildCompressionPage(QWidget* page);
  void buildColourPage(QWidget* page);
  void buildTextPage(QWidget* page);
  void buildLogoPage(QWidget* page);
  void buildSizeLimit(QWidget* page);
  void connectSizeLimit();
  // Takes a valid field as the limit; otherwise says so and puts the
  // previous limit back. False for a refused field.
  bool acceptLimitField();
  // The slider and the size display after a render; the status when the
  // picture does not fit.
  void showRenderQuality(int quality, bool fits);
  void resetSizeLimit();
  void buildFolderBrowser();
  void connectHandlers();
  void alusta();
  void loadStoredSettings();
  void keskita();
  void placeAnchored();
  void showPreview(const Bitmap& shown);
  void setHeaderTexts(const QString& s0, const QString& s1, const QString& s2);
  void showFullView(const Bitmap& picture);
  void colourField(QLineEdit* field, QSlider* bar);
  void rescaleLogo();
  void FormMouseUp(Qt::MouseButton button);
  // Where the file dialogs open: the shown picture's folder, else the home
  // folder (the program's own folder is no place for pictures).
  QString shownPictureFolder() const;
  bool runFieldHandler(QObject* field);

  Dialogs& dialogs_;
  TForm3* fullView_;
  TForm2* help_ = nullptr;
  QString executableFolder_;
  std::chrono::milliseconds uploadLimit_ = std::chrono::seconds(30);
  // The list name of the picture in the working bitmap.
  QString loadedName_;
  bool busy_ = false;
  // Set while an upload waits for its answer: only the send button waits.
  bool uploading_ = false;
  // Set when the window closes; a running command stops at its next check.
  bool closing_ = false;
  std::optional<Bitmap> working_;
  Bitmap image1o_;
  Bitmap kuvamuokattu_;
  std::vector<std::uint8_t> resultJpeg_;
  std::optional<Bitmap> logoOriginal_;
  std::optional<Bitmap> logoScaled_;
  Rgb customColour_;
  int currentPage_ = 0;
  int limitKilobytes_ = 0;  // the last limit the field accepted
  bool limitMissedShown_ = false;  // the status bar shows that the picture does not fit
  QWidget* client_ = nullptr;
  std::vector<QSlider*> trackBars_;
};

}  // namespace mitoitin

#endif  // MITOITIN_APP_MAIN_WINDOW_H_
