#pragma once
// The find dialog, and the parts it shares with the replace dialog: the
// text to find, the target files and the options.
#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

#include <string>

namespace velanu {

class TSearchFormBase : public QDialog {
    Q_OBJECT
public:
    QComboBox* ComboBox1 = nullptr;
    QPushButton* SearchButton = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QRadioButton *RadioThis = nullptr, *RadioOpen = nullptr, *RadioProject = nullptr;
    QGroupBox* Options = nullptr;
    QCheckBox *CheckBox1 = nullptr, *CheckBox2 = nullptr;
    // The scope of the ticked target, set when the dialog closes.
    int Tag = 0;

    // The list holds the previous text only; the edit field starts empty.
    void Prepare(const std::string& previous, int scope);
    std::string FindText() const;
    // The scope of the ticked radio button: 0, 1 or 2.
    int TickedScope() const;

    void done(int result) override;

protected:
    TSearchFormBase(QWidget* parent, const QString& caption, const QString& button);
    // The place under the text to find for the replace dialog's own field.
    QVBoxLayout* Fields = nullptr;
    QVBoxLayout* OptionsLayout = nullptr;
};

class TFindForm : public TSearchFormBase {
    Q_OBJECT
public:
    explicit TFindForm(QWidget* parent);
};

// Dialog text to and from the file's 8-bit bytes.
QString ShownText(const std::string& bytes);
std::string TypedBytes(const QString& text);

} // namespace velanu
