#pragma once
// The character entity palette: one button per accented letter or sign. A
// button closes the palette with OK and leaves its entity in Entity; a click
// on the panel between the buttons cancels.
#include "tags/Extended.h"

#include <QDialog>
#include <QFrame>
#include <QToolButton>
#include <functional>
#include <string>
#include <vector>

namespace velanu {

// A palette button that also answers a right-button release on itself.
class TPaletteButton : public QToolButton {
public:
    explicit TPaletteButton(QWidget* parent = nullptr);
    std::function<void(bool rightButton)> OnRelease;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

class TPalettePanel : public QFrame {
public:
    using QFrame::QFrame;
    std::function<void()> OnClick;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

class TExtendedForm : public QDialog {
public:
    explicit TExtendedForm(QWidget* parent = nullptr);

    std::string Entity;         // the entity of the last button
    bool RightButton = false;   // the last mouse-up button was the right one

    TPalettePanel* Panel1;
    std::vector<TPaletteButton*> Buttons;   // in the order of EntityButtons()
    TPaletteButton* Button(const std::string& name) const;

    void ButtonRelease(const TEntityButtonDef& button, bool rightButton);
    void Panel1Click();
};

} // namespace velanu
