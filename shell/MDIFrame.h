#pragma once
// The program's one main window: an MDI frame that hosts one editing child
// per open file and holds the state the children, dialogs and assistants
// share (settings from VELANU.INI, the user tag pairs, the browser paths).
//
// Creation reads the configuration file (FormCreate), the first show reopens
// the files the current project retained (FormShow), and an accepted close
// writes the settings back (FormDestroy) before any child is destroyed, so
// the open files are still known when they are recorded.
#include <QFont>
#include <QMainWindow>
#include <QPointer>

#include "shell/SearchHost.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTabBar;
class QToolButton;

namespace velanu {

class TEditForm;
class TBasicTags;
class TFastReplacer;
class TRootDir;
struct TBrowserSettings;
struct TEditorSettings;

// The frame holds the search state between commands (SearchText,
// ReplaceText, SearchScope and the rest of TSearchState): the dialogs write
// it, the walk and the children's menu mirror read it.
class TFrameForm : public QMainWindow, public TSearchState {
    Q_OBJECT
public:
    // The first-run wizard: shown modally when no project exists yet; it
    // answers its modal result. Unset (tests), start-up goes on as after a
    // wizard that did not finish.
    using InstallWizard = std::function<int(TFrameForm&)>;
    static void SetInstallWizard(InstallWizard wizard);

    explicit TFrameForm(QWidget* parent = nullptr);
    ~TFrameForm() override;

    // ---- Shared state (read and written by children and dialogs) ----
    std::unique_ptr<TFastReplacer> Replacer;   // on-disk search of the project
    std::unique_ptr<TBasicTags> Tags;
    std::unique_ptr<TRootDir> Project;
    std::string FontColor;         // six hex digits, blue green red
    std::string BodyTag;
    QFont EditorFont;
    std::string SaveFirstMessage;
    int ProjectFileDialogWidth = 297;
    bool ChildMaximized = false;
    bool HTMtoHTML = true;
    bool Strong = false, Emphasis = false, FakeWWW = true;
    int UndoLevel = 10;
    std::array<std::string, 5> OpenTags, CloseTags;   // 1..4 used
    bool RunNetscape = false, RunExplorer = false, RunMosaic = false;
    std::string NetscapePath = "None", ExplorerPath = "None", MosaicPath = "None";
    bool ReopenPending = false;
    int ChildState = 0;            // children reported maximized

    // The configuration file's full name.
    std::string IniFileName() const { return iniFileName_; }

    // ---- Components ----
    QMdiArea* MdiArea = nullptr;
    QWidget* Toolbar = nullptr;
    QWidget *EditSection = nullptr, *ReplaceSection = nullptr, *LinkSection = nullptr,
            *TagSection = nullptr, *UserSection = nullptr;
    QWidget* StatusPanel = nullptr;
    QLabel *LineCounter = nullptr, *ModifiedPanel = nullptr, *InsertPanel = nullptr,
           *DragPanel = nullptr, *PathNamePanel = nullptr;
    QWidget* PaintBox1 = nullptr;
    QTabBar* TabSet = nullptr;
    QMenu* ProjectsPopup = nullptr;
    std::string OpenFileDialogInitialDir;

    QMenu *File2 = nullptr, *Edit1 = nullptr, *Search1 = nullptr, *Tags1 = nullptr,
          *Assistants1 = nullptr, *Options2 = nullptr, *Window1 = nullptr, *Help2 = nullptr;
    QAction *ProjectManager1 = nullptr, *NewProjectFile1 = nullptr, *OpenProjectFile1 = nullptr,
            *AddFile1 = nullptr, *RemoveFile1 = nullptr, *FileCaption2 = nullptr,
            *NewFile1 = nullptr, *OpenFile1 = nullptr, *InsertFile1 = nullptr,
            *SaveFile1 = nullptr, *SaveFileAs1 = nullptr, *CloseFile1 = nullptr,
            *FileCaption4 = nullptr, *Test1 = nullptr, *Upload1 = nullptr,
            *FileCaption5 = nullptr, *Exit2 = nullptr;
    QAction *Undo1 = nullptr, *Redo1 = nullptr, *Cut1 = nullptr, *Copy1 = nullptr,
            *Paste1 = nullptr, *FlipCapitals1 = nullptr, *RemoveTags1 = nullptr,
            *SelectAll1 = nullptr;
    QAction *Find2 = nullptr, *FindNext1 = nullptr, *Replace2 = nullptr, *GotoLine1 = nullptr;
    QAction *BasicStructure1 = nullptr, *AssistantsCaption1 = nullptr, *Table3 = nullptr,
            *DocumentColors1 = nullptr, *FontColor1 = nullptr, *AssistantsCaption2 = nullptr,
            *Thesaurus1 = nullptr, *AssistantsCaption3 = nullptr, *FileAssembly2 = nullptr;
    QAction *Browsers2 = nullptr, *Font1 = nullptr, *Editor2 = nullptr, *URLDialog1 = nullptr,
            *ImageDialog1 = nullptr, *WordWrap1 = nullptr, *RetainOpenFiles1 = nullptr;
    QAction *Tile1 = nullptr, *Cascade1 = nullptr, *ArrangeIcons1 = nullptr;
    QAction *Index1 = nullptr, *English1 = nullptr, *American1 = nullptr, *Dutch1 = nullptr,
            *About1 = nullptr;
    QToolButton *FileButton1 = nullptr, *FileButton2 = nullptr, *FileButton3 = nullptr,
                *FileButton4 = nullptr, *CutButton = nullptr, *CopyButton = nullptr,
                *PasteButton = nullptr, *EraseButton = nullptr, *TestButton = nullptr,
                *FTPButton = nullptr;
    std::array<QToolButton*, 5> UserButton{};         // 1..4 used

    // Menu items and buttons by the name they carry (tests, dispatch).
    QAction* action(const QString& name) const;
    QToolButton* button(const QString& name) const;

    // ---- Visibility of the project and editing items ----
    void ShowProjectMenuItems();
    void ShowEditItems(bool show);
    bool EditItemsShown() const { return editItemsShown_; }

    // ---- Children ----
    TEditForm* ActiveChild() const;
    std::vector<TEditForm*> Children() const;
    int ChildCount() const;
    // Puts a new child into the MDI area (maximized when the frame says so)
    // and shows it.
    QMdiSubWindow* AddChild(TEditForm* child);
    void SetChildState(int count);

    // ---- File tabs and path panel ----
    int AddFileTab(TEditForm* child, const QString& caption);
    void DeleteFileTab(int index);
    void RenameFileTab(int index, const QString& caption);
    void SelectFileTab(int index);
    void ShowPathName(QObject* sender, const std::string& fileName, int tag);
    void RefreshPathPanel();
    void ApplyEditorFont();
    void ApplyCaseStyle();
    void ApplyUndoLevel();
    void FillProjectsPopup();
    void RebuildProjectsPopup();
    // Loads the project of the pop-up item (its Tag) and switches to it.
    void ProjectItemClick(QObject* sender);
    // Switches to the project the model has just loaded: the old project's
    // open files are recorded, its children closed, the new one's retained
    // files reopened. False, with the previous project loaded again, when a
    // child refuses to close.
    bool OpenProject(QObject* sender);
    // The current project's main data in a message box.
    void DocStatistics();

    // ---- Project files ----
    // Closes the first child editing fileName (with its question); false
    // when the window stays open.
    bool KillChild(const std::string& fileName);
    TEditForm* FindChild(const std::string& fileName) const;
    void RemoveFile1Click();
    void NewChild(QObject* sender);
    void NewProjectFile1Click();
    void OpenChild();
    // Opens fileName in a new child; false (and no child) when it cannot be read.
    bool OpenFileChild(const std::string& fileName, int tag);
    void OpenProjectChild(const std::string& fileName);
    void OpenProjectFile1Click();
    void AddFile1Click();
    void InsertFile1Click();
    void SaveFile1Click();
    void SaveFileAs1Click();
    void CloseFile1Click();
    // Makes the children of the file commands (tests put their own in).
    std::function<TEditForm*(TFrameForm&)> CreateChild;

    // ---- Commands ----
    void Exit1Click();
    void EditBlockClick(QObject* sender);
    void UndoRedoClick(QObject* sender);
    void Editor1Click();
    void About1Click();
    // Shows a file or an "http://" address in the enabled browsers.
    void Test(QObject* sender, const std::string& fileName);
    TBrowserSettings BrowserSettings() const;
    void SetBrowserSettings(const TBrowserSettings& browsers);
    // The Editor section's settings into the tag generator and the frame.
    void SetEditorSettings(const TEditorSettings& settings);
    void Test1Click();
    void Index1Click();
    void Browsers1Click();
    void HintSectionClick(QObject* sender);
    void OptionsClick(QObject* sender);

    // The reopen of the retained files of the current project.
    void FormShow();

signals:
    // The frame's close was accepted; the program ends.
    void Closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildMenus();
    void BuildToolbar();
    void BuildStatusBar();
    void FormCreate();
    void FormDestroy();
    void TabSetClick(int index);
    QAction* addItem(QMenu* menu, const char* name, const QString& caption,
                     const QKeySequence& shortcut = {}, int tag = 0);
    QAction* addSeparator(QMenu* menu, const char* name = nullptr);
    QToolButton* addButton(QWidget* section, const char* name, const QString& caption,
                           const QString& hint, int tag = 0);

    std::string iniFileName_;
    bool editItemsShown_ = true;
    bool destroyed_ = false;
    bool reopenQueued_ = false;
};

// The one frame of the program (assigned before its creation reads settings).
extern TFrameForm* FrameForm;

// Integer tag of a menu item or button (the dispatch code of shared handlers).
int TagOf(const QObject* component);

} // namespace velanu
