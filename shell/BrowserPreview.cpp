/*
 * Turns a name into an address once, then takes the enabled browsers in turn: a failed Converse
 * leads to Start, a successful one does not. The exchanges share one conversation object held by
 * reference, so each sets its own link before opening it and closes it before the next begins. The
 * file also finds the help index and decides whether a setting names a program, which the
 * preferences dialog relies on too.
 */
#include "shell/BrowserPreview.h"

#include "platform/IniFile.h"
#include "platform/qt/DdeClientConv.h"
#include "platform/qt/StartProgram.h"
#include "model/Prodata.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QUrl>

namespace velanu {

namespace {
constexpr const char* OpenURL = "WWW_OpenURL";
constexpr const char* Activate = "WWW_Activate";

// Both helpers copy bytes by length without decoding them, so names keep bytes that are not valid
// text.
std::string fromQ(const QByteArray& b) { return std::string(b.constData(), size_t(b.size())); }
QByteArray toQ(const std::string& s) { return QByteArray(s.data(), qsizetype(s.size())); }

// Shows the wait cursor for the life of the object. Overrides are stacked, so the destructor must
// undo exactly what the constructor did; on_ remembers that, and without a GUI application neither
// touches the cursor.
class WaitCursor {
public:
    WaitCursor() : on_(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
    {
        if (on_) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~WaitCursor()
    {
        if (on_) QGuiApplication::restoreOverrideCursor();
    }
private:
    bool on_;
};
} // namespace

// Looks at the text alone, not at the disk, so the path of a program since removed still counts.
bool HasProgram(const std::string& path)
{
    return !path.empty() && path != configkeys::None;
}

std::string PreviewAddress(const std::string& fileName)
{
    if (fileName.empty()) return {};
    if (fileName.compare(0, 7, "http://") == 0) return BackslashToSlash(fileName);
    // A local name is a native path: a backslash in it is part of a file
    // name, not a folder separator.
    std::string path = fileName;
    if (path.front() != '/') path = fromQ(QFile::encodeName(QDir::currentPath())) + "/" + path;
    const QString decoded = QFile::decodeName(toQ(path));
    // A name that is not text in the locale's encoding keeps its bytes.
    if (QFile::encodeName(decoded) != toQ(path)) return LocalFileUrl(path);
    return fromQ(QUrl::fromLocalFile(decoded).toEncoded());
}

// Keeps only a reference, so the conversation must outlive the preview.
TBrowserPreview::TBrowserPreview(TDdeClientConv& dde) : dde_(dde) {}

// True means a server opened the link, even if its reply is empty. On false the answer is left
// untouched.
bool TBrowserPreview::Converse(const char* service, const char* topic, const std::string& item,
                               std::string* answer)
{
    dde_.SetLink(service, topic);
    if (!dde_.OpenLink()) return false;
    std::string reply = dde_.RequestData(item);
    if (answer) *answer = std::move(reply);
    dde_.CloseLink();
    return true;
}

void TBrowserPreview::Start(const std::string& program, const std::string& address)
{
    if (!HasProgram(program)) return;
    WaitCursor wait;
    StartProgram(program, address);
}

void TBrowserPreview::Test(const TBrowserSettings& browsers, const std::string& fileName)
{
    const std::string address = PreviewAddress(fileName);
    if (address.empty()) return;
    const std::string quoted = "\"" + address + "\",,0xFFFFFFFF,0x4,,,";

    if (browsers.RunNetscape) {
        std::string answer;
        if (Converse("Netscape", OpenURL, address + ",,0xFFFFFFFF,0x0,,,", &answer)) {
            if (std::optional<int> window = IniFile::parseInteger(answer);
                window && OnFocusWindow)
                OnFocusWindow(*this, uint16_t(unsigned(*window) & 0xFFFFu));
            // Sent even when the reply held no number. Its result is ignored, since the address
            // has been delivered and starting the program would show it twice.
            Converse("Netscape", Activate, "0xFFFFFFFF,0x0", nullptr);
        } else {
            Start(browsers.NetscapePath, address);
        }
    }
    // The flag is tested first, so a disabled browser is never contacted.
    if (browsers.RunMosaic && !Converse("Mosaic", OpenURL, quoted, nullptr))
        Start(browsers.MosaicPath, address);
    if (browsers.RunExplorer && !Converse("Iexplore", OpenURL, quoted, nullptr))
        Start(browsers.ExplorerPath, address);
}

void Test(const TBrowserSettings& browsers, const std::string& fileName)
{
    // No handler is set on this temporary, so Netscape's window number is dropped.
    TBrowserPreview(DdeClientConv()).Test(browsers, fileName);
}

// When neither place has the file the path beside the executable is returned, so the result may
// name a missing file. From /opt/app/bin the second place is
// /opt/app/share/velanu/help/manual.htm.
std::string HelpIndexFile()
{
    const QString exeDir = QCoreApplication::applicationDirPath();
    QString file = exeDir + "/help/manual.htm";
    if (!QFileInfo::exists(file)) {
        const QString shared = QDir::cleanPath(exeDir + "/../share/velanu/help/manual.htm");
        if (QFileInfo::exists(shared)) file = shared;
    }
    return fromQ(QFile::encodeName(file));
}

} // namespace velanu
