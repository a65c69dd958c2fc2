#pragma once
// Character metrics of a QFont for the text store's line layout.
#include "platform/CharMetrics.h"
#include <QChar>
#include <QFont>

class QPaintDevice;

namespace velanu {

class TQtTextMetrics : public TCharMetrics {
public:
    // Device: the paint device whose resolution applies (none: the screen).
    explicit TQtTextMetrics(const QFont& font, QPaintDevice* device = nullptr);

    // Takes a new font; holders of tables see the change by Generation().
    void SetFont(const QFont& font);
    const QFont& Font() const noexcept { return font_; }

    bool GetCharWidths(int32_t (&widths)[256]) override;
    int32_t AverageCharWidth() override;
    int32_t TabWidth() override;
    int32_t Height() override;
    int32_t Ascent() override;

    // The character drawn for a byte: its Windows-1252 character, and for
    // control codes a visible stand-in, so that every byte has a glyph whose
    // width is the one in the table.
    static QChar DisplayChar(uint8_t byte) noexcept;

private:
    void Measure();

    QFont font_;
    QPaintDevice* device_;
    int32_t widths_[256] = {};
    int32_t average_ = 1;
    int32_t height_ = 1;
    int32_t ascent_ = 1;
};

} // namespace velanu
