/*
 * Holds its widgets as public pointers, set in the constructor, with SetFields and Fields as the
 * way in and out for a whole set of values.
 */
#pragma once
// The link dialog: link text, address, status-bar description and target.
#include "tags/FormText.h"
#include "tags/Url.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace velanu {

class TURLForm : public QDialog {
public:
    explicit TURLForm(QWidget* parent = nullptr);

    void SetFields(const TURLFields& fields);
    TURLFields Fields() const;

    QLineEdit* NameEdit;
    QLineEdit* URLEdit;
    QLineEdit* DescriptionEdit;
    QCheckBox* TargetCheckBox;
    QComboBox* TargetComboBox;
    QLabel* Label4;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

private:
    // Each belongs to one edit: the object that showed a text also reads it back.
    TKeptText name_;
    TKeptText url_;
};

} // namespace velanu
