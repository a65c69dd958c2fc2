#pragma once
// The dialog behind a right click on one of the four user tag buttons: it
// edits the button's hint and the tag pair the button inserts. OK stores
// them in the frame; the frame writes them to VELANU.INI at shut-down.
#include "tags/FormText.h"

#include <QDialog>

#include <string>

class QLineEdit;
class QPushButton;

namespace velanu {

class TFrameForm;

class TUserDefForm : public QDialog {
    Q_OBJECT
public:
    explicit TUserDefForm(TFrameForm& frame, QWidget* parent = nullptr);

    // The frame's part: fills the dialog from user button n (1 to 4) and
    // shows it modally. True when it was closed with OK.
    static bool Execute(TFrameForm& frame, int n, QWidget* parent = nullptr);

    // Fills the edits from the button named by ButtonName.
    void Fill();
    void BitBtn1Click();

    std::string ButtonName;   // "UserButton1" to "UserButton4"

    QLineEdit* HintEdit = nullptr;
    QLineEdit* OpenTagEdit = nullptr;
    QLineEdit* CloseTagEdit = nullptr;
    QPushButton* BitBtn1 = nullptr;   // OK
    QPushButton* BitBtn2 = nullptr;   // Cancel

private:
    int buttonNumber() const;   // 0 for a name that is no user button

    TFrameForm& frame_;
    TKeptText open_, close_;
};

} // namespace velanu
