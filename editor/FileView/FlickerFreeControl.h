#pragma once
// The base window of the editor's view: a client area (the viewport) with
// the window's own two scroll bars. Painting goes through the backing
// store, so a redraw never shows partial states; Paint draws at least the
// update rectangle of the client area.
#include "editor/FileView/WinScrollBar.h"

#include <QAbstractScrollArea>

class QPainter;

namespace velanu {

class TFlickerFreeControl : public QAbstractScrollArea, public TScrollBarHost {
public:
    explicit TFlickerFreeControl(QWidget* AOwner = nullptr);

    // Set when the background is to be erased before the next paint.
    bool EraseNeeded = false;
    // While false a paint request is answered without drawing.
    bool PaintEnabled = true;

    virtual void Paint(const QRect& UpdateRect) = 0;

    // The painter of the paint in progress; null outside painting.
    QPainter* Canvas() const { return Canvas_; }
    int ClientWidth() const;
    int ClientHeight() const;
    // The window exists once it has been shown; until then scroll bars and
    // invalidation only change fields.
    bool HandleAllocated() const override { return WindowCreated_; }

    void SetScrollRange(uint8_t Kind, int32_t Max, int32_t Page) override;
    void SetScrollPos(uint8_t Kind, int32_t Pos) override;
    void ShowScrollBar(uint8_t Kind, bool Show) override;

protected:
    // The window came into being (first show).
    virtual void CreateWnd() {}
    // A scroll request from the bar of Kind.
    virtual void BarScrolled(uint8_t Kind, int Code, int16_t ThumbPos) = 0;
    // The scaled position the bar of Kind is to show after a request.
    virtual int32_t BarPosition(uint8_t Kind) const = 0;
    // Drawn over the painted text (the caret and drag feedback).
    virtual void PaintOverlay(QPainter&) {}

    void paintEvent(QPaintEvent* Event) override;
    void showEvent(QShowEvent* Event) override;
    void scrollContentsBy(int, int) override {}

private:
    void BarAction(uint8_t Kind, int Action);
    QScrollBar* Bar(uint8_t Kind) const;
    QPainter* Canvas_ = nullptr;
    bool WindowCreated_ = false;
};

} // namespace velanu
