/*
 * Paints the project's palette as equal cells and turns a click on a cell into text for the active
 * child. Painting and hit testing both ask the project for the cell width at the current width(),
 * so they must keep using the same call to agree. The palette belongs to the project and is held
 * as hex text; AddColor1Click replaces it, saves it and asks for a repaint. The ticked pop-up item
 * is the sole record of how a colour is inserted, and an event filter on a separate handle changes
 * the bar's width.
 */
#include "shell/ColorBar.h"

#include "shell/MDIEdit.h"
#include "shell/MDIFrame.h"
#include "model/Prodata.h"
#include "platform/ColorRef.h"
#include "platform/Prompter.h"
#include "platform/qt/QtColor.h"
#include "tags/Tags.h"

#include <QActionGroup>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <cctype>

namespace velanu {

TColorBar::TColorBar(TFrameForm& frame, QWidget* parent) : QWidget(parent), frame_(frame)
{
    setObjectName("PaintBox1");
    // The bar starts with no width and shows nothing until the handle is dragged.
    setFixedWidth(0);
    ColorPopup = new QMenu(this);
    ColorPopup->setObjectName("ColorPopup");
    AddColor1 = ColorPopup->addAction("Add Color");
    AddColor1->setObjectName("AddColor1");
    ColorPopup->addSeparator();
    ColorOnly1 = ColorPopup->addAction("Replace Color Only");
    ColorOnly1->setObjectName("ColorOnly1");
    AsBgcolor1 = ColorPopup->addAction("Insert As BGColor");
    AsBgcolor1->setObjectName("AsBgcolor1");
    AsColor1 = ColorPopup->addAction("Insert As Color");
    AsColor1->setObjectName("AsColor1");
    for (QAction* a : {ColorOnly1, AsBgcolor1, AsColor1}) {
        a->setCheckable(true);
        // The triggered signal does not follow setChecked, so the initial tick below does not run
        // NewColorStyleClick.
        connect(a, &QAction::triggered, this, [this, a] { NewColorStyleClick(a); });
    }
    ColorOnly1->setChecked(true);
    connect(AddColor1, &QAction::triggered, this, &TColorBar::AddColor1Click);
}

void TColorBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    int cellWidth = 0;
    if (frame_.Project && frame_.Project->GetColorCellWidth(width(), cellWidth))
        DrawColorCells(p, cellWidth);
}

void TColorBar::DrawColorCells(QPainter& p, int w)
{
    const QColor workspace = palette().color(QPalette::Dark);
    p.fillRect(0, 0, width(), height(), workspace);
    const auto& colors = frame_.Project->Palette;
    for (size_t i = 0; i < colors.size(); ++i) {
        // Both corners of a QRect belong to it. With w = 20 the third cell spans 40 to 59, its
        // outline rectangle is given as 41 to 58 and its fill as 42 to 57, which keeps neighbours
        // apart.
        const int left = int(i) * w;
        const int right = left + w;
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRect(QPoint(left + 1, 1), QPoint(right - 2, height() - 3)));
        // Entries come from the project's section: a cell whose text is not
        // 1 to 8 hex digits of a colour value stays empty.
        if (std::optional<uint32_t> c = HexNumber(colors[i]))
            p.fillRect(QRect(QPoint(left + 2, 2), QPoint(right - 3, height() - 4)), ToQColor(*c));
    }
}

std::string TColorBar::ColorTextAt(int x) const
{
    int w = 0;
    // The x < 0 test is needed because integer division rounds toward zero: -5 / 20 is 0 and would
    // hit the first cell. The division below also relies on a successful call giving a width above
    // zero.
    if (!frame_.Project || x < 0 || !frame_.Project->GetColorCellWidth(width(), w)) return {};
    // With cells 20 wide, x = 45 gives index 2, the third colour. Space to the right of the last
    // cell gives an index past the palette and so no text.
    const size_t index = size_t(x / w);
    const auto& colors = frame_.Project->Palette;
    if (index >= colors.size()) return {};
    std::optional<uint32_t> c = HexNumber(colors[index]);
    if (!c) return {};
    std::string text = HtmlHexOf(*c);
    if (AsBgcolor1->isChecked()) text = "BGCOLOR=\"#" + text + "\"";
    else if (AsColor1->isChecked()) text = "COLOR=\"#" + text + "\"";
    // Case styles 1 and 2 both write attributes in lower case, so any style but 0 lowers the whole
    // text, hex digits included: BGCOLOR="#FF0000" becomes bgcolor="#ff0000".
    if (frame_.Tags && frame_.Tags->CaseStyle != 0)
        for (char& ch : text) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    return text;
}

void TColorBar::PaintBox1MouseDown(Qt::MouseButton button, int x)
{
    // The menu comes before the checks for a child and a project, so it opens without either. Any
    // other button goes on to insert.
    if (button == Qt::RightButton) {
        ColorPopup->popup(mapToGlobal(QPoint(10, -10)));
        return;
    }
    TEditForm* child = frame_.ActiveChild();
    if (!child || !frame_.Project) return;
    if (frame_.Project->Palette.empty()) {
        prompter().MessageDlg("Try the Add item on the mouse menu and choose up to 16 colors.",
                              mtInformation, mbOK);
        return;
    }
    const std::string text = ColorTextAt(x);
    if (!text.empty()) child->InsertText(text);
}

void TColorBar::mousePressEvent(QMouseEvent* event)
{
    PaintBox1MouseDown(event->button(), int(event->position().x()));
}

void TColorBar::AddColor1Click()
{
    if (!frame_.Project) return;
    ColorDialogRequest request;
    request.fullOpen = true;
    for (const std::string& entry : frame_.Project->Palette)
        if (request.customColors.size() < 16)
            request.customColors.push_back(HexNumber(entry).value_or(0xFFFFFF));
    std::optional<ColorDialogResult> chosen = prompter().ChooseColor(request);
    // Cancelling leaves both the palette and the file as they were.
    if (!chosen) return;
    std::vector<std::string> colors;
    for (uint32_t c : chosen->customColors) {
        // Free slots and white are not kept.
        if (c == 0xFFFFFFFF || c == 0xFFFFFF) continue;
        if (colors.size() < 16) colors.push_back(ValueHexOf(c));
    }
    frame_.Project->Palette = colors;
    // Written at once: a project switch reloads the palette from the file.
    ReportWrite(frame_.Project->SavePalette(), frame_.Project->IniFile);
    update();
}

void TColorBar::NewColorStyleClick(QAction* sender)
{
    // A click toggles a checkable action, so clicking the ticked one would leave no style chosen.
    // Setting all three from the sender ticks it again and clears the others.
    for (QAction* a : {ColorOnly1, AsBgcolor1, AsColor1}) a->setChecked(a == sender);
}

// One handle is followed at a time, and it must not be null. After a second call, events from the
// earlier handle still arrive but are passed through.
void TColorBar::WatchHandle(QWidget* handle)
{
    handle_ = handle;
    handle->installEventFilter(this);
}

bool TColorBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != handle_) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // The press is noted but not consumed. Qt keeps sending moves to the pressed widget until
        // release, so the drag goes on outside the handle.
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) dragging_ = true;
        break;
    case QEvent::MouseMove:
        if (dragging_) {
            // The bar's right edge follows the mouse.
            const QPoint at = parentWidget()->mapFromGlobal(
                static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
            // The position is in the parent's coordinates, as is x(). With the bar at 300, a mouse
            // at 420 gives width 120, and one at 250 gives 0 instead of a negative width.
            setFixedWidth(std::max(0, at.x() - x()));
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        dragging_ = false;
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace velanu
