/*
 * Turns keys, mouse, wheel and scroll bar input into caret moves, selections and scrolling over a
 * text whose measuring, word finding and line painting a derived view supplies. A key command runs
 * inside KeyCommand, which calls UpdateKeySelection around the move; the move goes through
 * GotoLine, GotoColumn or MoveCaretToPoint, and from there through ScrollToLine and ScrollToX.
 * CaretLine and CaretCol place the caret in the text, CaretRow and CaretX in the window, with
 * TopLine and HorzOffset between them. Code that changes metrics takes the caret's offset first
 * and hands it to ResyncCaret afterwards.
 */
#include "editor/FileView/LinesViewer.h"

#include "editor/MinMax.h"
#include "platform/CodePage.h"
#include "platform/qt/AbortPump.h"
#include "platform/qt/Beep.h"
#include "platform/qt/KeyMap.h"
#include "platform/qt/Printer.h"

#include <QFocusEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>
#include <QStyleHints>
#include <QWheelEvent>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace velanu {

namespace {

// Indexed by the numbers GetKeyHandler switches on, so the order must follow them. The size is
// fixed by kiViewKeyCount: an entry forgotten here still compiles and becomes 0.
constexpr TKeyDefinition kViewKeyDefaults[TLinesViewer::kiViewKeyCount] = {
    0x12D, 0x01B, 0x143, 0x025, 0x027, 0x125, 0x127, 0x024, 0x023,
    0x026, 0x028, 0x021, 0x022, 0x124, 0x123, 0x126, 0x128};

// Inches: UpdatePrintMetrics multiplies them by the printer's dots per inch, so the top margin of
// 0.75 is 450 dots at 600 dpi.
constexpr double kPrintMargins[4] = {0.5, 0.5, 0.75, 1.0}; // left, right, top, bottom

TShiftState ShiftOf(Qt::KeyboardModifiers m)
{
    TShiftState s = 0;
    if (m & Qt::ShiftModifier) s |= ssShift;
    if (m & Qt::AltModifier) s |= ssAlt;
    if (m & Qt::ControlModifier) s |= ssCtrl;
    return s;
}

// buttons() tells what is still down after the event, so on a release the released button is
// missing here; ButtonOf supplies that one.
TShiftState ShiftOf(const QMouseEvent& e)
{
    TShiftState s = ShiftOf(e.modifiers());
    if (e.buttons() & Qt::LeftButton) s |= ssLeft;
    if (e.buttons() & Qt::RightButton) s |= ssRight;
    if (e.buttons() & Qt::MiddleButton) s |= ssMiddle;
    return s;
}

TMouseButton ButtonOf(Qt::MouseButton b)
{
    switch (b) {
    case Qt::RightButton: return mbRight;
    case Qt::MiddleButton: return mbMiddle;
    default: return mbLeft;
    }
}

} // namespace

// --- construction ----------------------------------------------------------

TLinesViewer::TLinesViewer(QWidget* AOwner) : TFlickerFreeControl(AOwner)
{
    // The second argument is the kind of bar, 0 for across and 1 for down, the same numbers
    // BarScrolled and BarPosition take.
    HorzScrollBar = std::make_unique<TWinScrollBar>(this, 0);
    HorzScrollBar->Tracking = true;
    HorzScrollBar->OnChange = [this](TWinScrollBar*) { HorzBarChanged(); };
    HorzScrollBar->OnScroll = [this](TWinScrollBar*) { HorzScrolled(); };
    VertScrollBar = std::make_unique<TWinScrollBar>(this, 1);
    VertScrollBar->OnChange = [this](TWinScrollBar*) { VertBarChanged(); };
    VertScrollBar->OnScroll = [this](TWinScrollBar*) { VertScrolled(); };

    // Both are divisors, in Paint, UpdateVertPage and the mouse code, so they need a value above
    // zero until FontChanged has measured the real font.
    AvgCharWidth = 1;
    LineHeight = 1;
    setFocusPolicy(Qt::StrongFocus);
    // Without this attribute Qt delivers no input method events, and composed characters would
    // never reach KeyPress.
    setAttribute(Qt::WA_InputMethodEnabled);
    // Moves must arrive with no button down too, because MouseMove also picks the pointer shape
    // for whatever lies under it.
    viewport()->setMouseTracking(true);

    KeyManager = std::make_unique<TKeyManager>();
    KeyManager->SetQuickKey(0x151);
    DragMargin = true;
    // Ascending order matters: SetKey appends when the index is not in the list yet, so each index
    // lands in its own slot only if all the lower ones are there.
    for (int i = 0; i < kiViewKeyCount; ++i)
        SetKey(i, kViewKeyDefaults[i]);
    QuickKey = 0x151;

    SetCursor(Qt::IBeamCursor);
    // This bit stays set for good. While it stands alone SetCursorState remembers the current
    // shape as the normal one, and returns to that shape when it stands alone again.
    CursorStates = 1u << csText;
    State = stEmpty;
    UpdatePrintMetrics();
    WantTabs = true;
    PageTotal = 1;
}

TLinesViewer::~TLinesViewer() = default;

// The font comes first, since the caret rectangle built at the end takes its height and row
// position from LineHeight.
void TLinesViewer::CreateWnd()
{
    FontChanged();
    ColorChanged();
    HorzScrollBar->UpdateVisible();
    VertScrollBar->UpdateVisible();
    UpdateCaretPos();
}

// --- keys ------------------------------------------------------------------

TKeyDefinition TLinesViewer::GetKey(int Index) const
{
    return Index >= 0 && size_t(Index) < KeyList.size() ? KeyList[size_t(Index)] : 0;
}

void TLinesViewer::SetKey(int Index, TKeyDefinition Key)
{
    // The old key is released before the new one is bound: setting the same key again would
    // otherwise remove the binding just made. A stored 0 means there is no key to release.
    if (size_t(Index) < KeyList.size() && KeyList[size_t(Index)] != 0)
        KeyManager->Bind(KeyList[size_t(Index)], nullptr);
    if (size_t(Index) >= KeyList.size())
        KeyList.push_back(Key);
    else
        KeyList[size_t(Index)] = Key;
    TKeyHandler handler;
    GetKeyHandler(Index, handler);
    KeyManager->Bind(Key, handler);
}

void TLinesViewer::SetQuickKey(TKeyDefinition Key)
{
    QuickKey = Key;
    KeyManager->SetQuickKey(Key);
}

void TLinesViewer::GetKeyHandler(int Index, TKeyHandler& Handler)
{
    // Each handler dispatches when it runs, so overridden commands are used.
    switch (Index) {
    case kiAltCopy:
    case kiCopy: Handler = [this] { CopyToClipboard(); }; break;
    case kiCancel: Handler = [this] { CancelSelection(); }; break;
    case kiLeftArrow: Handler = [this] { CharLeft(); }; break;
    case kiRightArrow: Handler = [this] { CharRight(); }; break;
    case kiWordLeft: Handler = [this] { WordLeft(); }; break;
    case kiWordRight: Handler = [this] { WordRight(); }; break;
    case kiLineStart: Handler = [this] { LineStart(); }; break;
    case kiLineEnd: Handler = [this] { LineEnd(); }; break;
    case kiLineUp: Handler = [this] { LineUp(); }; break;
    case kiLineDown: Handler = [this] { LineDown(); }; break;
    case kiPageUp: Handler = [this] { PageUp(); }; break;
    case kiPageDown: Handler = [this] { PageDown(); }; break;
    case kiTextStart: Handler = [this] { TextStart(); }; break;
    case kiTextEnd: Handler = [this] { TextEnd(); }; break;
    case kiScrollUp: Handler = [this] { ScrollUp(); }; break;
    case kiScrollDown: Handler = [this] { ScrollDown(); }; break;
    // An index without a command can still be bound; the error is raised only when its key is
    // pressed.
    default: Handler = [this] { UndefinedKey(); }; break;
    }
}

void TLinesViewer::UndefinedKey() { throw EViewInternalError("Undefined key handler"); }

void TLinesViewer::KeyDown(uint16_t& Key, TShiftState Shift)
{
    if (OnKeyDown)
        OnKeyDown(this, Key, Shift);
    // Set first, so that the character of a command that raised is dropped too.
    KeyHandled = true;
    // True means the key was a command, and keyPressEvent then types no character for it.
    KeyHandled = KeyManager->HandleKey(Key, Shift);
}

void TLinesViewer::KeyUp(uint16_t& Key, TShiftState Shift)
{
    if (OnKeyUp)
        OnKeyUp(this, Key, Shift);
}

void TLinesViewer::KeyPress(char& Key)
{
    if (OnKeyPress)
        OnKeyPress(this, Key);
}

// While keyPressEvent runs, this gives the modifiers of the event being handled, including the
// shift added for a back tab. For the wheel, scroll bars and other callers outside a key press the
// platform is asked for the present state.
TShiftState TLinesViewer::HeldKeys() const
{
    if (HeldKeysKnown_)
        return HeldKeys_;
    return ShiftOf(QGuiApplication::queryKeyboardModifiers());
}

void TLinesViewer::keyPressEvent(QKeyEvent* Event)
{
    if (Event->key() == Qt::Key_Tab && !WantTabs) {
        Event->ignore();
        return;
    }
    Event->accept();
    TShiftState shift = ShiftOf(Event->modifiers());
    // Qt reports Shift+Tab as a key of its own; the shift bit is set whether or not the event
    // carries the modifier.
    if (Event->key() == Qt::Key_Backtab)
        shift |= ssShift;
    HeldKeys_ = shift;
    HeldKeysKnown_ = true;
    // Clears the flag on every way out, also when a command throws, so that a later HeldKeys call
    // does not answer with the modifiers of a finished key press.
    struct Forget {
        bool& known;
        ~Forget() { known = false; }
    } forget{HeldKeysKnown_};

    uint16_t key = VirtualKeyOf(Event->key());
    KeyDown(key, shift);
    if (KeyHandled)
        return;
    if (std::optional<uint8_t> b = TypedByte(*Event)) {
        char c = char(*b);
        KeyPress(c);
    } else if (!(Event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
               !Event->text().isEmpty() && Event->text().at(0).unicode() >= 0x20 &&
               Event->text().at(0).unicode() != 0x7F) {
        // A character the 8-bit text cannot hold.
        MessageBeep(MB_ICONASTERISK);
    }
}

void TLinesViewer::keyReleaseEvent(QKeyEvent* Event)
{
    if (Event->key() == Qt::Key_Tab && !WantTabs) {
        Event->ignore();
        return;
    }
    Event->accept();
    // A held key repeats its press, but is released once.
    if (Event->isAutoRepeat())
        return;
    TShiftState shift = ShiftOf(Event->modifiers());
    if (Event->key() == Qt::Key_Backtab)
        shift |= ssShift;
    uint16_t key = VirtualKeyOf(Event->key());
    KeyUp(key, shift);
}

void TLinesViewer::inputMethodEvent(QInputMethodEvent* Event)
{
    const QString commit = Event->commitString();
    // Taken as whole code points, so a character stored as a surrogate pair beeps once, not twice.
    // One that code page 1252 lacks is left out and the rest still goes in: a Cyrillic letter
    // between two Latin ones leaves the two Latin ones typed.
    for (uint cp : commit.toUcs4()) {
        int b = unicodeToCp1252(char32_t(cp));
        if (b < 0) {
            MessageBeep(MB_ICONASTERISK);
            continue;
        }
        char c = char(b);
        KeyPress(c);
    }
    Event->accept();
}

QVariant TLinesViewer::inputMethodQuery(Qt::InputMethodQuery Query) const
{
    // The caret's place in the window, where the input method can open its candidate list. CaretX
    // is counted from the left margin, hence the addition.
    if (Query == Qt::ImCursorRectangle)
        return QRect(CaretX + LeftMargin, CaretRow * LineHeight, 1, LineHeight);
    return TFlickerFreeControl::inputMethodQuery(Query);
}

bool TLinesViewer::focusNextPrevChild(bool Next)
{
    // Tab is a key of the editor unless it is to move the focus.
    if (WantTabs)
        return false;
    return TFlickerFreeControl::focusNextPrevChild(Next);
}

// --- state, events, focus --------------------------------------------------

void TLinesViewer::SetState(uint16_t Bits, bool On)
{
    if (On)
        State = uint16_t(State | Bits);
    else
        State = uint16_t(State & ~Bits);
    // Runs on every call, whether or not a bit really changed.
    StateChanged();
}

void TLinesViewer::StateChanged()
{
    // A view without the focus reports nothing. FocusGot calls StateChanged, so what changed in
    // the meantime is reported then.
    if (OnStateChange && hasFocus())
        OnStateChange(this);
}

void TLinesViewer::CaretMoved()
{
    if (OnCaretMoved)
        OnCaretMoved(this);
}

void TLinesViewer::SetLineNumberMode(TLineNumberModes Value)
{
    LineNumberMode = Value;
    CaretMoved();
}

void TLinesViewer::DoClear()
{
    if (OnBeforeClear)
        OnBeforeClear(this);
    Clear();
    if (OnAfterClear)
        OnAfterClear(this);
}

void TLinesViewer::Clear()
{
    Anchor = WordSelStart = WordSelEnd = TPoint{};
    TopLine = 0;
    SetSelection(TPoint{}, TPoint{}, selNone);
    // Names every bit now set except stInsert and stClipboard and switches those off, so only
    // these two survive a clear.
    SetState(uint16_t(State & ~(stInsert | stClipboard)), false);
    // After the sweep above, which dropped stEmpty along with the others.
    SetState(stEmpty, GetTextSize() == 0);
    GotoLine(0);
    GotoColumn(0);
    SetLastLine(0);
    PageTotal = 1;
    // No line has this number, so no caret position equals the one last reported.
    ReportedCaret.Y = -1;
    HorzScrollBar->SetLimit(0);
    VertScrollBar->SetLimit(0);
    CaretSectionStart = 0;
    CaretSection = 0;
    SetZoom(0);
    InvalidateAll();
}

void TLinesViewer::focusInEvent(QFocusEvent* Event)
{
    TFlickerFreeControl::focusInEvent(Event);
    // A pop-up menu taking the keyboard for a moment is not a focus change.
    if (Event->reason() == Qt::PopupFocusReason && CaretCreated_)
        return;
    FocusGot();
}

void TLinesViewer::focusOutEvent(QFocusEvent* Event)
{
    TFlickerFreeControl::focusOutEvent(Event);
    if (Event->reason() == Qt::PopupFocusReason)
        return;
    FocusLost();
}

void TLinesViewer::FocusGot()
{
    CaretCreated_ = true;
    CaretBlinkOn_ = true;
    // The flash time covers one lit and one dark phase, so each tick gets half of it: 1000 ms
    // gives a tick of 500. The floor keeps the timer from running at an interval of zero.
    CaretBlink_.start(Max(100, QGuiApplication::styleHints()->cursorFlashTime() / 2), this);
    UpdateCaretPos();
    StateChanged();
    if (OnEnter)
        OnEnter(this);
}

void TLinesViewer::FocusLost()
{
    // The old rectangle must be repainted before it is forgotten below, or the painted caret would
    // stay on the screen.
    if (HandleAllocated() && !CaretShown_.isNull())
        viewport()->update(CaretShown_);
    CaretShown_ = QRect();
    CaretCreated_ = false;
    CaretBlink_.stop();
    StateChanged();
    if (OnExit)
        OnExit(this);
}

// --- caret -------------------------------------------------------------------

void TLinesViewer::RecreateCaret()
{
    // Without the focus there is no caret to rebuild; FocusGot makes one from the metrics valid at
    // that time.
    if (hasFocus()) {
        CaretCreated_ = true;
        UpdateCaretPos();
    }
}

// Repaints the caret's old and new places and keeps the new rectangle in CaretShown_, which
// PaintOverlay inverts and the blink timer refreshes. The blink phase is set to lit, so a caret
// that keeps moving stays visible.
void TLinesViewer::UpdateCaretPos()
{
    if (!PaintEnabled)
        return;
    int32_t x = CaretX;
    // At the right edge the caret is drawn one pixel further in, while CaretX itself keeps its
    // value.
    if (CaretX >= ClientWidth())
        x -= 1;
    QRect r(x + LeftMargin, CaretRow * LineHeight, 2, LineHeight);
    if (HandleAllocated()) {
        if (!CaretShown_.isNull())
            viewport()->update(CaretShown_);
        if (CaretCreated_)
            viewport()->update(r);
    }
    CaretShown_ = CaretCreated_ ? r : QRect();
    CaretBlinkOn_ = true;
}

void TLinesViewer::PaintOverlay(QPainter& Painter)
{
    // A negative position means that no margin is being dragged.
    if (MarginLineX_ >= 0) {
        QPen pen(palette().color(QPalette::Text));
        pen.setStyle(Qt::DotLine);
        Painter.setPen(pen);
        Painter.drawLine(MarginLineX_, 0, MarginLineX_, ClientHeight());
    }
    if (CaretCreated_ && CaretBlinkOn_ && !CaretShown_.isNull()) {
        // Inverted, so the caret shows on the selection as well.
        Painter.setCompositionMode(QPainter::RasterOp_NotDestination);
        // The raster operation turns over the pixels already there and ignores the source, so the
        // colour given has no effect. The mode is put back afterwards for whatever is painted
        // next.
        Painter.fillRect(CaretShown_, Qt::black);
        Painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
}

void TLinesViewer::SetPaintEnabled(bool Value)
{
    HorzScrollBar->SetUpdatesEnabled(Value);
    VertScrollBar->SetUpdatesEnabled(Value);
    PaintEnabled = Value;
    // UpdateCaretPos does nothing while painting is off, so the caret rectangle is brought up to
    // date here. PaintEnabled must already be set for that call to work.
    if (Value) {
        InvalidateAll();
        UpdateCaretPos();
    }
}

void TLinesViewer::SetSearchText(const std::string& S)
{
    SearchText = S;
    SetState(stSearchText, !S.empty());
}

void TLinesViewer::SetLastLine(int32_t N)
{
    // LastLine is an index counted from 0, so a text of one line has the value 0.
    if (N != LastLine) {
        LastLine = N;
        VertScrollBar->SetLimit(N);
    }
}

// --- invalidation ------------------------------------------------------------

void TLinesViewer::InvalidateRect(const QRect& R)
{
    if (HandleAllocated())
        viewport()->update(R);
}

void TLinesViewer::InvalidateAll()
{
    if (!HandleAllocated())
        return;
    EraseNeeded = true;
    InvalidateRect(viewport()->rect());
}

// Takes two window rows in either order, both included: rows 4 and 2 with 16-pixel lines repaint
// 48 pixels from y 32. Rows outside the window do no harm, as Qt clips the rectangle.
void TLinesViewer::InvalidateRows(int32_t RowA, int32_t RowB)
{
    int32_t lo = Min(RowA, RowB);
    int32_t hi = Max(RowA, RowB);
    InvalidateRect(QRect(0, lo * LineHeight, ClientWidth(), (hi + 1 - lo) * LineHeight));
}

void TLinesViewer::ScrollPixels(int32_t Dy)
{
    if (!HandleAllocated())
        return;
    // A positive Dy moves the picture down. Qt itself asks for a repaint of the strip that comes
    // into view.
    viewport()->scroll(0, Dy);
    // The painted caret moved with the pixels; its old place is repainted.
    if (!CaretShown_.isNull())
        viewport()->update(CaretShown_.translated(0, Dy));
}

// Widens the damaged rectangle to whole rows. With 16-pixel lines, a rectangle from y 20 with
// height 20 gives first = 1 and count = 40 / 16 + 1 - 1 = 2, so rows 1 and 2 are painted from y
// 16.
void TLinesViewer::Paint(const QRect& UpdateRect)
{
    int32_t first = UpdateRect.top() / LineHeight;
    int32_t count = (UpdateRect.top() + UpdateRect.height()) / LineHeight + 1 - first;
    PaintLines(first * LineHeight, TopLine + first, count);
}

// --- margins, fonts, metrics -------------------------------------------------

void TLinesViewer::SetLeftMargin(int32_t Value)
{
    // The outer Max decides when the window is too narrow: the margin then becomes 0 and never
    // negative. The right margin below works likewise, with 1 as its least value.
    LeftMargin = Max(0, Min(Value, ClientWidth() - 2));
    UpdateHorzPage();
}

void TLinesViewer::SetRightMargin(int32_t Value)
{
    RightMargin = Max(1, Min(Value, ClientWidth() - 1));
    UpdateHorzPage();
}

void TLinesViewer::SetLineHeight(int32_t Value)
{
    // Never below 1, since rows are found by dividing by it. The number of visible rows depends on
    // it as well, so the vertical page is worked out again.
    LineHeight = Max(1, Value);
    RecreateCaret();
    UpdateVertPage();
    InvalidateAll();
}

// Each zoom step doubles or halves the size: 10 points show as 20 at zoom 1 and as 5 at zoom -1.
// The shift is capped at 16 so that it cannot overflow, and the result never falls below 1. A Qt
// font has either a point size or a pixel size, and the unset one reads as -1.
QFont TLinesViewer::ShownFont() const
{
    QFont f = font();
    auto shift = [this](double size) {
        return Zoom >= 0 ? size * double(1 << Min(Zoom, 16)) : size / double(1 << Min(-Zoom, 16));
    };
    if (f.pointSizeF() > 0)
        f.setPointSizeF(std::max(1.0, shift(f.pointSizeF())));
    else if (f.pixelSize() > 0)
        f.setPixelSize(std::max(1, int(shift(f.pixelSize()))));
    return f;
}

void TLinesViewer::SetZoom(int32_t Value)
{
    if (Value < Zoom) {
        QFont f = ShownFont();
        double size = f.pointSizeF() > 0 ? f.pointSizeF() : f.pixelSize();
        // ShownFont does not go below size 1, so from there a smaller zoom would change the number
        // but not the picture. It is refused.
        if (size - 1 <= 0)
            return;
    }
    if (Value == Zoom)
        return;
    int32_t old = Zoom;
    Zoom = Value;
    // Zoom must already hold the new value, because ShownFont reads it.
    FontChanged();
    ZoomChanged(old);
}

void TLinesViewer::ZoomChanged(int32_t) {}

// The caret's offset is taken before anything is measured anew, for its line, column and x may all
// differ afterwards. SetLineHeight already resyncs once through UpdateVertPage, but at that point
// AvgCharWidth and the print metrics are still the old ones, so it is done again at the end.
void TLinesViewer::FontChanged()
{
    int32_t offset = GetCaretOffset();
    CanvasFont_ = ShownFont();
    QFontMetricsF fm(CanvasFont_, viewport());
    // Rounded up, so that a height of 15.2 gives rows of 16 pixels and no glyph is cut off by the
    // next row.
    SetLineHeight(int32_t(std::ceil(fm.height() + fm.leading())));
    AvgCharWidth = Max(1, int32_t(std::lround(fm.averageCharWidth())));
    HorzScrollBar->ClickSize = AvgCharWidth;
    UpdatePrintMetrics();
    ResyncCaret(offset);
    InvalidateAll();
}

void TLinesViewer::ColorChanged() { InvalidateAll(); }

void TLinesViewer::changeEvent(QEvent* Event)
{
    TFlickerFreeControl::changeEvent(Event);
    // Changes made before the window exists need no work here, because CreateWnd applies font and
    // colours.
    if (!HandleAllocated())
        return;
    if (Event->type() == QEvent::FontChange)
        FontChanged();
    else if (Event->type() == QEvent::PaletteChange)
        ColorChanged();
}

// Counted from 1: left, right, top, bottom. Any other index gives 0.
double TLinesViewer::GetPrintMargin(int Index) const
{
    return Index >= 1 && Index <= 4 ? kPrintMargins[Index - 1] : 0.0;
}

int32_t TLinesViewer::MeasurePrintLineHeight()
{
    // The view's own font rather than ShownFont, so the zoom on the screen does not change the
    // printout. BeginPrint uses the same one, and both must agree for LinesPerPage to be right.
    const QFontMetrics fm(font(), &Printer());
    return fm.height() + fm.leading();
}

void TLinesViewer::UpdatePrintMetrics()
{
    QPrinter& printer = Printer();
    PrintLineHeight = MeasurePrintLineHeight();
    PrinterPageWidth = printer.width();
    PrinterPageHeight = printer.height();
    const int dpiX = printer.logicalDpiX(), dpiY = printer.logicalDpiY();
    // The margin table runs left, right, top, bottom while the fields are set left, top, right,
    // bottom, hence the indices 0, 2, 1, 3.
    PrintMarginRect.Left = int32_t(std::nearbyint(kPrintMargins[0] * dpiX));
    PrintMarginRect.Top = int32_t(std::nearbyint(kPrintMargins[2] * dpiY));
    PrintMarginRect.Right = int32_t(std::nearbyint(kPrintMargins[1] * dpiX));
    PrintMarginRect.Bottom = int32_t(std::nearbyint(kPrintMargins[3] * dpiY));
    // The height between the margins in whole lines, a partial one dropped: 6600 dots less 450 and
    // 600, at 100 dots a line, give 55. The fixed number stands in when the line height is 0,
    // which cannot be divided by.
    LinesPerPage = PrintLineHeight == 0
        ? 66
        : (PrinterPageHeight - PrintMarginRect.Top - PrintMarginRect.Bottom) / PrintLineHeight;
}

void TLinesViewer::BeginPrint(bool)
{
    // The held painter marks a running print job, so a second start is refused until EndPrint has
    // let it go.
    if (PrinterCanvas_)
        throw EViewError("Printing in progress");
    auto canvas = std::make_unique<QPainter>();
    if (!canvas->begin(&Printer()))
        throw EViewError("Unable to start printing");
    canvas->setFont(QFont(font(), &Printer()));
    canvas->setPen(Qt::black);
    // Kept only after everything above has succeeded. A throw before this point leaves the member
    // empty, and printing can be tried again.
    PrinterCanvas_ = std::move(canvas);
}

void TLinesViewer::EndPrint()
{
    // Does nothing when no print is running, so it can be called after a failed start as well.
    if (PrinterCanvas_) {
        PrinterCanvas_->end();
        PrinterCanvas_.reset();
    }
}

// --- page sizes --------------------------------------------------------------

void TLinesViewer::UpdateVertPage()
{
    // Taken before VisibleLines changes and handed back after it. A window of 330 pixels with
    // 16-pixel lines counts 21 rows, the last one cut off; ScrollToLine keeps the caret off such a
    // row.
    int32_t offset = GetCaretOffset();
    // Rounded half to even; at least one row, so that a tiny window still
    // keeps the caret on a row and page moves go the right way.
    VisibleLines = Max(1, int32_t(std::nearbyint(double(ClientHeight()) / LineHeight)));
    VertScrollBar->SetPageSize(VisibleLines);
    ResyncCaret(offset);
}

void TLinesViewer::UpdateHorzPage() { HorzScrollBar->SetPageSize(ClientWidth()); }

void TLinesViewer::resizeEvent(QResizeEvent* Event)
{
    TFlickerFreeControl::resizeEvent(Event);
    UpdateVertPage();
    UpdateHorzPage();
}

// --- scroll bars -------------------------------------------------------------

void TLinesViewer::BarScrolled(uint8_t Kind, int Code, int16_t ThumbPos)
{
    if (Kind == 1) {
        // The scroll is about to move the caret. With nothing selected this first puts the anchor
        // where the caret stands, and begins an empty selection when Shift or Alt is held.
        if (SelMode == selNone)
            UpdateKeySelection();
        VertScrollBar->Scroll(Code, ThumbPos);
    } else {
        HorzScrollBar->Scroll(Code, ThumbPos);
    }
}

int32_t TLinesViewer::BarPosition(uint8_t Kind) const
{
    const TWinScrollBar& bar = Kind == 0 ? *HorzScrollBar : *VertScrollBar;
    // The text position is divided by the bar's scale and held between 0 and the scaled limit, so
    // rounding cannot put it outside.
    return Max(0, Min(bar.ScaledLimit(), int32_t(double(bar.Position()) / bar.Scale())));
}

void TLinesViewer::wheelEvent(QWheelEvent* Event)
{
    // Three lines a notch, as the scroll bar's arrows would move them.
    QPoint steps = Event->angleDelta() / 120;
    // A vertical turn wins when the event carries both directions. A delta of 240 is two notches,
    // hence six single steps, and a positive one scrolls towards the start.
    bool horizontal = steps.y() == 0 && steps.x() != 0;
    int n = horizontal ? steps.x() : steps.y();
    uint8_t kind = horizontal ? 0 : 1;
    for (int i = 0; i < std::abs(n) * 3; ++i)
        BarScrolled(kind, n > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
    Event->accept();
}

void TLinesViewer::HorzBarChanged()
{
    // With the bar gone the user has no way to scroll back, so the view returns to the left edge.
    // VertBarChanged does the same for the top line.
    if (HorzOffset != 0 && !HorzScrollBar->Visible()) {
        ScrollToX(0, true);
        InvalidateAll();
    }
}

void TLinesViewer::VertBarChanged()
{
    if (TopLine != 0 && !VertScrollBar->Visible()) {
        ScrollToLine(0, true);
        InvalidateAll();
    }
}

void TLinesViewer::HorzScrolled()
{
    ScrollToX(HorzScrollBar->Position(), true);
    int32_t x = HorzOffset + CaretX;
    XToColumn(x, CaretCol);
    UpdateCaretPos();
}

void TLinesViewer::VertScrolled()
{
    // ScrollToLine expects the line meant for the caret's row and subtracts CaretRow again:
    // position 40 with the caret on row 5 passes 45 and asks for 40 as the top line.
    ScrollToLine(VertScrollBar->Position() + CaretRow, true);
    // The caret keeps its row; its column is taken again from the new line
    // under it, so that the caret's offset never points past that line: in
    // word-processor mode the wanted column or the line's end, as a vertical
    // move takes it, else the column under the caret's x. The view does not
    // follow the caret sideways; past a short line's end it stands out of
    // sight until it is moved.
    CaretLine = TopLine + CaretRow;
    GetLineInfo(CaretLine, LineWidth, LineLength, CaretPage, CaretSection, CaretSectionStart);
    int32_t x;
    if (WPMode && SelMode != selColumn) {
        CaretCol = Min(DesiredCol, LineLength);
        x = ColumnToX(CaretCol);
    } else {
        x = HorzOffset + CaretX;
        XToColumn(x, CaretCol);
    }
    CaretX = x - HorzOffset;
    UpdateCaretPos();
}

// Takes the caret's line, its measurements and its column again after ScrollToLine has moved the
// window. Unlike VertScrolled it then scrolls sideways if need be, so the caret stays in sight.
void TLinesViewer::AfterVerticalScroll()
{
    CaretLine = TopLine + CaretRow;
    GetLineInfo(CaretLine, LineWidth, LineLength, CaretPage, CaretSection, CaretSectionStart);
    int32_t x = HorzOffset + CaretX;
    // x goes in by reference and may come back changed, so ScrollToX must follow this call.
    XToColumn(x, CaretCol);
    ScrollToX(x, false);
    UpdateCaretPos();
}

// --- caret placement and the scroll rules -------------------------------------

void TLinesViewer::GotoLine(int32_t Line)
{
    // Callers may overshoot at either end, as PageUp and PageDown do; the line is brought into
    // range here.
    Line = Max(0, Min(Line, LastLine));
    CaretLine = Line;
    // Loads the width and length of the new line. Code that moves to a line's end relies on this
    // and reads LineLength only after GotoLine.
    GetLineInfo(Line, LineWidth, LineLength, CaretPage, CaretSection, CaretSectionStart);
    // While a search runs only the caret's line data is kept up to date. Search scrolls to the
    // result once, at its end.
    if (State & stSearching)
        return;
    ScrollToLine(Line, false);
    int32_t x;
    if (WPMode && SelMode != selColumn) {
        // DesiredCol is left alone, so the column survives short lines: from column 30 a line of
        // 12 characters puts the caret at 12, and a following line of 40 puts it back at 30.
        if (DesiredCol < LineLength) {
            x = ColumnToX(DesiredCol);
            CaretCol = DesiredCol;
        } else {
            x = LineWidth;
            CaretCol = LineLength;
        }
    } else {
        // Here the caret keeps its x, and the column is whatever lies under it in the new line.
        x = HorzOffset + CaretX;
        XToColumn(x, CaretCol);
    }
    ScrollToX(x, false);
    UpdateCaretPos();
}

void TLinesViewer::GotoColumn(int32_t Col)
{
    CaretCol = Col;
    // A sideways move sets the column that later vertical moves try to return to.
    DesiredCol = Col;
    if (State & stSearching)
        return;
    ScrollToX(ColumnToX(Col), false);
    UpdateCaretPos();
}

// P.X is in pixels from the window's left edge, but P.Y is a row, so callers divide by LineHeight
// first.
void TLinesViewer::MoveCaretToPoint(TPoint P)
{
    // GotoLine takes its x from CaretX. With zero it works from the left edge of the window rather
    // than from the caret's old place.
    CaretX = 0;
    int32_t x = P.X - LeftMargin;
    int32_t tx = Max(0, Min(HorzOffset + x, HorzScrollBar->Limit()));
    int32_t saved = HorzOffset;
    GotoLine(TopLine + P.Y);
    // GotoLine may have scrolled sideways for a column of its own. The target x was worked out
    // from the old offset, so that offset is put back before the final scroll.
    HorzOffset = saved;
    int32_t w = tx;
    XToColumn(tx, CaretCol);
    DesiredCol = CaretCol;
    // w keeps the x asked for. The scroll is absolute when XToColumn pulled the x back by more
    // than a character and the pointer is at or past the right edge.
    ScrollToX(tx, w > tx + AvgCharWidth && x >= ClientWidth());
    UpdateCaretPos();
}

// Without Absolute, X is a place in the text and the window moves just far enough to show it. With
// offset 100, width 500 and margin 10, the last visible x is 589; X = 700 gives offset 700 - 499 +
// 10 = 211 and CaretX 489, which add up to 700. With Absolute, X is the new offset itself.
void TLinesViewer::ScrollToX(int32_t X, bool Absolute)
{
    const int32_t old = CaretX;
    const int32_t limit = HorzScrollBar->Limit();
    const int32_t cw = ClientWidth();
    int32_t v = Max(0, Min(X, limit + LeftMargin));
    int32_t offset = HorzOffset;
    if (Absolute) {
        v = Max(0, Min(v, limit - cw));
        // The caret stays at its place in the text while the window moves under it, until an edge
        // of the window stops it.
        CaretX = Max(-LeftMargin, Min(HorzOffset - v + old, cw - LeftMargin - 1));
        offset = v;
    } else if (v <= HorzOffset) {
        offset = v;
        CaretX = 0;
    } else if (v >= HorzOffset + cw - 1 - LeftMargin) {
        offset = v - (cw - 1) + LeftMargin;
        CaretX = cw - 1 - LeftMargin;
    } else {
        CaretX = v - HorzOffset;
    }
    // Compared before the new offset is stored below, as the old value is what tells whether the
    // picture must change.
    if (offset != HorzOffset)
        InvalidateAll();
    HorzOffset = offset;
    HorzScrollBar->SetPosition(offset);
}

// Works out the new top line and caret row together, then moves the picture. Without Absolute,
// Line is the line to show, with as little scrolling as possible. With Absolute, Line is the one
// wanted at the caret's present row, so the window moves even if that line is already in view.
void TLinesViewer::ScrollToLine(int32_t Line, bool Absolute)
{
    const int32_t value = Min(Line, LastLine);
    const int32_t VL = VisibleLines;
    const int32_t L = LastLine;
    const int32_t ch = ClientHeight();
    int32_t row = CaretRow;
    int32_t top;
    if (Absolute) {
        // The window stops with the last line on its last row: L = 99 and VL = 20 allow no top
        // line beyond 80. A text shorter than the window stays at the top.
        top = (value <= CaretRow || L < VL) ? 0 : Min(value - CaretRow, L - (VL - 1));
        if (top == TopLine)
            row = Max(0, value - top);
        else if (std::abs(TopLine - top) >= VL)
            row = top < TopLine ? 0 : VL - 1;
        else
            row = Max(0, Min(VL - 1, TopLine - top + CaretRow));
    } else {
        if (value < 0) {
            top = 0;
            row = 0;
        } else if (L < VL + value && L > VL && value < TopLine) {
            // Moving up within the last page still fills the window down to the last line, so the
            // caret gets a row inside it and not the first one.
            top = L - VL + 1;
            row = value - top;
        } else if (KeepCaretRow && value - CaretRow >= 0 && LastLine > VL && CaretRow < VL) {
            // The row is not touched: the text slides under a caret that stays where it is in the
            // window.
            top = value - CaretRow;
        } else if (value >= TopLine + VL && VL <= L - TopLine) {
            top = value - VL + 1;
            row = VL - 1;
        } else if (value <= TopLine) {
            top = value;
            row = 0;
        } else {
            top = TopLine;
            row = value - TopLine;
        }
        // A last row that is only partly visible does not hold the caret,
        // unless it is the only row there is.
        if (row == VL - 1 && row > 0 && ch < VL * LineHeight) {
            ++top;
            --row;
        }
    }
    if (KeepCaretRow && top - row >= 0 && LastLine > VL && CaretRow < VL) {
        TopLine = top;
    } else if (row < VL || ch == VL * LineHeight) {
        // Less than a page away some rows stay in view, so the pixels are moved and only the new
        // strip is painted: top 10 to 11 shifts the picture up by one line height. TopLine must
        // still be the old one here.
        if (top != TopLine) {
            if (std::abs(TopLine - top) < VL)
                ScrollPixels((TopLine - top) * LineHeight);
            else
                InvalidateAll();
        }
        TopLine = top;
        CaretRow = row;
    } else {
        // The caret would stand below the last row, so the window goes one line further and the
        // row one back, which keeps their sum.
        TopLine = top + 1;
        CaretRow = row - 1;
        InvalidateAll();
    }
    VertScrollBar->SetPosition(TopLine);
}

// --- selection by keys ---------------------------------------------------------

void TLinesViewer::SetSelection(TPoint Start, TPoint End, TSelModes Mode)
{
    // A column block is kept with its left column first, whichever way it
    // was made, so that no one downstream sees a negative width.
    if (Mode == selColumn && Start.X > End.X)
        std::swap(Start.X, End.X);
    SelStart = Start;
    SelEnd = End;
    SelMode = Mode;
    // A selection just begun has a mode but no length; the bit tells only of one that holds
    // something.
    SetState(stSelection, Mode != selNone && !(Start == End));
}

void TLinesViewer::ResetSelection(TPoint P)
{
    // The anchor stays behind without a selection, so that a later Shift+click or Shift+key
    // selects from this place.
    Anchor = P;
    SetSelection(TPoint{}, TPoint{}, selNone);
}

// Brings the selection in line with the caret and the modifiers now held. KeyCommand calls it
// before a move, to fix the anchor, and after it, to stretch the selection to the caret. With
// neither Shift nor Alt down it drops the selection and leaves the anchor at the caret.
void TLinesViewer::UpdateKeySelection()
{
    const TShiftState keys = HeldKeys();
    // Shift wins when both are held, so the keys then make a stream selection, while with the
    // mouse the same pair makes a column block.
    const TSelModes mode = (keys & ssShift) ? selStream : (keys & ssAlt) ? selColumn : selNone;
    const TPoint caret{CaretCol, CaretLine};
    if (mode == selNone) {
        if (SelMode != selNone)
            InvalidateAll();
        ResetSelection(caret);
        return;
    }
    TPoint A, B;
    if (SelMode == selNone) {
        Anchor = caret;
        A = B = Anchor;
    } else {
        // The fixed end is the anchor, as for the mouse: a selection made
        // backwards shrinks back onto the anchor instead of keeping its
        // old start.
        A = Anchor;
        B = caret;
    }
    // ComparePos gives 2 when its first point comes earlier in the text and 0 when it comes later.
    // This swap and ExtendSelectionTo both depend on that.
    if (ComparePos(B, Anchor) == 2) {
        A = B;
        B = Anchor;
    }
    if ((mode == selColumn || SelMode == selColumn) && A.X > B.X)
        std::swap(A.X, B.X);
    // A column block can change in every row it covers and is repainted whole. Otherwise only the
    // rows between the old and the new place of the end that moved are repainted.
    if (SelMode == selColumn)
        InvalidateAll();
    else if (!(A == SelStart))
        InvalidateRows(A.Y - TopLine, SelStart.Y - TopLine);
    else
        InvalidateRows(SelEnd.Y - TopLine, B.Y - TopLine);
    SetSelection(A, B, mode);
}

template <class Move> void TLinesViewer::KeyCommand(Move move)
{
    // Only without a selection, since an existing one already has its anchor. For Shift+Right at
    // column 3 this call sets the anchor to 3, and the one after the move selects from 3 to 4.
    if (SelMode == selNone)
        UpdateKeySelection();
    move();
    UpdateKeySelection();
}

void TLinesViewer::CancelSelection()
{
    SetSelection(SelStart, SelStart, selNone);
    InvalidateAll();
}

void TLinesViewer::CharLeft()
{
    KeyCommand([this] {
        if (CaretCol == 0) {
            if (CaretLine == 0) {
                MessageBeep(MB_ICONASTERISK);
            } else {
                GotoLine(CaretLine - 1);
                // LineLength is by now that of the line above, loaded by GotoLine.
                GotoColumn(LineLength);
            }
        } else if (HorzOffset + CaretX > LineWidth) {
            // Past the line's end there are no characters to step over, so the caret goes back by
            // an average character width instead.
            MoveCaretToPoint(TPoint{LeftMargin + CaretX - AvgCharWidth, CaretLine - TopLine});
        } else {
            GotoColumn(CaretCol - 1);
        }
    });
}

void TLinesViewer::CharRight()
{
    KeyCommand([this] {
        if (CaretCol < LineLength) {
            GotoColumn(CaretCol + 1);
        } else if (CaretLine < LastLine) {
            // Outside word-processor mode the caret may go on into the empty space after a line;
            // in that mode it steps to the next line at once.
            if (!WPMode && CaretX + AvgCharWidth < HorzScrollBar->Limit()) {
                MoveCaretToPoint(TPoint{LeftMargin + CaretX + AvgCharWidth, CaretRow});
            } else {
                GotoLine(CaretLine + 1);
                GotoColumn(0);
            }
        } else {
            MessageBeep(MB_ICONASTERISK);
        }
    });
}

void TLinesViewer::WordLeft()
{
    // One column left, then back to the start of the word found there: from
    // inside a word that is its own start, from a word's start the one
    // before. The word boundaries never look before the text's start.
    CharLeft();
    // CharLeft is a complete command with its own selection update, so with Shift held this second
    // one extends the selection begun there.
    KeyCommand([this] {
        TPoint q;
        PrevWordStart(TPoint{CaretCol, CaretLine}, q);
        GotoLine(q.Y);
        GotoColumn(q.X);
    });
}

void TLinesViewer::WordRight()
{
    // The next word start from the caret itself; stepping a character first
    // would skip a word that follows a single separator.
    if (CaretCol >= LineLength && CaretLine >= LastLine) {
        CharRight();
        return;
    }
    KeyCommand([this] {
        TPoint q;
        NextWordStart(TPoint{CaretCol, CaretLine}, q);
        // The line comes first: GotoLine chooses a column of its own, which GotoColumn then
        // replaces.
        GotoLine(q.Y);
        GotoColumn(q.X);
    });
}

void TLinesViewer::LineStart() { KeyCommand([this] { GotoColumn(0); }); }
void TLinesViewer::LineEnd() { KeyCommand([this] { GotoColumn(LineLength); }); }

void TLinesViewer::LineUp()
{
    KeyCommand([this] {
        if (CaretLine == 0)
            MessageBeep(MB_ICONASTERISK);
        else
            GotoLine(CaretLine - 1);
    });
}

void TLinesViewer::LineDown()
{
    KeyCommand([this] {
        if (CaretLine >= LastLine)
            MessageBeep(MB_ICONASTERISK);
        else
            GotoLine(CaretLine + 1);
    });
}

// A page is one line less than the window has rows, 19 lines for 20 rows.
void TLinesViewer::PageUp() { KeyCommand([this] { GotoLine(CaretLine - (VisibleLines - 1)); }); }
void TLinesViewer::PageDown() { KeyCommand([this] { GotoLine(CaretLine + VisibleLines - 1); }); }

void TLinesViewer::TextStart()
{
    KeyCommand([this] {
        GotoLine(0);
        GotoColumn(0);
    });
}

void TLinesViewer::TextEnd()
{
    KeyCommand([this] {
        GotoLine(LastLine);
        GotoColumn(LineLength);
    });
}

void TLinesViewer::ScrollUp()
{
    KeyCommand([this] {
        int32_t target = TopLine + CaretRow - 1;
        if (CaretRow == VisibleLines - 2 && ClientHeight() < VisibleLines * LineHeight)
            --target;
        ScrollToLine(target, true);
        // ScrollToLine settles only the window and the caret's row; the line and column that
        // belong to that row are taken here, before KeyCommand updates the selection.
        AfterVerticalScroll();
    });
}

void TLinesViewer::ScrollDown()
{
    KeyCommand([this] {
        ScrollToLine(TopLine + CaretRow + 1, true);
        AfterVerticalScroll();
    });
}

void TLinesViewer::SelectAll()
{
    // Must come before the selection is set, because it loads the length of the last line, where
    // the selection ends.
    GotoLine(LastLine);
    Anchor = TPoint{};
    SetSelection(TPoint{}, TPoint{LineLength, LastLine}, selStream);
    InvalidateAll();
}

// --- pointer states and the mouse ---------------------------------------------

void TLinesViewer::SetCursor(Qt::CursorShape Shape)
{
    Cursor_ = Shape;
    viewport()->setCursor(Shape);
}

void TLinesViewer::SetCursorState(TCursorStates States, bool On)
{
    constexpr TCursorStates textOnly = 1u << csText;
    // The shape is saved only while no special state is on; later it would be that state's shape,
    // and leaving the state would not bring the normal one back.
    if (CursorStates == textOnly)
        NormalCursor = Cursor_;
    if (On)
        CursorStates = TCursorStates(CursorStates | States);
    else
        CursorStates = TCursorStates(CursorStates & ~States);
    CursorStates |= textOnly;
    if (CursorStates == textOnly) {
        SetCursor(NormalCursor);
        return;
    }
    // Indexed by the state's number, so the order must follow those numbers. When several states
    // are on, the highest one decides the shape, with busy above the rest.
    static constexpr Qt::CursorShape shapes[6] = {Qt::IBeamCursor, Qt::ArrowCursor, Qt::ArrowCursor,
                                                  Qt::SplitHCursor, Qt::DragMoveCursor, Qt::WaitCursor};
    for (int s = csBusy; s >= csOverSelection; --s)
        if (CursorStates & (1u << s)) {
            SetCursor(shapes[s]);
            return;
        }
}

void TLinesViewer::mousePressEvent(QMouseEvent* Event)
{
    QPoint p(int(Event->position().x()), int(Event->position().y()));
    LastMousePos_ = p;
    MouseDown(ButtonOf(Event->button()), ShiftOf(*Event), p.x(), p.y());
}

void TLinesViewer::mouseDoubleClickEvent(QMouseEvent* Event)
{
    QPoint p(int(Event->position().x()), int(Event->position().y()));
    LastMousePos_ = p;
    // Qt sends this event in place of the second press, so the press is passed on from here with
    // the double-click bit added.
    MouseDown(ButtonOf(Event->button()), TShiftState(ShiftOf(*Event) | ssDouble), p.x(), p.y());
}

void TLinesViewer::mouseMoveEvent(QMouseEvent* Event)
{
    // Rounded down, not towards zero: during a drag the pointer can leave the window to the left
    // or top, and -0.5 must count as outside.
    QPoint p(int(std::floor(Event->position().x())), int(std::floor(Event->position().y())));
    LastMousePos_ = p;
    MouseMove(ShiftOf(*Event), p.x(), p.y());
}

void TLinesViewer::mouseReleaseEvent(QMouseEvent* Event)
{
    QPoint p(int(std::floor(Event->position().x())), int(std::floor(Event->position().y())));
    LastMousePos_ = p;
    MouseUp(ButtonOf(Event->button()), ShiftOf(*Event), p.x(), p.y());
}

void TLinesViewer::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
    if (OnMouseDown)
        OnMouseDown(this, Button, Shift, X, Y);
    if (!hasFocus() && isEnabled() && focusPolicy() != Qt::NoFocus)
        setFocus(Qt::MouseFocusReason);
    // Presses of other buttons, or during a margin drag, change nothing beyond the hook and the
    // focus.
    if ((State & stMouseDrag) || Button != mbLeft)
        return;
    // The press holds the mouse for the widget until the release.
    if (AutoScroll)
        StartAutoScroll(100);
    if (CursorStates & (1u << csOnMarginLine)) {
        DrawMarginLine(X);
        SetState(stMouseDrag, true);
        return;
    }
    // Alt+Shift starts a column block as Alt does: window managers keep
    // Alt+drag for moving windows.
    if ((Shift & ssShift) && !(Shift & ssAlt)) {
        // Begins at the anchor left by the last caret move or click, so Shift+click selects from
        // there to the pointer.
        if (SelMode == selNone)
            SetSelection(Anchor, Anchor, selStream);
        ExtendSelectionTo(X, Y);
    } else {
        MoveCaretToPoint(TPoint{X, Y / LineHeight});
        // Read only after the caret has moved, so the anchor is the character position nearest to
        // the click and not a pixel position.
        Anchor = TPoint{CaretCol, CaretLine};
        if (SelMode != selNone)
            InvalidateAll();
        if (Shift & ssDouble) {
            // A double click in the margin left of the text selects everything.
            if (X < LeftMargin - HorzOffset) {
                SelectAll();
            } else {
                PrevWordStart(Anchor, WordSelStart);
                WordEnd(Anchor, WordSelEnd);
                // Both ends of the word are kept in WordSelStart and WordSelEnd, so a drag that
                // follows goes on in whole words and does not shrink below this one.
                SetSelection(WordSelStart, WordSelEnd, selWord);
                // Keys that extend the word go on from its start.
                Anchor = WordSelStart;
                InvalidateRows(CaretRow, CaretRow);
            }
        } else if (Shift & ssAlt) {
            SetSelection(Anchor, Anchor, selColumn);
        } else {
            // Empty, but with a mode, so that moving the mouse extends it. MouseUp drops it again
            // if nothing was added.
            SetSelection(Anchor, Anchor, selStream);
        }
    }
    SetState(stMouseSelect, true);
}

void TLinesViewer::MouseMove(TShiftState Shift, int32_t X, int32_t Y)
{
    if (OnMouseMove)
        OnMouseMove(this, Shift, X, Y);
    if (State & stMouseSelect) {
        ExtendSelectionTo(X, Y);
    } else if ((State & stMouseDrag) && (CursorStates & (1u << csOnMarginLine))) {
        int32_t offset = GetCaretOffset();
        // The nearer margin follows the pointer. With width 800, right margin 100 and left margin
        // 50, x = 200 is 500 from the right one and 150 from the left one, so the left one moves.
        if (std::abs(X - (ClientWidth() - RightMargin)) > std::abs(X - LeftMargin))
            SetLeftMargin(HorzOffset + X);
        else
            SetRightMargin(ClientWidth() - X);
        ResyncCaret(offset);
        InvalidateAll();
        DrawMarginLine(X);
        // Painted at once, so the text follows the margin while it moves.
        RepaintNow();
    }
    UpdateMouseCursor(X, Y / LineHeight);
}

void TLinesViewer::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
    if (OnMouseUp)
        OnMouseUp(this, Button, Shift, X, Y);
    if (State & stMouseSelect) {
        // A plain click leaves the empty selection that MouseDown began, and it is removed here.
        // The anchor stays for a later Shift+click.
        if (SelStart == SelEnd) {
            SetSelection(TPoint{}, TPoint{}, selNone);
            InvalidateAll();
        }
        // Stopped with the drag, or the timer would go on feeding moves to MouseMove.
        AutoScrollTimer_.stop();
        SetState(stMouseSelect, false);
    } else if (State & stMouseDrag) {
        AutoScrollTimer_.stop();
        SetState(stMouseDrag, false);
        MarginLineX_ = -1;
        InvalidateAll();
        RepaintNow();
    }
}

void TLinesViewer::RepaintNow()
{
    // repaint() paints before it returns, whereas update() only queues a paint event.
    if (HandleAllocated() && PaintEnabled)
        viewport()->repaint();
}

void TLinesViewer::DrawMarginLine(int32_t X)
{
    // Drawn over the text at the next paint; the old line goes with it.
    if (MarginLineX_ >= 0)
        InvalidateRect(QRect(MarginLineX_, 0, 1, ClientHeight()));
    MarginLineX_ = X;
    InvalidateRect(QRect(X, 0, 1, ClientHeight()));
}

// Tells whether the selection changes on both sides of its fixed end, so that repainting the strip
// at the moved end is not enough. With the anchor at column 10 and columns 10 to 15 selected, a
// move to column 5 must mark 5 to 10 and also clear 10 to 15.
bool TLinesViewer::SelectionFlips(TPoint A) const
{
    if (SelStart == SelEnd)
        return false;
    if (SelStart == Anchor || A == Anchor)
        return true;
    return SelMode == selWord && (SelStart == WordSelStart || SelStart == WordSelEnd ||
                                  A == WordSelStart || A == WordSelEnd);
}

void TLinesViewer::InvertColumnSpan(int32_t Line, int32_t ColA, int32_t ColB)
{
    int32_t xa = ColumnToX(ColA) - HorzOffset + LeftMargin;
    int32_t xb = ColumnToX(ColB) - HorzOffset + LeftMargin;
    int32_t row = Line - TopLine;
    // Repainted with the new selection rather than inverted on the screen:
    // the text view paints the selection inverted, so the strip turns over.
    InvalidateRect(QRect(Min(xa, xb), row * LineHeight, std::abs(xb - xa), LineHeight));
}

void TLinesViewer::ExtendSelectionTo(int32_t X, int32_t Y)
{
    const int32_t row = Y / LineHeight;
    // Movements of less than a character on the same row are ignored, which saves a new
    // measurement and a repaint for each.
    if (std::abs(CaretX - X) < AvgCharWidth && row == CaretRow)
        return;
    MoveCaretToPoint(TPoint{X, row});
    TPoint P{CaretCol, CaretLine};
    // A column block may reach past a line's end, so columns are counted on in average widths:
    // length 10, width 80 and 8 pixels a character make a text x of 120 column 10 + 40 / 8 = 15.
    if (SelMode == selColumn && LineLength <= SelEnd.X)
        P.X = Max(0, LineLength + (HorzOffset + X - LeftMargin - LineWidth) / AvgCharWidth);
    TPoint A, B;
    if (SelMode == selWord) {
        // The word first selected is always kept. Past its end, the selection runs from its start
        // to the end of the word at the pointer; otherwise from the start of the word at the
        // pointer to its end. The anchor moves to whichever end stays fixed.
        if (ComparePos(WordSelEnd, P) == 2) {
            WordEnd(P, B);
            A = WordSelStart;
            Anchor = WordSelStart;
        } else {
            PrevWordStart(P, A);
            B = WordSelEnd;
            Anchor = WordSelEnd;
        }
    } else {
        if (ComparePos(Anchor, P) == 0) {
            A = P;
            B = Anchor;
        } else {
            A = Anchor;
            B = P;
        }
        if (SelMode == selColumn && A.X > B.X)
            std::swap(A.X, B.X);
    }
    if (SelMode == selColumn) {
        InvalidateAll();
    } else if (!(A == SelStart)) {
        if (SelectionFlips(A))
            InvalidateAll();
        else if (SelStart.Y == A.Y)
            InvertColumnSpan(A.Y, A.X, SelStart.X);
        else
            InvalidateRows(A.Y - TopLine, SelStart.Y - TopLine);
    } else {
        if (SelEnd == Anchor && !(SelStart == SelEnd))
            InvalidateAll();
        else if (SelEnd.Y == B.Y)
            InvertColumnSpan(B.Y, B.X, SelEnd.X);
        else
            InvalidateRows(B.Y - TopLine, SelEnd.Y - TopLine);
    }
    SetSelection(A, B, SelMode);
}

// The further the pointer is outside the window, the faster the steps: 45 pixels below it gives n
// = 45 / 20 + 1 = 3 and an interval of 33 ms. Inside the window it is 100 ms.
int TLinesViewer::AutoScrollInterval(int32_t X, int32_t Y) const
{
    const int32_t cw = ClientWidth();
    const int32_t ch = ClientHeight();
    int32_t n = 1;
    if (X < 0 || Y < 0)
        n = std::abs(Min(X, Y)) / 20 + 1;
    else if (X >= cw || Y >= ch)
        n = Max(X - cw, Y - ch) / 20 + 1;
    return 100 / n;
}

void TLinesViewer::StartAutoScroll(int Interval)
{
    AutoScrollInterval_ = Interval;
    AutoScrollTimer_.start(Interval, this);
}

void TLinesViewer::AutoScrollStep()
{
    QPoint p = PointerPos();
    // A pointer held still outside the window sends no events, so its last place is played again
    // as a move, and each one scrolls a little further.
    MouseMove(0, p.x(), p.y());
    // A handler run by MouseMove may have ended the drag. Starting the timer again then would
    // scroll on with no button down.
    if (AutoScrollTimer_.isActive())
        StartAutoScroll(AutoScrollInterval(p.x(), p.y()));
}

void TLinesViewer::timerEvent(QTimerEvent* Event)
{
    if (Event->timerId() == AutoScrollTimer_.timerId()) {
        AutoScrollStep();
        return;
    }
    if (Event->timerId() == CaretBlink_.timerId()) {
        CaretBlinkOn_ = !CaretBlinkOn_;
        if (HandleAllocated() && !CaretShown_.isNull())
            viewport()->update(CaretShown_);
        return;
    }
    TFlickerFreeControl::timerEvent(Event);
}

// --- busy mode ----------------------------------------------------------------

void TLinesViewer::EnterBusy(int32_t Total)
{
    // Busy mode does not nest: there is one total and one bit, and each entry needs exactly one
    // ExitBusy.
    if (State & stBusy)
        throw EViewInternalError("Entering Busy Mode when already busy");
    SetCursorState(1u << csBusy, true);
    BusyTotal = Total;
    SetState(stBusy, true);
    if (Total > 0 && OnProgressEvent) {
        bool cancel = false;
        OnProgressEvent(this, 0, Total, cancel);
    }
}

void TLinesViewer::ExitBusy()
{
    if (!(State & stBusy))
        throw EViewInternalError("Exiting Busy State when not busy");
    SetCursorState(1u << csBusy, false);
    QWidget* parent = parentWidget();
    // The focus is taken back only in the active window and with everything visible, so a job that
    // ends in the background takes nothing from another window.
    if (parent && parent->isEnabled() && parent->isVisible() && isVisible() && window()->isActiveWindow())
        setFocus(Qt::OtherFocusReason);
    SetState(stBusy, false);
    if (BusyTotal > 0 && OnProgressEvent) {
        bool cancel = false;
        OnProgressEvent(this, BusyTotal, BusyTotal, cancel);
    }
    TAbortPump::ReleaseDeferred();
}

// Returns true to go on. A cancel key aborts by itself when no handler is set; with a handler only
// the answer 6 confirms it, and since the answer starts at 0, a handler that leaves it alone lets
// the job continue. Progress is reported only if that did not abort, and can cancel on its own.
bool TLinesViewer::CheckAbort(int32_t Done)
{
    bool aborted = TAbortPump::Drain(CancelKey());
    if (aborted && OnAbortRequest) {
        uint16_t response = 0;
        OnAbortRequest(this, response);
        aborted = response == 6;
    }
    if (!aborted && BusyTotal > 0 && OnProgressEvent) {
        bool cancel = false;
        OnProgressEvent(this, Done, BusyTotal, cancel);
        aborted = cancel;
    }
    return !aborted;
}

bool TLinesViewer::Search(QWidget* FindDialog)
{
    if (State & stSearching) {
        MessageBeep(MB_ICONASTERISK);
        return false;
    }
    // Busy mode first: when it cannot be entered the search bit is never
    // set, so no later search, scroll or undo step sees a search running.
    EnterBusy(GetTextSize());
    SetState(stSearching, true);
    bool found = false;
    auto finish = [this] {
        try {
            ExitBusy();
        } catch (...) {
            // ExitBusy can throw, for one through the progress handler it calls. The search bit
            // must go even then, or every later search would be refused.
            SetState(stSearching, false);
            throw;
        }
        // Cleared before the caret moves below, because GotoColumn and GotoLine do not scroll
        // while it is set.
        SetState(stSearching, false);
        // The column goes first: it sets DesiredCol, which GotoLine uses in word-processor mode.
        // The other way round the caret would jump to the column wanted before the search.
        GotoColumn(CaretCol);
        GotoLine(CaretLine);
        InvalidateAll();
    };
    try {
        found = FindPattern(SearchText, FindOptions);
    } catch (...) {
        finish();
        throw;
    }
    finish();
    PlaceFindDialog(FindDialog, found);
    return found;
}

// --- saving -----------------------------------------------------------------

void TLinesViewer::SaveToFile(const std::string& FileName)
{
    // Outside the try block: if the view is already busy this throws, and ExitBusy must not end
    // the other job's busy mode.
    EnterBusy(GetTextSize());
    try {
        std::ofstream f(FileName, std::ios::binary | std::ios::trunc);
        // Thrown before the inner try, so a file that could not be opened is not deleted.
        if (!f)
            throw EViewError("Cannot create file " + FileName);
        try {
            SaveToStream(f);
            // Forces buffered bytes out, so that a full disk shows up here and not unnoticed at
            // the close. Closing can fail too and is checked in the same way.
            f.flush();
            if (!f)
                throw EViewError("Stream write error");
            f.close();
            if (f.fail())
                throw EViewError("Stream write error");
        } catch (...) {
            if (f.is_open())
                f.close();
            // A partly written file must not be taken for a saved text. It is closed first, as
            // some platforms do not delete an open file.
            std::remove(FileName.c_str());
            throw;
        }
    } catch (...) {
        ExitBusy();
        throw;
    }
    ExitBusy();
}

// --- operations the text view fills in ----------------------------------------

int32_t TLinesViewer::ColumnToX(int32_t) { throw EViewAbstractError(); }
// These throw when called, so a view can be built with only some of them filled in. CreateWnd
// already needs GetCaretOffset and ResyncCaret, which it reaches through FontChanged.
std::string TLinesViewer::CopyToHandle() { throw EViewAbstractError(); }
std::string TLinesViewer::CopyColumn() { throw EViewAbstractError(); }
// SaveToFile learns of a failure from an exception or from the error state of the stream, so an
// implementation must leave one or the other.
void TLinesViewer::SaveToStream(std::ostream&) { throw EViewAbstractError(); }
void TLinesViewer::NextWordStart(TPoint, TPoint&) { throw EViewAbstractError(); }
void TLinesViewer::PrevWordStart(TPoint, TPoint&) { throw EViewAbstractError(); }
void TLinesViewer::WordEnd(TPoint, TPoint&) { throw EViewAbstractError(); }
int32_t TLinesViewer::GetSelLength() { throw EViewAbstractError(); }
int32_t TLinesViewer::GetTextSize() { throw EViewAbstractError(); }
void TLinesViewer::ResyncCaret(int32_t) { throw EViewAbstractError(); }
// The results come in the order width in pixels, length, page, section and start of the section,
// as GotoLine passes them.
void TLinesViewer::GetLineInfo(int32_t, int32_t&, int32_t&, int32_t&, int32_t&, int32_t&)
{
    throw EViewAbstractError();
}
int32_t TLinesViewer::FirstLineOfPage(int32_t) { throw EViewAbstractError(); }
int32_t TLinesViewer::PageOfLine(int32_t) { throw EViewAbstractError(); }
void TLinesViewer::PaintLines(int32_t, int32_t, int32_t) { throw EViewAbstractError(); }
void TLinesViewer::DrawLineText(int32_t, int32_t, bool&, int, int32_t) { throw EViewAbstractError(); }
int32_t TLinesViewer::GetCaretOffset() { throw EViewAbstractError(); }
bool TLinesViewer::FindPattern(const std::string&, uint16_t) { throw EViewAbstractError(); }
// The x goes in as a distance from the start of the line's text, without margin or scroll offset.
// Callers go on with the value that comes back.
void TLinesViewer::XToColumn(int32_t&, int32_t&) { throw EViewAbstractError(); }
int32_t TLinesViewer::PointToOffset(TPoint) { throw EViewAbstractError(); }
void TLinesViewer::UpdateMouseCursor(int32_t, int32_t) { throw EViewAbstractError(); }
int32_t TLinesViewer::AddBookmark() { throw EViewAbstractError(); }
void TLinesViewer::CopyToClipboard() { throw EViewAbstractError(); }
void TLinesViewer::DeleteBookmark(int32_t) { throw EViewAbstractError(); }
std::string TLinesViewer::GetWordAtCaret() { throw EViewAbstractError(); }
std::string TLinesViewer::GetSelectionText() { throw EViewAbstractError(); }
std::string TLinesViewer::GetLineText(int32_t, int32_t, int32_t) { throw EViewAbstractError(); }
void TLinesViewer::GotoBookmark(int32_t) { throw EViewAbstractError(); }
void TLinesViewer::SaveSelectionToFile(const std::string&) { throw EViewAbstractError(); }

// The concrete views count lines from 1, and so does this.
void TLinesViewer::JumpToLine(int32_t LineNumber) { GotoLine(LineNumber - 1); }

} // namespace velanu
