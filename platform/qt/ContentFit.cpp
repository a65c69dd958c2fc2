#include "platform/qt/ContentFit.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLayout>
#include <QWidget>

#include <algorithm>

namespace velanu {

namespace {

// The title bar's icon, its three buttons and the gaps between them.
constexpr int TitleBarRoom = 120;

void fit(QWidget& window)
{
    QLayout* layout = window.layout();
    if (layout) layout->activate();
    QSize need = window.sizeHint().expandedTo(window.minimumSizeHint());
    need.setWidth(std::max(need.width(), TitleWidth(window)));
    if (window.minimumSize() == window.maximumSize()) {
        // A fixed size, by the code or by the layout: it grows to the need.
        if (layout && layout->sizeConstraint() == QLayout::SetFixedSize)
            layout->setSizeConstraint(QLayout::SetDefaultConstraint);
        window.setFixedSize(window.size().expandedTo(need));
    } else {
        window.resize(window.size().expandedTo(need));
    }
}

class TContentFit : public QObject {
public:
    explicit TContentFit(QWidget* window) : QObject(window)
    {
        setObjectName(Name);
        window->installEventFilter(this);
    }
    static constexpr const char* Name = "velanu_content_fit";

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A title set before the first show waits for it: the window takes
        // its first size from the layout then. Content shown or changed
        // while the window is open asks for a new layout.
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || !w->isWindow()) return false;
        const QEvent::Type type = event->type();
        if (type == QEvent::Show ||
            (w->isVisible() && (type == QEvent::WindowTitleChange || type == QEvent::LayoutRequest)))
            fit(*w);
        return false;
    }
};

} // namespace

int TitleWidth(const QWidget& window)
{
    QFont bold = window.font();
    bold.setBold(true);
    return QFontMetrics(bold).horizontalAdvance(window.windowTitle()) + TitleBarRoom;
}

void FitToContent(QWidget* window)
{
    if (window && !window->findChild<QObject*>(TContentFit::Name, Qt::FindDirectChildrenOnly))
        new TContentFit(window);
}

} // namespace velanu
