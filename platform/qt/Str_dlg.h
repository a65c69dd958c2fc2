#pragma once
// A one-line input: the caller sets the caption, shows it modally and reads
// the text after OK. In masked mode the edit shows one mark per character
// and the caller reads the typed text from HiddenText.
#include <QDialog>

#include <string>

class QLineEdit;
class QPushButton;

namespace velanu {

class TGetStringForm : public QDialog {
    Q_OBJECT
public:
    explicit TGetStringForm(QWidget* parent = nullptr);

    // Masked input for passwords.
    bool PasswordMode() const;
    void SetPasswordMode(bool on);
    // OK is enabled only while the edit holds text.
    bool RequireText = true;
    // The typed text in masked mode (the edit's own text: typing, pasting
    // and moving the caret in any way keep it whole).
    std::string HiddenText() const;
    std::string Text() const;

    QLineEdit* Edit1 = nullptr;
    QPushButton* BitBtn1 = nullptr;   // OK
    QPushButton* BitBtn2 = nullptr;   // Cancel

private:
    void Edit1Change();
};

} // namespace velanu
