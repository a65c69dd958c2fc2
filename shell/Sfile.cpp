/*
 * Shows the project's files in a sorted list and lets the user pick, remove or drop files. The
 * caller sets the caption and calls Fill, then reads CurrentEntry or MarkedEntries after the
 * dialog is accepted. Each row carries both the text shown and the stored entry, and the lists in
 * the project's ini file are written from the stored entry. Removing and dropping change that ini
 * file at once, so Cancel does not undo them. The dialog's width is kept in the frame from one use
 * to the next.
 */
#include "shell/Sfile.h"
#include "platform/qt/ContentFit.h"

#include "shell/MDIFrame.h"
#include "model/Prodata.h"
#include "platform/IniFile.h"
#include "platform/qt/FileNames.h"

#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace velanu {

TSelectFileForm::TSelectFileForm(TFrameForm& frame, QWidget* parent)
    : QDialog(parent ? parent : &frame), frame_(frame)
{
    FitToContent(this);
    setObjectName("SelectFileForm");
    auto* row = new QHBoxLayout(this);
    left_ = new QWidget(this);
    auto* col = new QVBoxLayout(left_);
    col->setContentsMargins(8, 8, 8, 8);
    Edit1 = new QLineEdit(left_);
    Edit1->setObjectName("Edit1");
    Edit1->setFocusPolicy(Qt::ClickFocus);   // skipped by the Tab key
    ListBox1 = new QListWidget(left_);
    ListBox1->setObjectName("ListBox1");
    ListBox1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ComboBox1 = new QComboBox(left_);
    ComboBox1->setObjectName("ComboBox1");
    ComboBox1->addItems({"HTML Files (*.htm) (*.html)", "Template Files (*.plt)"});
    col->addWidget(Edit1);
    col->addWidget(ListBox1, 1);
    col->addWidget(ComboBox1);
    row->addWidget(left_, 1);

    auto* right = new QWidget(this);
    right->setFixedWidth(95);
    auto* buttons = new QVBoxLayout(right);
    BitBtn1 = new QPushButton("OK", right);
    BitBtn1->setObjectName("BitBtn1");
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton("Cancel", right);
    BitBtn2->setObjectName("BitBtn2");
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    buttons->addStretch(1);
    row->addWidget(right);

    // OK runs the same handler as a double click instead of plain accept, so removal mode works
    // from both.
    connect(BitBtn1, &QPushButton::clicked, this, &TSelectFileForm::ListBox1DblClick);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, &TSelectFileForm::ListBox1DblClick);
    // Edit1 follows the current row. The picked entries are taken from the list itself, never from
    // this field.
    connect(ListBox1, &QListWidget::currentTextChanged, Edit1, &QLineEdit::setText);

    resize(frame_.ProjectFileDialogWidth, 300);
    setAcceptDrops(true);
}

void TSelectFileForm::Fill(const std::vector<std::string>& entries)
{
    ListBox1->clear();
    for (const std::string& e : entries) AddEntry(e);
}

// Inserts before the first row that sorts after the new text, so equal texts keep their order of
// arrival. With "a.htm" and "C.htm" listed, "B.htm" passes row 0, stops at row 1 and goes in
// there. Duplicates are not checked here; DropFiles does that before calling. The scan relies on
// the rows being sorted already.
void TSelectFileForm::AddEntry(const std::string& entry)
{
    const QString text = ShownName(entry);
    int row = 0;
    while (row < ListBox1->count() &&
           QString::compare(ListBox1->item(row)->text(), text, Qt::CaseInsensitive) <= 0)
        ++row;
    InsertName(ListBox1, row, entry);
}

std::vector<std::string> TSelectFileForm::Entries() const
{
    std::vector<std::string> out;
    for (int i = 0; i < ListBox1->count(); ++i) out.push_back(NameOf(ListBox1->item(i)));
    return out;
}

void TSelectFileForm::SetMultiSelect(bool on)
{
    ListBox1->setSelectionMode(on ? QAbstractItemView::ExtendedSelection
                                  : QAbstractItemView::SingleSelection);
}

std::string TSelectFileForm::CurrentEntry() const
{
    return NameOf(ListBox1->currentItem());
}

std::vector<std::string> TSelectFileForm::MarkedEntries() const
{
    std::vector<std::string> out;
    // The result is in list order, not in the order of clicking. The current row is included only
    // if it is also selected.
    for (int i = 0; i < ListBox1->count(); ++i)
        if (ListBox1->item(i)->isSelected()) out.push_back(NameOf(ListBox1->item(i)));
    return out;
}

void TSelectFileForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void TSelectFileForm::FormActivate()
{
    ListBox1->setFocus();
    Edit1->clear();
    if (ListBox1->count() > 0) {
        // Current, not marked: OK without a mark opens nothing.
        ListBox1->setCurrentRow(0, QItemSelectionModel::NoUpdate);
        // Set by hand, because the list sends no change signal when row 0 was already current from
        // an earlier showing, and Edit1 has just been cleared.
        Edit1->setText(ListBox1->item(0)->text());
    }
}

void TSelectFileForm::ListBox1DblClick()
{
    // The caption is compared exactly, so changing or translating it at the caller also switches
    // removal off.
    if (windowTitle() == "Remove From Project") RemoveFile();
    accept();
}

// Takes the current row off the project, not all the marked ones. The window is closed first, then
// the entry leaves the NewHTML section, then the row goes, and last the AllHTML section is
// rewritten from the rows that remain.
void TSelectFileForm::RemoveFile()
{
    QListWidgetItem* item = ListBox1->currentItem();
    if (!item) return;
    const std::string entry = NameOf(item);
    TRootDir& project = *frame_.Project;
    // The file's window answers its save question first: Cancel there keeps
    // the window, the file and the lists as they were. A save on the way out
    // lists the file again for a moment; the removal below takes it off.
    if (!frame_.KillChild(project.RootRelativeToFile(entry))) return;
    project.RemoveFromSection(projectkeys::NewHTML, entry);
    // takeItem hands the item over to the caller, so it must be deleted here. The entry was copied
    // into a string earlier and stays usable.
    delete ListBox1->takeItem(ListBox1->row(item));
    std::vector<std::pair<std::string, std::string>> rest;
    // File names are the keys of the section and their values are empty. With "a.htm" and "b.htm"
    // listed, removing "a.htm" leaves the one pair "b.htm" and "". When no row remains, the
    // section itself is erased.
    for (const std::string& e : Entries()) rest.emplace_back(e, std::string());
    IniFile(project.GetProjectIniName()).Update([&](IniDocument& d) {
        if (rest.empty()) {
            d.eraseSection(projectkeys::AllHTML);
            return true;
        }
        return d.replaceSection(projectkeys::AllHTML, rest);
    });
}

void TSelectFileForm::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The 16 is the column's left and right margin of 8 each, so a 200 pixel panel allows 184. The
    // result is held at 0 because a negative maximum width is not valid.
    const int w = left_->width() - 16;
    for (QWidget* c : {static_cast<QWidget*>(Edit1), static_cast<QWidget*>(ListBox1),
                       static_cast<QWidget*>(ComboBox1)})
        c->setMaximumWidth(std::max(0, w));
    // The constructor of the next picker reads this width back; the height starts at 300 each
    // time.
    frame_.ProjectFileDialogWidth = width();
}

void TSelectFileForm::dragEnterEvent(QDragEnterEvent* event)
{
    // Dragged URLs of all kinds are accepted here; dropEvent then keeps just the local files.
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TSelectFileForm::dropEvent(QDropEvent* event)
{
    std::vector<std::string> names;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) names.push_back(LocalFileBytes(url));
    DropFiles(names);
    event->acceptProposedAction();
}

void TSelectFileForm::DropFiles(const std::vector<std::string>& names)
{
    TRootDir& project = *frame_.Project;
    IniFile lists(project.GetProjectIniName());
    // Each name is a copy because MakeRootRelative rewrites it in place. If the second of three
    // files is refused, the first stays in the project and the third is not looked at.
    for (std::string name : names) {
        if (!project.MakeRootRelative(name)) return;
        lists.Update(
            [&](IniDocument& d) { return d.set(projectkeys::AllHTML, name, "", KeyMatch::Exact); });
        // A file that is already listed gets no second row.
        if (FindName(ListBox1, name) < 0) AddEntry(name);
    }
}

} // namespace velanu
