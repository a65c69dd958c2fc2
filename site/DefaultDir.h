#pragma once
// The modal folder chooser: the current folder above a list of its
// sub-folders (".." climbs), and a button that makes a new folder inside the
// current one. Callers create one per use, may set its folder, show it
// modally and read Directory() after OK.
#include <QDialog>

#include <functional>
#include <optional>
#include <string>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace velanu {

class TDefaultDir : public QDialog {
public:
    explicit TDefaultDir(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;               // the current folder
    QListWidget* DirectoryListBox1 = nullptr;
    QPushButton* BitBtn3 = nullptr;         // MakeDir
    QPushButton* BitBtn1 = nullptr;         // OK
    QPushButton* BitBtn2 = nullptr;         // Cancel

    // A folder that cannot be read leaves the list at its nearest readable
    // parent folder.
    void SetDirectory(const std::string& folder);
    const std::string& Directory() const { return directory_; }

    void BitBtn3Click();

protected:
    // Enter on a highlighted folder opens it; the chooser closes only on the
    // folder it shows.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void enter(QListWidgetItem* item);
    std::string directory_;
};

// Shows a TDefaultDir opened at Start; the chosen folder, none when
// cancelled.
std::optional<std::string> ChooseDefaultDir(QWidget* parent, const std::string& start);

// Answers ChooseDefaultDir for the lifetime of a scope (tests).
class DefaultDirScope {
public:
    using Chooser = std::function<std::optional<std::string>(const std::string& start)>;
    explicit DefaultDirScope(Chooser chooser);
    ~DefaultDirScope();
    DefaultDirScope(const DefaultDirScope&) = delete;
    DefaultDirScope& operator=(const DefaultDirScope&) = delete;
private:
    Chooser previous_;
};

} // namespace velanu
