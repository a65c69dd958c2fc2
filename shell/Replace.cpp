#include "shell/Replace.h"

#include <QGroupBox>

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace velanu {

TReplaceForm::TReplaceForm(QWidget* parent)
    : TSearchFormBase(parent, "Find and Replace", "&Replace")
{
    setObjectName("ReplaceForm");
    Label1 = new QLabel("Replace by:", this);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName("Edit2");
    Label1->setBuddy(Edit2);
    Fields->addWidget(Label1);
    Fields->addWidget(Edit2);
    CheckBox1->setChecked(true);
    CheckBox1->setEnabled(false);
    CheckBox3 = new QCheckBox("Prompt on replace", Options);
    CheckBox3->setObjectName("CheckBox3");
    CheckBox3->setChecked(true);
    OptionsLayout->addWidget(CheckBox3);
    connect(Edit2, &QLineEdit::returnPressed, this, &QDialog::accept);
    // The fields made here stand where Tab reaches them: the replacement
    // after the text to find, the prompt after the other options.
    setTabOrder(ComboBox1, Edit2);
    setTabOrder(Edit2, RadioThis);
    setTabOrder(CheckBox2, CheckBox3);
    setTabOrder(CheckBox3, SearchButton);
}

std::string TReplaceForm::ReplaceText() const
{
    return TypedBytes(Edit2->text());
}

} // namespace velanu
