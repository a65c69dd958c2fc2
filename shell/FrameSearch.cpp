#include "shell/FrameSearch.h"

#include <sys/stat.h>

#include <chrono>

#include "shell/MDIEdit.h"
#include "shell/MDIFrame.h"
#include "model/Prodata.h"

#include "editor/FastFind/FastReplacer.h"
#include "editor/HtmlView/HTMLEditor.h"
#include "platform/qt/AbortPump.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolButton>

namespace velanu {

namespace {
constexpr uint16_t EscapeKey = 0x1B;

QMdiSubWindow* windowOf(TEditForm* child)
{
    for (QWidget* w = child; w; w = w->parentWidget())
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) return sub;
    return nullptr;
}
} // namespace

TFrameSearch::TFrameSearch(TFrameForm& frame) : QObject(&frame), frame_(frame)
{
    setObjectName("FrameSearch");
    struct Item { QAction* action; void (TProjectSearch::*run)(); };
    for (const Item& i : {Item{frame.Find2, &TProjectSearch::Find1Click},
                          Item{frame.FindNext1, &TProjectSearch::FindNext1Click},
                          Item{frame.Replace2, &TProjectSearch::Replace1Click},
                          Item{frame.GotoLine1, &TProjectSearch::GotoLine1Click}}) {
        if (!i.action) continue;
        connect(i.action, &QAction::triggered, this, [this, run = i.run] { (Search.*run)(); });
    }
    struct Button { const char* name; TProjectSearch::TReplaceButton button; };
    for (const Button& b : {Button{"ReplaceButton", TProjectSearch::ReplaceButton},
                            Button{"SkipButton", TProjectSearch::SkipButton},
                            Button{"AllButton", TProjectSearch::AllButton},
                            Button{"AbortButton", TProjectSearch::AbortButton}})
        if (QToolButton* w = frame.button(b.name))
            connect(w, &QToolButton::clicked, this,
                    [this, which = b.button] { Search.ReplaceSectionClick(which); });
    qApp->installEventFilter(this);
}

bool TFrameSearch::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress &&
        type != QEvent::KeyRelease)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    auto* widget = qobject_cast<QWidget*>(watched);
    if (key->key() != Qt::Key_R || !(key->modifiers() & Qt::AltModifier) || !widget ||
        !ReplaceSectionVisible() || !frame_.MdiArea->isAncestorOf(widget))
        return false;
    // The key is the child's: neither the editor nor a shortcut sees it, and
    // the button is pressed once, when the key comes up.
    event->accept();
    if (type == QEvent::KeyRelease && !key->isAutoRepeat())
        Search.ReplaceSectionClick(TProjectSearch::ReplaceButton);
    return true;
}

TSearchState& TFrameSearch::SearchState() { return frame_; }

std::vector<THTMLEditor*> TFrameSearch::Editors()
{
    std::vector<THTMLEditor*> out;
    TEditForm* active = frame_.ActiveChild();
    if (active && active->Editor) out.push_back(active->Editor);
    for (TEditForm* c : frame_.Children())
        if (c != active && c->Editor) out.push_back(c->Editor);
    return out;
}

THTMLEditor* TFrameSearch::ActiveEditor()
{
    TEditForm* c = frame_.ActiveChild();
    return c ? c->Editor : nullptr;
}

void TFrameSearch::ActivateEditor(THTMLEditor* editor)
{
    for (TEditForm* c : frame_.Children())
        if (c->Editor == editor) {
            if (QMdiSubWindow* w = windowOf(c)) frame_.MdiArea->setActiveSubWindow(w);
            return;
        }
}

THTMLEditor* TFrameSearch::EditorOf(const std::string& fileName)
{
    TEditForm* c = frame_.FindChild(fileName);
    return c ? c->Editor : nullptr;
}

const std::vector<TProjectFile>& TFrameSearch::ProjectFiles()
{
    TRootDir* project = frame_.Project.get();
    if (!project || project->RootDir.empty()) {
        files_.clear();
        filesFrom_ = {};
        return files_;
    }
    // Finding the list file's name looks at the folder; it changes only with
    // the project, or when the file is gone.
    struct stat st{};
    if (project->IniFile != filesFrom_.ini || project->CurrentProject != filesFrom_.project ||
        ::stat(filesFrom_.list.c_str(), &st) != 0) {
        filesFrom_.ini = project->IniFile;
        filesFrom_.project = project->CurrentProject;
        filesFrom_.list = project->GetProjectIniName();
        if (::stat(filesFrom_.list.c_str(), &st) != 0) st = {};
    }
    // The list file is written through a temporary, so any change to it
    // shows in its inode, size or modification time. Without the file there
    // is nothing to know it by: it is read every time.
    const bool same = st.st_ino != 0 && filesFrom_.root == project->RootDir &&
                      filesFrom_.dev == st.st_dev && filesFrom_.ino == st.st_ino &&
                      filesFrom_.size == st.st_size && filesFrom_.sec == st.st_mtim.tv_sec &&
                      filesFrom_.nsec == st.st_mtim.tv_nsec;
    if (!same) {
        files_.clear();
        std::vector<std::string> keys = project->ReadFileList(projectkeys::AllHTML);
        files_.reserve(keys.size());
        for (std::string& key : keys) {
            std::string name = project->RootRelativeToFile(key);
            files_.push_back({std::move(key), std::move(name)});
        }
        filesFrom_.root = project->RootDir;
        filesFrom_.dev = st.st_dev;
        filesFrom_.ino = st.st_ino;
        filesFrom_.size = st.st_size;
        filesFrom_.sec = st.st_mtim.tv_sec;
        filesFrom_.nsec = st.st_mtim.tv_nsec;
    }
    return files_;
}

bool TFrameSearch::CheckFile(const std::string& fileName)
{
    return frame_.Project ? frame_.Project->CheckFile(fileName) : false;
}

THTMLEditor* TFrameSearch::OpenFileInChild(const std::string& fileName)
{
    if (!frame_.OpenFileChild(fileName, 0)) return nullptr;
    // The new child is the last one editing the file.
    TEditForm* opened = nullptr;
    for (TEditForm* c : frame_.Children())
        if (c->FileName == fileName) opened = c;
    if (!opened) return nullptr;
    if (QMdiSubWindow* w = windowOf(opened)) frame_.MdiArea->setActiveSubWindow(w);
    return opened->Editor;
}

void TFrameSearch::FilesReplacedOnDisk(const std::vector<TProjectFile>& files)
{
    // The upload sends files listed as changed; one write of the list file
    // for them all, as a long project's list is rewritten whole each time.
    std::vector<std::string> keys;
    for (const TProjectFile& f : files) keys.push_back(f.Key);
    if (frame_.Project && !keys.empty())
        ReportWrite(frame_.Project->AddToFileLists(keys), frame_.Project->GetProjectIniName());
}

TFastReplacer& TFrameSearch::Replacer()
{
    if (!frame_.Replacer) frame_.Replacer = std::make_unique<TFastReplacer>();
    return *frame_.Replacer;
}

bool TFrameSearch::ReplaceSectionVisible()
{
    return frame_.ReplaceSection && !frame_.ReplaceSection->isHidden();
}

void TFrameSearch::ShowReplaceSection(bool show)
{
    if (frame_.ReplaceSection) frame_.ReplaceSection->setVisible(show);
}

bool TFrameSearch::AbortRequested()
{
    // Asked at every file of a walk: the events are looked at often enough
    // for the cancel key and painting, but not once for each small file.
    const auto now = std::chrono::steady_clock::now();
    if (now - lastDrain_ < std::chrono::milliseconds(15)) return false;
    lastDrain_ = now;
    return TAbortPump::Drain(EscapeKey);
}

QWidget* TFrameSearch::DialogParent() { return &frame_; }

TFrameSearch& FrameSearch(TFrameForm& frame)
{
    if (auto* s = frame.findChild<TFrameSearch*>("FrameSearch", Qt::FindDirectChildrenOnly))
        return *s;
    return *new TFrameSearch(frame);
}

} // namespace velanu
