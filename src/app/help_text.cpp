/*
 * Builds the Finnish help and About texts. Both end with the same contact line. HelpLines returns
 * one string per displayed line, with empty strings for blank lines; the caller joins them. Only
 * the upload line depends on the argument.
 */
#include "app/help_text.h"

#include "version.h"

namespace mitoitin {

QString ContactLine() {
  // The address is a UTF-8 char array, so it is decoded and not taken as Latin-1.
  return QStringLiteral("Palaute, kehitys ehdotukset ym. osoitteeseen ") +
         QString::fromUtf8(kContactAddress);
}

QStringList HelpLines(const QString& siteName) {
  // Example: "Kuva" gives "Kuva " and the line reads "...lähettää Kuva kuvapalvelimelle..."; an
  // empty name gives "...lähettää kuvapalvelimelle..." with no doubled space.
  const QString site = siteName.isEmpty() ? QString() : siteName + QLatin1Char(' ');
  // Each heading is followed by a row of asterisks. Its length is a literal count and is not
  // computed from the heading, so changing a heading leaves its row as it is.
  const QString stars = QStringLiteral("*");
  // Entries are in display order. Some end with a space because the next entry continues the
  // sentence, and the viewer wraps long lines.
  return {
      QStringLiteral("+++ Mitoitin v. 1.13 +++"),
      QString(),
      QStringLiteral("Asennus:"),
      stars.repeated(11),
      QStringLiteral("Asennetaan Debian-paketista (sudo apt-get install ./mitoitin_*.deb) tai "
                     "lähdekoodista (make install). "),
      QStringLiteral("Ohjelma löytyy sen jälkeen sovellusvalikosta nimellä Mitoitin. Asetukset "
                     "tallentuvat hakemistoon "),
      QStringLiteral("~/.config/mitoitin/. Asetukset valikosta voi luoda pikakuvakkeen "
                     "työpöydälle, jolloin "),
      QStringLiteral("käynnistäminen aina helppoa kun tarvitsee."),
      QString(),
      QStringLiteral("Käyttö tarkoitus:"),
      stars.repeated(19),
      QStringLiteral("Lähinnä huutonetin käyttöön tarkoitettu apuväline, mm. kuvien "
                     "pienentämiseen ja "),
      QStringLiteral("muuttamiseen oikeaan muotoon. Voi myös helposti lisätä kuvaan oman logon "
                     "tai tekstiä ym. "),
      QStringLiteral("Kuvia voi myös lähettää ") + site +
          QStringLiteral("kuvapalvelimelle ja näin lisätä helposti useampia kuvia "),
      QStringLiteral("ilmoitukseen.. Voi toki käyttää paljon muuhunkin, esim. kotisivujen "
                     "kuvakoon optimointiin. "),
      QStringLiteral("Pakkaus välilehdeltä voi kontrolloida kuvan kokoa kilotavuina."),
      QString(),
      QStringLiteral("Kuvan tallentaminen:"),
      stars.repeated(25),
      QStringLiteral("Kuva tallennetaan samaan hakemistoon missä alkuperäinen. Tai \"Selaa..\" "
                     "napilla voi valita "),
      QStringLiteral("hakemiston, johon tallennetaan. Tallennettavan tiedoston nimen alkuun "
                     "lisätään muok_ (tätä "),
      QStringLiteral("voimuuttaa asetukset valikosta). Jos saman niminen tiedosto on olemassa, "
                     "niin "),
      QStringLiteral("saatvarmistuksen. Kuvan tallennusmuoto on aina .jpg"),
      QString(),
      QStringLiteral("Asetusten tallentaminen:"),
      stars.repeated(29),
      QStringLiteral("Asetukset voi valikosta halutessaan tallentaa, menevät mitoitin.dat "
                     "tiedostoon. Ovat sitten "),
      QStringLiteral("valmiina seuraavalla kerralla. Jos palautat oletusasetukset, niin muista "
                     "myös tallentaa ne."),
      QString(),
      QStringLiteral("Kuvan lähettäminen kuvapalvelimelle:"),
      stars.repeated(44),
      QStringLiteral("Etsi kuva ja tee siihen haluamasi muutokset (esim. koon valinta ym.). "
                     "Klikkaa lähetä "),
      QStringLiteral("kuvapalvelimelle. Jos kaikki meni hyvin, niin odottelun jälkeen ilmestyy "
                     "'OK'. Kuva on nyt "),
      QStringLiteral("palvelimella ja koodi löytyy leikepöydältä. Voit lisätä kuvan "
                     "ilmoitustekstin joukkoon joko CTRL "),
      QStringLiteral("+ V, tai hiiren oikean napin valikosta liitä."),
      QString(),
      QStringLiteral("Tuetut tiedostomuodot:"),
      stars.repeated(27),
      QStringLiteral("JPG, BMP, TIF, GIF, PNG, HEIC/HEIF, AVIF ja WebP. Jos tarvitsen jonkin "
                     "muun, niin katsotaan mitä voidaan tehdä.."),
      ContactLine(),
  };
}

// Two carriage returns separate the version from the contact line. kVersion is decoded from UTF-8
// like the address.
QString AboutText() {
  return QStringLiteral("Versio ") + QString::fromUtf8(kVersion) + QStringLiteral("\r\r") +
         ContactLine();
}

}  // namespace mitoitin
