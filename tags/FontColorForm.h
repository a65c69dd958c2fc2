#pragma once
// The colour assistant. Font mode picks one colour for the frame's
// FontColor; document mode (DocumentMode set by the caller) picks the page's
// five colours and background image and builds the frame's BodyTag. Both
// start from the document's body tag and show the page's colours in a preview.
#include "tags/AssistantFrame.h"
#include "tags/Fcolor.h"

#include <QDialog>
#include <QPixmap>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabBar;

namespace velanu {

// The preview; the form paints it.
class TPaintBox : public QWidget {
public:
    using QWidget::QWidget;
    std::function<void(QPainter&)> OnPaint;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class TFontColorForm : public QDialog {
public:
    // frame: read for the font colour, case style, project and message;
    // written on OK (FontColor or BodyTag). It must outlive the form.
    explicit TFontColorForm(TAssistantFrame& frame, QWidget* parent = nullptr);

    // Set by the caller before the modal run (and the caption in document mode).
    std::string BodyTag;
    std::string DocumentFile;   // empty for an untitled document
    bool DocumentMode = false;
    int Tag = 0;                // above 0: a document of the current project

    std::string BackgroundFile;
    QPixmap Bitmap;
    bool BackgroundLoaded = false;
    bool WallColorMode = false;
    uint32_t WallColor = 0xFFFFFF;
    TDoc Doc;

    enum Tabs { tabWall, tabText, tabLink, tabALink, tabVLink, tabImage };

    QFrame* MainPanel;
    QLabel* TitleLabel;
    QLineEdit* TitleEdit;       // hidden; the caller puts the title here
    TPaintBox* PaintBox;
    QLabel* TLabel;
    QLabel* LinkLabel;
    QLabel* ALinkLabel;
    QLabel* VLinkLabel;
    QLabel* Label4;
    QSpinBox* SpinEdit1;        // red
    QSpinBox* SpinEdit2;        // green
    QSpinBox* SpinEdit3;        // blue
    QTabBar* TabSet;
    QPushButton* Button1;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

    // The colour being edited (the colour dialog's).
    uint32_t DialogColor() const { return dialogColor_; }
    uint32_t PanelColor() const;
    static uint32_t LabelColor(const QLabel* label);

    void FormShow();
    void Button1Click();
    void TabSetClick(int index);
    void SpinEditChange();
    void BitBtn1Click();
    void PaintBoxPaint(QPainter& painter);
    void SetSpins();
    void SetLabel();
    // Loads the preview tile for an image: the image itself, else its .bmp twin.
    bool PaintBackGround(const std::string& fileName);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void SetPanelColor(uint32_t color);
    static void SetLabelColor(QLabel* label, uint32_t color);
    std::string ImagePath(const std::string& value) const;

    TAssistantFrame& frame_;
    uint32_t dialogColor_ = 0;
    std::vector<uint32_t> customColors_;
    bool settingSpins_ = false;
    bool shown_ = false;
};

} // namespace velanu
