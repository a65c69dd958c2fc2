/*
 * Lets the user describe a table on three pages and turns the choices into TableLines. The pages
 * are visited in the order 1, 0, 2: size and placement, attributes, then a drawn grid where
 * dragging merges cells. Grid holds the table itself, while the two count edits hold typed text
 * that CommitCounts carries over. Preview and OK both go through Generate, one writing the lines
 * to a file, the other closing the dialog. Cell sizes in pixels depend on the grid's counts, so
 * SetCellSize has to follow each change of them.
 */
#include "tags/TableForm.h"
#include "platform/qt/ContentFit.h"

#include "platform/Prompter.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace velanu {

namespace {

QRadioButton* NewRadio(const char* caption, const char* name, bool checked)
{
    auto* r = new QRadioButton(caption);
    r->setObjectName(name);
    r->setChecked(checked);
    return r;
}

QCheckBox* NewCheck(const char* caption, const char* name, bool checked)
{
    auto* b = new QCheckBox(caption);
    b->setObjectName(name);
    b->setChecked(checked);
    return b;
}

QLineEdit* NewDigitsEdit(const char* name, const char* text)
{
    auto* e = new QLineEdit(text);
    e->setObjectName(name);
    // Digits only, typed or pasted.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), e));
    // Nine digits at most; the count edits are narrowed further by NormalizeCount.
    e->setMaxLength(9);
    return e;
}

QButtonGroup* Group(QObject* owner, std::initializer_list<QRadioButton*> radios)
{
    // Radio buttons under one parent exclude each other by default. Explicit groups let the
    // placement choice and the left/right choice share a box without clearing one another.
    auto* g = new QButtonGroup(owner);
    for (QRadioButton* r : radios)
        g->addButton(r);
    return g;
}

} // namespace

// The box knows nothing of tables: it passes painting and mouse events to whatever callbacks are
// set, and does nothing where one is empty.
void TGridBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (OnPaint)
        OnPaint(painter);
}

void TGridBox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && OnMouseDown)
        OnMouseDown(event->position().toPoint());
}

void TGridBox::mouseMoveEvent(QMouseEvent* event)
{
    // No button is tested here, so the receiver has to know whether a drag is running.
    if (OnMouseMove)
        OnMouseMove(event->position().toPoint());
}

void TGridBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && OnMouseUp)
        OnMouseUp(event->position().toPoint());
}

TTableForm::TTableForm(const TAssistantFrame& frame, QWidget* parent)
    : QDialog(parent), frame_(frame)
{
    FitToContent(this);
    setObjectName("TableForm");
    setWindowTitle("Table Assistant");

    // Page 1: size and placement.
    RowEdit = NewDigitsEdit("RowEdit", "3");
    ColumnEdit = NewDigitsEdit("ColumnEdit", "3");
    PlainRadio = NewRadio("Where it stands", "PlainRadio", false);
    CenterRadio = NewRadio("Centered", "CenterRadio", true);
    AlignRadio = NewRadio("Aligned:", "AlignRadio", false);
    LeftRadio = NewRadio("To the left", "LeftRadio", true);
    RightRadio = NewRadio("To the right", "RightRadio", false);
    Group(this, {PlainRadio, CenterRadio, AlignRadio});
    Group(this, {LeftRadio, RightRadio});
    // The signals are connected further down, so the starting state has to be set by hand to match
    // the unchecked AlignRadio.
    LeftRadio->setEnabled(false);
    RightRadio->setEnabled(false);
    auto* easy = new QGroupBox("This is easy");
    {
        auto* g = new QGridLayout(easy);
        g->addWidget(new QLabel("How many rows and columns do you want?"), 0, 0, 1, 4);
        g->addWidget(new QLabel("Rows:"), 1, 0);
        g->addWidget(RowEdit, 1, 1);
        g->addWidget(new QLabel("Columns:"), 1, 2);
        g->addWidget(ColumnEdit, 1, 3);
        g->addWidget(new QLabel("Where do you want the table?"), 2, 0, 1, 4);
        g->addWidget(PlainRadio, 3, 0, 1, 2);
        g->addWidget(CenterRadio, 4, 0, 1, 2);
        g->addWidget(AlignRadio, 5, 0, 1, 2);
        g->addWidget(LeftRadio, 5, 2, 1, 2);
        g->addWidget(RightRadio, 6, 2, 1, 2);
    }

    // Page 0: table attributes.
    CaptionCheckBox = NewCheck("Yes, I want a caption:", "CaptionCheckBox", false);
    CaptionRadio1 = NewRadio("At the top.", "CaptionRadio1", true);
    CaptionRadio2 = NewRadio("At the bottom.", "CaptionRadio2", false);
    Group(this, {CaptionRadio1, CaptionRadio2});
    CaptionRadio1->setEnabled(false);
    CaptionRadio2->setEnabled(false);
    BorderCheckBox = NewCheck("Yes, I want a border:", "BorderCheckBox", true);
    BorderComboBox = new QComboBox;
    BorderComboBox->setObjectName("BorderComboBox");
    for (int i = 1; i <= 9; ++i)
        BorderComboBox->addItem(QString("Size = %1").arg(i));
    BorderComboBox->setCurrentIndex(0);
    WidthCheckBox = NewCheck("Yes, I want it narrowed:", "WidthCheckBox", true);
    WidthComboBox1 = new QComboBox;
    WidthComboBox1->setObjectName("WidthComboBox1");
    for (int i = 1; i <= 9; ++i)
        WidthComboBox1->addItem(QString("  %1").arg(i));
    // Index 8 is the entry 9; with index 0 of the units box the width starts at 90 percent.
    WidthComboBox1->setCurrentIndex(8);
    WidthComboBox2 = new QComboBox;
    WidthComboBox2->setObjectName("WidthComboBox2");
    for (int i = 0; i <= 9; ++i)
        WidthComboBox2->addItem(QString("  %1").arg(i));
    WidthComboBox2->setCurrentIndex(0);
    PercentLabel = new QLabel("%");
    CellPaddingCheckBox = NewCheck("Yes, I want cellpadding:", "CellPaddingCheckBox", false);
    CellPaddingEdit = NewDigitsEdit("CellPaddingEdit", "10");
    CellPaddingEdit->setEnabled(false);
    auto* advanced = new QGroupBox("Advanced stuff");
    {
        auto* g = new QGridLayout(advanced);
        g->addWidget(CaptionCheckBox, 0, 0);
        g->addWidget(CaptionRadio1, 0, 1, 1, 3);
        g->addWidget(CaptionRadio2, 1, 1, 1, 3);
        g->addWidget(BorderCheckBox, 2, 0);
        g->addWidget(BorderComboBox, 2, 1, 1, 3);
        g->addWidget(WidthCheckBox, 3, 0);
        g->addWidget(WidthComboBox1, 3, 1);
        g->addWidget(WidthComboBox2, 3, 2);
        g->addWidget(PercentLabel, 3, 3);
        g->addWidget(CellPaddingCheckBox, 4, 0);
        g->addWidget(CellPaddingEdit, 4, 1, 1, 3);
    }

    // Page 2: the grid.
    PaintBox = new TGridBox;
    PaintBox->setObjectName("PaintBox");
    // A fixed size, because cell sizes are computed from it and not recomputed on a resize.
    PaintBox->setFixedSize(360, 240);
    PaintBox->OnPaint = [this](QPainter& p) { DrawTable(p); };
    PaintBox->OnMouseDown = [this](QPoint at) { PaintBoxMouseDown(at); };
    PaintBox->OnMouseMove = [this](QPoint at) { PaintBoxMouseMove(at); };
    PaintBox->OnMouseUp = [this](QPoint) { PaintBoxMouseUp(); };
    auto* really = new QGroupBox("Really advanced stuff");
    {
        auto* v = new QVBoxLayout(really);
        v->addWidget(new QLabel("Click and Drag to span cells."));
        v->addWidget(PaintBox, 0, Qt::AlignCenter);
    }

    Notebook = new QStackedWidget;
    Notebook->setObjectName("Notebook");
    // The order of these calls sets the page indexes that the Next and Previous handlers test: 0
    // advanced, 1 easy, 2 grid. Index 1 is shown first.
    Notebook->addWidget(advanced);
    Notebook->addWidget(easy);
    Notebook->addWidget(really);
    Notebook->setCurrentIndex(1);

    PreviousButton = new QPushButton("<< Previous");
    PreviousButton->setObjectName("PreviousButton");
    PreviousButton->setEnabled(false);
    NextButton = new QPushButton("Next >>");
    NextButton->setObjectName("NextButton");
    PreviewButton = new QPushButton("Preview");
    PreviewButton->setObjectName("PreviewButton");
    OKBtn = new QPushButton("OK");
    OKBtn->setObjectName("OKBtn");
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton("Cancel");
    CancelBtn->setObjectName("CancelBtn");
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {PreviousButton, NextButton, PreviewButton})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Notebook);
    layout->addLayout(buttons);
    // The dialog keeps to its layout's size hint and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The linked controls follow their boxes.
    connect(CaptionCheckBox, &QCheckBox::toggled, this, [this](bool on) {
        CaptionRadio1->setEnabled(on);
        CaptionRadio2->setEnabled(on);
    });
    // The border and width boxes are hidden when unchecked, whereas the caption and padding
    // controls are only disabled.
    connect(BorderCheckBox, &QCheckBox::toggled, BorderComboBox, &QWidget::setVisible);
    connect(WidthCheckBox, &QCheckBox::toggled, this, [this](bool on) {
        WidthComboBox1->setVisible(on);
        WidthComboBox2->setVisible(on);
        PercentLabel->setVisible(on);
    });
    connect(CellPaddingCheckBox, &QCheckBox::toggled, CellPaddingEdit, &QWidget::setEnabled);
    connect(AlignRadio, &QRadioButton::toggled, this, [this](bool on) {
        LeftRadio->setEnabled(on);
        RightRadio->setEnabled(on);
    });
    // The signal comes when Enter is pressed or the edit loses focus, so a count is corrected
    // after typing and not at each key.
    connect(RowEdit, &QLineEdit::editingFinished, this, [this] { NumericEditExit(RowEdit); });
    connect(ColumnEdit, &QLineEdit::editingFinished, this, [this] { NumericEditExit(ColumnEdit); });
    connect(NextButton, &QPushButton::clicked, this, [this] { NextButtonClick(); });
    connect(PreviousButton, &QPushButton::clicked, this, [this] { PreviousButtonClick(); });
    connect(PreviewButton, &QPushButton::clicked, this, [this] { PreviewButtonClick(); });
    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    // Creation.
    const TTablePlace place = ReadTablePlace();
    SavedTop = place.Top;
    SavedLeft = place.Left;
    // The grid takes its counts before SetCellSize divides by them.
    Grid.SetSize(NormalizeCount(RowEdit->text().toStdString(), MaxTableRows),
                 NormalizeCount(ColumnEdit->text().toStdString(), MaxTableColumns));
    SetCellSize();
    PreviewFile = TablePreviewFile();
    const std::string folder = TablePreviewFolder();
    // A failure here is only a warning: the assistant still works, and PreviewButtonClick tries
    // again.
    previewReady_ = PrepareTablePreviewFolder(folder);
    if (!previewReady_)
        prompter().MessageDlg("Failed to find " + folder + ". Preview will not function.",
                              mtWarning, mbOK);
}

void TTableForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only the first showing places the window; if it is hidden and shown again, it stays where
    // the user moved it.
    if (placed_)
        return;
    placed_ = true;
    // A place saved on a screen that is gone would hide the assistant.
    if (QGuiApplication::screenAt(QPoint(SavedLeft, SavedTop)))
        move(SavedLeft, SavedTop);
}

void TTableForm::done(int result)
{
    // Accept and reject both end in done, so the place is stored after OK and Cancel alike. The
    // order is top, then left, hence y before x.
    WriteTablePlace({y(), x()});
    QDialog::done(result);
}

TTableFields TTableForm::Fields() const
{
    TTableFields f;
    // The three buttons form one exclusive group, so plain is what remains when neither of the
    // others is checked.
    f.Placement = CenterRadio->isChecked() ? tpCentered : AlignRadio->isChecked() ? tpAligned : tpPlain;
    f.AlignRight = RightRadio->isChecked();
    f.CaptionOn = CaptionCheckBox->isChecked();
    f.CaptionBottom = CaptionRadio2->isChecked();
    f.BorderOn = BorderCheckBox->isChecked();
    // The list starts at size 1, so index 0 means 1. The tens box is shifted the same way, but the
    // units box starts at 0 and needs no shift.
    f.BorderSize = BorderComboBox->currentIndex() + 1;
    f.WidthOn = WidthCheckBox->isChecked();
    f.Width1 = WidthComboBox1->currentIndex() + 1;
    f.Width2 = WidthComboBox2->currentIndex();
    f.CellPaddingOn = CellPaddingCheckBox->isChecked();
    f.CellPadding = CellPaddingEdit->text().toStdString();
    return f;
}

void TTableForm::SetCellSize()
{
    // One pixel spare for the right and bottom lines.
    CellWidth = std::max(1, (PaintBox->width() - 1) / Grid.Columns());
    CellHeight = std::max(1, (PaintBox->height() - 1) / Grid.Rows());
}

void TTableForm::NumericEditExit(QLineEdit* edit)
{
    const int max = edit == RowEdit ? MaxTableRows : MaxTableColumns;
    // The corrected count is written back so that the user sees what is used: "0" turns into 1,
    // and 25 rows into 20.
    edit->setText(QString::number(NormalizeCount(edit->text().toStdString(), max)));
    CommitCounts();
}

// The edits' counts, also when OK comes before the edit is left.
void TTableForm::CommitCounts()
{
    const int rows = NormalizeCount(RowEdit->text().toStdString(), MaxTableRows);
    const int columns = NormalizeCount(ColumnEdit->text().toStdString(), MaxTableColumns);
    // SetSize undoes all merging, so it is called only when a count really changed. That lets
    // Preview and OK commit the counts without losing merged cells.
    if (rows != Grid.Rows() || columns != Grid.Columns()) {
        Grid.SetSize(rows, columns);
        SetCellSize();
    }
}

void TTableForm::NextButtonClick()
{
    if (Notebook->currentIndex() == 1) {
        Notebook->setCurrentIndex(0);
        PreviousButton->setEnabled(true);
    } else if (Notebook->currentIndex() == 0) {
        // The counts are committed before the grid is reset and measured, so the page opens with
        // the numbers now in the edits.
        CommitCounts();
        Grid.InitializeArray();   // a new look at the grid starts unmerged
        SetCellSize();
        Notebook->setCurrentIndex(2);
        NextButton->setEnabled(false);
    }
}

void TTableForm::PreviousButtonClick()
{
    if (Notebook->currentIndex() == 0) {
        Notebook->setCurrentIndex(1);
        PreviousButton->setEnabled(false);
    } else if (Notebook->currentIndex() == 2) {
        // Merged cells stay in Grid on the way back, and so still count for Preview and OK; only
        // entering page 2 again with Next clears them.
        Notebook->setCurrentIndex(0);
        NextButton->setEnabled(true);
    }
}

void TTableForm::Generate(bool preview)
{
    // Counts first, because BuildTableLines reads the grid while Fields covers only the other
    // controls.
    CommitCounts();
    TableLines = BuildTableLines(Fields(), Grid, preview);
}

void TTableForm::PreviewButtonClick()
{
    Generate(true);
    // The folder may have become usable since the form was created, so an earlier failure is not
    // final.
    if (!previewReady_)
        previewReady_ = PrepareTablePreviewFolder(TablePreviewFolder());
    if (!previewReady_ || !SaveTableLines(PreviewFile, TableLines)) {
        prompter().MessageDlg("Cannot create file " + PreviewFile + ". Preview will not function.",
                              mtError, mbOK);
        return;
    }
    // The callback is optional; without one the file is written but nothing opens it.
    if (frame_.Test)
        frame_.Test(PreviewFile);
}

void TTableForm::OKBtnClick()
{
    // Built anew without the title line, so lines left from a preview are replaced before the
    // dialog closes.
    Generate(false);
    accept();
}

bool TTableForm::InTable(QPoint at) const
{
    // The limits come from whole cells, not from the box: with three columns of 119 pixels, x has
    // to lie below 357.
    return at.x() >= 0 && at.y() >= 0 && at.x() < Grid.Columns() * CellWidth &&
           at.y() < Grid.Rows() * CellHeight;
}

QPoint TTableForm::Clamped(QPoint at) const
{
    // The last pixel inside is one less than the total, so dividing by the cell size cannot give
    // an index past the last cell: 356 / 119 = 2.
    return {std::clamp(at.x(), 0, Grid.Columns() * CellWidth - 1),
            std::clamp(at.y(), 0, Grid.Rows() * CellHeight - 1)};
}

void TTableForm::PaintBoxMouseDown(QPoint at)
{
    // The strip beyond the last whole cell belongs to no cell; while a drag
    // runs, a point outside counts as the nearest cell.
    if (!InTable(at)) {
        if (!Selecting)
            return;
        at = Clamped(at);
    }
    // Taking the whole extent means that a click on any part of a merged cell selects all of it.
    const TGridRect cell = Grid.CellExtent(at.x() / CellWidth, at.y() / CellHeight);
    if (Selecting)
        Selection = {std::min(Selection.Left, cell.Left), std::min(Selection.Top, cell.Top),
                     std::max(Selection.Right, cell.Right), std::max(Selection.Bottom, cell.Bottom)};
    else
        Selection = cell;
    Selecting = true;
    PaintBox->update();
}

void TTableForm::PaintBoxMouseMove(QPoint at)
{
    if (!Selecting)
        return;
    at = Clamped(at);
    const int c = at.x() / CellWidth, r = at.y() / CellHeight;
    // Only a cell outside the selection matters, so moves within it cause no repaint.
    // PaintBoxMouseDown doubles as the step that extends a running drag.
    if (c < Selection.Left || c > Selection.Right || r < Selection.Top || r > Selection.Bottom)
        PaintBoxMouseDown(at);
}

void TTableForm::PaintBoxMouseUp()
{
    // A release without a drag, such as after a press in the outer strip, must not merge an old
    // selection.
    if (!Selecting)
        return;
    // Cleared before the messages below, so a repaint while one is open draws no selection.
    Selecting = false;
    // A plain click selects one whole cell, and merging that with itself changes nothing.
    const int removed = Grid.Merge(Selection);
    for (int i = 0; i < removed; ++i)
        prompter().ShowMessage("", "No Differences were found.");
    if (removed > 0) {
        // The edit has to follow the removed rows. Otherwise CommitCounts would see a different
        // count, resize the grid and lose the merge just made. The column count does not change
        // here.
        RowEdit->setText(QString::number(Grid.Rows()));
        SetCellSize();
    }
    PaintBox->update();
}

void TTableForm::DrawTable(QPainter& painter)
{
    painter.setPen(Qt::black);
    painter.setBrush(palette().color(QPalette::Button));
    // Walk gives each cell once with its spans, so a merged cell is drawn as one rectangle with no
    // inner lines.
    for (const auto& row : Grid.Walk())
        for (const TCellSpan& cell : row)
            painter.drawRect(cell.Column * CellWidth, cell.Row * CellHeight,
                             cell.ColSpan * CellWidth, cell.RowSpan * CellHeight);
    if (Selecting) {
        // Selection bounds are inclusive, hence the + 1: columns 0 to 1 at 119 pixels are 238
        // wide.
        const QRect sel(Selection.Left * CellWidth, Selection.Top * CellHeight,
                        (Selection.Right - Selection.Left + 1) * CellWidth,
                        (Selection.Bottom - Selection.Top + 1) * CellHeight);
        // Drawn over the cells but one pixel in on each side, so the outer lines stay visible.
        painter.fillRect(sel.adjusted(1, 1, -1, -1), Qt::white);
    }
}

} // namespace velanu
