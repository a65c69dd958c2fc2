#pragma once
// The colour bar of the status bar: the current project's palette as a row
// of cells. A click inserts the cell's colour into the active child; the
// pop-up adds colours through the colour dialog and picks how a colour is
// inserted; the ">>" handle beside the bar sets its width.
#include <QWidget>

#include <cstdint>
#include <optional>
#include <string>

class QAction;
class QMenu;

namespace velanu {

class TFrameForm;

class TColorBar : public QWidget {
    Q_OBJECT
public:
    TColorBar(TFrameForm& frame, QWidget* parent);

    QMenu* ColorPopup = nullptr;
    QAction *AddColor1 = nullptr, *ColorOnly1 = nullptr, *AsBgcolor1 = nullptr,
            *AsColor1 = nullptr;

    // The text a click at x inserts; empty when the click hits no cell.
    std::string ColorTextAt(int x) const;
    void PaintBox1MouseDown(Qt::MouseButton button, int x);
    void AddColor1Click();
    void NewColorStyleClick(QAction* sender);
    // The handle whose drag resizes the bar.
    void WatchHandle(QWidget* handle);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void DrawColorCells(class QPainter& p, int cellWidth);

    TFrameForm& frame_;
    QWidget* handle_ = nullptr;
    bool dragging_ = false;
};

} // namespace velanu
