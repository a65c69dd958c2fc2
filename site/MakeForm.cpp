/*
 * Edits the project's assembly definitions in a dialog and runs the one shown. ComboTag ties the
 * parts together: it is the shown definition's place in the combo box counted from 1, or 0 when
 * there is none. The edits are the working copy; StoreShown writes them to the store when another
 * definition is picked or on OK, and SetEdits fills them from it. A run takes the edits as they
 * stand, passes them through FileChecks and then FileAssemble, and stores nothing in the
 * definition's section.
 */
#include "site/MakeForm.h"
#include "platform/qt/ContentFit.h"

#include "platform/Prompter.h"
#include "platform/qt/DialogParts.h"
#include "platform/qt/FileNames.h"
#include "model/Prodata.h"
#include "site/DefaultDir.h"
#include "site/SiteFrame.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>
#include <utility>

namespace velanu {

namespace {

const std::string RootPrefix = projectkeys::RootPrefix;
const char* const PartFilter =
    "Component Files (*.cmp)|*.cmp|Text Files (*.txt)|*.txt|HTML Files (*.htm)(*.html)|*.htm;*.html|"
    "All Files (*.*)|*.*";

QLabel* label(const char* text, const char* hint, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setToolTip(hint);
    return l;
}

// Each field of a definition beside the edit that shows it.
std::array<std::pair<std::string TMakeDefinition::*, QLineEdit*>, 7> fieldEdits(const TMakeForm& f)
{
    using D = TMakeDefinition;
    // Edits and SetEdits both go through this table, so a field is read and shown by the same
    // pairing. The pointers are copied, so the edits must exist before the call. ExtensionEdit2 is
    // left out because it only mirrors ExtensionEdit.
    return {{{&D::Header, f.HeaderEdit}, {&D::Directory, f.DirectoryEdit}, {&D::From, f.FromEdit},
             {&D::Extension, f.ExtensionEdit}, {&D::To, f.ToEdit}, {&D::Tail, f.TailEdit},
             {&D::Target, f.TargetEdit}}};
}

// Restores the cursor when the scope ends, so early returns and exceptions do not leave the wait
// cursor on.
struct BusyCursor {
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

// The store is bound to the project's list file as it is named now. The frame is held by reference
// and must outlive the dialog.
TMakeForm::TMakeForm(TSiteFrame& frame, QWidget* parent)
    : QDialog(parent), frame_(frame), store_(frame.Project().GetProjectIniName())
{
    FitToContent(this);
    setObjectName("MakeForm");
    setWindowTitle("Assembly Assistent");
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    auto* defGroup = new QGroupBox("Make definition", this);
    ComboBox1 = new QComboBox(defGroup);
    ComboBox1->setObjectName("ComboBox1");
    auto* defLayout = new QHBoxLayout(defGroup);
    defLayout->addWidget(label("Name:", "Use buttons on the right", defGroup));
    defLayout->addWidget(ComboBox1, 1);

    auto* parts = new QGroupBox("Component files", this);
    HeaderEdit = NamedEdit(parts, "HeaderEdit");
    DirectoryEdit = NamedEdit(parts, "DirectoryEdit");
    FromEdit = NamedEdit(parts, "FromEdit");
    ExtensionEdit = NamedEdit(parts, "ExtensionEdit");
    ToEdit = NamedEdit(parts, "ToEdit");
    ExtensionEdit2 = NamedEdit(parts, "ExtensionEdit2");
    TailEdit = NamedEdit(parts, "TailEdit");
    ExtensionEdit->setText("cmp");
    // Set by hand, since the connection that mirrors the extension is made further down.
    ExtensionEdit2->setText("cmp");
    ExtensionEdit2->setReadOnly(true);
    ExtensionEdit2->setEnabled(false);
    ExtensionEdit2->setFocusPolicy(Qt::NoFocus);
    ExtensionEdit2->setToolTip("Equals the - from - extension");
    auto* grid = new QGridLayout(parts);
    grid->addWidget(label("Header file:", "Click and choose", parts), 0, 0);
    grid->addWidget(HeaderEdit, 0, 1, 1, 3);
    grid->addWidget(label("Body directory:", "Click and choose", parts), 1, 0);
    grid->addWidget(DirectoryEdit, 1, 1, 1, 3);
    grid->addWidget(label("Body file from:", "Type filename", parts), 2, 0);
    grid->addWidget(FromEdit, 2, 1);
    grid->addWidget(new QLabel("Ext:", parts), 2, 2);
    grid->addWidget(ExtensionEdit, 2, 3);
    grid->addWidget(label("To:", "Type filename", parts), 3, 0);
    grid->addWidget(ToEdit, 3, 1);
    grid->addWidget(ExtensionEdit2, 3, 3);
    grid->addWidget(label("Tail file:", "Click and choose", parts), 4, 0);
    grid->addWidget(TailEdit, 4, 1, 1, 3);

    auto* result = new QGroupBox("Resulting HTML file", this);
    TargetEdit = NamedEdit(result, "TargetEdit");
    SetNameText(TargetEdit, RootPrefix);
    // Replaces the edit's built-in menu with TargetMenu.
    TargetEdit->setContextMenuPolicy(Qt::CustomContextMenu);
    TargetMenu = new QMenu(TargetEdit);
    QAction* selectProject = TargetMenu->addAction("Project File");
    selectProject->setObjectName("SelectProject1");
    auto* resultLayout = new QHBoxLayout(result);
    resultLayout->addWidget(label("Name:", "Type or right click for menu", result));
    resultLayout->addWidget(TargetEdit, 1);

    NewButton = new QPushButton("New", this);
    RenameButton = new QPushButton("Rename", this);
    RunButton = new QPushButton("Run", this);
    TestButton = new QPushButton("Run and Test", this);
    auto* left = new QVBoxLayout;
    left->addWidget(defGroup);
    left->addWidget(parts);
    left->addWidget(result);
    const DialogButtons buttons = LayOutBesideButtons(this, left, {NewButton, RenameButton, RunButton, TestButton});
    BitBtn1 = buttons.ok;
    BitBtn2 = buttons.cancel;
    setFixedSize(sizeHint().expandedTo(QSize(480, 330)));

    // These three cannot be typed in; eventFilter opens a chooser for them instead.
    for (QLineEdit* e : {HeaderEdit, TailEdit, DirectoryEdit}) {
        e->setReadOnly(true);
        e->installEventFilter(this);
    }
    TargetEdit->installEventFilter(this);

    // activated comes only from a choice by the user. The setCurrentIndex calls in this class
    // therefore do not run ComboBox1Change, and they set ComboTag themselves.
    connect(ComboBox1, qOverload<int>(&QComboBox::activated), this, [this](int i) { ComboBox1Change(i); });
    connect(ExtensionEdit, &QLineEdit::textChanged, ExtensionEdit2, &QLineEdit::setText);
    connect(TargetEdit, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { TargetMenu->exec(TargetEdit->mapToGlobal(at)); });
    connect(selectProject, &QAction::triggered, this, [this] { SelectProject1Click(); });
    connect(NewButton, &QPushButton::clicked, this, [this] { NewButtonClick(); });
    connect(RenameButton, &QPushButton::clicked, this, [this] { RenameButtonClick(); });
    connect(RunButton, &QPushButton::clicked, this, [this] { RunButtonClick(RunButton); });
    connect(TestButton, &QPushButton::clicked, this, [this] { RunButtonClick(TestButton); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });

    // FormCreate
    OpenFileDialogDir = frame_.Project().GetHTMLDir();
    for (const auto& n : store_.Names()) AddName(ComboBox1, n);
    if (ComboBox1->count() > 0) {
        ComboTag = 1;
        ComboBox1->setCurrentIndex(0);
        SetEdits(store_.Read(NameAt(ComboBox1, 0)));
    }
    RenameButton->setEnabled(ComboTag > 0);
}

// Every edit shows a name and gives back its bytes: definitions name files.
TMakeDefinition TMakeForm::Edits() const
{
    TMakeDefinition d;
    for (const auto& [field, e] : fieldEdits(*this)) d.*field = NameText(e);
    return d;
}

void TMakeForm::SetEdits(const TMakeDefinition& d)
{
    for (const auto& [field, e] : fieldEdits(*this)) SetNameText(e, d.*field);
    // textChanged is sent only when the text differs, so the copy is made here in any case.
    ExtensionEdit2->setText(ExtensionEdit->text());
}

std::vector<std::string> TMakeForm::names() const
{
    std::vector<std::string> out;
    for (int i = 0; i < ComboBox1->count(); ++i) out.push_back(NameAt(ComboBox1, i));
    return out;
}

bool TMakeForm::SaveDefinitions()
{
    return ReportWrite(store_.SaveDefinitions(names()), frame_.Project().GetProjectIniName());
}

// Writes the edits under the name at ComboTag, not at the combo box's current row, which may have
// moved on already. With no definition there is nothing to store, and that counts as success.
bool TMakeForm::StoreShown()
{
    if (ComboTag < 1) return true;
    return ReportWrite(store_.Write(NameAt(ComboBox1, ComboTag - 1), Edits()),
                       frame_.Project().GetProjectIniName());
}

void TMakeForm::ComboBox1Change(int index)
{
    if (index < 0 || index == ComboTag - 1) return;
    // Has to come before ComboTag changes, or the old values would be written under the new name.
    // Going from the first entry to the third, ComboTag is 1 and index is 2: the edits are stored
    // for row 0, ComboTag becomes 3 and row 2 is read.
    StoreShown();
    ComboTag = index + 1;
    SetEdits(store_.Read(NameAt(ComboBox1, index)));
}

void TMakeForm::NewButtonClick()
{
    const std::optional<std::string> typed = prompter().GetString(StringRequest("New Definition Name"));
    if (!typed) return;
    const std::string& name = *typed;
    std::string problem = DefinitionNameProblem(name, names());
    if (!problem.empty()) {
        prompter().MessageDlg(problem, mtError, mbOK);
        return;
    }
    // Counted before the name is added: with two entries ComboTag becomes 3, and the new entry
    // lands in row 2.
    ComboTag = ComboBox1->count() + 1;
    AddName(ComboBox1, name);
    ComboBox1->setCurrentIndex(ComboTag - 1);
    // The extension is not among these, so a new definition starts with the one last shown.
    for (QLineEdit* e : {HeaderEdit, DirectoryEdit, FromEdit, ToEdit, TailEdit}) SetNameText(e, {});
    SetNameText(TargetEdit, RootPrefix);
    // Writes the list of names only. The new definition's values reach the file with the next
    // StoreShown.
    SaveDefinitions();
    RenameButton->setEnabled(true);
}

void TMakeForm::RenameButtonClick()
{
    if (ComboTag < 1) return;
    const std::string old = NameAt(ComboBox1, ComboTag - 1);
    const std::optional<std::string> typed = prompter().GetString(StringRequest("Rename Definition Name"));
    if (!typed || *typed == old) return;
    const std::string& name = *typed;
    // The definition's own name is taken out before the check, so a change of case alone, such as
    // page to Page, is not refused as a duplicate.
    std::vector<std::string> others = names();
    others.erase(others.begin() + (ComboTag - 1));
    std::string problem = DefinitionNameProblem(name, others);
    if (!problem.empty()) {
        prompter().MessageDlg(problem, mtError, mbOK);
        return;
    }
    // Moves the values as last stored; unsaved edits stay on show and go under the new name later.
    // The combo box entry has to change before SaveDefinitions, which takes its names from there.
    ReportWrite(store_.Rename(old, name), frame_.Project().GetProjectIniName());
    SetNameAt(ComboBox1, ComboTag - 1, name);
    SaveDefinitions();
}

void TMakeForm::BitBtn1Click()
{
    // Saves the definition on show, since ComboBox1Change stores one only when the user leaves it
    // for another.
    if (TargetEditCheck()) StoreShown();
    accept();
}

void TMakeForm::EditSectionClick(QLineEdit* e)
{
    FileDialogRequest request;
    request.filter = PartFilter;
    request.initialDir = OpenFileDialogDir;
    auto files = prompter().OpenFile(request);
    // An empty list means no file was chosen, and the edit keeps its text.
    if (!files.empty()) SetNameText(e, files.front());
}

void TMakeForm::DirectoryEditClick()
{
    if (auto chosen = ChooseDefaultDir(this, OpenFileDialogDir)) SetNameText(DirectoryEdit, *chosen);
}

void TMakeForm::SelectProject1Click()
{
    std::string chosen;
    // The list entries are relative to the root, so sub\page.htm becomes
    // Project_Root:\sub\page.htm.
    if (frame_.PickProjectFile("Pick A File", frame_.Project().ReadFileList(projectkeys::AllHTML), chosen))
        SetNameText(TargetEdit, RootPrefix + chosen);
}

bool TMakeForm::TargetEditCheck()
{
    std::string target = NameText(TargetEdit);
    // The qualifier is needed because this method hides the free function of the same name. On
    // failure that function has reset target to the bare prefix, which is then shown.
    if (velanu::TargetEditCheck(target)) return true;
    SetNameText(TargetEdit, target);
    return false;
}

TAssemblyResult TMakeForm::RunButtonClick(QPushButton* sender)
{
    BusyCursor busy;
    TMakeDefinition d = Edits();
    const bool checked = FileChecks(d);
    // Shown again before the result is looked at, because FileChecks may have swapped From and To
    // or reset the target even when it returns false.
    SetNameText(FromEdit, d.From);
    SetNameText(ToEdit, d.To);
    SetNameText(TargetEdit, d.Target);
    if (!checked) return {};
    TAssemblyResult result = FileAssemble(d, frame_.Project());
    if (result.done && sender == TestButton) frame_.Test(result.target);
    return result;
}

bool TMakeForm::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type t = event->type();
    if (watched == TargetEdit) {
        // The check's own message takes the focus again; check once.
        if (t == QEvent::FocusOut && !checking_) {
            // The message box can cause another FocusOut before TargetEditCheck returns; the flag
            // stops that one from starting a second check.
            checking_ = true;
            TargetEditCheck();
            checking_ = false;
        }
        // The event is passed on, so the edit still does its own focus handling.
        return false;
    }
    if (!OpensChooser(event)) return QDialog::eventFilter(watched, event);
    // The filter is installed on four edits only. With TargetEdit handled above, what remains here
    // is HeaderEdit or TailEdit, which makes the cast valid.
    if (watched == DirectoryEdit) DirectoryEditClick();
    else EditSectionClick(static_cast<QLineEdit*>(watched));
    return true;
}

void ShowFileAssembly(TSiteFrame& frame)
{
    frame.HideFrame();
    {
        // The inner block destroys the dialog before the frame is shown again.
        TMakeForm dialog(frame, frame.DialogParent());
        dialog.exec();
    }
    frame.ShowFrame();
}

} // namespace velanu
