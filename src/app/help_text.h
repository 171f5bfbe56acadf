#ifndef MITOITIN_APP_HELP_TEXT_H_
#define MITOITIN_APP_HELP_TEXT_H_

#include <QString>
#include <QStringList>

namespace mitoitin {

// Where feedback goes; shown at the end of the help text and in About.
inline constexpr char kContactAddress[] = "https://mitoitin.invalid/palaute";

// "Palaute, kehitys ehdotukset ym. osoitteeseen " and the contact address.
QString ContactLine();

// The 40 lines of the help window; `siteName` is HostAddressSite of the
// image host's address. Without a site name the upload line
// speaks of the image host without naming it.
QStringList HelpLines(const QString& siteName);

// "Versio 1.14", an empty line (two carriage returns) and the contact line.
QString AboutText();

}  // namespace mitoitin

#endif  // MITOITIN_APP_HELP_TEXT_H_
