#pragma once
// The file assembly builder: edits the project's assembly definitions and
// runs them (Assembly.h does the work).
#include "site/Assembly.h"

#include <QDialog>

#include <string>

class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;

namespace velanu {

class TSiteFrame;

class TMakeForm : public QDialog {
public:
    explicit TMakeForm(TSiteFrame& frame, QWidget* parent = nullptr);

    QComboBox* ComboBox1 = nullptr;
    QLineEdit* HeaderEdit = nullptr;
    QLineEdit* DirectoryEdit = nullptr;
    QLineEdit* FromEdit = nullptr;
    QLineEdit* ExtensionEdit = nullptr;
    QLineEdit* ToEdit = nullptr;
    QLineEdit* ExtensionEdit2 = nullptr;
    QLineEdit* TailEdit = nullptr;
    QLineEdit* TargetEdit = nullptr;
    QMenu* TargetMenu = nullptr;
    QPushButton* NewButton = nullptr;
    QPushButton* RenameButton = nullptr;
    QPushButton* RunButton = nullptr;
    QPushButton* TestButton = nullptr;
    QPushButton* BitBtn1 = nullptr;   // OK
    QPushButton* BitBtn2 = nullptr;   // Cancel

    int ComboTag = 0;   // 1 + the index of the definition shown; 0: none
    std::string OpenFileDialogDir;

    TMakeDefinition Edits() const;
    void SetEdits(const TMakeDefinition& d);

    // Handlers, callable from tests as the controls call them.
    void ComboBox1Change(int index);
    void NewButtonClick();
    void RenameButtonClick();
    void BitBtn1Click();
    void EditSectionClick(QLineEdit* edit);
    void DirectoryEditClick();
    void SelectProject1Click();
    bool TargetEditCheck();
    // Sender: RunButton or TestButton. The result of the run.
    TAssemblyResult RunButtonClick(QPushButton* sender);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<std::string> names() const;
    bool SaveDefinitions();
    // The definition shown into the list file; false (told) when it failed.
    bool StoreShown();

    TSiteFrame& frame_;
    TDefinitionStore store_;
    bool checking_ = false;
};

} // namespace velanu
