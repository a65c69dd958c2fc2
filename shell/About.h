#pragma once
// The About box: credits and version on a borderless panel that stays on top.
#include <QDialog>

namespace velanu {

class TAboutForm : public QDialog {
    Q_OBJECT
public:
    explicit TAboutForm(QWidget* parent = nullptr);
};

} // namespace velanu
