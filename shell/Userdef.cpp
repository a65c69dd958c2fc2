/*
 * Edits the hint and the tag pair of one of the frame's four user buttons in a modal dialog.
 * Execute names the button, Fill loads the frame's values into the fields, and OK writes them back
 * through BitBtn1Click. The frame holds the only lasting copy, with the button's tooltip serving
 * as the hint, so Cancel leaves everything as it was.
 */
#include "shell/Userdef.h"
#include "platform/qt/ContentFit.h"

#include "shell/MDIFrame.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace velanu {

TUserDefForm::TUserDefForm(TFrameForm& frame, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      frame_(frame)
{
    FitToContent(this);
    setObjectName("UserDefForm");
    setWindowTitle("User Defined Tags");
    auto* col = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    // The edits are created without a parent here; the dialog becomes their owner when the form
    // layout joins col.
    HintEdit = NewUnlimitedEdit();
    HintEdit->setObjectName("HintEdit");
    OpenTagEdit = NewUnlimitedEdit();
    OpenTagEdit->setObjectName("OpenTagEdit");
    CloseTagEdit = NewUnlimitedEdit();
    CloseTagEdit->setObjectName("CloseTagEdit");
    HintEdit->setMinimumWidth(300);
    form->addRow("Hint:", HintEdit);
    form->addRow("Tag before block:", OpenTagEdit);
    form->addRow("Tag after block:", CloseTagEdit);
    col->addLayout(form);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    BitBtn1 = new QPushButton("OK", this);
    BitBtn1->setObjectName("BitBtn1");
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton("Cancel", this);
    BitBtn2->setObjectName("BitBtn2");
    row->addWidget(BitBtn1);
    row->addWidget(BitBtn2);
    col->addLayout(row);
    // The values are stored before accept, so the frame is up to date when exec returns.
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        BitBtn1Click();
        accept();
    });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

// Maps ButtonName to 1 to 4, the index into the frame's arrays, or to 0 when no button matches.
// Callers must stop at 0.
int TUserDefForm::buttonNumber() const
{
    for (int n = 1; n <= 4; ++n)
        if (ButtonName == "UserButton" + std::to_string(n)) return n;
    return 0;
}

void TUserDefForm::Fill()
{
    const int n = buttonNumber();
    if (!n) return;
    // A missing button costs only the hint; its tag pair is still shown and stored.
    if (QToolButton* b = frame_.UserButton[size_t(n)]) HintEdit->setText(b->toolTip());
    open_.Show(OpenTagEdit, frame_.OpenTags[size_t(n)]);
    close_.Show(CloseTagEdit, frame_.CloseTags[size_t(n)]);
}

void TUserDefForm::BitBtn1Click()
{
    const int n = buttonNumber();
    if (!n) return;
    if (QToolButton* b = frame_.UserButton[size_t(n)]) b->setToolTip(HintEdit->text());
    // Each tag is read through the same helper object that showed it in Fill, so the two must stay
    // paired.
    frame_.OpenTags[size_t(n)] = open_.Read(OpenTagEdit);
    frame_.CloseTags[size_t(n)] = close_.Read(CloseTagEdit);
}

bool TUserDefForm::Execute(TFrameForm& frame, int n, QWidget* parent)
{
    TUserDefForm form(frame, parent ? parent : &frame);
    // The name must be set before Fill, which finds its slot by it: 3 gives "UserButton3" and so
    // OpenTags[3]. A number outside 1 to 4 shows blank fields, and OK then stores nothing.
    form.ButtonName = "UserButton" + std::to_string(n);
    form.Fill();
    return form.exec() == QDialog::Accepted;
}

} // namespace velanu
