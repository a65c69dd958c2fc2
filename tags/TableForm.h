#pragma once
// The table assistant: size and placement, table attributes, and a drawing
// of the cell grid in which dragging merges cells. After OK the lines of the
// table are in TableLines; Preview shows them in the browsers. The form
// keeps its place in TABLE.INI.
#include "tags/AssistantFrame.h"
#include "tags/Table.h"

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace velanu {

// The grid drawing; the form paints it and takes its mouse.
class TGridBox : public QWidget {
public:
    using QWidget::QWidget;
    std::function<void(QPainter&)> OnPaint;
    std::function<void(QPoint)> OnMouseDown, OnMouseMove, OnMouseUp;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

class TTableForm : public QDialog {
public:
    // frame.Test shows the preview; frame must outlive the form.
    explicit TTableForm(const TAssistantFrame& frame, QWidget* parent = nullptr);

    bool Selecting = false;
    std::vector<std::string> TableLines;
    int SavedTop = 2;
    int SavedLeft = 2;

    TTableGrid Grid;
    int CellWidth = 1;
    int CellHeight = 1;
    TGridRect Selection;        // grid positions of the drag selection
    std::string PreviewFile;

    // Notebook pages by index: 1 is shown first, then 0, then 2.
    QStackedWidget* Notebook;
    QPushButton* PreviousButton;
    QPushButton* NextButton;
    QPushButton* PreviewButton;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QLineEdit* RowEdit;
    QLineEdit* ColumnEdit;
    QRadioButton* PlainRadio;
    QRadioButton* CenterRadio;
    QRadioButton* AlignRadio;
    QRadioButton* LeftRadio;
    QRadioButton* RightRadio;
    QCheckBox* CaptionCheckBox;
    QRadioButton* CaptionRadio1;
    QRadioButton* CaptionRadio2;
    QCheckBox* BorderCheckBox;
    QComboBox* BorderComboBox;
    QCheckBox* WidthCheckBox;
    QComboBox* WidthComboBox1;
    QComboBox* WidthComboBox2;
    QLabel* PercentLabel;
    QCheckBox* CellPaddingCheckBox;
    QLineEdit* CellPaddingEdit;
    TGridBox* PaintBox;

    TTableFields Fields() const;

    void NextButtonClick();
    void PreviousButtonClick();
    void NumericEditExit(QLineEdit* edit);
    void PreviewButtonClick();
    void OKBtnClick();
    void PaintBoxMouseDown(QPoint at);
    void PaintBoxMouseMove(QPoint at);
    void PaintBoxMouseUp();
    void DrawTable(QPainter& painter);

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Generate(bool preview);
    void CommitCounts();
    void SetCellSize();
    bool InTable(QPoint at) const;
    QPoint Clamped(QPoint at) const;

    const TAssistantFrame& frame_;
    bool previewReady_ = false;
    bool placed_ = false;
};

} // namespace velanu
