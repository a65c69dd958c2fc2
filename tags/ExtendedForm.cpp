/*
 * Lays out the entity table as a grid of buttons and ends the dialog on the first release. Left
 * clicks arrive through the clicked signal and right clicks through the overridden mouse events;
 * both meet in OnRelease, which leads to ButtonRelease. That stores the small-letter entity and
 * the mouse button separately, so raising the letter is left to whoever reads the two fields. A
 * release that reaches the panel itself rejects the dialog.
 */
#include "tags/ExtendedForm.h"
#include "platform/qt/ContentFit.h"

#include <QGridLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace velanu {

namespace {
const char* const kHint = "Use right mousebutton for uppercase";
}

TPaletteButton::TPaletteButton(QWidget* parent) : QToolButton(parent)
{
    connect(this, &QToolButton::clicked, this, [this] {
        if (OnRelease)
            OnRelease(false);
    });
}

// A tool button reacts to the left button only and would pass a right press
// on to the panel, which cancels: take it here.
void TPaletteButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        setDown(true);
        event->accept();
        return;
    }
    QToolButton::mousePressEvent(event);
}

void TPaletteButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        setDown(false);
        event->accept();
        // As with a normal click, dragging off the button before letting go calls the choice off.
        if (rect().contains(event->position().toPoint()) && OnRelease)
            OnRelease(true);
        return;
    }
    QToolButton::mouseReleaseEvent(event);
}

void TPalettePanel::mouseReleaseEvent(QMouseEvent* event)
{
    QFrame::mouseReleaseEvent(event);
    if (OnClick)
        OnClick();
}

TExtendedForm::TExtendedForm(QWidget* parent) : QDialog(parent)
{
    FitToContent(this);
    setObjectName("ExtendedForm");
    setWindowTitle("Extended Characters");
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);

    Panel1 = new TPalettePanel;
    Panel1->setObjectName("Panel1");
    Panel1->setFrameShape(QFrame::StyledPanel);
    Panel1->setToolTip(kHint);
    Panel1->OnClick = [this] { Panel1Click(); };

    auto* grid = new QGridLayout(Panel1);
    grid->setSpacing(2);
    // One column counter for each table row 0 to 6; a table entry with a higher Row needs a larger
    // vector here.
    std::vector<int> columnOfRow(7, 0);
    for (const TEntityButtonDef& def : EntityButtons()) {
        auto* b = new TPaletteButton;
        b->setObjectName(def.Name);
        b->setText(QString::fromUtf8(def.Caption));
        b->setFixedSize(25, 25);
        b->setToolTip(kHint);
        // Capturing def by reference is sound because the table behind EntityButtons is static and
        // outlives the dialog.
        b->OnRelease = [this, &def](bool right) { ButtonRelease(def, right); };
        grid->addWidget(b, def.Row, columnOfRow[static_cast<size_t>(def.Row)]++);
        Buttons.push_back(b);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Panel1);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

TPaletteButton* TExtendedForm::Button(const std::string& name) const
{
    for (TPaletteButton* b : Buttons)
        if (b->objectName().toStdString() == name)
            return b;
    return nullptr;
}

void TExtendedForm::ButtonRelease(const TEntityButtonDef& button, bool rightButton)
{
    // Rows without MouseUp leave RightButton as it was, so the kind of click counts only for
    // entries that ask for it.
    if (button.MouseUp)
        RightButton = rightButton;
    Entity = ButtonEntity(button);
    accept();
}

void TExtendedForm::Panel1Click()
{
    reject();
}

} // namespace velanu
