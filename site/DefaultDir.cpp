#include "site/DefaultDir.h"
#include "platform/qt/ContentFit.h"

#include "platform/Prompter.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <filesystem>
#include <system_error>

namespace velanu {

namespace {

DefaultDirScope::Chooser& chooserHook()
{
    static DefaultDirScope::Chooser hook;
    return hook;
}

QString fromPath(const std::string& p) { return QString::fromLocal8Bit(p.data(), qsizetype(p.size())); }
std::string toPath(const QString& p) { return p.toLocal8Bit().toStdString(); }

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
    BitBtn1 = new QPushButton("OK", this);
    BitBtn2 = new QPushButton("Cancel", this);
    BitBtn1->setDefault(true);

    auto* left = new QVBoxLayout;
    left->addWidget(Label1);
    left->addWidget(DirectoryListBox1, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(BitBtn3);
    right->addStretch(1);
    right->addWidget(BitBtn1);
    right->addWidget(BitBtn2);
    auto* all = new QHBoxLayout(this);
    all->addLayout(left, 1);
    all->addLayout(right);
    resize(420, 300);
    setFixedSize(sizeHint().expandedTo(QSize(420, 300)));

    connect(DirectoryListBox1, &QListWidget::itemActivated, this, [this](QListWidgetItem* i) { enter(i); });
    DirectoryListBox1->installEventFilter(this);
    connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    SetDirectory(toPath(QDir::homePath()));
}

void TDefaultDir::SetDirectory(const std::string& folder)
{
    QString path = QDir::cleanPath(QDir(fromPath(folder.empty() ? "/" : folder)).absolutePath());
    while (!QFileInfo(path).isDir() || !QDir(path).isReadable()) {
        QString up = QFileInfo(path).path();
        if (up == path) break;
        path = up;
    }
    directory_ = toPath(path);
    Label1->setText(path);
    DirectoryListBox1->clear();
    QDir dir(path);
    if (!dir.isRoot()) DirectoryListBox1->addItem("..");
    const QStringList subs = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                                           QDir::Name | QDir::IgnoreCase);
    DirectoryListBox1->addItems(subs);
}

bool TDefaultDir::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == DirectoryListBox1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        QListWidgetItem* item = DirectoryListBox1->currentItem();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && item) {
            // Opened, not taken: OK and a second Enter take what is shown.
            enter(item);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TDefaultDir::enter(QListWidgetItem* item)
{
    if (!item) return;
    QDir dir(fromPath(directory_));
    SetDirectory(toPath(QDir::cleanPath(dir.filePath(item->text()))));
}

void TDefaultDir::BitBtn3Click()
{
    const std::optional<std::string> typed = prompter().GetString(StringRequest(toPath(Label1->text())));
    if (!typed) return;
    const std::string& name = *typed;
    std::string folder = directory_;
    if (folder.empty() || folder.back() != '/') folder += '/';
    folder += name;
    std::error_code ec;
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
    if (!start.empty()) dialog.SetDirectory(start);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Directory();
}

DefaultDirScope::DefaultDirScope(Chooser chooser) : previous_(std::move(chooserHook()))
{
    chooserHook() = std::move(chooser);
}

DefaultDirScope::~DefaultDirScope() { chooserHook() = std::move(previous_); }

} // namespace velanu
