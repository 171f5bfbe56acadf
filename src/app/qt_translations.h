#ifndef MITOITIN_APP_QT_TRANSLATIONS_H_
#define MITOITIN_APP_QT_TRANSLATIONS_H_

class QCoreApplication;

namespace mitoitin {

// Puts Qt's own texts (the file and colour dialogs' buttons and captions) in
// Finnish, as the window's own are, whatever the system's language. False
// when Qt's Finnish translations are not installed; Qt's English stays then.
bool InstallQtTranslations(QCoreApplication& app);

}  // namespace mitoitin

#endif  // MITOITIN_APP_QT_TRANSLATIONS_H_
