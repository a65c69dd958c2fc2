/*
 * Fills in the hooks of the base lines viewer from a vector of strings, so that its caret,
 * selection and scrolling code can run without a real text buffer. Line and column positions are
 * turned into one byte offset over the joined text and back, and the word and search hooks do
 * their work on that offset. The overridden drawing requests are logged and then passed on to the
 * base class. Tests steer the view through public fields such as ForcedKeys, SearchBlocks and
 * FailWrite, set before the call they affect. BeepCounter is separate and listens for beeps while
 * it lives.
 */
#pragma once
// A lines viewer over a few lines of text held in memory, with fixed metrics:
// every character 8 pixels wide, lines 16 pixels high, lines joined by one
// line-break byte. It records invalidations, scrolls and beeps so tests can
// see what the view asked for.
#include "editor/FileView/LinesViewer.h"
#include "platform/qt/Beep.h"

#include <QPainter>

#include <algorithm>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace velanu::test {

class TTestView : public TLinesViewer {
public:
    static constexpr int CW = 8;
    static constexpr int LH = 16;

    explicit TTestView(std::vector<std::string> lines = {""}) : Lines(std::move(lines))
    {
        SetLastLine(int32_t(Lines.size()) - 1);
    }

    void SetText(std::vector<std::string> lines)
    {
        // The lines are replaced first because the last line number and the horizontal range are
        // both worked out from them.
        Lines = std::move(lines);
        SetLastLine(int32_t(Lines.size()) - 1);
        UpdateHorzPage();
        InvalidateAll();
    }

    std::vector<std::string> Lines;
    std::vector<QRect> Invalidated;
    std::vector<int> Scrolled;
    int Copies = 0;
    int PrintHeight = 50;
    // While this is empty, the base class reports the held keys.
    std::optional<TShiftState> ForcedKeys;
    int SearchBlocks = 0;           // blocks a search walks, checking for an abort after each
    std::string FailWriteAfter;     // SaveToStream writes this, then fails
    bool FailWrite = false;

    std::string Text() const
    {
        std::string t;
        for (size_t i = 0; i < Lines.size(); ++i) {
            if (i) t += '\n';
            t += Lines[i];
        }
        return t;
    }
    int32_t LineOffset(int32_t line) const
    {
        int32_t o = 0;
        for (int32_t i = 0; i < line && i < int32_t(Lines.size()); ++i)
            o += int32_t(Lines[size_t(i)].size()) + 1;
        return o;
    }
    int32_t LenOf(int32_t line) const
    {
        return line >= 0 && line < int32_t(Lines.size()) ? int32_t(Lines[size_t(line)].size()) : 0;
    }
    TPoint PosFromOffset(int32_t o) const
    {
        int32_t line = 0;
        while (line + 1 < int32_t(Lines.size()) && LineOffset(line + 1) <= o)
            ++line;
        return TPoint{o - LineOffset(line), line};
    }
    // Bytes are judged as Latin-1, where 215 and 247 are the multiplication and division signs
    // among the letters.
    static bool IsWordChar(unsigned char c)
    {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' ||
               (c >= 192 && c != 215 && c != 247);
    }
    // One rectangle must cover the whole viewport; several that cover it together do not count.
    bool FullInvalidated() const
    {
        QRect all = viewport()->rect();
        return std::any_of(Invalidated.begin(), Invalidated.end(), [&](const QRect& r) { return r.contains(all); });
    }

    // --- what a text view fills in ---
    void FontChanged() override
    {
        // The caret is remembered as a text offset before the metrics change, then placed again
        // from it with the new ones.
        int32_t offset = GetCaretOffset();
        SetLineHeight(LH);
        AvgCharWidth = CW;
        HorzScrollBar->ClickSize = CW;
        UpdatePrintMetrics();
        ResyncCaret(offset);
        InvalidateAll();
    }
    int32_t MeasurePrintLineHeight() override { return PrintHeight; }
    void UpdateHorzPage() override
    {
        TLinesViewer::UpdateHorzPage();
        int32_t widest = 0;
        for (auto& l : Lines)
            widest = std::max(widest, int32_t(l.size()) * CW);
        // Leaves room for one more character after the widest line.
        HorzScrollBar->SetLimit(widest + LeftMargin + AvgCharWidth);
    }
    int32_t GetTextSize() override { return int32_t(Text().size()); }
    void GetLineInfo(int32_t Line, int32_t& W, int32_t& Len, int32_t& Page, int32_t& Section,
                     int32_t& SectionStart) override
    {
        Len = LenOf(Line);
        W = Len * CW;
        Page = 1;
        Section = 1;
        SectionStart = 0;
    }
    int32_t ColumnToX(int32_t Col) override { return std::min(Col, LenOf(CaretLine)) * CW; }
    // X is both input and output. Inside the line it snaps to the nearest character edge, an exact
    // half going left: 20 gives column 2 and X 16, while 21 gives column 3 and X 24. Past the end
    // the column stops at the line's length, but X is pulled back only in WPMode outside column
    // selection, so otherwise it may stay beyond the text.
    void XToColumn(int32_t& X, int32_t& Col) override
    {
        int32_t len = LenOf(CaretLine);
        if (X > len * CW) {
            if (WPMode && SelMode != selColumn)
                X = len * CW;
            Col = len;
        } else if (X <= 0) {
            Col = 0;
        } else {
            int32_t c = X / CW;
            if (X - c * CW > CW / 2 && c < len)
                ++c;
            Col = c;
            X = c * CW;
        }
    }
    int32_t PointToOffset(TPoint P) override
    {
        // A negative position raises here, so a test fails at once instead of working on with a
        // wrong offset. A column past the line's end is cut to its length.
        if (P.X < 0 || P.Y < 0)
            throw std::logic_error("position before the text");
        return LineOffset(P.Y) + std::min(P.X, LenOf(P.Y));
    }
    int32_t GetCaretOffset() override { return PointToOffset(TPoint{CaretCol, CaretLine}); }
    void ResyncCaret(int32_t Offset) override
    {
        // The flag has to cover both moves. The line goes first because the column hooks measure
        // against CaretLine.
        KeepCaretRow = true;
        TPoint p = PosFromOffset(std::clamp(Offset, 0, GetTextSize()));
        GotoLine(p.Y);
        GotoColumn(p.X);
        KeepCaretRow = false;
    }
    // When P is not on a word character, Q is the same place; NextWordStart relies on this to skip
    // just the gap.
    void WordEnd(TPoint P, TPoint& Q) override
    {
        std::string t = Text();
        int32_t o = PointToOffset(P);
        while (o < int32_t(t.size()) && IsWordChar(uint8_t(t[size_t(o)])))
            ++o;
        Q = PosFromOffset(o);
    }
    void PrevWordStart(TPoint P, TPoint& Q) override
    {
        std::string t = Text();
        int32_t o = PointToOffset(P);
        // There is no byte to look at on the text's end, so step back first. For an empty text
        // this gives -1, both loops are skipped and the result is offset 0.
        if (o == int32_t(t.size()))
            --o;
        while (o >= 0 && !IsWordChar(uint8_t(t[size_t(o)])))
            --o;
        // From the blank in "ab cd" the result is 0. From the "c" it is 3 again, since the search
        // includes the byte at P.
        while (o >= 0 && IsWordChar(uint8_t(t[size_t(o)])))
            --o;
        Q = PosFromOffset(o + 1);
    }
    void NextWordStart(TPoint P, TPoint& Q) override
    {
        std::string t = Text();
        WordEnd(P, Q);
        int32_t o = PointToOffset(Q);
        while (o < int32_t(t.size()) && !IsWordChar(uint8_t(t[size_t(o)])))
            ++o;
        Q = PosFromOffset(o);
    }
    int Paints = 0;
    void PaintLines(int32_t Y, int32_t FirstLine, int32_t Count) override
    {
        ++Paints;
        QPainter* p = Canvas();
        // The baseline passed to drawText lies 4 pixels above the bottom of the row.
        for (int32_t i = 0; i < Count && FirstLine + i < int32_t(Lines.size()); ++i)
            p->drawText(LeftMargin - HorzOffset, Y + i * LH + LH - 4,
                        QString::fromLatin1(Lines[size_t(FirstLine + i)].c_str()));
    }
    void UpdateMouseCursor(int32_t X, int32_t) override
    {
        // The margin line answers on its exact pixel alone, moved left by the horizontal scroll.
        SetCursorState(1u << csOnMarginLine, DragMargin && X == LeftMargin - HorzOffset);
        SetCursorState(1u << csInMargin, X < std::max(0, LeftMargin - HorzOffset));
    }
    void CopyToClipboard() override { ++Copies; }
    void SaveToStream(std::ostream& S) override
    {
        // The partial text is written before the error, so the stream already holds data when the
        // save fails.
        S << (FailWrite ? FailWriteAfter : Text());
        if (FailWrite)
            throw std::runtime_error("disk full");
    }
    bool FindPattern(const std::string& S, uint16_t) override
    {
        // An abort returns before the selection or caret is touched, just like a search without a
        // hit.
        for (int i = 0; i < SearchBlocks; ++i)
            if (!CheckAbort(i))
                return false;
        // The search runs forward from the caret and ignores the options. As a hit leaves the
        // caret at its end, searching again finds the next one.
        size_t hit = Text().find(S, size_t(GetCaretOffset()));
        if (hit == std::string::npos)
            return false;
        TPoint a = PosFromOffset(int32_t(hit));
        TPoint b = PosFromOffset(int32_t(hit + S.size()));
        Anchor = a;
        SetSelection(a, b, selStream);
        CaretLine = b.Y;
        CaretCol = b.X;
        return true;
    }

    // --- seams ---
    void InvalidateRect(const QRect& R) override
    {
        Invalidated.push_back(R);
        TLinesViewer::InvalidateRect(R);
    }
    void ScrollPixels(int32_t Dy) override
    {
        Scrolled.push_back(Dy);
        TLinesViewer::ScrollPixels(Dy);
    }
    TShiftState HeldKeys() const override { return ForcedKeys ? *ForcedKeys : TLinesViewer::HeldKeys(); }

    using TLinesViewer::KeyList;
    using TLinesViewer::AutoScrollStep;
    using TLinesViewer::AutoScrollTimerInterval;
};

// Counts beeps for the lifetime of a scope.
struct BeepCounter {
    // The listener holds a pointer to this object, so it must not be copied or moved. Nested
    // counters must end in reverse order to restore the right listener.
    BeepCounter() { previous = SetBeepListener([this](unsigned k) { kinds.push_back(k); }); }
    ~BeepCounter() { SetBeepListener(std::move(previous)); }
    size_t count() const { return kinds.size(); }
    std::vector<unsigned> kinds;
    TBeepListener previous;
};

} // namespace velanu::test
