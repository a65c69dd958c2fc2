/*
 * Places items left to right and starts a new row when the next one would cross the right edge.
 * Measuring and placing share one routine, arrange, so the height that heightForWidth promises is
 * the height setGeometry uses at the same width. Items that report themselves empty take neither
 * room nor spacing.
 */
#include "shell/FlowLayout.h"

#include <QWidget>

#include <algorithm>

namespace velanu {

TFlowLayout::TFlowLayout(QWidget* parent, int spacing) : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(spacing);
}

// The layout owns its items. takeAt returns null once the list is empty, which ends the loop.
TFlowLayout::~TFlowLayout()
{
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void TFlowLayout::addItem(QLayoutItem* item) { items_.append(item); }

int TFlowLayout::count() const { return int(items_.size()); }

QLayoutItem* TFlowLayout::itemAt(int index) const
{
    return index >= 0 && index < items_.size() ? items_.at(index) : nullptr;
}

QLayoutItem* TFlowLayout::takeAt(int index)
{
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

Qt::Orientations TFlowLayout::expandingDirections() const { return {}; }

bool TFlowLayout::hasHeightForWidth() const { return true; }

int TFlowLayout::heightForWidth(int width) const { return arrange(QRect(0, 0, width, 0), false); }

QSize TFlowLayout::sizeHint() const
{
    // All in one row.
    QSize size(0, 0);
    for (QLayoutItem* item : items_) {
        if (item->isEmpty()) continue;
        const QSize hint = item->sizeHint();
        size.rwidth() += (size.width() > 0 ? spacing() : 0) + hint.width();
        size.setHeight(std::max(size.height(), hint.height()));
    }
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize TFlowLayout::minimumSize() const
{
    // One item to a row, each at its narrowest.
    QSize size(0, 0);
    for (QLayoutItem* item : items_)
        if (!item->isEmpty()) size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

void TFlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int TFlowLayout::arrange(const QRect& rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    int x = area.x(), y = area.y(), rowHeight = 0;
    for (QLayoutItem* item : items_) {
        if (item->isEmpty()) continue;
        // The hint is cut to the row, but never below the item's minimum. In an area 100 wide, a
        // hint of 300 gives 100, or 120 if the minimum is 120.
        const int width =
            std::max(std::min(item->sizeHint().width(), area.width()), item->minimumSize().width());
        // The first item of a row never wraps, so one wider than the area leaves no blank row
        // above it.
        if (x > area.x() && x + width > area.x() + area.width()) {
            x = area.x();
            y += rowHeight + spacing();
            rowHeight = 0;
        }
        const int height = item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
        if (apply) item->setGeometry(QRect(x, y, width, height));
        x += width + spacing();
        rowHeight = std::max(rowHeight, height);
    }
    // y began below the top margin, so only the bottom margin is still to be added.
    return y + rowHeight - rect.y() + contentsMargins().bottom();
}

} // namespace velanu
