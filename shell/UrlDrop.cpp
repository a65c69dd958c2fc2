/*
 * Turns Internet shortcuts dropped on an editing child into an anchor pair inserted in its text.
 * AcceptUrlDrops attaches an event filter to the child, which takes over drags that carry at least
 * one local file. Each dropped local file is checked by extension, read for its address, wrapped
 * into tags in the frame's case style and handed to InsertTags. A refused or unreadable file gives
 * a message and the remaining files of the same drop are still handled.
 */
#include "shell/UrlDrop.h"

#include "shell/MDIEdit.h"
#include "shell/MDIFrame.h"
#include "platform/Prompter.h"
#include "platform/RegularFile.h"
#include "platform/qt/FileNames.h"
#include "tags/Tags.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

#include <cctype>
#include <cerrno>
#include <stdexcept>
#include <vector>

namespace velanu {

namespace {

const char* const kOnlyUrl =
    "Sorry, only an URL will be accepted.Use File| Open Project File for dropping other files.";

// A shortcut is a few lines; anything past this is not read.
constexpr size_t kReadLimit = 64 * 1024;

std::string lower(std::string s)
{
    // The cast matters: tolower is undefined for negative values, which bytes from 0x80 up become
    // where char is signed.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string trim(const std::string& s)
{
    size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t')) --b;
    // For an all-blank string both ends meet and the result is empty.
    return s.substr(a, b - a);
}

// Returns the extension in lower case with its dot, so "x.URL" gives ".url". A dot before the last
// slash belongs to a directory: "/a.b/name" gives an empty string.
std::string extensionOf(const std::string& name)
{
    const size_t slash = name.find_last_of('/');
    const size_t dot = name.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    return lower(name.substr(dot));
}

} // namespace

bool IsShortcutName(const std::string& fileName)
{
    const std::string ext = extensionOf(fileName);
    return ext == ".url" || ext == ".desktop";
}

std::string ReadInternetShortcut(const std::string& fileName)
{
    // Only a regular file is read: a FIFO named like a shortcut would wait
    // for a writer and freeze every window.
    std::string bytes;
    const FileReadStatus status = ReadRegularFile(fileName, bytes, kReadLimit);
    if (status != FileReadStatus::Ok)
        throw std::runtime_error(FileReadMessage(fileName, status, errno));
    // Ctrl+Z ends a text file.
    if (size_t eof = bytes.find('\x1A'); eof != std::string::npos) bytes.resize(eof);

    // The address is the URL key of the shortcut's own section, wherever the
    // line stands and however lines end.
    const bool desktop = extensionOf(fileName) == ".desktop";
    // Written in lower case because the header line is lowered before it is compared.
    const std::string wanted = desktop ? "[desktop entry]" : "[internetshortcut]";
    // A .url file counts as a link from the start, while a .desktop file must say Type=Link. That
    // line may stand before or after the address, so the decision waits until the whole text is
    // read.
    bool inSection = false, isLink = !desktop;
    std::string address;
    size_t pos = 0;
    // A last line without a line end is still read: end becomes the size and pos moves one past
    // it, which stops the loop. CR LF yields an extra empty line, which is skipped.
    while (pos <= bytes.size()) {
        size_t end = bytes.find_first_of("\r\n", pos);
        if (end == std::string::npos) end = bytes.size();
        const std::string line = trim(bytes.substr(pos, end - pos));
        pos = end + 1;
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        if (line[0] == '[') {
            inSection = lower(line) == wanted;
            continue;
        }
        if (!inSection) continue;
        // Only the first equals sign splits the line, so "URL=p?a=b" gives the key "url" and the
        // value "p?a=b".
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = lower(trim(line.substr(0, eq)));
        const std::string value = trim(line.substr(eq + 1));
        // The first address that is not empty wins and later ones are ignored. A "url[$e]" value
        // is taken as written, with nothing expanded. The value of Type must match "Link" in exact
        // case.
        if (key == "url" && address.empty()) address = value;
        else if (desktop && key == "url[$e]" && address.empty()) address = value;
        else if (desktop && key == "type") isLink = value == "Link";
    }
    return isLink ? address : std::string();
}

void ShortcutTags(const std::string& address, int caseStyle, std::string& openTag,
                  std::string& closeTag)
{
    std::string href;
    // A double quote would end the attribute early, so it becomes %22, and control characters are
    // dropped. The cast keeps bytes from 0x80 up, which would otherwise compare as negative where
    // char is signed.
    for (char c : address) {
        if (c == '"') href += "%22";
        else if (static_cast<unsigned char>(c) >= 0x20) href += c;
    }
    // Style 0 gives <A HREF=, style 1 gives <a href= and other values give <A href=. With style 1
    // the address x"y becomes <a href="x%22y"> and </a>.
    openTag = caseStyle == 1 ? "<a " : "<A ";
    closeTag = caseStyle == 1 ? "</a>" : "</A>";
    openTag += caseStyle == 0 ? "HREF=" : "href=";
    openTag += "\"" + href + "\">";
}

namespace {

// The event filter of one child. It is parented to that child and deleted with it; the frame is
// held by reference and must outlive it.
class TUrlDrop : public QObject {
public:
    TUrlDrop(TEditForm& child, TFrameForm& frame) : QObject(&child), child_(child), frame_(frame) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // Drag enter and drag move events derive from QDropEvent, so one cast serves both.
            // Returning true keeps the event from the child's own handlers, while a drag without
            // local files goes on to them.
            auto* e = static_cast<QDropEvent*>(event);
            if (hasLocalFile(e->mimeData())) {
                e->acceptProposedAction();
                return true;
            }
            break;
        }
        case QEvent::Drop: {
            auto* e = static_cast<QDropEvent*>(event);
            if (!hasLocalFile(e->mimeData())) break;
            e->acceptProposedAction();
            for (const QUrl& url : e->mimeData()->urls())
                if (url.isLocalFile()) WMDropFiles(LocalFileBytes(url));
            return true;
        }
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static bool hasLocalFile(const QMimeData* data)
    {
        if (!data || !data->hasUrls()) return false;
        for (const QUrl& url : data->urls())
            if (url.isLocalFile()) return true;
        return false;
    }

    void WMDropFiles(const std::string& name)
    {
        if (!IsShortcutName(name)) {
            prompter().MessageDlg(kOnlyUrl, mtError, mbOK);
            return;
        }
        InsertURLFile(name);
    }

    // Nothing is inserted when reading fails or a .desktop file yields no address. A .url file
    // without an address passes this check and gets an anchor with an empty href.
    void InsertURLFile(const std::string& name)
    {
        std::string address;
        try {
            address = ReadInternetShortcut(name);
        } catch (const std::exception& e) {
            prompter().MessageDlg(e.what(), mtError, mbOK);
            return;
        }
        if (extensionOf(name) == ".desktop" && address.empty()) {
            // A desktop file that is not a link is an ordinary file here.
            prompter().MessageDlg(kOnlyUrl, mtError, mbOK);
            return;
        }
        // Without a tag set in the frame, the tags are written in upper case.
        const int caseStyle = frame_.Tags ? frame_.Tags->CaseStyle : 0;
        std::string open, close;
        ShortcutTags(address, caseStyle, open, close);
        child_.InsertTags(open, close, 0);
    }

    TEditForm& child_;
    TFrameForm& frame_;
};

} // namespace

void AcceptUrlDrops(TEditForm& child, TFrameForm& frame)
{
    auto* drop = new TUrlDrop(child, frame);
    // Qt delivers drag and drop events only to widgets that accept drops, so the filter would see
    // none without this.
    child.setAcceptDrops(true);
    child.installEventFilter(drop);
}

} // namespace velanu
