#ifndef MITOITIN_APP_HELP_TEXT_H_
#define MITOITIN_APP_HELP_TEXT_H_

#include <QString>
#include <QStringList>

namespace mitoitin {

// Where feedback goes; shown at the end of the help text and in About.
inline constexpr char kContactAddress[] = "https://mitoitin.invalid/palaute";

// "Palaute, kehitys ehdotukset ym. osoitteeseen " and the contact address.
QString ContactLine();

// The image host's name as the help text shows it: the host part of its
// address ("http://kuvat.example/" gives "kuvat.example"); empty when the
// address names no host.
QString SiteNameFromAddress(const QString& address);

// The 40 lines of the help window. Without a site name the upload line
// speaks of the image host without naming it.
QStringList HelpLines(const QString& siteName);

// "Versio 1.14", an empty line (two carriage returns) and the contact line.
QString AboutText();

}  // namespace mitoitin

#endif  // MITOITIN_APP_HELP_TEXT_H_
