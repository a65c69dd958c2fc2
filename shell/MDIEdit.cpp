/*
 * Runs one editing window of the frame, tying an HTML editor control to a file tab, the frame's
 * menus and panels, and the project's file lists. The editor reports through callbacks set in
 * FormCreate: its state word goes through Memo1StateChange to MirrorState, which enables or
 * disables the frame's shared items. Activation repeats that mirroring, because those items serve
 * whichever window is in front. Saving runs from Save1Click, through SaveAs1Click for untitled
 * text, to SaveTo, which writes the file before it touches the project's lists. Closing asks first
 * in FormCloseQuery and then gives up the tab in FormClose. FileName, Tag and TabIndex carry the
 * window's identity between these steps.
 */
#include "shell/MDIEdit.h"

#include "shell/UrlDrop.h"

#include "shell/MDIFrame.h"
#include "shell/FrameTags.h"
#include "shell/Application.h"
#include "model/Prodata.h"
#include "editor/FastFind/FastReplacer.h"
#include "platform/Prompter.h"

#include "editor/HtmlView/HTMLEditor.h"
#include "editor/PnCtrls/FileBinding.h"
#include "platform/qt/FileNames.h"
#include "platform/qt/IdleHook.h"
#include "tags/Tags.h"

#include <QAction>
#include <QMenu>
#include <QVBoxLayout>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolButton>

#include <algorithm>
#include <stdexcept>

namespace velanu {

// Starts as an untitled window outside any project: FileName is empty and Tag stays 0 until other
// code sets it. FormCreate runs first so that the editor exists before the frame learns of the
// window through its tab. WA_DeleteOnClose is off, so closing does not by itself delete this
// object.
TEditForm::TEditForm(TFrameForm& frame) : QWidget(nullptr), frame_(frame)
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowTitle("Untitled");
    FormCreate();
    FileName.clear();
    TabIndex = frame_.AddFileTab(this, windowTitle());
    frame_.ShowPathName(this, "", 0);
    NewProjectFileMode = false;
    if (frame_.Project) SaveDialogInitialDir = frame_.Project->GetHTMLDir();
}

// Clears the idle slot only if this window filled it and has not given it up since; clearing it
// regardless could remove the hook of another window that now has the focus.
TEditForm::~TEditForm()
{
    // The idle slot must not call into an editor that is gone.
    if (idleOwned_) TIdleHook::SetOnIdle({});
}

// Builds the editor, its callbacks and the right-button menu, then applies the frame's font and
// wrap mode. The editor and the menu are Qt children of this window and are freed with it.
void TEditForm::FormCreate()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Editor = new THTMLEditor(this);
    layout->addWidget(Editor);
    setFocusProxy(Editor);
    AcceptUrlDrops(*this, frame_);

    Editor->OnCaretMoved = [this](TLinesViewer*) { Memo1CaretMoved(); };
    Editor->OnEnter = [this](TLinesViewer*) { Memo1Enter(); };
    Editor->OnExit = [this](TLinesViewer*) { Memo1Exit(); };
    Editor->OnStateChange = [this](TLinesViewer*) { Memo1StateChange(Editor->State); };
    Editor->OnWrapModeChange = [](TLinesViewer*) {};
    Editor->OnPopupMenu = [this](TMimicMemo*, int32_t x, int32_t y) {
        MemoPopUp->popup(Editor->viewport()->mapToGlobal(QPoint(x, y)));
    };
    // The answer goes back to the editor through the reference parameter, so the editor itself
    // acts on yes, no or cancel.
    Editor->OnSaveModified = [this](TFileEditor*, TModalResult& request) {
        request = Memo1SaveModified();
    };
    Editor->OnSaveNewFile = [this](TLinesViewer*) { Memo1SaveNewFile(); };

    Editor->SetShowPageBreaks(pbNever);
    Editor->WPMode = true;
    Editor->SaveMode = smParagraph;
    Editor->SetKey(THTMLEditor::kiDelLineEnd, 0x012E);   // Ctrl+Del
    Editor->FileLocking = false;
    Editor->SetLeftMargin(2);
    Editor->SetRightMargin(2);
    Editor->DragMargin = false;
    if (frame_.Tags) Editor->SetTagCase(frame_.Tags->CaseStyle);
    Editor->SetMaxUndoLevels(frame_.UndoLevel);

    // The right-button menu: the child's own HTML commands, the frame's image
    // link, cut, copy, paste and save.
    MemoPopUp = new QMenu(this);
    MemoPopUp->setObjectName("MemoPopUp");
    // Adds one menu entry bound to a member function. The action is passed as the sender, and its
    // Tag property tells the handler which variant to run, so several entries can share one
    // handler.
    auto item = [this](QMenu* menu, const char* name, const char* caption, int tag,
                       void (TEditForm::*run)(const QObject*)) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(name);
        a->setProperty("Tag", tag);
        connect(a, &QAction::triggered, this, [this, a, run] { (this->*run)(a); });
        return a;
    };
    QMenu* style = MemoPopUp->addMenu("Style");
    style->setObjectName("Style2");
    QMenu* header = style->addMenu("&Header");
    header->setObjectName("Header2");
    {
        const char* names[] = {"N1TopLevel2", "N2SecondLevel2", "N3ThirdLevel2", "N4FourthLevel2",
                               "N5FifthLevel2", "N6BottomLevel2"};
        const char* captions[] = {"&1 Top Level", "&2 Second Level", "&3 Third Level",
                                  "&4 Fourth Level", "&5 Fifth Level", "&6 Bottom Level"};
        // The loop index is zero-based but the tags start at 1, so "N1TopLevel2" gets tag 1 and
        // "N6BottomLevel2" gets tag 6.
        for (int i = 0; i < 6; ++i) item(header, names[i], captions[i], i + 1, &TEditForm::HeaderTags);
    }
    item(style, "Bold2", "&Bold\tCtrl+B", 1, &TEditForm::FontStyleClick);
    item(style, "Italic2", "&Italic\tCtrl+I", 2, &TEditForm::FontStyleClick);
    item(style, "Underline2", "&Underline", 3, &TEditForm::FontStyleClick);
    item(style, "Center2", "&Center", 4, &TEditForm::FontStyleClick);
    QMenu* size = style->addMenu("&Font Size");
    size->setObjectName("FontSize2");
    {
        const char* names[] = {"N1Smallest2", "N2Small2", "N3Normal2", "N4Big2", "N5Bigger2",
                               "N6Biggest2", "N7Giant2"};
        const char* captions[] = {"&1 Smallest", "&2 Small", "&3 Normal", "&4 Big", "&5 Bigger",
                                  "&6 Biggest", "&7 Giant"};
        for (int i = 0; i < 7; ++i)
            item(size, names[i], captions[i], i + 1, &TEditForm::FontSizeAbsoluteTags);
    }
    QMenu* paragraph = MemoPopUp->addMenu("Paragraph");
    paragraph->setObjectName("Paragraph3");
    item(paragraph, "Paragraph4", "&Paragraph\tCtrl+P", 12, &TEditForm::TextBlockTags);
    item(paragraph, "LineBreak2", "&Line Break\tCtrl+L", 11, &TEditForm::TextBlockTags);
    item(paragraph, "HorizontalRule2", "&Horizontal Rule\tCtrl+H", 13, &TEditForm::TextBlockTags);
    GetURL = MemoPopUp->addAction("Get URL");
    GetURL->setObjectName("GetURL");
    connect(GetURL, &QAction::triggered, this, [this] { GetURLClick(GetURL); });
    // Runs each time the menu is about to open, so its entries can be adjusted before the user
    // sees them.
    connect(MemoPopUp, &QMenu::aboutToShow, this, &TEditForm::SetPopUpItems);
    QAction* image = MemoPopUp->addAction("Image");
    image->setObjectName("Image2");
    image->setProperty("Tag", 23);
    connect(image, &QAction::triggered, this, [this, image] { FrameTags(frame_).HyperLinkTags(image); });
    MemoPopUp->addSeparator();
    PopupCut1 = MemoPopUp->addAction("Cut");
    PopupCopy1 = MemoPopUp->addAction("Copy");
    PopupPaste1 = MemoPopUp->addAction("Paste");
    MemoPopUp->addSeparator();
    PopupSave1 = MemoPopUp->addAction("Save");
    // These stay disabled until MirrorState sets them from the editor's state word.
    for (QAction* a : {PopupCut1, PopupCopy1, PopupPaste1, PopupSave1}) a->setEnabled(false);
    // The numbers match the cases in EditBlock: 1 cuts, 2 copies, 3 pastes.
    PopupCut1->setProperty("Tag", 1);
    PopupCopy1->setProperty("Tag", 2);
    PopupPaste1->setProperty("Tag", 3);
    for (QAction* a : {PopupCut1, PopupCopy1, PopupPaste1})
        connect(a, &QAction::triggered, this, [this, a] { frame_.EditBlockClick(a); });
    connect(PopupSave1, &QAction::triggered, this, [this] { Save1Click(); });

    ApplyFont(frame_.EditorFont);
    SetWordWrap();
}

// Returns the live editor's state, or the stored word when a subclass has set ownState_.
// FormActivate and FormCloseQuery read the state through here, so such a subclass can drive them.
uint16_t TEditForm::EditorState() const { return ownState_ ? editorState_ : Editor->State; }

// Takes the program's idle slot for this editor while it has the focus. The callback holds a plain
// pointer to the editor, so the slot must be emptied before the editor dies; idleOwned_ tells the
// destructor whether that is still to be done.
void TEditForm::Memo1Enter()
{
    THTMLEditor* editor = Editor;
    TIdleHook::SetOnIdle([editor](QCoreApplication*, bool& done) { editor->AppIdle(done); });
    idleOwned_ = true;
}

void TEditForm::Memo1Exit()
{
    TIdleHook::SetOnIdle({});
    idleOwned_ = false;
}

void TEditForm::Memo1CaretMoved()
{
    frame_.LineCounter->setText(CaretText(Editor->State & esEmpty, Editor->LineNosUnknown,
                                          Editor->CaretLine, Editor->CaretCol));
}

namespace {
// "*.htm" matched .html files too where these strings come from.
const char* const kSaveFilter =
    "HTML Files (*.htm)|*.htm;*.html|Text Files (*.txt)|*.txt|All Files (*.*)|*.*";
const char* const kNewProjectFileTitle = "Please give the name for the new Project File";

// Returns what follows the last slash: "/home/site/a.htm" gives "a.htm". A path without a slash
// comes back whole, and one ending in a slash gives an empty string.
std::string namePart(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
} // namespace

void TEditForm::EditorOpen(const std::string& name) { Editor->SetFileName(name); }

void TEditForm::EditorSave(const std::string& name) { Editor->SaveToFile(name); }

// FileName, title and path panel change only after EditorOpen has returned. If it throws, they
// keep their earlier values and the exception goes on to the caller.
void TEditForm::Open(const std::string& name)
{
    try {
        EditorOpen(name);
    } catch (...) {
        // The start-up reopen takes a file that fails off the retained list.
        if (frame_.ReopenPending && frame_.Project) frame_.Project->RemoveOpenFile(name);
        throw;
    }
    FileName = name;
    SetNameShown();
    frame_.ShowPathName(this, FileName, Tag);
}

// Gathers the current dialog fields into a fresh request. Callers must set the title and folder
// beforehand; later changes to the returned request do not reach the window.
FileDialogRequest TEditForm::SaveRequest() const
{
    FileDialogRequest r;
    r.title = SaveDialogTitle;
    r.filter = kSaveFilter;
    r.initialDir = SaveDialogInitialDir;
    r.fileName = FileName;
    r.defaultExt = "htm";
    return r;
}

void TEditForm::SetNameShown()
{
    setWindowTitle(ShownName(namePart(FileName)));
    frame_.RenameFileTab(TabIndex, windowTitle());
}

// Untitled text is sent on to Save As, so the result is false when the user cancels that dialog.
bool TEditForm::Save1Click()
{
    // The on-disk search must not hold the file while it is replaced.
    if (frame_.Replacer) frame_.Replacer->Close();
    if (FileName.empty()) return SaveAs1Click();
    return SaveTo(FileName);
}

// Writes the text and then, for a project member, updates the lists. Exceptions derived from
// std::exception end here as false, with the lists untouched. A problem in writing the project's
// lists is passed to ReportWrite and does not change the result, because the text itself is
// already saved.
bool TEditForm::SaveTo(const std::string& name)
{
    try {
        EditorSave(name);
    } catch (const ESaveDeclined&) {
        return false;   // the user said no; nothing to tell
    } catch (const std::exception& e) {
        ShowException(e);
        return false;
    }
    if (Tag > 0 && frame_.Project) {
        TRootDir& project = *frame_.Project;
        // MakeRootRelative rewrites its argument, so it works on a copy. The file lists take the
        // relative name, while OpenFiles holds the name as given, and the search before the push
        // keeps it from being entered twice.
        std::string relative = name;
        if (project.MakeRootRelative(relative)) {
            ReportWrite(project.AddToFileLists(relative), project.GetProjectIniName());
            auto& open = project.OpenFiles;
            if (std::find(open.begin(), open.end(), name) == open.end()) open.push_back(name);
        }
    }
    return true;
}

// Asks for a name, saves there and only then renames the window. Cancelling, an empty choice or a
// failed save returns false and leaves FileName as it was.
bool TEditForm::SaveAs1Click()
{
    if (frame_.Replacer) frame_.Replacer->Close();
    TRootDir* project = frame_.Project.get();
    // Moves a project member's dialog back into the project when its folder lies elsewhere. The
    // added slash lets the root folder itself match: with RootDir "/p/site/", the folder "/p/site"
    // becomes "/p/site/" and is kept, while "/p/site2" does not match and is replaced by the HTML
    // folder.
    if (Tag > 0 && project && !project->RootDir.empty() &&
        (SaveDialogInitialDir + "/").rfind(project->RootDir, 0) != 0)
        SaveDialogInitialDir = project->GetHTMLDir();
    const bool newProjectFile = NewProjectFileMode;
    const std::string title = SaveDialogTitle;
    if (newProjectFile) SaveDialogTitle = kNewProjectFileTitle;
    // Puts back the dialog title and ends the new-file mode on every way out of the function,
    // including cancel and exceptions. It does nothing if the mode was off at entry.
    struct EndMode {
        TEditForm& c;
        bool on;
        std::string title;
        ~EndMode() { if (on) { c.SaveDialogTitle = title; c.NewProjectFileMode = false; } }
    } endMode{*this, newProjectFile, title};

    std::optional<std::string> chosen = prompter().SaveFile(SaveRequest());
    if (!chosen || chosen->empty()) return false;
    // A project member must stay below the project's root. A choice outside it ends the command
    // before anything is written; the relative form is needed only for this test.
    if (Tag > 0 && project) {
        std::string name = *chosen;
        if (!project->MakeRootRelative(name)) return false;
    }
    // The window takes the new name only once its text is in that file.
    if (!SaveTo(*chosen)) return false;
    // Linux names are case-sensitive: the name is kept as chosen.
    FileName = *chosen;
    frame_.PathNamePanel->setText("  " + ShownName(FileName));
    SetNameShown();
    return true;
}

// Expects an untitled window, since only an empty FileName leads Save1Click to SaveAs1Click, which
// uses and then clears NewProjectFileMode. Success is judged by whether a name exists afterwards.
bool TEditForm::SaveAsNewProjectFile()
{
    prompter().MessageDlg(frame_.SaveFirstMessage, mtInformation, mbOK);
    NewProjectFileMode = true;
    Save1Click();
    return !FileName.empty();
}

// Works on local copies of name, tag and listed name, and commits them after EditorSave. If that
// throws, the window keeps its old name and membership.
void TEditForm::Memo1SaveNewFile()
{
    FileDialogRequest request = SaveRequest();
    std::optional<std::string> chosen = prompter().SaveFile(request);
    if (!chosen) return;
    // Name, membership and lists change only once the text is in the file.
    std::string name = *chosen;
    std::string listed;   // the root-relative name for the lists, if any
    int tag = Tag;
    TRootDir* project = frame_.Project.get();
    if (Tag > 0 && project) {
        std::string relative = name;
        if (project->MakeRootRelative(relative)) {
            // A project member was given a name outside the root. Yes offers the dialog again to
            // pick one inside; No keeps the chosen name and drops membership by setting the tag to
            // 0.
            listed = relative;
        } else if (prompter().MessageDlg("Do you want to save this file as member of this project?",
                                         mtConfirmation, mbYes | mbNo) == mrYes) {
            request.fileName.clear();
            if (std::optional<std::string> again = prompter().SaveFile(request)) {
                name = *again;
                relative = name;
                if (project->MakeRootRelative(relative)) {
                    listed = relative;
                } else {
                    prompter().MessageDlg("File will be saved anyway.", mtInformation, mbOK);
                    tag = 0;
                }
            } else {
                // Cancelling the second dialog gives up membership and offers one more choice of
                // name. If that is cancelled too, the first chosen name is used.
                if (std::optional<std::string> third = prompter().SaveFile(request))
                    name = *third;
                tag = 0;
            }
        } else {
            tag = 0;
        }
    }
    EditorSave(name);
    FileName = name;
    Tag = tag;
    // The listed name is filled only where a project exists and the path lies under its root, so
    // the project pointer is valid here.
    if (!listed.empty()) ReportWrite(project->AddToFileLists(listed), project->GetProjectIniName());
    SetNameShown();
}

TModalResult TEditForm::Memo1SaveModified()
{
    return prompter().MessageDlg(windowTitle().toStdString() + " has been Modified, Save File?",
                                 mtConfirmation, mbYesNoCancel);
}

QString TEditForm::CaretText(bool empty, bool lineUnknown, int32_t line, int32_t column)
{
    if (empty) return {};
    if (lineUnknown) return QString("Line ??? Char %1").arg(column);
    return QString("Line %1 Char %2").arg(line + 1).arg(column);
}

// Skips a word equal to the last one mirrored, which spares the frame needless updates.
// MirrorState is called directly when the items must be refreshed regardless.
void TEditForm::Memo1StateChange(uint16_t w)
{
    if (w != LastState) MirrorState(w);
}

// Translates the bits of the state word into enabled items and panel texts. For example, 0x0102 is
// esModified with esSelection: cut, copy and save are enabled, undo and redo are disabled, and the
// panels read "Modified" and "Overwrite".
void TEditForm::MirrorState(uint16_t w)
{
    TFrameForm& f = frame_;
    auto on = [&](uint16_t bit) { return (w & bit) != 0; };
    f.Undo1->setEnabled(on(esCanUndo));
    f.Redo1->setEnabled(on(esCanRedo));
    const bool sel = on(esSelection);
    for (QAction* a : {f.Cut1, f.Copy1, f.FlipCapitals1}) a->setEnabled(sel);
    for (QToolButton* b : {f.CutButton, f.CopyButton}) b->setEnabled(sel);
    f.Paste1->setEnabled(on(esClipboardText));
    f.PasteButton->setEnabled(on(esClipboardText));
    PopupCut1->setEnabled(sel);
    PopupCopy1->setEnabled(sel);
    PopupPaste1->setEnabled(on(esClipboardText));
    NotEmpty = !on(esEmpty);
    for (QAction* a : {f.Find2, f.Replace2, f.GotoLine1}) a->setEnabled(NotEmpty);
    // Find Next needs a previous search text as well as text to search in.
    f.FindNext1->setEnabled(NotEmpty && !f.SearchText.empty());

    if (on(esModified)) {
        f.FileButton4->setEnabled(true);
        f.SaveFile1->setEnabled(true);
        PopupSave1->setEnabled(true);
        f.ModifiedPanel->setText(" Modified");
    } else {
        // An untitled window keeps this button enabled even when unmodified, so that empty or
        // unchanged text can still be given a name; the two save menu items are disabled here.
        f.FileButton4->setEnabled(FileName.empty());
        f.SaveFile1->setEnabled(false);
        PopupSave1->setEnabled(false);
        f.ModifiedPanel->clear();
    }
    f.InsertPanel->setText(on(esInsert) ? "  Insert" : "  Overwrite");
    LastState = w;
}

// Brings tab, path panel and shared items into line with this window. A TabIndex of -1 means the
// tab has already been removed, so none is selected.
void TEditForm::FormActivate()
{
    if (TabIndex > -1) frame_.SelectFileTab(TabIndex);
    frame_.ShowPathName(this, FileName, Tag);
    // The frame's items and panels show the window in front, not whichever
    // window changed state last.
    MirrorState(EditorState());
}

// Keeps this window's share in the frame's ChildState to one at most. MaximizedCounted remembers
// whether it was added, so two maximized events in a row add 1 once, and the next restore takes it
// off again.
void TEditForm::FormResize(bool maximized)
{
    if (maximized) {
        if (!MaximizedCounted) {
            frame_.SetChildState(frame_.ChildState + 1);
            MaximizedCounted = true;
        }
    } else if (MaximizedCounted) {
        frame_.SetChildState(frame_.ChildState - 1);
        MaximizedCounted = false;
    }
}

// Asks only when the text is modified. Cancel returns false, No lets the changes go, and Yes saves
// first. The frame's panels are cleared only once closing has been agreed.
bool TEditForm::FormCloseQuery()
{
    if (EditorState() & esModified) {
        // The window asked about stands in front while its question is open.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            frame_.MdiArea->setActiveSubWindow(sub);
        const std::string text = "Save Changes to '" + windowTitle().toStdString() + "'?";
        switch (prompter().MessageDlg(text, mtConfirmation, mbYesNoCancel)) {
        case mrCancel:
            return false;
        case mrYes:
            // A save that fails or is cancelled keeps the window and its text.
            Save1Click();
            // The modified bit is read again, so the window closes only if the editor now counts
            // its text as saved.
            if (EditorState() & esModified) return false;
            break;
        default:
            break;
        }
    }
    // This window is still among the children at this point, so a count of 1 means that it is the
    // last.
    if (frame_.ChildCount() == 1) frame_.ShowEditItems(false);
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (sub && sub->isMaximized()) frame_.SetChildState(frame_.ChildState + 1);
    frame_.LineCounter->clear();
    frame_.PathNamePanel->clear();
    return true;
}

// Accepts at once when the frame is closing or when FormClose has already run, so the question is
// not repeated and the tab is not deleted twice. Otherwise a refusal ignores the event, which
// keeps the window open.
void TEditForm::closeEvent(QCloseEvent* event)
{
    if (closingWithFrame_ || closed_) {
        event->accept();
        return;
    }
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

// Drops the window's entries in the project's open-file list and the tab bar. TabIndex becomes -1
// afterwards so that a late activation cannot select a tab that now belongs to another window.
void TEditForm::FormClose()
{
    closed_ = true;
    if (Tag > 0 && frame_.Project) frame_.Project->RemoveOpenFile(FileName);
    frame_.DeleteFileTab(TabIndex);
    TabIndex = -1;
}

void TEditForm::CloseWithFrame()
{
    closingWithFrame_ = true;
}

// Closes the surrounding MDI window when there is one, since closing only the inner widget would
// address the wrong level. The close still passes through closeEvent, and a refusal there comes
// back as false.
bool TEditForm::Close1Click()
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) return sub->close();
    return close();
}

// Changes the font held by the frame, not one of this window's own, and has the frame apply it. A
// size of zero or less keeps the present size.
void TEditForm::SetFont()
{
    std::optional<FontChoice> chosen =
        prompter().ChooseFont({frame_.EditorFont.family().toStdString(),
                               frame_.EditorFont.pointSize(), false, false});
    if (!chosen) return;
    // Name and size only; style and colour stay as they are.
    frame_.EditorFont.setFamily(QString::fromStdString(chosen->name));
    if (chosen->size > 0) frame_.EditorFont.setPointSize(chosen->size);
    frame_.ApplyEditorFont();
}

void TEditForm::SetWordWrap()
{
    Editor->SetWrapMode(frame_.WordWrap1->isChecked() ? opWrapScreenWidth : opNone);
}

void TEditForm::ApplyFont(const QFont& font) { Editor->setFont(font); }

// Runs the edit command for a menu tag; numbers outside 1 to 6 do nothing.
void TEditForm::EditBlock(int tag)
{
    switch (tag) {
    case 1: Editor->CutToClipboard(); break;
    case 2: Editor->CopyToClipboard(); break;
    case 3: Editor->PasteFromClipboard(); break;
    case 4: Editor->ChangeCase(); break;
    case 5: Editor->RemoveTags(); break;
    case 6: Editor->SelectAll(); break;
    default: break;
    }
}

void TEditForm::UndoRedo(bool undo)
{
    if (undo) Editor->Undo();
    else Editor->Redo();
}

void TEditForm::ApplyCaseStyle(int caseStyle) { Editor->SetTagCase(caseStyle); }
void TEditForm::ApplyUndoLevel(int levels) { Editor->SetMaxUndoLevels(levels); }
void TEditForm::InsertText(const std::string& text) { Editor->InsertText(text); }
void TEditForm::InsertFile(const std::string& fileName) { Editor->InsertFile(fileName); }

void TEditForm::InsertTags(const std::string& open, const std::string& close, int32_t caretOffset)
{
    Editor->InsertTags(open, close, caretOffset);
}

} // namespace velanu
