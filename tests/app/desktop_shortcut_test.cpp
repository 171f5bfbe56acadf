/*
 * Tests the launcher file made for the program: the entry text built from the executable's path,
 * its escaping and its refusals, writing that text into a desktop folder, and finding that folder
 * from the user-dirs file under the config folder. The helpers read and write files byte for byte
 * and list a folder's entries, so the tests compare exact contents. Each test works inside its own
 * QTemporaryDir, which removes what it made when it goes out of scope.
 */
#include <sys/stat.h>

#include <QTemporaryDir>
#include <QtTest>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/desktop_shortcut.h"
#include "base/error.h"

using namespace mitoitin;
namespace fs = std::filesystem;

namespace {

// Reads in binary, so newlines and non-ASCII bytes are compared exactly as written.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The temporary stream is destroyed at the end of the statement, which flushes and closes the file
// before the code under test reads it.
void WriteText(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Only the file names are kept; tests that compare this list expect a single entry, so the
// iteration order does not matter.
QStringList Entries(const fs::path& folder) {
  QStringList names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names << QString::fromStdString(entry.path().filename().string());
  }
  return names;
}

fs::path Path(const QTemporaryDir& dir) { return fs::path(dir.path().toStdString()); }

}  // namespace

class DesktopShortcutTest : public QObject {
  Q_OBJECT

 private slots:
  // The Työpöytä folder does not exist yet, so the call must create it; Path is the executable's
  // folder and no Icon line appears.
  void createsAnExecutableLauncher() {
    QTemporaryDir dir;
    const fs::path desktop = Path(dir) / "Työpöytä";  // made when missing
    const fs::path made = CreateDesktopShortcut("/opt/mitoitin/mitoitin", desktop);
    QCOMPARE(made, desktop / "Mitoitin.desktop");
    QCOMPARE(ReadText(made),
             std::string("[Desktop Entry]\n"
                         "Type=Application\n"
                         "Name=Mitoitin\n"
                         "Exec=\"/opt/mitoitin/mitoitin\"\n"
                         "Path=/opt/mitoitin\n"));
    // After masking off the file type, the permission bits must be exactly 0755, so the launcher
    // is executable.
    struct stat info {};
    QCOMPARE(::stat(made.c_str(), &info), 0);
    QCOMPARE(info.st_mode & 0777, 0755u);
  }

  // Installed as <prefix>/bin/mitoitin, the program's icon is in <prefix>/share.
  void anInstalledProgramsLauncherHasItsIcon() {
    QTemporaryDir dir;
    const fs::path prefix = Path(dir) / "usr";
    const fs::path icon = prefix / "share/icons/hicolor/scalable/apps/mitoitin.svg";
    fs::create_directories(icon.parent_path());
    WriteText(icon, "<svg/>");
    // Beside <prefix>/bin the entry gains an Icon line with the absolute path of the scalable icon
    // under <prefix>/share, and Path is the bin folder.
    QCOMPARE(DesktopEntryText(prefix / "bin/mitoitin"),
             "[Desktop Entry]\n"
             "Type=Application\n"
             "Name=Mitoitin\n"
             "Exec=\"" + (prefix / "bin/mitoitin").string() + "\"\n"
             "Path=" + (prefix / "bin").string() + "\n"
             "Icon=" + icon.string() + "\n");
  }

  void creatingTwiceLeavesOneFile() {
    QTemporaryDir dir;
    const fs::path desktop = Path(dir);
    // An unrelated file already has the launcher's name; each creation must overwrite it and leave
    // no other file beside it.
    WriteText(desktop / "Mitoitin.desktop", "vanha");
    CreateDesktopShortcut("/opt/vanha/mitoitin", desktop);
    const fs::path made = CreateDesktopShortcut("/opt/uusi/mitoitin", desktop);
    QCOMPARE(Entries(desktop), QStringList{"Mitoitin.desktop"});
    QVERIFY(ReadText(made).find("Exec=\"/opt/uusi/mitoitin\"\n") != std::string::npos);
    QVERIFY(ReadText(made).find("vanha") == std::string::npos);
  }

  // Exec quotes the path and escapes for the quoting and then for the value;
  // Path escapes only for the value.
  void pathsAreEscaped_data() {
    QTest::addColumn<QByteArray>("executable");
    QTest::addColumn<QByteArray>("exec");
    QTest::addColumn<QByteArray>("path");
    // The dollar row shows the two steps: "$" gets a backslash for the quoted argument (\$), then
    // value escaping doubles that backslash (\\$). One backslash becomes two, then four in Exec,
    // but only two in Path. "%" is doubled only in Exec, and a newline becomes backslash-n in both
    // keys.
    QTest::newRow("blank") << QByteArray("/home/a b/mitoitin") << QByteArray("\"/home/a b/mitoitin\"")
                           << QByteArray("/home/a b");
    QTest::newRow("dollar and backtick")
        << QByteArray("/x/$y`z/p") << QByteArray("\"/x/\\\\$y\\\\`z/p\"") << QByteArray("/x/$y`z");
    QTest::newRow("double quote") << QByteArray("/x/\"q\"/p") << QByteArray("\"/x/\\\\\"q\\\\\"/p\"")
                                  << QByteArray("/x/\"q\"");
    QTest::newRow("backslash") << QByteArray("/x/a\\b/p") << QByteArray("\"/x/a\\\\\\\\b/p\"")
                               << QByteArray("/x/a\\\\b");
    QTest::newRow("percent") << QByteArray("/x/100%/p") << QByteArray("\"/x/100%%/p\"")
                             << QByteArray("/x/100%");
    QTest::newRow("newline") << QByteArray("/x/a\nb/p") << QByteArray("\"/x/a\\nb/p\"")
                             << QByteArray("/x/a\\nb");
    QTest::newRow("finnish letters") << QByteArray("/kuvat/työkalut/p")
                                     << QByteArray("\"/kuvat/työkalut/p\"")
                                     << QByteArray("/kuvat/työkalut");
  }
  void pathsAreEscaped() {
    QFETCH(QByteArray, executable);
    QFETCH(QByteArray, exec);
    QFETCH(QByteArray, path);
    const std::string text = DesktopEntryText(executable.toStdString());
    QVERIFY2(text.find("\nExec=" + exec.toStdString() + "\n") != std::string::npos, text.c_str());
    QVERIFY2(text.find("\nPath=" + path.toStdString() + "\n") != std::string::npos, text.c_str());
  }

  void unwritablePathsAreRefused_data() {
    QTest::addColumn<QByteArray>("executable");
    // Paths that cannot be written as a UTF-8 key value (invalid bytes, a sequence cut off at the
    // end, a control character) make DesktopEntryText throw Error.
    QTest::newRow("not UTF-8") << QByteArray("/x/\xff\xfe/p");
    QTest::newRow("truncated sequence") << QByteArray("/x/a\xc3");
    QTest::newRow("control character") << QByteArray("/x/a\x01/p");
  }
  void unwritablePathsAreRefused() {
    QFETCH(QByteArray, executable);
    QVERIFY_THROWS_EXCEPTION(Error, DesktopEntryText(executable.toStdString()));
  }

  void desktopThatIsAFileReportsAnError() {
    QTemporaryDir dir;
    const fs::path desktop = Path(dir) / "Desktop";
    // A plain file stands where the desktop folder should be; creation must fail with the Finnish
    // prefix and leave that file's contents as they were.
    WriteText(desktop, "tiedosto");
    try {
      CreateDesktopShortcut("/opt/mitoitin/mitoitin", desktop);
      QFAIL("no error");
    } catch (const Error& error) {
      // rfind starting at position 0 acts as a starts-with check.
      QVERIFY2(std::string(error.what()).rfind("Pikakuvaketta ei voi luoda: ", 0) == 0,
               error.what());
    }
    QCOMPARE(ReadText(desktop), std::string("tiedosto"));
  }

  void desktopFolderFromUserDirs_data() {
    QTest::addColumn<QByteArray>("file");  // empty: no user-dirs.dirs
    QTest::addColumn<QString>("folder");   // relative to home unless absolute
    // A value is relative only when it starts with $HOME/; other relative values are ignored. An
    // absolute value is used as it stands, an escaped quote is unescaped, "$HOME/" alone means
    // home itself, commented lines are skipped and the last valid line wins. When no line is
    // usable the result is Desktop under home.
    QTest::newRow("no file") << QByteArray() << "Desktop";
    QTest::newRow("relative to home")
        << QByteArray("# comment\nXDG_DOCUMENTS_DIR=\"$HOME/Asiakirjat\"\n"
                      "XDG_DESKTOP_DIR=\"$HOME/Työpöytä\"\n")
        << "Työpöytä";
    QTest::newRow("absolute") << QByteArray("XDG_DESKTOP_DIR=\"/srv/desk\"\n") << "/srv/desk";
    QTest::newRow("escaped quote") << QByteArray("XDG_DESKTOP_DIR=\"$HOME/a\\\"b\"\n") << "a\"b";
    QTest::newRow("home itself") << QByteArray("XDG_DESKTOP_DIR=\"$HOME/\"\n") << "";
    QTest::newRow("relative without home is ignored")
        << QByteArray("XDG_DESKTOP_DIR=\"Desktop2\"\n") << "Desktop";
    QTest::newRow("commented out") << QByteArray("#XDG_DESKTOP_DIR=\"$HOME/x\"\n") << "Desktop";
    QTest::newRow("last one counts")
        << QByteArray("XDG_DESKTOP_DIR=\"$HOME/a\"\nXDG_DESKTOP_DIR=\"$HOME/b\"\n") << "b";
  }
  void desktopFolderFromUserDirs() {
    QFETCH(QByteArray, file);
    QFETCH(QString, folder);
    QTemporaryDir dir;
    const fs::path home = Path(dir);
    const fs::path config = home / ".config";
    fs::create_directories(config);
    if (!file.isEmpty()) WriteText(config / "user-dirs.dirs", file.toStdString());
    // Turns the column's three forms into a path: an absolute folder as it is, empty as home
    // itself, anything else under home.
    const fs::path expected = folder.startsWith('/') ? fs::path(folder.toStdString())
                              : folder.isEmpty()     ? home
                                                     : home / folder.toStdString();
    QCOMPARE(DesktopFolder(home, config), expected);
  }
  // Reading must not wait on a FIFO nor take in a file of any size.
  void desktopFolderIgnoresUnreadableUserDirs() {
    QTemporaryDir dir;
    const fs::path home = Path(dir);
    const fs::path config = home / ".config";
    fs::create_directories(config);
    // A FIFO with no writer would block an ordinary open; DesktopFolder must return the Desktop
    // fallback instead of waiting.
    QCOMPARE(::mkfifo((config / "user-dirs.dirs").c_str(), 0600), 0);
    QCOMPARE(DesktopFolder(home, config), home / "Desktop");
    fs::remove(config / "user-dirs.dirs");
    // A valid line followed by 100 KiB of filler: the file is refused as a whole for its size, so
    // even its first line is not used.
    WriteText(config / "user-dirs.dirs",
              "XDG_DESKTOP_DIR=\"$HOME/x\"\n" + std::string(100 * 1024, '#'));
    QCOMPARE(DesktopFolder(home, config), home / "Desktop");
  }
};

QTEST_APPLESS_MAIN(DesktopShortcutTest)
#include "desktop_shortcut_test.moc"
