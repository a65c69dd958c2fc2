/*
 * Edits the attributes of an image as plain values; it builds no tag itself. SetFields fills the
 * controls and, after OK, Fields reads them back into the same structure. For border and spacing,
 * -1 stands for an absent attribute and is carried by an unticked box.
 */
#include "tags/ImageForm.h"
#include "platform/qt/ContentFit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <limits>

namespace velanu {

namespace {

QSpinBox* NewSpin(const char* name)
{
    auto* spin = new QSpinBox;
    spin->setObjectName(name);
    // Qt's default upper limit of 99 would silently clamp larger values from the document. The
    // lower limit is 0 because absence is shown by the check box, not by the number.
    spin->setRange(0, std::numeric_limits<int>::max());
    return spin;
}

QCheckBox* NewCheck(const char* caption, const char* name)
{
    auto* box = new QCheckBox(caption);
    box->setObjectName(name);
    return box;
}

QLineEdit* NewEdit(const char* name)
{
    auto* edit = NewUnlimitedEdit();
    edit->setObjectName(name);
    return edit;
}

} // namespace

TImageForm::TImageForm(QWidget* parent) : QDialog(parent)
{
    FitToContent(this);
    setObjectName("ImageForm");
    setWindowTitle("Image Settings");

    FileEdit = NewEdit("FileEdit");
    TextEdit = NewEdit("TextEdit");
    WidthEdit = NewEdit("WidthEdit");
    HeightEdit = NewEdit("HeightEdit");
    auto* basic = new QGroupBox("Basic settings");
    auto* basicLayout = new QFormLayout(basic);
    basicLayout->addRow("File:", FileEdit);
    basicLayout->addRow("Text:", TextEdit);
    basicLayout->addRow("Width:", WidthEdit);
    basicLayout->addRow("Height:", HeightEdit);

    ComboBox1 = new QComboBox;
    ComboBox1->setObjectName("ComboBox1");
    ComboBox1->setEditable(true);
    ComboBox1->addItems({"left", "right", "texttop", "absmiddle", "baseline", "absbottom",
                         "top", "middle", "bottom"});
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->setCompleter(nullptr);
    // Adding the items has made "left" current; clearing the text keeps an image without an
    // alignment from gaining one.
    ComboBox1->setEditText(QString());
    BorderCheckBox = NewCheck("Border:", "BorderCheckBox");
    BorderSpin = NewSpin("BorderSpin");
    HSpaceCheckBox = NewCheck("Horizontal space:", "HSpaceCheckBox");
    HSpaceSpin = NewSpin("HSpaceSpin");
    VSpaceCheckBox = NewCheck("Vertical space:", "VSpaceCheckBox");
    VSpaceSpin = NewSpin("VSpaceSpin");
    auto* optional = new QGroupBox("Optional settings");
    auto* optionalLayout = new QFormLayout(optional);
    optionalLayout->addRow("Align:", ComboBox1);
    optionalLayout->addRow(BorderCheckBox, BorderSpin);
    optionalLayout->addRow(HSpaceCheckBox, HSpaceSpin);
    optionalLayout->addRow(VSpaceCheckBox, VSpaceSpin);

    BitBtn1 = new QPushButton("OK");
    BitBtn1->setObjectName("BitBtn1");
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton("Cancel");
    BitBtn2->setObjectName("BitBtn2");
    // OK only closes the dialog with an accepted result, so the caller fetches the values through
    // Fields afterwards.
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(basic);
    layout->addWidget(optional);
    layout->addLayout(buttons);
    setMinimumWidth(420);
}

void TImageForm::SetFields(const TImageFields& f)
{
    // Src goes through src_, which keeps the bytes it was given as well as the text shown; the
    // other texts are simply converted.
    src_.Show(FileEdit, f.Src);
    TextEdit->setText(ToQString(f.Alt));
    WidthEdit->setText(ToQString(f.Width));
    HeightEdit->setText(ToQString(f.Height));
    ComboBox1->setEditText(ToQString(f.Align));
    // Keeps zero apart from absent: a border of 0 ticks the box and shows 0, while -1 unticks it
    // and shows 0 only as a starting value.
    const auto setSpin = [](QCheckBox* box, QSpinBox* spin, int32_t value) {
        box->setChecked(value > -1);
        spin->setValue(value > -1 ? value : 0);
    };
    setSpin(BorderCheckBox, BorderSpin, f.Border);
    setSpin(HSpaceCheckBox, HSpaceSpin, f.HSpace);
    setSpin(VSpaceCheckBox, VSpaceSpin, f.VSpace);
}

TImageFields TImageForm::Fields() const
{
    TImageFields f;
    // Gives back the original bytes if the edit still shows what SetFields put there, so a file
    // name is not altered by merely passing through the dialog.
    f.Src = src_.Read(FileEdit);
    f.Alt = FromQString(TextEdit->text());
    f.Width = FromQString(WidthEdit->text());
    f.Height = FromQString(HeightEdit->text());
    f.Align = FromQString(ComboBox1->currentText());
    // The reverse of setSpin: a ticked box with 3 gives 3, and an unticked one gives -1 whatever
    // number is still in the spin box.
    const auto spin = [](const QCheckBox* box, const QSpinBox* s) {
        return box->isChecked() ? s->value() : -1;
    };
    f.Border = spin(BorderCheckBox, BorderSpin);
    f.HSpace = spin(HSpaceCheckBox, HSpaceSpin);
    f.VSpace = spin(VSpaceCheckBox, VSpaceSpin);
    return f;
}

} // namespace velanu
