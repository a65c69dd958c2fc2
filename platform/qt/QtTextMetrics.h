#pragma once
// Character metrics of a QFont on one paint device for the text store's line
// layout, and the glyphs drawn at the x those metrics give.
//
// The layout measures with whole-pixel advances, one per byte; Qt would lay
// a run of text out with fractional advances, so the drawn text would drift
// from the caret, the selection and the mouse hits as a line goes on. Text
// is therefore drawn glyph by glyph: each byte's glyph (taken from the font,
// or from the font Qt falls back to for that character) at the sum of the
// table widths before it.
#include "platform/CharMetrics.h"
#include <QChar>
#include <QFont>
#include <QRawFont>

#include <vector>

class QPaintDevice;
class QPainter;

namespace velanu {

class TQtTextMetrics : public TCharMetrics {
public:
    // Device: the paint device whose resolution applies (none: the screen).
    explicit TQtTextMetrics(const QFont& font, QPaintDevice* device = nullptr);

    // Takes a new font; holders of tables see the change by Generation().
    void SetFont(const QFont& font);
    const QFont& Font() const noexcept { return font_; }
    QPaintDevice* Device() const noexcept { return device_; }

    bool GetCharWidths(int32_t (&widths)[256]) override;
    int32_t AverageCharWidth() override;
    int32_t TabWidth() override;
    int32_t Height() override;
    int32_t Ascent() override;
    // The font's leading, added to Height() for the distance between lines.
    int32_t Leading() const noexcept { return leading_; }

    // Draws Count bytes on the baseline at Baseline: the first glyph at X,
    // each next one Widths[byte] further than the one before (Widths: the
    // 256 advances the layout measured with; null: this font's own).
    void DrawChars(QPainter& Painter, int32_t X, int32_t Baseline, const char* Chars, int32_t Count,
                   const int32_t* Widths);

    // The character drawn for a byte: its Windows-1252 character, and for
    // control codes a visible stand-in, so that every byte has a glyph whose
    // width is the one in the table.
    static QChar DisplayChar(uint8_t byte) noexcept;

private:
    void Measure();
    void FindGlyphs();

    struct TGlyph {
        int Font = -1;       // index into fonts_; -1: nothing to draw
        quint32 Index = 0;
    };

    QFont font_;
    QPaintDevice* device_;
    int32_t widths_[256] = {};
    int32_t average_ = 1;
    int32_t height_ = 1;
    int32_t ascent_ = 1;
    int32_t leading_ = 0;
    // Found at the first drawing after a font change.
    bool glyphsFound_ = false;
    TGlyph glyphs_[256];
    std::vector<QRawFont> fonts_;
    std::vector<quint32> runGlyphs_;
    std::vector<QPointF> runPositions_;
};

// Laid-out text drawn on a painter with the glyphs of one font: y is a
// row's top, the baseline Ascent below it.
class TGlyphCanvas : public TTextCanvas {
public:
    TGlyphCanvas(QPainter& Painter, TQtTextMetrics& Glyphs, int32_t Ascent)
        : painter_(Painter), glyphs_(Glyphs), ascent_(Ascent) {}
    void TextOut(int32_t x, int32_t y, const char* chars, int32_t count,
                 const int32_t (&widths)[256]) override
    {
        glyphs_.DrawChars(painter_, x, y + ascent_, chars, count, widths);
    }
    // One character on its own (a line-end mark).
    void Mark(int32_t x, int32_t y, char byte) { glyphs_.DrawChars(painter_, x, y + ascent_, &byte, 1, nullptr); }

private:
    QPainter& painter_;
    TQtTextMetrics& glyphs_;
    int32_t ascent_;
};

} // namespace velanu
