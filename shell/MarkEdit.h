#pragma once
// The tag menu editor: adds menus and tag entries to the tag tree, renames
// them and changes their pairs, and reads and writes the tree with its tag
// store in USER.INI. It belongs to the tag tree window and stays hidden
// until a right click in the tree shows it.
#include "model/UserTags.h"
#include "tags/FormText.h"

#include <QTreeWidgetItem>
#include <QWidget>

#include <string>

class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;

namespace velanu {

// One node of the tag tree: its name as the file holds it (8-bit bytes) and
// its number (0 for a menu, n for tag entry n of the store). Its image
// follows its kind and, for a menu, whether it is expanded.
class TTagNodeItem : public QTreeWidgetItem {
public:
    static constexpr int NodeType = QTreeWidgetItem::UserType + 1;
    TTagNodeItem(const std::string& name, int number);

    const std::string& Name() const { return name_; }
    void SetName(const std::string& name);
    int Number() const { return number_; }
    bool IsMenu() const { return number_ == 0; }
    // 0 a closed menu, 1 an open menu, 2 a tag entry.
    int ImageIndex() const;

    QVariant data(int column, int role) const override;

private:
    std::string name_;
    int number_;
};

// The node an item of the tag tree is, or null.
TTagNodeItem* NodeOf(QTreeWidgetItem* item);

class TMarkEditForm : public QWidget {
    Q_OBJECT
public:
    enum Page { pgNewMenu = 0, pgNewTag = 1, pgRename = 2 };

    // Tree: the tag tree window's tree; Owner: that window.
    TMarkEditForm(QTreeWidget* tree, QWidget* owner);

    // USER.INI in the settings folder.
    static std::string FileName();

    // Empties the tree and the store and reads them from USER.INI.
    void OpenButtonClick();
    // Writes the tree and the store to USER.INI; false (and told) when
    // the file could not be written.
    bool SaveButtonClick();
    void TabbedNotebookClick();
    // The handler of both Insert and Append, by the current page.
    void InsertButtonClick(QObject* sender);
    void HideButtonClick();

    // The tree's click: the Rename page shows the selected node.
    void TreeClick();
    // Fills the Rename page from Node (none: clears it).
    void FillRenamePage(TTagNodeItem* node);
    // The selected node changed: Insert follows its kind.
    void SelectedChanged();
    // The pair in the Rename page's tag fields, byte for byte as filled.
    std::string RenameOpenTag() const;
    std::string RenameCloseTag() const;

    TTagNodeItem* Selected() const;
    // The tree as plain data, for writing.
    TTagTree TreeData() const;
    // Whether a node of this name and kind may stand under Parent (none:
    // the top level). Self is the node itself when it moves or is renamed;
    // MenuLevelsBelow the depth of the menus inside it. Shows why not.
    bool PlaceAllowed(QTreeWidgetItem* parent, const std::string& name, bool isMenu,
                      int menuLevelsBelow, const QTreeWidgetItem* self) const;
    static int MenuLevelsBelow(const QTreeWidgetItem* node);
    // Tells the user why a name or pair was refused; true when Check is Ok.
    static bool Accept(TTagCheck check, const std::string& name = {});

    QTabWidget* TabbedNotebook = nullptr;
    QLineEdit* MenuItemEdit1 = nullptr;
    QLineEdit* MenuItemEdit2 = nullptr;
    QLineEdit* OpenTagEdit2 = nullptr;
    QLineEdit* CloseTagEdit2 = nullptr;
    QLineEdit* MenuItemEdit3 = nullptr;
    QLineEdit* OpenTagEdit3 = nullptr;
    QLineEdit* CloseTagEdit3 = nullptr;
    QPushButton* InsertButton = nullptr;
    QPushButton* AppendButton = nullptr;
    QPushButton* HideButton = nullptr;

    TTagStore Store;
    bool FreeOnClose = false;   // the next close frees the window
    // The tree or the store changed since they were last read or written.
    bool Modified = false;
    // USER.INI could not be read when the menus were loaded: never saved.
    bool ReadFailed = false;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void addNode(TTagNodeItem* node, bool insert);
    void newMenu(bool insert);
    void newTag(bool insert);
    void rename();

    QTreeWidget* tree_;
    TKeptText renameName_, renameOpen_, renameClose_;
};

} // namespace velanu
