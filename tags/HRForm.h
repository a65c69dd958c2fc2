#pragma once
// The horizontal-rule assistant: one <HR> tag in the generator's case style.
#include "tags/Horrule.h"

#include <QDialog>
#include <cstdint>
#include <string>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace velanu {

class THRForm : public QDialog {
public:
    explicit THRForm(uint8_t caseStyle, QWidget* parent = nullptr);

    std::string HRTag;        // the built tag after OK

    THRFields Fields() const;

    QCheckBox* SizeCheckBox;
    QLineEdit* SizeEdit;
    QCheckBox* WidthCheckBox;
    QComboBox* WidthComboBox1;
    QComboBox* WidthComboBox2;
    QCheckBox* AlignCheckBox;
    QComboBox* AlignComboBox;
    QCheckBox* NoShadeCheckBox;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

    void OKBtnClick();

private:
    uint8_t caseStyle_;
};

} // namespace velanu
