#pragma once
// One of a window's own scroll bars, over 32-bit ranges. The bar itself
// takes 16-bit positions, so a range above 32,767 is scaled down by a power
// of two and thumb positions are scaled back up.
#include <cstdint>
#include <functional>

namespace velanu {

// The window side of a bar: the bar of Kind (0 horizontal, 1 vertical) on
// screen. Range and page are in the bar's own (scaled) units.
class TScrollBarHost {
public:
    virtual ~TScrollBarHost() = default;
    virtual bool HandleAllocated() const = 0;
    virtual void SetScrollRange(uint8_t Kind, int32_t Max, int32_t Page) = 0;
    virtual void SetScrollPos(uint8_t Kind, int32_t Pos) = 0;
    virtual void ShowScrollBar(uint8_t Kind, bool Show) = 0;
};

// Scroll codes of the bar's messages.
enum : int {
    SB_LINEUP = 0, SB_LINEDOWN = 1, SB_PAGEUP = 2, SB_PAGEDOWN = 3,
    SB_THUMBPOSITION = 4, SB_THUMBTRACK = 5, SB_TOP = 6, SB_BOTTOM = 7,
    SB_ENDSCROLL = 8
};

class TWinScrollBar {
public:
    using TBarEvent = std::function<void(TWinScrollBar* Sender)>;

    TWinScrollBar(TScrollBarHost* Control, uint8_t Kind);
    virtual ~TWinScrollBar() = default;
    TWinScrollBar(const TWinScrollBar&) = delete;
    TWinScrollBar& operator=(const TWinScrollBar&) = delete;

    virtual void Assign(const TWinScrollBar& Source);

    int32_t Position() const { return Position_; }
    int32_t Limit() const { return Limit_; }
    int32_t ScaledLimit() const { return ScaledLimit_; }
    int32_t PageSize() const { return PageSize_; }
    int32_t Scale() const { return Scale_; }
    bool Visible() const { return Visible_; }
    bool UpdatesEnabled() const { return UpdatesEnabled_; }
    uint8_t Kind() const { return Kind_; }

    void SetLimit(int32_t Value);
    void SetPageSize(int32_t Value);
    void SetPosition(int32_t Value);
    void SetVisible(bool Value);
    void SetUpdatesEnabled(bool Value);
    void UpdateVisible();

    // A scroll request from the bar on screen; ThumbPos is its 16-bit
    // thumb position.
    void Scroll(int Code, int16_t ThumbPos = 0);

    int32_t ClickSize = 1;
    bool Tracking = true;
    TBarEvent OnChange;
    TBarEvent OnScroll;

protected:
    virtual void DoChange();
    virtual void DoScroll();

private:
    void UpdateRange();
    void UpdateBar();
    void ThumbTo(int16_t p);

    TScrollBarHost* Control_;
    uint8_t Kind_;
    int32_t Position_ = 0;
    int32_t Limit_ = 0;
    int32_t ScaledLimit_ = 0;
    int32_t PageSize_ = 1;
    int32_t Scale_ = 1;
    bool Visible_ = false;
    bool UpdatesEnabled_ = true;
    int LockCount_ = 0;
};

} // namespace velanu
