#pragma once
// The project file picker: a sorted list of the project's files from which
// the caller takes the current or the marked entries. Its caption chooses
// the mode; in "Remove From Project" it removes the chosen file itself.
// Files dropped on it from a file manager join the project.
#include <QDialog>

#include <string>
#include <vector>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace velanu {

class TFrameForm;

class TSelectFileForm : public QDialog {
    Q_OBJECT
public:
    explicit TSelectFileForm(TFrameForm& frame, QWidget* parent = nullptr);

    // The list keeps its entries sorted without regard to case, the order in
    // which the project's list is written back.
    void Fill(const std::vector<std::string>& entries);
    void AddEntry(const std::string& entry);
    std::vector<std::string> Entries() const;
    void SetMultiSelect(bool on);

    // The current entry (empty when there is none) and the marked ones.
    std::string CurrentEntry() const;
    std::vector<std::string> MarkedEntries() const;

    void FormActivate();
    void ListBox1DblClick();
    void RemoveFile();
    // Dropped files: each joins the project's list until the first one
    // outside the project root.
    void DropFiles(const std::vector<std::string>& names);

    QListWidget* ListBox1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    TFrameForm& frame_;
    QWidget* left_ = nullptr;
};

} // namespace velanu
