#pragma once
// One editing child of the frame: a window for one file. It keeps its file
// tab and the frame's path panel in step with it, mirrors its editor's state
// word into the frame's menu items, buttons and status panels, and asks
// before modified text is lost.
#include <QFont>
#include <QWidget>

#include "platform/Prompter.h"

#include <cstdint>
#include <string>

class QMdiSubWindow;
class QMenu;
class QAction;

namespace velanu {

class TFrameForm;
class THTMLEditor;
class TDdeClientConv;

// Bits of the editor's state word that the child reads.
enum : uint16_t {
    esEmpty = 0x0001, esSelection = 0x0002, esInsert = 0x0008, esModified = 0x0100,
    esCanUndo = 0x0200, esCanRedo = 0x0400, esClipboardText = 0x0800
};

class TEditForm : public QWidget {
    Q_OBJECT
public:
    explicit TEditForm(TFrameForm& frame);
    ~TEditForm() override;

    THTMLEditor* Editor = nullptr;   // owned by the window
    QMenu* MemoPopUp = nullptr;
    QAction *PopupCut1 = nullptr, *PopupCopy1 = nullptr, *PopupPaste1 = nullptr,
            *PopupSave1 = nullptr;

    bool NotEmpty = false;
    bool MaximizedCounted = false;
    bool NewProjectFileMode = false;
    uint16_t LastState = 0;
    std::string FileName;          // empty while untitled
    std::string OpenTag, CloseTag;
    int TabIndex = -1;
    int Tag = 0;                   // above 0: a file of the current project

    QString Caption() const { return windowTitle(); }

    // Mirrors a state word into the frame (the editor's state change).
    void Memo1StateChange(uint16_t state);
    // The same whatever was mirrored last (the window came to the front).
    void MirrorState(uint16_t state);
    // The caret's line and column into the frame's line panel.
    void Memo1CaretMoved();
    // The caret panel's text.
    static QString CaretText(bool empty, bool lineUnknown, int32_t line, int32_t column);

    void FormActivate();
    // The window state changed (maximized or not).
    void FormResize(bool maximized);
    // The question before the window closes: false keeps it open.
    bool FormCloseQuery();
    // The frame closes: its settings are written; the window goes without
    // asking again and without leaving the open-files list.
    void CloseWithFrame();

    // Loads a file into this child. Raises when the file cannot be opened;
    // the child then holds no name, so no later save can write over it.
    void Open(const std::string& name);
    // Save and Save As: true when the text went to its file.
    bool Save1Click();
    bool SaveAs1Click();
    // Asks for a name for an untitled text; true when it has one afterwards.
    bool SaveAsNewProjectFile();
    // The editor's questions: a name for untitled text, and whether to save
    // modified text before it is dropped.
    void Memo1SaveNewFile();
    TModalResult Memo1SaveModified();

    // False when the window stays open (its question was cancelled).
    bool Close1Click();
    void SetFont();
    void SetWordWrap();
    void ApplyFont(const QFont& font);
    void EditBlock(int tag);
    void UndoRedo(bool undo);
    void ApplyCaseStyle(int caseStyle);
    void ApplyUndoLevel(int levels);
    void InsertText(const std::string& text);
    void InsertFile(const std::string& fileName);
    void InsertTags(const std::string& open, const std::string& close, int32_t caretOffset);

    // ---- HTML commands (the sender's Tag picks the variant) ----
    void HeaderTags(const QObject* sender);
    void FontStyleClick(const QObject* sender);
    void FontSizeRelativeTags(const QObject* sender);
    void FontSizeAbsoluteTags(const QObject* sender);
    void TextBlockTags(const QObject* sender);
    void FontColor1Click();
    void DocumentColors1Click();
    void Characters1Click();
    void Table3Click();
    // A link to the page a running browser shows, and the pop-up's check
    // whether such a browser answers.
    void GetURLClick(QObject* sender);
    void SetPopUpItems();
    TDdeClientConv* DdeClientConv1 = nullptr;   // the program's unless a test sets one
    QAction* GetURL = nullptr;
    // The thesaurus library's modal look-up of the marked word.
    void WordWeb1Click();
    // The thesaurus library's path; empty: the one beside the program.
    static std::string ThesaurusLibrary;
    // The body tag's attributes read back as the colour assistants expect;
    // false (after its message) when one does not.
    bool CheckBodyTag();
    static bool CheckBodyAttribute(const std::string& attribute, const std::string& tag,
                                   bool colorTest);

    // The save dialog's starting folder and title.
    std::string SaveDialogInitialDir;
    std::string SaveDialogTitle;

    // The editor control's share of the work: its state word, opening a
    // file as its text and saving its text to a file (raising on failure).
    virtual uint16_t EditorState() const;
    virtual void EditorOpen(const std::string& name);
    virtual void EditorSave(const std::string& name);

protected:
    void closeEvent(QCloseEvent* event) override;
    // Fakes in tests keep their own state word.
    uint16_t editorState_ = esEmpty;
    bool ownState_ = false;

private:
    void FormCreate();
    void Memo1Enter();
    void Memo1Exit();
    void FormClose();
    void SetNameShown();
    void ApplyTagCase();
    void InitFontSizeTags();
    FileDialogRequest SaveRequest() const;
    // The editor's save to Name and, for a project member, the lists; false
    // (after telling the user why, unless they declined) when it failed.
    bool SaveTo(const std::string& name);

    TFrameForm& frame_;
    bool closingWithFrame_ = false;
    bool idleOwned_ = false;
    bool closed_ = false;
};

} // namespace velanu
