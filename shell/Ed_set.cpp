/*
 * Builds a four-page dialog from the frame's current editor state and gives the frame its new
 * state when OK is pressed. The constructor fills the widgets and remembers the values whose
 * change needs extra work. OKBtnClick gathers the widgets into one TEditorSettings, passes it to
 * the frame, writes it to the configuration file and then refreshes what differs from the
 * remembered values. Until then nothing outside the dialog is touched, so Cancel needs no undoing.
 */
#include "shell/Ed_set.h"
#include "platform/qt/ContentFit.h"

#include "platform/Prompter.h"

#include "shell/MDIFrame.h"
#include "model/ConfigFile.h"
#include "tags/Tags.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace velanu {

// The frame must have its Tags object already, since it is dereferenced here and in OKBtnClick
// without a test.
TEditorSettingsForm::TEditorSettingsForm(TFrameForm& frame)
    : QDialog(&frame), frame_(frame)
{
    FitToContent(this);
    setObjectName("EditorSettingsForm");
    setWindowTitle("Editor Settings");
    auto* col = new QVBoxLayout(this);
    TabbedNotebook1 = new QTabWidget(this);
    col->addWidget(TabbedNotebook1);
    // The tab widget owns the page and the page owns its layout, so the returned pointer is good
    // for as long as the dialog.
    auto page = [this](const char* title) {
        auto* w = new QWidget(TabbedNotebook1);
        TabbedNotebook1->addTab(w, title);
        auto* l = new QVBoxLayout(w);
        return l;
    };
    // The button is made without a parent; adding it to the layout hands it to the widget that
    // layout belongs to. The check boxes below get their owner in the same way.
    auto radio = [](QVBoxLayout* l, const char* name, const char* text) {
        auto* r = new QRadioButton(text);
        r->setObjectName(name);
        l->addWidget(r);
        return r;
    };
    auto check = [](QVBoxLayout* l, const char* name, const char* text) {
        auto* c = new QCheckBox(text);
        c->setObjectName(name);
        l->addWidget(c);
        return c;
    };

    QVBoxLayout* p1 = page("Paragraph");
    // Radio buttons exclude each other among children of one parent. This widget holds the
    // paragraph choices, and the Tags Case page is another parent, so the two choices stay
    // independent.
    auto* paragraphGroup = new QWidget;
    auto* pg = new QVBoxLayout(paragraphGroup);
    pg->setContentsMargins(0, 0, 0, 0);
    SinglePRadio = radio(pg, "SinglePRadio", "Single style");
    ContainerPRadio = radio(pg, "ContainerPRadio", "Container style");
    CustumizedPRadio = radio(pg, "CustumizedPRadio", "Custumized style:");
    p1->addWidget(paragraphGroup);
    auto* form = new QFormLayout;
    OpenPEdit = new QLineEdit;
    OpenPEdit->setObjectName("OpenPEdit");
    ClosePEdit = new QLineEdit;
    ClosePEdit->setObjectName("ClosePEdit");
    form->addRow("Open:", OpenPEdit);
    form->addRow("Close:", ClosePEdit);
    p1->addLayout(form);
    p1->addWidget(new QLabel("Legenda:\n^p - New line\n^t - Tab"));

    QVBoxLayout* p2 = page("Bold / Italic");
    StrongCheckBox = check(p2, "StrongCheckBox", "Use strong for bold");
    EmphasisCheckBox = check(p2, "EmphasisCheckBox", "Use emphasis for italic");
    p2->addStretch(1);

    QVBoxLayout* p3 = page("Tags Case");
    UpperCaseRadio = radio(p3, "UpperCaseRadio", "All uppercase");
    LowerCaseRadio = radio(p3, "LowerCaseRadio", "All lowercase");
    MixedCaseRadio = radio(p3, "MixedCaseRadio", "Tags uppercase, attributes lowercase");
    p3->addStretch(1);

    QVBoxLayout* p4 = page("Miscellaneous");
    FakeWWWCheckBox = check(p4, "FakeWWWCheckBox", "Fake WWW addresses in filename section");
    auto* undoRow = new QHBoxLayout;
    undoRow->addWidget(new QLabel("Maximum levels of Undo/ Redo:"));
    UndoSpin = new QSpinBox;
    UndoSpin->setObjectName("UndoSpin");
    UndoSpin->setRange(0, 99999);   // out-of-range values are mended on OK
    undoRow->addWidget(UndoSpin);
    p4->addLayout(undoRow);
    p4->addStretch(1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    OKBtn = new QPushButton("OK");
    OKBtn->setObjectName("OKBtn");
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton("Cancel");
    CancelBtn->setObjectName("CancelBtn");
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    col->addLayout(buttons);
    connect(OKBtn, &QPushButton::clicked, this, &TEditorSettingsForm::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    const TBasicTags& tags = *frame_.Tags;
    // The order must match the numbers OKBtnClick writes: 0 single, 1 container, 2 customized. A
    // stored style above 2 would run past the array, so it is treated as 2.
    QRadioButton* paragraph[] = {SinglePRadio, ContainerPRadio, CustumizedPRadio};
    paragraph[std::min<int>(tags.ParagraphStyle, 2)]->setChecked(true);
    OpenPEdit->setText(QString::fromStdString(tags.ParagraphOpen));
    ClosePEdit->setText(QString::fromStdString(tags.ParagraphClose));
    StrongCheckBox->setChecked(frame_.Strong);
    EmphasisCheckBox->setChecked(frame_.Emphasis);
    // Same rule as above: 0 upper, 1 lower, 2 mixed, with larger stored values shown as mixed.
    QRadioButton* cases[] = {UpperCaseRadio, LowerCaseRadio, MixedCaseRadio};
    cases[std::min<int>(tags.CaseStyle, 2)]->setChecked(true);
    FakeWWWCheckBox->setChecked(frame_.FakeWWW);
    UndoSpin->setValue(frame_.UndoLevel);
    // Taken from the frame and not from the widgets, because OKBtnClick compares them with the
    // frame's fields.
    oldFakeWWW_ = frame_.FakeWWW;
    oldCaseStyle_ = tags.CaseStyle;
    oldUndoLevel_ = frame_.UndoLevel;
    // All four tabs in sight, and the dialog opens in its first field.
    TabbedNotebook1->setUsesScrollButtons(false);
    paragraph[std::min<int>(tags.ParagraphStyle, 2)]->setFocus();
}

void TEditorSettingsForm::OKBtnClick()
{
    TEditorSettings s;
    // The last choice needs no test of its own: when neither of the first two is ticked, the style
    // is 2.
    s.ParagraphStyle = SinglePRadio->isChecked() ? 0 : ContainerPRadio->isChecked() ? 1 : 2;
    s.ParagraphOpen = OpenPEdit->text().toStdString();
    s.ParagraphClose = ClosePEdit->text().toStdString();
    s.CaseStyle = UpperCaseRadio->isChecked() ? 0 : LowerCaseRadio->isChecked() ? 1 : 2;
    s.Strong = StrongCheckBox->isChecked();
    s.Emphasis = EmphasisCheckBox->isChecked();
    s.FakeWWW = FakeWWWCheckBox->isChecked();
    // Levels from 1 to 1000 are kept; 0 or 5000 becomes 10, not the nearest limit. The mended
    // value goes into the spin box first and is read back from there, so both agree.
    if (UndoSpin->value() < 1 || UndoSpin->value() > 1000) UndoSpin->setValue(10);
    s.UndoLevel = UndoSpin->value();
    // Must come before the comparisons below, which look at the frame's fields to see what
    // changed.
    frame_.SetEditorSettings(s);
    IniFile ini = OpenConfigFile(frame_.IniFileName());
    // The outcome is not examined here, so the new settings stay in force for this session even
    // when the file cannot be written.
    ReportWrite(WriteEditorSettings(ini, s), ini.FileName());

    // Each refresh runs only for its own change, so OK on an untouched dialog redoes nothing. The
    // test uses the mended value: going from 10 to 5000 levels ends at 10 and counts as no change.
    if (frame_.FakeWWW != oldFakeWWW_) frame_.RefreshPathPanel();
    if (frame_.Tags->CaseStyle != oldCaseStyle_) frame_.ApplyCaseStyle();
    if (frame_.UndoLevel != oldUndoLevel_) frame_.ApplyUndoLevel();
    accept();
}

} // namespace velanu
