/*
 * Asks for the size, width, alignment and shading of a rule and builds its tag. The controls start
 * from the defaults of THRFields, so the struct decides what an untouched dialog yields. On OK,
 * Fields copies the controls back into such a struct and BuildHRTag turns it into HRTag, using the
 * case style given at construction.
 */
#include "tags/HRForm.h"
#include "platform/qt/ContentFit.h"

#include "tags/FormText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace velanu {

namespace {

QComboBox* NewCombo(const char* name, const QStringList& items, const QString& text)
{
    auto* combo = new QComboBox;
    combo->setObjectName(name);
    combo->setEditable(true);
    combo->addItems(items);
    // Enter in an editable combo would otherwise add the typed text to the list.
    combo->setInsertPolicy(QComboBox::NoInsert);
    // Without this, Qt completes typed text from the list, so a typed "c" could turn into
    // "center".
    combo->setCompleter(nullptr);
    // Has to follow addItems: the first item added to an empty combo becomes current and fills the
    // edit.
    combo->setEditText(text);
    return combo;
}

QCheckBox* NewCheck(const char* caption, const char* name, bool checked)
{
    auto* box = new QCheckBox(caption);
    box->setObjectName(name);
    box->setChecked(checked);
    return box;
}

} // namespace

THRForm::THRForm(uint8_t caseStyle, QWidget* parent) : QDialog(parent), caseStyle_(caseStyle)
{
    FitToContent(this);
    setObjectName("HRForm");
    setWindowTitle("Horizontal Rule");
    const THRFields start;

    SizeCheckBox = NewCheck("Size:", "SizeCheckBox", start.SizeOn);
    SizeEdit = new QLineEdit(ToQString(start.Size));
    SizeEdit->setObjectName("SizeEdit");
    // Digits only, typed or pasted.
    SizeEdit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), SizeEdit));
    WidthCheckBox = NewCheck("Width:", "WidthCheckBox", start.WidthOn);
    // The width is entered as two pieces that BuildHRTag joins before the percent sign: "9" and
    // "0" give 90%. Both combos are editable, so typing "10" in the first gives 100%.
    WidthComboBox1 = NewCombo("WidthComboBox1", {"1", "2", "3", "4", "5", "6", "7", "8", "9"},
                              ToQString(start.Width1));
    WidthComboBox2 = NewCombo("WidthComboBox2",
                              {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"},
                              ToQString(start.Width2));
    AlignCheckBox = NewCheck("Align:", "AlignCheckBox", start.AlignOn);
    AlignComboBox = NewCombo("AlignComboBox", {"center", "left", "right"}, ToQString(start.Align));
    NoShadeCheckBox = NewCheck("No shade", "NoShadeCheckBox", start.NoShade);

    auto* grid = new QGridLayout;
    grid->addWidget(SizeCheckBox, 0, 0);
    grid->addWidget(SizeEdit, 0, 1, 1, 2);
    grid->addWidget(WidthCheckBox, 1, 0);
    grid->addWidget(WidthComboBox1, 1, 1);
    grid->addWidget(WidthComboBox2, 1, 2);
    grid->addWidget(new QLabel("%"), 1, 3);
    grid->addWidget(AlignCheckBox, 2, 0);
    grid->addWidget(AlignComboBox, 2, 1, 1, 2);
    grid->addWidget(NoShadeCheckBox, 3, 0, 1, 3);

    OKBtn = new QPushButton("OK");
    OKBtn->setObjectName("OKBtn");
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton("Cancel");
    CancelBtn->setObjectName("CancelBtn");
    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
}

THRFields THRForm::Fields() const
{
    // Values are copied even when their box is off; BuildHRTag looks at the flags and leaves those
    // attributes out.
    THRFields f;
    f.SizeOn = SizeCheckBox->isChecked();
    f.Size = FromQString(SizeEdit->text());
    f.WidthOn = WidthCheckBox->isChecked();
    f.Width1 = FromQString(WidthComboBox1->currentText());
    f.Width2 = FromQString(WidthComboBox2->currentText());
    f.AlignOn = AlignCheckBox->isChecked();
    f.Align = FromQString(AlignComboBox->currentText());
    f.NoShade = NoShadeCheckBox->isChecked();
    return f;
}

void THRForm::OKBtnClick()
{
    // Set before accept, so the tag is there when a modal run returns; Cancel does not touch it.
    HRTag = BuildHRTag(Fields(), caseStyle_);
    accept();
}

} // namespace velanu
