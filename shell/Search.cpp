/*
 * Builds the dialog shared by finding and replacing, and converts its text between Qt strings and
 * cp1252 bytes. A caller resets the dialog with Prepare and, once it has closed, reads the text
 * through FindText and the scope from Tag. OK, Cancel and Enter all end in done, which records the
 * ticked scope before the dialog finishes. The scope numbers 0, 1 and 2 that Prepare takes are the
 * same ones that TickedScope returns.
 */
#include "shell/Search.h"
#include "platform/qt/ContentFit.h"

#include "platform/CodePage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace velanu {

namespace {
// The editor and the disk engine search at most this many characters.
constexpr int MaxSearchText = 255;
}

QString ShownText(const std::string& bytes)
{
    const std::u32string u = cp1252Decode(bytes);
    return QString::fromUcs4(u.data(), qsizetype(u.size()));
}

std::string TypedBytes(const QString& text)
{
    // Going through UCS-4 makes a character outside the 16-bit range one code point instead of two
    // surrogates, so cp1252Encode receives it as a single unit.
    const QList<uint> u = text.toUcs4();
    return cp1252Encode(std::u32string(u.begin(), u.end()));
}

// The window flags ask for a title but no close button, so the dialog offers its own two buttons,
// Enter and Escape as ways out. Members are filled in here because derived constructors add to
// Fields and Options right after this one returns.
TSearchFormBase::TSearchFormBase(QWidget* parent, const QString& caption, const QString& button)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowStaysOnTopHint)
{
    FitToContent(this);
    setWindowTitle(caption);
    auto* top = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    top->addLayout(left, 1);

    // Fields goes into the left column before the group boxes, so a widget that a derived form
    // appends later still lands between the search text and the groups.
    Fields = new QVBoxLayout;
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName("ComboBox1");
    ComboBox1->setEditable(true);
    // Without NoInsert, Enter would add the typed text to the list, which is meant to hold the
    // previous text alone.
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->lineEdit()->setMaxLength(MaxSearchText);
    ComboBox1->setMinimumWidth(240);
    Fields->addWidget(ComboBox1);
    left->addLayout(Fields);

    auto* groups = new QHBoxLayout;
    auto* targets = new QGroupBox("Target files", this);
    auto* tl = new QVBoxLayout(targets);
    RadioThis = new QRadioButton("This file only", targets);
    RadioOpen = new QRadioButton("All open files", targets);
    RadioProject = new QRadioButton("All project files", targets);
    RadioThis->setObjectName("RadioThis");
    RadioOpen->setObjectName("RadioOpen");
    RadioProject->setObjectName("RadioProject");
    for (QRadioButton* r : {RadioThis, RadioOpen, RadioProject}) tl->addWidget(r);
    RadioThis->setChecked(true);
    groups->addWidget(targets);

    Options = new QGroupBox("Options", this);
    OptionsLayout = new QVBoxLayout(Options);
    CheckBox1 = new QCheckBox("Case sensitive", Options);
    CheckBox2 = new QCheckBox("From top", Options);
    CheckBox1->setObjectName("CheckBox1");
    CheckBox2->setObjectName("CheckBox2");
    OptionsLayout->addWidget(CheckBox1);
    OptionsLayout->addWidget(CheckBox2);
    groups->addWidget(Options);
    left->addLayout(groups);

    auto* buttons = new QVBoxLayout;
    SearchButton = new QPushButton(button, this);
    SearchButton->setObjectName("SearchButton");
    SearchButton->setDefault(true);
    BitBtn1 = new QPushButton("Cancel", this);
    BitBtn1->setObjectName("BitBtn1");
    buttons->addWidget(SearchButton);
    buttons->addWidget(BitBtn1);
    buttons->addStretch(1);
    top->addLayout(buttons);
    connect(SearchButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    // Enter in the text closes the dialog as its button does.
    connect(ComboBox1->lineEdit(), &QLineEdit::returnPressed, this, &QDialog::accept);
}

void TSearchFormBase::Prepare(const std::string& previous, int scope)
{
    ComboBox1->clear();
    if (!previous.empty()) ComboBox1->addItem(ShownText(previous));
    // Adding an item to an empty combo box makes it current and shows its text. Dropping the
    // selection and clearing the edit text leave the previous text in the list but not in the
    // field. A scope other than 1 or 2 ticks "This file only".
    ComboBox1->setCurrentIndex(-1);
    ComboBox1->clearEditText();
    (scope == 1 ? RadioOpen : scope == 2 ? RadioProject : RadioThis)->setChecked(true);
}

std::string TSearchFormBase::FindText() const
{
    return TypedBytes(ComboBox1->currentText());
}

int TSearchFormBase::TickedScope() const
{
    return RadioProject->isChecked() ? 2 : RadioOpen->isChecked() ? 1 : 0;
}

void TSearchFormBase::done(int result)
{
    // QDialog's accept and reject both call done, so Tag is set on Cancel as well. It is stored
    // first, because QDialog::done emits the signals whose receivers may read it.
    Tag = TickedScope();
    QDialog::done(result);
}

TFindForm::TFindForm(QWidget* parent) : TSearchFormBase(parent, "Find", "&Find")
{
    setObjectName("FindForm");
}

} // namespace velanu
