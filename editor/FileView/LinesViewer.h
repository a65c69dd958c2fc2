#pragma once
// The abstract line view of the editor control: numbered view lines, a
// caret and a selection as (column, line) positions, its own scroll bars,
// keyboard commands through the key table, margins, fonts and the print
// metrics of the program's printer, a 16-bit state word and events. Everything
// that touches the text is a virtual operation that the text view fills in;
// here those raise EViewAbstractError.
//
// Rule kept throughout: the caret is always on a visible row,
// CaretLine == TopLine + CaretRow with 0 <= CaretRow < VisibleLines.
#include "editor/FileView/FlickerFreeControl.h"
#include "editor/FileView/KeyManager.h"
#include "editor/FileView/Point.h"
#include "editor/FileView/ViewErrors.h"
#include "editor/FileView/WinScrollBar.h"
#include "editor/TextBuff/UndoList.h" // TSelModes, shared with the undo steps

#include <QBasicTimer>
#include <QFont>
#include <QPainter>
#include <QRect>

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace velanu {

class TTextBuffer;
class TLinesViewer;

enum TLineNumberModes : uint8_t { lnFileRelative, lnPageRelative };
enum TMouseButton : uint8_t { mbLeft, mbRight, mbMiddle };

// Pointer states, highest first choosing the pointer shape.
enum TCursorState : uint8_t {
    csText = 0, csOverSelection = 1, csInMargin = 2, csOnMarginLine = 3, csDragging = 4, csBusy = 5
};
using TCursorStates = uint8_t; // bit n for state n

// State word bits.
enum : uint16_t {
    stEmpty = 0x0001, stSelection = 0x0002, stSearchText = 0x0004, stInsert = 0x0008,
    stMouseSelect = 0x0010, stMouseDrag = 0x0020, stBusy = 0x0040, stBlockDrop = 0x0080,
    stModified = 0x0100, stUndo = 0x0200, stRedo = 0x0400, stClipboard = 0x0800,
    stLineJump = 0x4000, stSearching = 0x8000
};

using TViewNotifyEvent = std::function<void(TLinesViewer* Sender)>;
using TTextChangeEvent = std::function<void(TTextBuffer* Sender)>;
using TProgressEvent = std::function<void(TLinesViewer* Sender, int32_t Done, int32_t Total, bool& Cancel)>;
using TAbortEvent = std::function<void(TLinesViewer* Sender, uint16_t& Response)>;
using TPrintEvent = std::function<void(TLinesViewer* Sender, int32_t PageNum, int32_t TotalPages)>;
using TViewKeyPressEvent = std::function<void(TLinesViewer* Sender, char& Key)>;
using TViewKeyEvent = std::function<void(TLinesViewer* Sender, uint16_t& Key, TShiftState Shift)>;
using TViewMouseEvent = std::function<void(TLinesViewer* Sender, TMouseButton Button, TShiftState Shift,
                                           int32_t X, int32_t Y)>;
using TViewMouseMoveEvent = std::function<void(TLinesViewer* Sender, TShiftState Shift, int32_t X, int32_t Y)>;

class TLinesViewer : public TFlickerFreeControl {
public:
    explicit TLinesViewer(QWidget* AOwner = nullptr);
    ~TLinesViewer() override;

    // --- key table --------------------------------------------------------
    enum : int {
        kiAltCopy, kiCancel, kiCopy, kiLeftArrow, kiRightArrow, kiWordLeft, kiWordRight,
        kiLineStart, kiLineEnd, kiLineUp, kiLineDown, kiPageUp, kiPageDown, kiTextStart,
        kiTextEnd, kiScrollUp, kiScrollDown, kiViewKeyCount
    };
    TKeyDefinition GetKey(int Index) const;
    void SetKey(int Index, TKeyDefinition Key);
    void SetQuickKey(TKeyDefinition Key);
    TKeyDefinition CancelKey() const { return GetKey(kiCancel); }
    TKeyManager& Keys() { return *KeyManager; }

    // --- state and events -------------------------------------------------
    uint16_t State = stEmpty;
    void SetState(uint16_t Bits, bool On);
    void DoClear();

    TViewNotifyEvent OnAfterClear, OnBeforeClear, OnStateChange, OnCaretMoved, OnEnter, OnExit;
    TTextChangeEvent OnChange;
    TProgressEvent OnProgressEvent;
    TAbortEvent OnAbortRequest;
    TPrintEvent OnPagePrint;
    TViewKeyEvent OnKeyDown;   // may change the key before the key table sees it
    TViewKeyEvent OnKeyUp;
    TViewKeyPressEvent OnKeyPress;
    // Fired first by the view's own mouse handling, for every button and
    // also when the press starts no selection.
    TViewMouseEvent OnMouseDown, OnMouseUp;
    TViewMouseMoveEvent OnMouseMove;

    // --- published settings -----------------------------------------------
    std::unique_ptr<TWinScrollBar> HorzScrollBar;
    std::unique_ptr<TWinScrollBar> VertScrollBar;
    bool AutoScroll = false;
    bool DragMargin = true;
    bool WPMode = false;
    bool WantTabs = true;
    TKeyDefinition QuickKey = 0x151;
    TLineNumberModes LineNumberMode = lnFileRelative;
    void SetLineNumberMode(TLineNumberModes Value);
    int32_t LeftMargin = 0;
    int32_t RightMargin = 0;
    void SetLeftMargin(int32_t Value);
    void SetRightMargin(int32_t Value);

    // --- positions --------------------------------------------------------
    TPoint Anchor, WordSelStart, WordSelEnd, ReportedCaret;
    TPoint SelStart, SelEnd;
    TSelModes SelMode = selNone;
    int32_t CaretX = 0, CaretRow = 0, CaretCol = 0, CaretLine = 0, DesiredCol = 0;
    int32_t LineWidth = 0, LineLength = 0, CaretSection = 0, CaretPage = 0, CaretSectionStart = 0;
    int32_t LastLine = 0, PageTotal = 1;
    int32_t HorzOffset = 0, TopLine = 0;
    int32_t LineHeight = 1, AvgCharWidth = 1, VisibleLines = 1;
    bool KeepCaretRow = false;
    int32_t Zoom = 0;
    std::string SearchText;
    uint16_t FindOptions = 0;
    int32_t BusyTotal = 0;
    TCursorStates CursorStates = 1u << csText;
    Qt::CursorShape NormalCursor = Qt::IBeamCursor;
    Qt::CursorShape Cursor() const { return Cursor_; }
    void SetCursor(Qt::CursorShape Shape);
    std::string ColumnFormat = "PENARO_COLUMN_TEXT";

    // --- print metrics (the program's printer, platform/qt/Printer.h) -------
    int32_t LinesPerPage = 66, PrintLineHeight = 0;
    struct TMarginWidths { int32_t Left = 0, Top = 0, Right = 0, Bottom = 0; };
    TMarginWidths PrintMarginRect; // widths in printer pixels
    // What the printer prints on, in its pixels.
    int32_t PrinterPageWidth = 0, PrinterPageHeight = 0;
    double GetPrintMargin(int Index) const;
    void UpdatePrintMetrics();
    // The painter on the printer's page between BeginPrint and EndPrint.
    QPainter* PrinterCanvas() const { return PrinterCanvas_.get(); }

    // --- operations -------------------------------------------------------
    void SetLineHeight(int32_t Value);
    void RecreateCaret();
    void UpdateCaretPos();
    void SetPaintEnabled(bool Value);
    void SetSearchText(const std::string& S);
    void SetLastLine(int32_t N);
    void InvalidateAll();
    void InvalidateRows(int32_t RowA, int32_t RowB);
    // Paints what is invalid now, not at the next pass of the event loop.
    void RepaintNow();
    void SetZoom(int32_t Value);
    void JumpToLineIndex(int32_t Line) { JumpToLine(Line + 1); }
    QFont ShownFont() const;

    // caret and scrolling
    void GotoLine(int32_t Line);
    void GotoColumn(int32_t Col);
    void MoveCaretToPoint(TPoint P);
    void ScrollToX(int32_t X, bool Absolute);
    void ScrollToLine(int32_t Line, bool Absolute);
    void UpdateKeySelection();
    void ResetSelection(TPoint P);
    void SelectAll();
    void HorzBarChanged();
    void VertBarChanged();

    // key commands
    void CancelSelection();
    void CharLeft();
    void CharRight();
    void WordLeft();
    void WordRight();
    void LineStart();
    void LineEnd();
    void LineUp();
    void LineDown();
    void PageUp();
    void PageDown();
    void TextStart();
    void TextEnd();
    void ScrollUp();
    void ScrollDown();

    // mouse and busy mode
    void SetCursorState(TCursorStates States, bool On);
    void ExtendSelectionTo(int32_t X, int32_t Y);
    void DrawMarginLine(int32_t X);
    void EnterBusy(int32_t Total);
    void ExitBusy();
    bool CheckAbort(int32_t Done);
    // The interval of the auto-scroll timer for a pointer at client (x, y).
    int AutoScrollInterval(int32_t X, int32_t Y) const;

    // key and mouse entry points, as the window's handlers call them
    virtual void KeyDown(uint16_t& Key, TShiftState Shift);
    virtual void KeyUp(uint16_t& Key, TShiftState Shift);
    virtual void KeyPress(char& Key);
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
    virtual void MouseMove(TShiftState Shift, int32_t X, int32_t Y);
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
    bool KeyHandled = false;

    // search; FindDialog is the find dialog the search was started from,
    // or null: a hit under it moves it off the caret's line, and it gets
    // the focus back
    virtual bool Search(QWidget* FindDialog);
    // Stores Options, takes Text with its escapes as the search text and
    // searches once; a bad escape raises EUserError before the search.
    bool FindText(QWidget* FindDialog, const std::string& Text, uint16_t Options);

    // --- virtual operations -----------------------------------------------
    virtual void UndefinedKey();
    // Begins the printer's document; its canvas takes the control's font.
    virtual void BeginPrint(bool Wysiwyg);
    virtual int32_t ColumnToX(int32_t Col);
    virtual std::string CopyToHandle();
    virtual std::string CopyColumn();
    virtual void SaveToStream(std::ostream& Stream);
    virtual void CaretMoved();
    virtual void FocusLost();
    virtual void StateChanged();
    virtual void FocusGot();
    virtual void ZoomChanged(int32_t OldZoom);
    virtual void EndPrint();
    virtual void NextWordStart(TPoint P, TPoint& Q);
    virtual void PrevWordStart(TPoint P, TPoint& Q);
    virtual void WordEnd(TPoint P, TPoint& Q);
    virtual int32_t GetSelLength();
    virtual int32_t GetTextSize();
    virtual void ResyncCaret(int32_t Offset);
    virtual void GetLineInfo(int32_t Line, int32_t& LineWidth, int32_t& LineLength, int32_t& CaretPage,
                             int32_t& CaretSection, int32_t& CaretSectionStart);
    virtual int32_t FirstLineOfPage(int32_t Page);
    virtual int32_t PageOfLine(int32_t Line);
    virtual void ColorChanged();
    virtual void FontChanged();
    virtual void HorzScrolled();
    virtual void VertScrolled();
    virtual void GetKeyHandler(int Index, TKeyHandler& Handler);
    virtual void PaintLines(int32_t Y, int32_t FirstLine, int32_t Count);
    // Draws text line Line (lines that begin with a form feed not counted)
    // at printer pixels (X, Y); Mode 1 draws only what is selected.
    virtual void DrawLineText(int32_t X, int32_t Y, bool& PageBreakFollows, int Mode, int32_t Line);
    virtual void Clear();
    virtual int32_t GetCaretOffset();
    // A column block arrives with its left column first; pixel bounds an
    // override derives from it must stay ordered as well.
    virtual void SetSelection(TPoint Start, TPoint End, TSelModes Mode);
    virtual bool FindPattern(const std::string& S, uint16_t Options);
    virtual void XToColumn(int32_t& X, int32_t& Col);
    virtual int32_t PointToOffset(TPoint P);
    virtual void UpdateVertPage();
    virtual void UpdateHorzPage();
    virtual void UpdateMouseCursor(int32_t X, int32_t Row);
    virtual int32_t AddBookmark();
    virtual void CopyToClipboard();
    virtual void DeleteBookmark(int32_t Handle);
    virtual std::string GetWordAtCaret();
    virtual std::string GetSelectionText();
    virtual std::string GetLineText(int32_t Line, int32_t Col, int32_t Count);
    virtual void GotoBookmark(int32_t Handle);
    virtual void JumpToLine(int32_t LineNumber);
    virtual void SaveToFile(const std::string& FileName);
    virtual void SaveSelectionToFile(const std::string& FileName);

    void Paint(const QRect& UpdateRect) override;

protected:
    // Every invalidation of the client area passes here.
    virtual void InvalidateRect(const QRect& R);
    // Moves the client area's pixels by Dy (vertical scrolling).
    virtual void ScrollPixels(int32_t Dy);
    // The shift keys held now (keyboard commands read them).
    virtual TShiftState HeldKeys() const;
    // The pointer in client coordinates (the auto-scroll timer reads it).
    virtual QPoint PointerPos() const { return LastMousePos_; }
    // The printer's line height for the control's font.
    virtual int32_t MeasurePrintLineHeight();
    // One tick of the auto-scroll timer: the selection follows the pointer
    // and the timer is set again for the pointer's distance.
    void AutoScrollStep();
    // The auto-scroll timer's interval in milliseconds; 0 while it is off.
    int AutoScrollTimerInterval() const { return AutoScrollTimer_.isActive() ? AutoScrollInterval_ : 0; }

    void CreateWnd() override;
    void BarScrolled(uint8_t Kind, int Code, int16_t ThumbPos) override;
    int32_t BarPosition(uint8_t Kind) const override;
    void PaintOverlay(QPainter& Painter) override;

    void keyPressEvent(QKeyEvent* Event) override;
    void keyReleaseEvent(QKeyEvent* Event) override;
    void inputMethodEvent(QInputMethodEvent* Event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery Query) const override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void wheelEvent(QWheelEvent* Event) override;
    void focusInEvent(QFocusEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    void timerEvent(QTimerEvent* Event) override;
    bool focusNextPrevChild(bool Next) override;

    std::unique_ptr<TKeyManager> KeyManager;
    std::vector<TKeyDefinition> KeyList;
    TShiftState HeldKeys_ = 0;
    bool HeldKeysKnown_ = false;

private:
    void PlaceFindDialog(QWidget* Dialog, bool Found);
    void InvertColumnSpan(int32_t Line, int32_t ColA, int32_t ColB);
    bool SelectionFlips(TPoint A) const;
    void StartAutoScroll(int Interval);
    template <class Move> void KeyCommand(Move move);
    void AfterVerticalScroll();

    Qt::CursorShape Cursor_ = Qt::IBeamCursor;
    QFont CanvasFont_;
    std::unique_ptr<QPainter> PrinterCanvas_;
    bool CaretCreated_ = false;
    bool CaretBlinkOn_ = true;
    QRect CaretShown_;
    QBasicTimer CaretBlink_;
    QBasicTimer AutoScrollTimer_;
    int AutoScrollInterval_ = 0;
    QPoint LastMousePos_;
    int32_t MarginLineX_ = -1;
    bool InScrollUpdate_ = false;
};

} // namespace velanu
