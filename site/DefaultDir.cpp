/*
 * Lets the user walk the folder tree in a modal dialog and returns the folder on show. Every move,
 * whether by mouse, Enter or a newly made folder, ends in SetDirectory, which settles on a
 * readable folder, stores it in directory_ and rebuilds the label and list from it.
 * ChooseDefaultDir wraps the dialog, unless a DefaultDirScope has put its own function in the
 * shared hook.
 */
#include "site/DefaultDir.h"
#include "platform/qt/ContentFit.h"

#include "platform/Prompter.h"
#include "platform/qt/DialogParts.h"
#include "platform/qt/FileNames.h"
#include "model/Prodata.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace velanu {

namespace {

// Holds the one replacement chooser of the process. It starts as an empty function, which tests
// false and means the real dialog is used.
DefaultDirScope::Chooser& chooserHook()
{
    static DefaultDirScope::Chooser hook;
    return hook;
}

// Folders are named by their bytes, whatever they are: listed, shown and
// given back as they are on disk.
bool listable(const std::string& path)
{
    // Opening the iterator is the whole test: it fails for a missing folder, a plain file and a
    // folder without read permission alike.
    std::error_code ec;
    std::filesystem::directory_iterator it(path, ec);
    return !ec;
}

std::string parentOf(const std::string& path)
{
    // /a/b gives /a, and /a gives the root. The path must not end in a slash, or the same folder
    // would come back without it.
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos || slash == 0) return "/";
    return path.substr(0, slash);
}

std::string joined(const std::string& folder, const std::string& name)
{
    return folder.empty() || folder.back() != '/' ? folder + "/" + name : folder + name;
}

} // namespace

TDefaultDir::TDefaultDir(QWidget* parent) : QDialog(parent)
{
    FitToContent(this);
    setObjectName("DefaultDir");
    setWindowTitle("Default Directories");
    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    DirectoryListBox1 = new QListWidget(this);
    DirectoryListBox1->setObjectName("DirectoryListBox1");
    BitBtn3 = new QPushButton("MakeDir", this);
    auto* left = new QVBoxLayout;
    left->addWidget(Label1);
    left->addWidget(DirectoryListBox1, 1);
    const DialogButtons buttons = LayOutBesideButtons(this, left, {BitBtn3});
    BitBtn1 = buttons.ok;
    BitBtn2 = buttons.cancel;
    resize(420, 300);
    setFixedSize(sizeHint().expandedTo(QSize(420, 300)));

    connect(DirectoryListBox1, &QListWidget::itemActivated, this, [this](QListWidgetItem* i) { enter(i); });
    DirectoryListBox1->installEventFilter(this);
    connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);

    const QByteArray home = QFile::encodeName(QDir::homePath());
    SetDirectory(std::string(home.constData(), size_t(home.size())));
}

void TDefaultDir::SetDirectory(const std::string& folder)
{
    std::string path = folder.empty() ? "/" : folder;
    // A relative path is taken from the process's current folder. The loop below then climbs until
    // a folder opens: if /a exists but /a/b does not, /a/b/c ends at /a. It stops at the root even
    // when that cannot be read.
    if (path.front() != '/') {
        std::error_code ec;
        path = joined(std::filesystem::current_path(ec).string(), path);
    }
    path = CleanPath(path);
    if (path.size() > 1 && path.back() == '/') path.pop_back();
    while (path != "/" && !listable(path)) path = parentOf(path);
    directory_ = path;
    Label1->setText(ShownName(path));
    DirectoryListBox1->clear();
    if (path != "/") AddName(DirectoryListBox1, "..");
    std::vector<std::string> subs;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
        // Kept apart from ec, so an entry whose type cannot be found, such as a dangling link, is
        // left out without ending the loop.
        std::error_code kind;
        if (it->is_directory(kind)) subs.push_back(it->path().filename().string());
    }
    std::sort(subs.begin(), subs.end(), [](const std::string& a, const std::string& b) {
        return ShownName(a).compare(ShownName(b), Qt::CaseInsensitive) < 0;
    });
    for (const auto& sub : subs) AddName(DirectoryListBox1, sub);
}

bool TDefaultDir::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == DirectoryListBox1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        QListWidgetItem* item = DirectoryListBox1->currentItem();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && item) {
            // Opened, not taken: OK and a second Enter take what is shown.
            enter(item);
            // Taking the key here keeps it from reaching the dialog, where Enter would press the
            // default button.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TDefaultDir::enter(QListWidgetItem* item)
{
    if (!item) return;
    // Copied out first, because SetDirectory clears the list and so deletes the item.
    const std::string name = NameOf(item);
    SetDirectory(name == ".." ? parentOf(directory_) : joined(directory_, name));
}

void TDefaultDir::BitBtn3Click()
{
    const std::optional<std::string> typed = prompter().GetString(StringRequest(directory_));
    if (!typed) return;
    const std::string& name = *typed;
    const std::string folder = joined(directory_, name);
    std::error_code ec;
    // Makes missing folders in between as well, so a/b creates both. Success is judged by the
    // folder being there afterwards, so naming an existing folder simply opens it.
    std::filesystem::create_directories(folder, ec);
    if (std::filesystem::is_directory(folder, ec))
        SetDirectory(folder);
    else
        prompter().MessageDlg("Unexpected error.", mtError, mbOK);
}

std::optional<std::string> ChooseDefaultDir(QWidget* parent, const std::string& start)
{
    if (chooserHook()) return chooserHook()(start);
    TDefaultDir dialog(parent);
    // With an empty start the dialog stays at the home folder its constructor set.
    if (!start.empty()) dialog.SetDirectory(start);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Directory();
}

// The earlier chooser is saved before the new one goes in and is put back by the destructor, so
// scopes can be nested.
DefaultDirScope::DefaultDirScope(Chooser chooser) : previous_(std::move(chooserHook()))
{
    chooserHook() = std::move(chooser);
}

DefaultDirScope::~DefaultDirScope() { chooserHook() = std::move(previous_); }

} // namespace velanu
