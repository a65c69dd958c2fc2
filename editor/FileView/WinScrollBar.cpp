/*
 * Keeps a bar's position, limit and page in 32-bit units and passes them, scaled to the bar's
 * range, to the host window. Changing the limit or page goes through UpdateRange, which chooses
 * the scale, and then UpdateVisible; changing the position goes through UpdateBar. Both updates
 * share LockCount_, so they do nothing while another update runs or updates are switched off.
 * Requests from the screen enter at Scroll, which moves the position and then fires OnScroll.
 */
#include "editor/FileView/WinScrollBar.h"

#include "editor/MinMax.h"

#include <algorithm>

namespace velanu {

namespace {
// Holds the bar's lock for one update, so that handlers called meanwhile
// only change fields.
struct Lock {
    explicit Lock(int& c) : count(c) { ++count; }
    ~Lock() { --count; }
    int& count;
};
} // namespace

TWinScrollBar::TWinScrollBar(TScrollBarHost* Control, uint8_t Kind)
    : Control_(Control), Kind_(Kind)
{
}

void TWinScrollBar::Assign(const TWinScrollBar& Source)
{
    SetVisible(Source.Visible_);
    SetLimit(Source.Limit_);
    SetPageSize(Source.PageSize_);
    ClickSize = Source.ClickSize;
    Tracking = Source.Tracking;
}

void TWinScrollBar::DoChange()
{
    if (OnChange)
        OnChange(this);
}

void TWinScrollBar::DoScroll()
{
    if (OnScroll)
        OnScroll(this);
}

void TWinScrollBar::UpdateRange()
{
    if (LockCount_ > 0)
        return;
    Lock lock(LockCount_);
    // The highest position, halved until it fits 16 bits. With Limit_ 100000 and PageSize_ 11 it
    // is 99990, then 49995, then 24997, so Scale_ is 4 and ScaledLimit_ 25000.
    uint32_t range = uint32_t(Limit_ - (PageSize_ - 1));
    Scale_ = 1;
    while (int64_t(int32_t(range)) > 32767) {
        range >>= 1;
        Scale_ *= 2;
    }
    ScaledLimit_ = int32_t(double(Limit_) / Scale_);
    DoChange();
    if (Control_ && Control_->HandleAllocated())
        Control_->SetScrollRange(Kind_, ScaledLimit_, PageSize_);
}

void TWinScrollBar::UpdateBar()
{
    if (LockCount_ > 0)
        return;
    Lock lock(LockCount_);
    if (Control_ && Control_->HandleAllocated()) {
        int32_t p = int32_t(double(Position_) / Scale_);
        DoChange();
        Control_->SetScrollPos(Kind_, Max(0, Min(ScaledLimit_, p)));
        Control_->ShowScrollBar(Kind_, Visible_);
    }
}

void TWinScrollBar::SetLimit(int32_t Value)
{
    if (Value == Limit_)
        return;
    Limit_ = Value;
    UpdateRange();
    if (Limit_ < Position_)
        SetPosition(Limit_);
    UpdateVisible();
    // With nothing left to scroll, the position returns to 0 and OnScroll is told, so the view can
    // follow.
    if (!Visible_) {
        SetPosition(0);
        DoScroll();
    }
}

void TWinScrollBar::SetPageSize(int32_t Value)
{
    if (Value == PageSize_)
        return;
    PageSize_ = Value;
    UpdateRange();
    UpdateVisible();
}

void TWinScrollBar::SetPosition(int32_t Value)
{
    if (Value == Position_)
        return;
    // Asking for Limit_ therefore lands on the last page: with limit 100 and page size 11 it gives
    // 90.
    Position_ = Min(Value, Limit_ - (PageSize_ - 1));
    UpdateBar();
}

void TWinScrollBar::SetVisible(bool Value)
{
    Visible_ = Value;
    UpdateBar();
}

void TWinScrollBar::UpdateVisible() { SetVisible(PageSize_ - 1 < Limit_); }

void TWinScrollBar::SetUpdatesEnabled(bool Value)
{
    if (Value == UpdatesEnabled_)
        return;
    if (!Value) {
        ++LockCount_;
        UpdatesEnabled_ = false;
        return;
    }
    // The count must drop first, or both updates below would return at once.
    --LockCount_;
    UpdatesEnabled_ = true;
    UpdateRange();
    UpdateBar();
}

void TWinScrollBar::ThumbTo(int16_t p)
{
    // Scaled thumb steps are coarse, so near the end the thumb goes straight to the last position
    // instead of a multiple of Scale_.
    if (Scale_ > 1 && int32_t(p) + PageSize_ >= ScaledLimit_)
        SetPosition(Limit_);
    else
        SetPosition(int32_t(std::min<int64_t>(int64_t(p) * Scale_, Limit_)));
}

void TWinScrollBar::Scroll(int Code, int16_t ThumbPos)
{
    switch (Code) {
    case SB_LINEUP: SetPosition(Position_ - ClickSize); break;
    case SB_LINEDOWN: SetPosition(Position_ + ClickSize); break;
    case SB_PAGEUP: SetPosition(Position_ - (PageSize_ - 1)); break;
    case SB_PAGEDOWN: SetPosition(Position_ + PageSize_ - 1); break;
    // Tracking decides which of the two thumb codes moves the position; the other returns without
    // firing OnScroll.
    case SB_THUMBPOSITION:
        if (Tracking)
            return;
        ThumbTo(ThumbPos);
        break;
    case SB_THUMBTRACK:
        if (!Tracking)
            return;
        ThumbTo(ThumbPos);
        break;
    case SB_TOP: SetPosition(0); break;
    case SB_BOTTOM: SetPosition(Limit_); break;
    case SB_ENDSCROLL: return;
    default: break;
    }
    DoScroll();
}

} // namespace velanu
