#pragma once
// The measures of one font on one device, as the text store needs them to
// measure and break lines. The store never sees the toolkit: the view hands
// it an object of this kind (platform/qt/QtTextMetrics.h for Qt, fixed
// widths in tests). Character codes are bytes of Windows-1252 text.
#include <cstdint>

namespace velanu {

class TCharMetrics {
public:
    virtual ~TCharMetrics() = default;

    // The pixel advance of each of the 256 byte codes; false when the font
    // gives no table.
    virtual bool GetCharWidths(int32_t (&widths)[256]) = 0;
    virtual int32_t AverageCharWidth() = 0;
    // The advance of one TAB when no tab stops are set: eight average widths.
    virtual int32_t TabWidth() = 0;
    virtual int32_t Height() = 0;
    virtual int32_t Ascent() = 0;

    // Rises with every change of the font, so that whoever built tables from
    // these metrics knows to build them again without being told.
    uint64_t Generation() const noexcept { return generation_; }

protected:
    void Changed() noexcept { ++generation_; }

private:
    uint64_t generation_ = 1;
};

// Where laid-out text is drawn. The layout places every tab-free run at the
// x its own width tables give and hands over the table it measured with:
// each character is to be drawn Widths[byte] after the one before it, so
// drawing and measuring agree to the pixel.
class TTextCanvas {
public:
    virtual ~TTextCanvas() = default;
    virtual void TextOut(int32_t x, int32_t y, const char* chars, int32_t count,
                         const int32_t (&widths)[256]) = 0;
};

} // namespace velanu
