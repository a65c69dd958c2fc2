#pragma once
// The editor settings: paragraph style, bold and italic tags, tag case,
// web addresses in the path panel and the undo depth. OK writes section
// Editor of the configuration file and applies what changed at once.
#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace velanu {

class TFrameForm;

class TEditorSettingsForm : public QDialog {
    Q_OBJECT
public:
    explicit TEditorSettingsForm(TFrameForm& frame);

    void OKBtnClick();

    QTabWidget* TabbedNotebook1 = nullptr;
    QRadioButton *SinglePRadio = nullptr, *ContainerPRadio = nullptr, *CustumizedPRadio = nullptr;
    QLineEdit *OpenPEdit = nullptr, *ClosePEdit = nullptr;
    QCheckBox *StrongCheckBox = nullptr, *EmphasisCheckBox = nullptr;
    QRadioButton *UpperCaseRadio = nullptr, *LowerCaseRadio = nullptr, *MixedCaseRadio = nullptr;
    QCheckBox* FakeWWWCheckBox = nullptr;
    QSpinBox* UndoSpin = nullptr;
    QPushButton *OKBtn = nullptr, *CancelBtn = nullptr;

private:
    TFrameForm& frame_;
    bool oldFakeWWW_;
    int oldCaseStyle_;
    int oldUndoLevel_;
};

} // namespace velanu
