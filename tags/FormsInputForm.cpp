/*
 * Lets the user describe one form field and turns the answers into a tag. The checked radio
 * button's group id is the TInputType value, and a change of button runs a handler that shows or
 * hides the fields for that type. On OK the controls are gathered by Fields, passed with CaseStyle
 * to BuildInputTag, and the result is left in InputTag for the caller.
 */
#include "tags/FormsInputForm.h"
#include "platform/qt/ContentFit.h"

#include "tags/FormText.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace velanu {

TFormsInputForm::TFormsInputForm(QWidget* parent) : QDialog(parent)
{
    FitToContent(this);
    setObjectName("FormsInputForm");
    setWindowTitle("Input Field");

    group_ = new QButtonGroup(this);
    auto* typeBox = new QGroupBox("Type");
    auto* typeLayout = new QVBoxLayout(typeBox);
    const auto radio = [&](const char* caption, const char* name, TInputType type) {
        auto* r = new QRadioButton(caption);
        r->setObjectName(name);
        // The enum value doubles as the button id, so Type can cast the checked id straight back.
        // A negative enumerator would break this, as Qt uses -1 for "no id".
        group_->addButton(r, type);
        typeLayout->addWidget(r);
        return r;
    };
    RadioText = radio("&Text", "RadioText", itText);
    RadioPassword = radio("&Password", "RadioPassword", itPassword);
    RadioHidden = radio("&Hidden", "RadioHidden", itHidden);
    RadioCheckbox = radio("&Checkbox", "RadioCheckbox", itCheckbox);
    RadioRadio = radio("&Radio", "RadioRadio", itRadio);
    RadioSubmit = radio("&Submit", "RadioSubmit", itSubmit);
    RadioReset = radio("&Reset", "RadioReset", itReset);
    // Checked before the connect below, so no handler runs while the edits and labels it would
    // touch do not exist yet.
    RadioText->setChecked(true);
    // Follows the checked button however it got checked: click, arrow key or code.
    connect(group_, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        // A change of type toggles two buttons, the old one off and the new one on; acting on the
        // first would lay out the fields for the type being left.
        if (!on)
            return;
        switch (id) {
        case itText: case itPassword: RadioTextClick(); break;
        case itHidden: RadioHiddenClick(); break;
        case itCheckbox: case itRadio: RadioCheckboxClick(); break;
        default: RadioSubmitClick(); break;
        }
    });

    const auto edit = [](const char* name) {
        auto* e = NewUnlimitedEdit();
        e->setObjectName(name);
        return e;
    };
    Edit1 = edit("Edit1");
    Edit2 = edit("Edit2");
    Edit3 = edit("Edit3");
    Edit4 = edit("Edit4");
    Edit5 = edit("Edit5");
    CheckBox1 = new QCheckBox("Checked");
    CheckBox1->setObjectName("CheckBox1");
    nameLabel_ = new QLabel("Name:");
    sizeLabel_ = new QLabel("Size:");
    byLabel_ = new QLabel("by");
    maxLengthLabel_ = new QLabel("Max Length:");
    auto* fields = new QGridLayout;
    fields->addWidget(nameLabel_, 0, 0);
    fields->addWidget(Edit1, 0, 1, 1, 3);
    fields->addWidget(new QLabel("Value:"), 1, 0);
    fields->addWidget(Edit2, 1, 1, 1, 3);
    fields->addWidget(sizeLabel_, 2, 0);
    fields->addWidget(Edit3, 2, 1);
    fields->addWidget(byLabel_, 2, 2);
    fields->addWidget(Edit4, 2, 3);
    fields->addWidget(maxLengthLabel_, 3, 0);
    fields->addWidget(Edit5, 3, 1);
    fields->addWidget(CheckBox1, 4, 1);
    // Row 5 is empty and takes the spare height, which keeps the fields together at the top when
    // some are hidden.
    fields->setRowStretch(5, 1);
    // No handler has run for the initial Text choice, so its layout is set by hand: this must
    // agree with RadioTextClick.
    CheckBox1->hide();

    BitBtn1 = new QPushButton("OK");
    BitBtn1->setObjectName("BitBtn1");
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton("Cancel");
    BitBtn2->setObjectName("BitBtn2");
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);

    auto* top = new QHBoxLayout;
    top->addWidget(typeBox);
    top->addLayout(fields, 1);
    auto* layout = new QVBoxLayout(this);
    // Adding the nested layouts to the form's own layout makes the form the parent of their
    // widgets, which had none until here.
    layout->addLayout(top);
    layout->addLayout(buttons);
    // The type is chosen already; the name is what is typed first.
    Edit1->setFocus();
}

TInputType TFormsInputForm::Type() const
{
    const int id = group_->checkedId();
    // The group gives -1 when no button is checked; that counts as a text field.
    return id < 0 ? itText : static_cast<TInputType>(id);
}

TInputFields TFormsInputForm::Fields() const
{
    // Reads the edits whether or not they are shown: a size typed under Text is still in Size1
    // after a switch to Hidden, so the type has to travel along with the values.
    TInputFields f;
    f.Type = Type();
    f.Name = FromQString(Edit1->text());
    f.Value = FromQString(Edit2->text());
    f.Size1 = FromQString(Edit3->text());
    f.Size2 = FromQString(Edit4->text());
    f.MaxLength = FromQString(Edit5->text());
    f.Checked = CheckBox1->isChecked();
    return f;
}

void TFormsInputForm::SetThreeFourFive()
{
    // The casts give the list one element type; labels and edits mixed would not let the compiler
    // deduce it.
    for (QWidget* w : {static_cast<QWidget*>(sizeLabel_), static_cast<QWidget*>(Edit3),
                       static_cast<QWidget*>(byLabel_), static_cast<QWidget*>(Edit4),
                       static_cast<QWidget*>(maxLengthLabel_), static_cast<QWidget*>(Edit5)})
        w->show();
}

void TFormsInputForm::CancelThreeFourFive()
{
    for (QWidget* w : {static_cast<QWidget*>(sizeLabel_), static_cast<QWidget*>(Edit3),
                       static_cast<QWidget*>(byLabel_), static_cast<QWidget*>(Edit4),
                       static_cast<QWidget*>(maxLengthLabel_), static_cast<QWidget*>(Edit5)})
        w->hide();
}

void TFormsInputForm::ShowName(bool shown)
{
    nameLabel_->setVisible(shown);
    Edit1->setVisible(shown);
}

void TFormsInputForm::RadioTextClick()
{
    ShowName(true);
    SetThreeFourFive();
    CheckBox1->hide();
}

void TFormsInputForm::RadioHiddenClick()
{
    ShowName(true);
    CancelThreeFourFive();
    CheckBox1->hide();
}

void TFormsInputForm::RadioCheckboxClick()
{
    ShowName(true);
    CancelThreeFourFive();
    CheckBox1->show();
}

void TFormsInputForm::RadioSubmitClick()
{
    // Hiding the name does not clear it, so it reappears when the user goes back to another type.
    ShowName(false);
    CancelThreeFourFive();
    CheckBox1->hide();
}

void TFormsInputForm::BitBtn1Click()
{
    // Built before accept, which ends a modal run, so the tag is ready when the caller resumes.
    // Cancel leaves InputTag as it was.
    InputTag = BuildInputTag(Fields(), CaseStyle);
    accept();
}

} // namespace velanu
