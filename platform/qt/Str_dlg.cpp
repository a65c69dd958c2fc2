/*
 * Builds the one-line input dialog and ties its OK button to the edit's content, leaving the
 * caller to set mode and text before exec() and to read the text afterwards.
 */
#include "platform/qt/Str_dlg.h"
#include "platform/qt/ContentFit.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velanu {

TGetStringForm::TGetStringForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    FitToContent(this);
    setObjectName("GetStringForm");
    QFont f("Arial");
    f.setBold(true);
    setFont(f);
    auto* col = new QVBoxLayout(this);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    Edit1->setMinimumWidth(280);
    col->addWidget(Edit1);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    BitBtn1 = new QPushButton("OK", this);
    BitBtn1->setObjectName("BitBtn1");
    BitBtn1->setDefault(true);
    // Matches the empty edit. A caller that clears RequireText has to enable the button itself,
    // because Edit1Change() then leaves it alone.
    BitBtn1->setEnabled(false);
    BitBtn2 = new QPushButton("Cancel", this);
    BitBtn2->setObjectName("BitBtn2");
    row->addWidget(BitBtn1);
    row->addWidget(BitBtn2);
    col->addLayout(row);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(Edit1, &QLineEdit::textChanged, this, &TGetStringForm::Edit1Change);
}

bool TGetStringForm::PasswordMode() const { return Edit1->echoMode() == QLineEdit::Password; }

// Only the display changes; the edit still holds the real characters, which is why HiddenText()
// and Text() read the same source.
void TGetStringForm::SetPasswordMode(bool on)
{
    Edit1->setEchoMode(on ? QLineEdit::Password : QLineEdit::Normal);
}

std::string TGetStringForm::HiddenText() const { return Edit1->text().toStdString(); }
std::string TGetStringForm::Text() const { return Edit1->text().toStdString(); }

void TGetStringForm::Edit1Change()
{
    if (RequireText) BitBtn1->setEnabled(!Edit1->text().isEmpty());
}

} // namespace velanu
