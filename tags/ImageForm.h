/*
 * Declares a dialog whose caller loads it with SetFields, runs it and, after OK, reads the edited
 * values back with Fields. Both directions use one TImageFields, so fill-in and read-out have to
 * cover the same members.
 */
#pragma once
// The image dialog: source, ALT text, size and the optional attributes.
#include "tags/FormText.h"
#include "tags/ImageTag.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace velanu {

class TImageForm : public QDialog {
public:
    explicit TImageForm(QWidget* parent = nullptr);

    void SetFields(const TImageFields& fields);
    TImageFields Fields() const;

    QLineEdit* FileEdit;
    QLineEdit* TextEdit;
    QLineEdit* WidthEdit;
    QLineEdit* HeightEdit;
    QComboBox* ComboBox1;
    // TImageFields has no separate flags for these boxes: a value of -1 means unchecked.
    QCheckBox* BorderCheckBox;
    QSpinBox* BorderSpin;
    QCheckBox* HSpaceCheckBox;
    QSpinBox* HSpaceSpin;
    QCheckBox* VSpaceCheckBox;
    QSpinBox* VSpaceSpin;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

private:
    TKeptText src_;
};

} // namespace velanu
