#include "editor/FileView/FlickerFreeControl.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

namespace velanu {

TFlickerFreeControl::TFlickerFreeControl(QWidget* AOwner) : QAbstractScrollArea(AOwner)
{
    setFrameShape(QFrame::NoFrame);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAutoFillBackground(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (uint8_t kind = 0; kind < 2; ++kind) {
        QScrollBar* bar = Bar(kind);
        bar->setRange(0, 0);
        connect(bar, &QScrollBar::actionTriggered, this,
                [this, kind](int action) { BarAction(kind, action); });
        connect(bar, &QScrollBar::sliderReleased, this, [this, kind] {
            BarScrolled(kind, SB_THUMBPOSITION, int16_t(Bar(kind)->sliderPosition()));
            BarScrolled(kind, SB_ENDSCROLL, 0);
            Bar(kind)->setValue(BarPosition(kind));
        });
    }
}

QScrollBar* TFlickerFreeControl::Bar(uint8_t Kind) const
{
    return Kind == 0 ? horizontalScrollBar() : verticalScrollBar();
}

int TFlickerFreeControl::ClientWidth() const { return viewport()->width(); }
int TFlickerFreeControl::ClientHeight() const { return viewport()->height(); }

void TFlickerFreeControl::SetScrollRange(uint8_t Kind, int32_t Max, int32_t Page)
{
    // The bar on screen counts the last thumb position, not the last unit.
    QScrollBar* bar = Bar(Kind);
    bar->setPageStep(std::max(1, Page));
    bar->setRange(0, std::max(0, Max - Page + 1));
}

void TFlickerFreeControl::SetScrollPos(uint8_t Kind, int32_t Pos)
{
    QScrollBar* bar = Bar(Kind);
    // While the user holds the thumb it stays under the pointer.
    if (!bar->isSliderDown())
        bar->setValue(Pos);
}

void TFlickerFreeControl::ShowScrollBar(uint8_t Kind, bool Show)
{
    Qt::ScrollBarPolicy policy = Show ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    if (Kind == 0) {
        if (horizontalScrollBarPolicy() != policy)
            setHorizontalScrollBarPolicy(policy);
    } else if (verticalScrollBarPolicy() != policy) {
        setVerticalScrollBarPolicy(policy);
    }
}

void TFlickerFreeControl::BarAction(uint8_t Kind, int Action)
{
    QScrollBar* bar = Bar(Kind);
    switch (Action) {
    case QAbstractSlider::SliderSingleStepSub: BarScrolled(Kind, SB_LINEUP, 0); break;
    case QAbstractSlider::SliderSingleStepAdd: BarScrolled(Kind, SB_LINEDOWN, 0); break;
    case QAbstractSlider::SliderPageStepSub: BarScrolled(Kind, SB_PAGEUP, 0); break;
    case QAbstractSlider::SliderPageStepAdd: BarScrolled(Kind, SB_PAGEDOWN, 0); break;
    case QAbstractSlider::SliderToMinimum: BarScrolled(Kind, SB_TOP, 0); break;
    case QAbstractSlider::SliderToMaximum: BarScrolled(Kind, SB_BOTTOM, 0); break;
    case QAbstractSlider::SliderMove:
        BarScrolled(Kind, SB_THUMBTRACK, int16_t(bar->sliderPosition()));
        // A thumb held by the mouse stays under it; a wheel over the bar
        // lands where the view put it.
        if (bar->isSliderDown())
            return;
        break;
    default: return;
    }
    // The view decides where the bar goes, not the bar's own step.
    bar->setSliderPosition(BarPosition(Kind));
}

void TFlickerFreeControl::showEvent(QShowEvent* Event)
{
    QAbstractScrollArea::showEvent(Event);
    if (!WindowCreated_) {
        WindowCreated_ = true;
        CreateWnd();
    }
}

void TFlickerFreeControl::paintEvent(QPaintEvent* Event)
{
    if (!PaintEnabled)
        return;
    QPainter painter(viewport());
    Canvas_ = &painter;
    struct Reset {
        QPainter*& c;
        ~Reset() { c = nullptr; }
    } reset{Canvas_};
    // Qt keeps no background for an opaque widget, so the update rectangle
    // is always filled before the text is drawn on it.
    painter.fillRect(Event->rect(), palette().brush(QPalette::Base));
    EraseNeeded = false;
    Paint(Event->rect());
    PaintOverlay(painter);
}

} // namespace velanu
