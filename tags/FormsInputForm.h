#pragma once
// The form-field assistant: one <INPUT> tag by field type.
#include "tags/Input.h"

#include <QDialog>
#include <cstdint>
#include <string>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace velanu {

class TFormsInputForm : public QDialog {
public:
    explicit TFormsInputForm(QWidget* parent = nullptr);

    uint8_t CaseStyle = 0;    // set before the dialog is shown
    std::string InputTag;     // the built tag after OK

    TInputType Type() const;
    TInputFields Fields() const;

    QRadioButton* RadioText;
    QRadioButton* RadioPassword;
    QRadioButton* RadioHidden;
    QRadioButton* RadioCheckbox;
    QRadioButton* RadioRadio;
    QRadioButton* RadioSubmit;
    QRadioButton* RadioReset;
    QLineEdit* Edit1;         // name
    QLineEdit* Edit2;         // value
    QLineEdit* Edit3;         // size
    QLineEdit* Edit4;         // "by"
    QLineEdit* Edit5;         // max length
    QCheckBox* CheckBox1;     // checked
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

    void RadioTextClick();
    void RadioHiddenClick();
    void RadioCheckboxClick();
    void RadioSubmitClick();
    void BitBtn1Click();

private:
    void SetThreeFourFive();
    void CancelThreeFourFive();
    void ShowName(bool shown);

    QButtonGroup* group_;
    QLabel* nameLabel_;
    QLabel* sizeLabel_;
    QLabel* byLabel_;
    QLabel* maxLengthLabel_;
};

} // namespace velanu
