#ifndef MITOITIN_APP_MAIN_WINDOW_H_
#define MITOITIN_APP_MAIN_WINDOW_H_

#include <QMainWindow>
#include <QSize>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/file_stamp.h"
#include "imaging/bitmap.h"
#include "imaging/colour.h"
#include "imaging/orientation.h"
#include "imaging/picture_correction.h"
#include "output/settings_file.h"
#include "pipeline/edit_settings.h"
#include "pipeline/loader.h"
#include "pipeline/placement.h"
#include "pipeline/renderer.h"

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
class QProgressBar;
class QProgressDialog;
class QPushButton;
class QRadioButton;
class QSlider;
class QTabWidget;
class QTimer;
class QTreeView;
class QTreeWidget;

namespace mitoitin {

class ConversionJob;
class Dialogs;
class HelpWindow;
class FullViewWindow;
struct ConversionSummary;
struct OpenRequest;

// How the status bar looks after a status change: Finished after a save,
// Sent after an upload, DoesNotFit when quality 0 is over the size limit.
enum class StatusLook { Plain, Refused, Finished, Sent, DoesNotFit };

// The main window: folder browser, picture list, preview and the five pages of
// edit settings. Every stage reads the controls at the moment it runs.
class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  // `fullView` may be null (no full-size view window).
  // The settings are read from `programFolder` (SettingsFolder of it; empty:
  // the executable's folder) before the constructor returns.
  MainWindow(Dialogs& dialogs, FullViewWindow* fullView = nullptr,
             const QString& programFolder = QString(), QWidget* parent = nullptr);
  ~MainWindow() override;

  // Pipeline stages and handlers that menu commands and tests also run.
  // Lists `folder`'s pictures as a double click in the folder tree does.
  void openFolder(const QString& folder);
  void onPictureClicked();
  // False when the file is gone and nothing was loaded.
  bool loadPicture(const QString& listName);
  void renderShownPicture();
  void onFolderChosen();

  // Saving, the target folder and the name prefix. saveResultAs is true when the
  // file was written.
  bool saveResultAs(const QString& listName);
  void saveShownPicture();
  void chooseTargetFolder();
  void explainTargetFolder();
  void askNamePrefix();

  // Menu commands.
  void convertFolder();
  void convertSelected();
  void saveSettings();
  void resetSettings();
  void makeDesktopShortcut();
  void askHostAddress();
  void kuvapalvelinvalintaClick();
  void showHelp();
  void showAbout();

  // A folder conversion or one of the selected pictures is running.
  bool converting() const { return conversion_ != nullptr; }

  // Sends the result to the image host and puts its link on the clipboard.
  void uploadResult();

  // Turning the shown picture by hand: after its automatic turn, before the
  // size rule, kept while it stays shown.
  void turnLeft();
  void turnRight();
  void mirrorHorizontally();
  void mirrorVertically();
  Turn handTurn() const { return handTurn_; }

  // The help window, named after the image host; may stay unset.
  void setHelpWindow(HelpWindow* help);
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

  // The listed folder, ending in "/" once listed.
  const QString& currentFolder() const { return currentFolder_; }
  // What "Kuvan nimi" adds in front of a saved file's name.
  const QString& namePrefix() const { return namePrefix_; }
  // A picture is shown and the overlay pages may open.
  bool pictureLoaded() const { return pictureLoaded_; }
  // The last chosen logo's size as read, before it is scaled.
  QSize logoSourceSize() const { return {logoSourceWidth_, logoSourceHeight_}; }
  // Lists the picture's folder and loads it as the user's clicks would.
  void openPicture(const QString& path);
  // The start: the pictures or the folder given on the command line, else
  // the folder listed when the program last closed (the folder tree stays at
  // the home folder when it is gone). An argument that cannot be opened is
  // told in the status bar.
  void openAtStart(const QStringList& arguments);

  // Size preset, set as a user click would (fires onPresetChosen when it changes).
  void setPreset(int index);
  int preset() const;
  // The text colour shown in Color1; entry 0 is the custom colour.
  Rgb textColour() const;
  void setCustomColour(Rgb colour) { customColour_ = colour; }

  // Handlers of the size, quality, colour and page controls.
  void onPresetChosen();
  void onCustomSizeEdited();
  void showQuality();
  void onFullSizeToggled();
  void showColourValues();
  void onBrightnessEdited();
  void onContrastEdited();
  void onLightnessEdited();
  void onPageLeaving();
  void onPageChosen(int page);

  // Size limit handlers: the check box, leaving the field or Enter in it.
  void limitToggled(bool on);
  void limitFieldDone();

  // Text watermark and logo handlers.
  void onTextFieldEdited();
  void onTextPlacementChosen();
  void onTextColourChosen(int index);
  void chooseLogo();
  void openLogo(const QString& path);
  void onLogoWidthEdited();
  void onLogoXEdited();
  void onLogoYEdited();
  void clearLogo();
  void onLogoPlacementChosen();

  // The controls' values as the settings file keeps them, and back.
  StoredSettings storedSettings() const;
  void applyStoredSettings(const StoredSettings& settings);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // A folder, a picture or pictures of one folder dropped from a file
  // manager; anything else is refused.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void listFolder();
  void takeDropsOverFields();
  // Shows `folder` in the folder tree and lists it.
  void showFolder(const QString& folder);
  void open(const OpenRequest& request);
  // The folder listed last, kept for the next start; written on closing.
  void rememberFolder();
  // The keyboard's shortcuts, and the keyboard's moves in the picture list
  // and on the sliders, and the wheel's on the sliders, taking effect as the
  // mouse's do.
  void connectKeyboard();
  void onPictureKeyed();
  // A slider moved by the keyboard renders when the key is let go, as a
  // mouse release does.
  void noteSliderKey(QObject* watched, const QEvent* event);
  // A slider turned by the mouse wheel renders once the wheel rests.
  void noteSliderWheel(QObject* watched, const QEvent* event);
  void renderAfterWheel();
  void renderAfterControl();
  void buildMenus();
  void addTurnCommands();
  void turnBy(Turn turn);
  // The shown picture from stored_: resized, turned, placed and rendered.
  void showStored(const QString& listName);
  void buildCommandMenus();
  // Converts the pictures of the list (their names, in list order) on worker
  // threads behind the progress dialog; the window stays busy until the end.
  void startConversion(const QStringList& names);
  void finishConversion(const ConversionSummary& summary, const std::string& error);
  // Stops a running conversion and waits for its threads.
  void endConversion();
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
  void startUp();
  void loadStoredSettings();
  void centrePreview();
  void placeAnchored();
  // The core's steps shown: the loaded picture, the placed overlay fields, the
  // render.
  void showLoading();
  void showLoaded(LoadedPicture loaded, const QString& listName);
  void placeOverlays();
  void showTextFields(const TextFields& fields);
  void showResult(RenderResult result);
  void setHeaderTexts(const QString& s0, const QString& s1, const QString& s2);
  void colourField(QLineEdit* field, QSlider* bar);
  void rescaleLogo();
  bool confirmOverwrite(const std::string& existing);
  void onSliderReleased(Qt::MouseButton button);
  // Where the file dialogs open: the shown picture's folder, else the home
  // folder (the program's own folder is no place for pictures).
  QString shownPictureFolder() const;
  bool runFieldHandler(QObject* field);

  Dialogs& dialogs_;
  FullViewWindow* fullView_;
  HelpWindow* help_ = nullptr;
  QString executableFolder_;
  QString currentFolder_;
  // The folder the picture list shows, ending in "/"; empty before one is listed.
  QString listedFolder_;
  // What the drag over the window would open, told when it entered.
  bool dragAcceptable_ = false;
  // The slider a key went down on, and its value then.
  QSlider* keyedSlider_ = nullptr;
  int keyedSliderValue_ = 0;
  // The slider the wheel is turning, its value before, and the rest that ends the turn.
  QSlider* wheeledSlider_ = nullptr;
  int wheeledSliderValue_ = 0;
  QTimer* wheelRest_ = nullptr;
  std::chrono::milliseconds uploadLimit_ = std::chrono::seconds(30);
  // The list name of the picture in the working bitmap.
  QString loadedName_;
  bool busy_ = false;
  // Set while an upload waits for its answer: only the send button waits.
  bool uploading_ = false;
  // Set when the window closes; a running command stops at its next check.
  bool closing_ = false;
  std::unique_ptr<ConversionJob> conversion_;
  QProgressDialog* conversionProgress_ = nullptr;
  QProgressBar* conversionBar_ = nullptr;
  // The shown picture as read, in sRGB but as stored: its automatic turn
  // (storedInfo_) and the hand turn come after the preset.
  std::optional<Bitmap> stored_;
  QString storedPath_;
  // The file as stored_ was read from it: while it is unchanged the picture is
  // not read again.
  std::optional<FileStamp> storedStamp_;
  PictureInfo storedInfo_;
  Turn handTurn_;
  std::optional<Bitmap> working_;
  Bitmap previewBitmap_;
  Bitmap adjusted_;
  std::vector<std::uint8_t> resultJpeg_;
  std::optional<Bitmap> logoOriginal_;
  std::optional<Bitmap> logoScaled_;
  Rgb customColour_;
  int currentPage_ = 0;
  int limitKilobytes_ = 0;  // the last limit the field accepted
  bool limitMissedShown_ = false;  // the status bar shows that the picture does not fit
  QWidget* client_ = nullptr;
  QMenu* fileMenu_ = nullptr;
  QHeaderView* previewHeader_ = nullptr;
  QLabel* textMeasure_ = nullptr;  // measures the watermark text, never shown
  double aspectRatio_ = 0;
  int previousPage_ = 0;
  std::vector<QSlider*> trackBars_;

  QString namePrefix_;
  bool pictureLoaded_ = false;
  int logoSourceWidth_ = 0;
  int logoSourceHeight_ = 0;

  // Menus that the commands of other parts fill.
  QMenu* actionsMenu_ = nullptr;
  QMenu* settingsMenu_ = nullptr;
  QMenu* infoMenu_ = nullptr;

  // Left half and preview.
  QLabel* folderLabel_ = nullptr;
  QTreeView* folderTree_ = nullptr;
  QFileSystemModel* folderModel_ = nullptr;
  QTreeWidget* pictureList_ = nullptr;
  QLabel* preview_ = nullptr;
  QTabWidget* pages_ = nullptr;
  QLabel* statusLabel_ = nullptr;

  // "Päävalikko"
  QPushButton* saveButton_ = nullptr;
  QCheckBox* targetFolderCheck_ = nullptr;
  QLabel* targetFolderCaption_ = nullptr;
  QPushButton* browseButton_ = nullptr;
  QLineEdit* targetFolderField_ = nullptr;
  QPushButton* uploadButton_ = nullptr;
  QLabel* uploadLabel_ = nullptr;
  QGroupBox* presetGroup_ = nullptr;
  QButtonGroup* presetButtons_ = nullptr;
  QLineEdit* customWidthField_ = nullptr;
  QLineEdit* customHeightField_ = nullptr;
  QCheckBox* noEnlargeCheck_ = nullptr;  // "Älä suurenna"

  // "Pakkaus"
  QSlider* qualitySlider_ = nullptr;
  QLineEdit* qualityField_ = nullptr;
  QCheckBox* fullSizeCheck_ = nullptr;
  QLineEdit* sizeField_ = nullptr;
  QCheckBox* limitCheck_ = nullptr;  // "Enintään": each render picks the quality
  QLineEdit* limitField_ = nullptr;  // the limit in kt

  // "Värit"
  QSlider* brightnessSlider_ = nullptr;
  QSlider* contrastSlider_ = nullptr;
  QSlider* lightnessSlider_ = nullptr;
  QLineEdit* brightnessField_ = nullptr;
  QLineEdit* contrastField_ = nullptr;
  QLineEdit* lightnessField_ = nullptr;

  // "Tekstin lisäys"
  QLineEdit* textField_ = nullptr;
  QLineEdit* textSizeField_ = nullptr;
  QComboBox* textColourList_ = nullptr;
  QLineEdit* textXField_ = nullptr;
  QLineEdit* textYField_ = nullptr;
  QComboBox* textPlacementList_ = nullptr;
  QSlider* textTransparencySlider_ = nullptr;

  // "Kuvan lisäys (logo)"
  QPushButton* logoBrowseButton_ = nullptr;
  QLineEdit* logoPathField_ = nullptr;
  QPushButton* logoClearButton_ = nullptr;
  QLineEdit* logoWidthField_ = nullptr;
  QLineEdit* logoXField_ = nullptr;
  QLineEdit* logoYField_ = nullptr;
  QComboBox* logoPlacementList_ = nullptr;
  QSlider* logoTransparencySlider_ = nullptr;
};

}  // namespace mitoitin

#endif  // MITOITIN_APP_MAIN_WINDOW_H_
