/*
 * Builds the link dialog and moves TURLFields in and out of its widgets. The constructor creates
 * and arranges the controls; SetFields fills them and Fields collects what they hold, without
 * checking it. Link text and address are shown and read back through the same TKeptText member
 * each, while description and target are converted directly.
 */
#include "tags/URLForm.h"
#include "platform/qt/ContentFit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velanu {

TURLForm::TURLForm(QWidget* parent) : QDialog(parent)
{
    FitToContent(this);
    setObjectName("URLForm");
    setWindowTitle("Universal Resource Locator");

    NameEdit = NewUnlimitedEdit();
    NameEdit->setObjectName("NameEdit");
    URLEdit = NewUnlimitedEdit();
    URLEdit->setObjectName("URLEdit");
    auto* essential = new QGroupBox("Essential");
    // The form layout makes the edits children of the group box, and the dialog's layout further
    // down adopts the boxes, so all of them are deleted with the form.
    auto* essentialLayout = new QFormLayout(essential);
    essentialLayout->addRow("Name:", NameEdit);
    essentialLayout->addRow("URL:", URLEdit);

    DescriptionEdit = NewUnlimitedEdit();
    DescriptionEdit->setObjectName("DescriptionEdit");
    DescriptionEdit->setToolTip("Statusbar message by means of JavaScript");
    TargetCheckBox = new QCheckBox("Target frame/ window:");
    TargetCheckBox->setObjectName("TargetCheckBox");
    TargetCheckBox->setToolTip("Specifies in which frame the linked page will appear");
    TargetComboBox = new QComboBox;
    TargetComboBox->setObjectName("TargetComboBox");
    // Has to come before the completer is cleared: making the box editable creates the line edit
    // together with a default completer.
    TargetComboBox->setEditable(true);
    TargetComboBox->addItems({"_Top", "Banner", "Contents", "Main"});
    // A typed name is a value, not a new item, and must not be matched to an item's case.
    TargetComboBox->setInsertPolicy(QComboBox::NoInsert);
    TargetComboBox->setDuplicatesEnabled(true);
    TargetComboBox->setCompleter(nullptr);
    Label4 = new QLabel("Hint: use _top for jumping out of a frameset.");
    Label4->setObjectName("Label4");
    auto* advanced = new QGroupBox("Advanced");
    auto* advancedLayout = new QFormLayout(advanced);
    auto* descriptionLabel = new QLabel("Description:");
    descriptionLabel->setToolTip(DescriptionEdit->toolTip());
    advancedLayout->addRow(descriptionLabel, DescriptionEdit);
    advancedLayout->addRow(TargetCheckBox, TargetComboBox);
    advancedLayout->addRow(Label4);

    OKBtn = new QPushButton("OK");
    OKBtn->setObjectName("OKBtn");
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton("Cancel");
    CancelBtn->setObjectName("CancelBtn");
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(essential);
    layout->addWidget(advanced);
    layout->addLayout(buttons);
    setMinimumWidth(420);
    // Done last, when the edit already belongs to the dialog; focus is noted per window, and
    // before that the edit was not in this one.
    NameEdit->setFocus();
}

void TURLForm::SetFields(const TURLFields& f)
{
    name_.Show(NameEdit, f.LinkText);
    url_.Show(URLEdit, f.URL);
    DescriptionEdit->setText(ToQString(f.Description));
    TargetCheckBox->setChecked(f.UseTarget);
    // Changes only the text shown, so a target outside the list appears without becoming an item.
    TargetComboBox->setEditText(ToQString(f.Target));
}

TURLFields TURLForm::Fields() const
{
    TURLFields f;
    f.LinkText = name_.Read(NameEdit);
    f.URL = url_.Read(URLEdit);
    f.Description = FromQString(DescriptionEdit->text());
    f.UseTarget = TargetCheckBox->isChecked();
    // Returned even when the box is unchecked, so the name survives a link made without a target.
    f.Target = FromQString(TargetComboBox->currentText());
    return f;
}

} // namespace velanu
