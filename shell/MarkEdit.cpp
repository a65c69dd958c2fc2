/*
 * Edits a tree of menus and tag entries and keeps it in a file. OpenButtonClick reads the file
 * into Store, which holds the open and close tags in pairs, and into tree nodes, which carry a
 * name and the number of their pair. The pages for a new menu, a new tag and renaming check their
 * input first and then change the tree, and Store where tags are involved. Both ways of closing
 * the window end in SaveButtonClick, which gathers the tree again and writes it together with
 * Store. Nodes refer to Store by number, so the two must be loaded and saved together.
 */
#include "shell/MarkEdit.h"

#include "platform/Prompter.h"
#include "platform/SettingsDir.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <array>

namespace velanu {

namespace {

const char* const kGiveName = "Please give the name of the new item.";

// The stored bytes take the same conversion as the tree captions and come out as UTF-8 for the
// message text.
std::string shown(const std::string& bytes) { return ToQString(bytes).toStdString(); }

void info(const std::string& text) { prompter().MessageDlg(text, mtInformation, mbOK); }

// A null parent stands for the root here and in the helpers below, because top-level items have no
// parent item to ask.
int childCount(const QTreeWidget* tree, const QTreeWidgetItem* parent)
{
    return parent ? parent->childCount() : tree->topLevelItemCount();
}

QTreeWidgetItem* child(const QTreeWidget* tree, const QTreeWidgetItem* parent, int i)
{
    return parent ? parent->child(i) : tree->topLevelItem(i);
}

// Collects the nodes depth first in display order, so the order on screen is the order saved. An
// item that is not a TTagNodeItem is left out with all below it, and only menus are searched for
// children.
TTagTree treeData(const QTreeWidget* tree, const QTreeWidgetItem* parent)
{
    TTagTree out;
    for (int i = 0; i < childCount(tree, parent); ++i) {
        QTreeWidgetItem* item = child(tree, parent, i);
        if (TTagNodeItem* node = NodeOf(item))
            out.push_back({node->Name(), node->Number(),
                           node->IsMenu() ? treeData(tree, item) : TTagTree{}});
    }
    return out;
}

void addNodes(QTreeWidget* tree, QTreeWidgetItem* parent, const TTagTree& nodes)
{
    for (const TTagNode& n : nodes) {
        auto* item = new TTagNodeItem(n.Name, n.Number);
        // The item joins the tree before its children are built, so the recursive call always has
        // a non-null parent and only the first level goes to the root.
        if (parent)
            parent->addChild(item);
        else
            tree->addTopLevelItem(item);
        addNodes(tree, item, n.Children);
    }
}

QLineEdit* edit(QWidget* parent, const char* name)
{
    QLineEdit* e = NewUnlimitedEdit();
    e->setParent(parent);
    e->setObjectName(name);
    return e;
}

} // namespace

// ---- Nodes ------------------------------------------------------------------

TTagNodeItem::TTagNodeItem(const std::string& name, int number)
    : QTreeWidgetItem(NodeType), number_(number)
{
    SetName(name);
    setFlags(flags() | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled);
}

// Keeps the original bytes in name_ beside the converted caption, so saving and comparing do not
// depend on turning the caption back.
void TTagNodeItem::SetName(const std::string& name)
{
    name_ = name;
    setText(0, ToQString(name));
}

int TTagNodeItem::ImageIndex() const
{
    if (!IsMenu()) return 2;
    return isExpanded() ? 1 : 0;
}

QVariant TTagNodeItem::data(int column, int role) const
{
    // The icon is worked out on every request instead of being stored in the item, so it follows
    // the expanded state: 0 for a closed menu, 1 for an open one, 2 for a tag entry.
    if (role == Qt::DecorationRole && column == 0) {
        // Built on the first request, because the style can be asked for only once the application
        // object exists. The order must match the numbers from ImageIndex.
        static const std::array<QIcon, 3> small{
            QApplication::style()->standardIcon(QStyle::SP_DirClosedIcon),
            QApplication::style()->standardIcon(QStyle::SP_DirOpenIcon),
            QApplication::style()->standardIcon(QStyle::SP_FileIcon)};
        return small[size_t(ImageIndex())];
    }
    return QTreeWidgetItem::data(column, role);
}

// The type number is what makes the static_cast valid. Null and items of another type both give
// null, so callers can pass currentItem() directly.
TTagNodeItem* NodeOf(QTreeWidgetItem* item)
{
    return item && item->type() == TTagNodeItem::NodeType ? static_cast<TTagNodeItem*>(item)
                                                         : nullptr;
}

// ---- The editor ---------------------------------------------------------------

TMarkEditForm::TMarkEditForm(QTreeWidget* tree, QWidget* owner)
    : QWidget(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint),
      tree_(tree)
{
    setObjectName("MarkEditForm");
    setWindowTitle("MarkEditForm");
    auto* col = new QVBoxLayout(this);
    TabbedNotebook = new QTabWidget(this);
    TabbedNotebook->setObjectName("TabbedNotebook");

    // The pages must be added in the order of pgNewMenu, pgNewTag and pgRename, since the handlers
    // compare those values with the current tab index.
    auto* menuPage = new QWidget;
    auto* menuForm = new QFormLayout(menuPage);
    MenuItemEdit1 = edit(menuPage, "MenuItemEdit1");
    menuForm->addRow("Menu name:", MenuItemEdit1);
    TabbedNotebook->addTab(menuPage, "New menu");

    auto* tagPage = new QWidget;
    auto* tagForm = new QFormLayout(tagPage);
    MenuItemEdit2 = edit(tagPage, "MenuItemEdit2");
    OpenTagEdit2 = edit(tagPage, "OpenTagEdit2");
    CloseTagEdit2 = edit(tagPage, "CloseTagEdit2");
    auto* tags2 = new QHBoxLayout;
    tags2->addWidget(OpenTagEdit2);
    tags2->addWidget(CloseTagEdit2);
    tagForm->addRow("Menu name:", MenuItemEdit2);
    tagForm->addRow("Tags:", tags2);
    TabbedNotebook->addTab(tagPage, "New tag");

    auto* renamePage = new QWidget;
    auto* renameForm = new QFormLayout(renamePage);
    MenuItemEdit3 = edit(renamePage, "MenuItemEdit3");
    OpenTagEdit3 = edit(renamePage, "OpenTagEdit3");
    CloseTagEdit3 = edit(renamePage, "CloseTagEdit3");
    auto* tags3 = new QHBoxLayout;
    tags3->addWidget(OpenTagEdit3);
    tags3->addWidget(CloseTagEdit3);
    renameForm->addRow("Menu name:", MenuItemEdit3);
    renameForm->addRow("Tags:", tags3);
    TabbedNotebook->addTab(renamePage, "Rename");
    col->addWidget(TabbedNotebook);

    auto* row = new QHBoxLayout;
    InsertButton = new QPushButton("&Insert", this);
    InsertButton->setObjectName("InsertButton");
    AppendButton = new QPushButton("&Append", this);
    AppendButton->setObjectName("AppendButton");
    HideButton = new QPushButton("&Close", this);
    HideButton->setObjectName("HideButton");
    row->addWidget(InsertButton);
    row->addWidget(AppendButton);
    row->addStretch(1);
    row->addWidget(HideButton);
    col->addLayout(row);
    setMinimumWidth(320);

    connect(InsertButton, &QPushButton::clicked, this, [this] { InsertButtonClick(InsertButton); });
    connect(AppendButton, &QPushButton::clicked, this, [this] { InsertButtonClick(AppendButton); });
    connect(HideButton, &QPushButton::clicked, this, &TMarkEditForm::HideButtonClick);
    // Connected after the pages are added: the first addTab already changes the current index, and
    // the handler uses buttons that did not exist at that point.
    connect(TabbedNotebook, &QTabWidget::currentChanged, this, &TMarkEditForm::TabbedNotebookClick);
    connect(tree_, &QTreeWidget::currentItemChanged, this, &TMarkEditForm::SelectedChanged);
}

std::string TMarkEditForm::FileName() { return settingsFile(usertags::FileName); }

TTagNodeItem* TMarkEditForm::Selected() const { return NodeOf(tree_->currentItem()); }

TTagTree TMarkEditForm::TreeData() const { return treeData(tree_, nullptr); }

void TMarkEditForm::OpenButtonClick()
{
    tree_->clear();
    Store.clear();
    std::string refused;
    TUserTagMenus menus = ReadUserTags(FileName(), &refused);
    if (!refused.empty()) prompter().MessageDlg(refused, mtError, mbOK);
    ReadFailed = menus.ReadFailed;
    // Store is filled before the nodes are added, so the numbers they carry already have their
    // pairs when a node is shown.
    Store = std::move(menus.Store);
    addNodes(tree_, nullptr, menus.Tree);
    Modified = false;
}

bool TMarkEditForm::SaveButtonClick()
{
    std::string error;
    // After a failed read the file is never overwritten. Without changes there is nothing to lose
    // and the save counts as done; with changes the user is told and the result is false.
    if (ReadFailed) {
        // The menus shown are not what the file holds.
        if (!Modified) return true;
        prompter().MessageDlg("The user tag menus could not be saved. " + FileName() +
                                  " could not be read, so it is left as it is.",
                              mtError, mbOK);
        return false;
    }
    if (!WriteUserTags(FileName(), TreeData(), Store, &error)) {
        prompter().MessageDlg("The user tag menus could not be saved. " + error, mtError, mbOK);
        return false;   // still modified: the next close tries again
    }
    Modified = false;
    return true;
}

void TMarkEditForm::TabbedNotebookClick()
{
    if (TabbedNotebook->currentIndex() == pgRename) {
        // With an empty tree TreeClick moves to the New tag page, which runs this handler again
        // from within for that page. The outer call must then stop, or it would put the Rename
        // labels on the wrong page.
        TreeClick();
        if (TabbedNotebook->currentIndex() != pgRename) return;   // an empty tree has nothing to rename
        AppendButton->setText("&Apply");
        InsertButton->setEnabled(false);
        return;
    }
    AppendButton->setText("&Append");
    // Insert puts the new item inside the selected one, so it is offered only when that is a menu.
    if (TTagNodeItem* s = Selected()) InsertButton->setEnabled(s->IsMenu());
}

void TMarkEditForm::TreeClick()
{
    if (tree_->topLevelItemCount() == 0) {
        TabbedNotebook->setCurrentIndex(pgNewTag);
        AppendButton->setText("&Append");
        return;
    }
    if (TTagNodeItem* s = Selected()) FillRenamePage(s);
}

void TMarkEditForm::FillRenamePage(TTagNodeItem* node)
{
    renameName_.Show(MenuItemEdit3, node ? node->Name() : std::string());
    const int n = node ? node->Number() : 0;
    // Pair numbers start at 1 and each pair takes two places in Store. With 6 strings, numbers 1
    // to 3 pass, while 4 would need 8 and leaves the tag fields empty, as does a menu's number 0.
    if (n >= 1 && size_t(2 * n) <= Store.size()) {
        renameOpen_.Show(OpenTagEdit3, OpenTagOf(Store, n));
        renameClose_.Show(CloseTagEdit3, CloseTagOf(Store, n));
    } else {
        renameOpen_.Show(OpenTagEdit3, {});
        renameClose_.Show(CloseTagEdit3, {});
    }
}

void TMarkEditForm::SelectedChanged()
{
    TTagNodeItem* s = Selected();
    if (!s) return;
    FillRenamePage(s);   // so the Rename page never shows another node than the selected one
    // On the Rename page Insert stays disabled even for a menu, because that page only applies
    // changes to the selected node.
    if (!s->IsMenu())
        InsertButton->setEnabled(false);
    else if (TabbedNotebook->currentIndex() != pgRename)
        InsertButton->setEnabled(true);
}

std::string TMarkEditForm::RenameOpenTag() const { return renameOpen_.Read(OpenTagEdit3); }
std::string TMarkEditForm::RenameCloseTag() const { return renameClose_.Read(CloseTagEdit3); }

// Counts the menu levels under a node, not the node itself. A menu holding only tag entries gives
// 0; one holding a menu that holds another menu gives 2.
int TMarkEditForm::MenuLevelsBelow(const QTreeWidgetItem* node)
{
    int deepest = 0;
    for (int i = 0; i < node->childCount(); ++i) {
        QTreeWidgetItem* c = node->child(i);
        if (TTagNodeItem* n = NodeOf(c); n && n->IsMenu())
            deepest = std::max(deepest, 1 + MenuLevelsBelow(c));
    }
    return deepest;
}

// Turns a check result into an answer: true without a message for Ok, otherwise one message and
// false, so callers can chain checks and stop at the first refusal. The name is used only in the
// duplicate message.
bool TMarkEditForm::Accept(TTagCheck check, const std::string& name)
{
    switch (check) {
    case TTagCheck::Ok: return true;
    case TTagCheck::Empty: info(kGiveName); break;
    case TTagCheck::ReservedNone:
        info("None cannot be used as a name or a tag: the file would read it as a missing one.");
        break;
    case TTagCheck::LineBreak: info("A name or a tag cannot hold a line break."); break;
    case TTagCheck::BadMenuChar:
        info("A menu name cannot hold a backslash or a ']', nor end in a blank.");
        break;
    case TTagCheck::DuplicateMenu:
        info("There is already a menu named \"" + shown(name) + "\" at this level.");
        break;
    case TTagCheck::TooDeep:
        info("Menus cannot be nested more than " + std::to_string(usertags::MaxMenuDepth) +
             " levels deep.");
        break;
    }
    return false;
}

bool TMarkEditForm::PlaceAllowed(QTreeWidgetItem* parent, const std::string& name, bool isMenu,
                                 int menuLevelsBelow, const QTreeWidgetItem* self) const
{
    if (!isMenu) return true;   // a tag entry's parent is a menu, which has room for it
    int depth = 1;
    // Counts the level the menu would stand on: 1 at the root, 3 under a parent on level 2. Adding
    // the levels below it gives the deepest menu level, so a menu with one level beneath it would
    // reach 4 there.
    for (QTreeWidgetItem* p = parent; p; p = p->parent()) ++depth;
    if (depth + menuLevelsBelow > usertags::MaxMenuDepth) return Accept(TTagCheck::TooDeep);
    for (int i = 0; i < childCount(tree_, parent); ++i) {
        QTreeWidgetItem* sibling = child(tree_, parent, i);
        TTagNodeItem* n = NodeOf(sibling);
        // Both would be written to one section and read back alike.
        if (sibling != self && n && n->IsMenu() && SameMenuName(n->Name(), name))
            return Accept(TTagCheck::DuplicateMenu, name);
    }
    return true;
}

void TMarkEditForm::addNode(TTagNodeItem* node, bool insert)
{
    QTreeWidgetItem* sel = tree_->currentItem();
    // Insert goes into the selected item and append goes beside it, under the same parent. With
    // nothing selected, or when appending beside a top-level item, the node lands at the root. In
    // each case it becomes the last child.
    QTreeWidgetItem* parent = insert && sel ? sel : sel ? sel->parent() : nullptr;
    if (parent)
        parent->addChild(node);
    else
        tree_->addTopLevelItem(node);
    // True only when the node just added is the sole item in the tree. Selecting it gives the next
    // insert or append a place to refer to.
    if (tree_->topLevelItemCount() == 1 && tree_->topLevelItem(0)->childCount() == 0)
        tree_->setCurrentItem(node);
    Modified = true;
}

void TMarkEditForm::newMenu(bool insert)
{
    const std::string name = FromQString(MenuItemEdit1->text());
    if (!Accept(CheckMenuName(name), name)) return;
    TTagNodeItem* sel = Selected();
    if (insert && sel && !sel->IsMenu()) return;   // a tag entry holds no entries
    // Must choose the same parent as addNode, which works it out again from the selection;
    // otherwise the depth and duplicate checks would apply to another place.
    QTreeWidgetItem* parent = insert && sel ? sel : sel ? sel->parent() : nullptr;
    if (!PlaceAllowed(parent, name, true, 0, nullptr)) return;
    addNode(new TTagNodeItem(name, 0), insert);
    MenuItemEdit1->clear();
    MenuItemEdit1->setFocus();
}

void TMarkEditForm::newTag(bool insert)
{
    const std::string name = FromQString(MenuItemEdit2->text());
    const std::string open = FromQString(OpenTagEdit2->text());
    const std::string close = FromQString(CloseTagEdit2->text());
    if (!Accept(CheckEntryName(name), name) || !Accept(CheckTags(open, close))) return;
    TTagNodeItem* sel = Selected();
    if (insert && sel && !sel->IsMenu()) return;
    // The pair is stored only after every check has passed, so a refusal leaves no unused pair. It
    // also precedes addNode, which may select the new entry and so look up its tags for the Rename
    // page.
    const int n = AppendTagPair(Store, open, close);
    addNode(new TTagNodeItem(name, n), insert);
    MenuItemEdit2->clear();
    OpenTagEdit2->clear();
    CloseTagEdit2->clear();
    MenuItemEdit2->setFocus();
}

void TMarkEditForm::rename()
{
    const std::string name = renameName_.Read(MenuItemEdit3);
    if (name.empty()) {
        info(kGiveName);
        return;
    }
    TTagNodeItem* sel = Selected();
    if (!sel) return;
    if (sel->IsMenu()) {
        // Passes the node itself so that it is not taken for its own duplicate when the name is
        // kept, and its levels below so that the whole branch is measured.
        if (!Accept(CheckMenuName(name), name) ||
            !PlaceAllowed(sel->parent(), name, true, MenuLevelsBelow(sel), sel))
            return;
        sel->SetName(name);
    } else {
        const std::string open = RenameOpenTag(), close = RenameCloseTag();
        // Name and tags are all checked before either is changed, so a refused tag does not leave
        // the entry half renamed. The entry keeps its pair number and the pair is replaced in
        // place.
        if (!Accept(CheckEntryName(name), name) || !Accept(CheckTags(open, close))) return;
        sel->SetName(name);
        SetTagPair(Store, sel->Number(), open, close);
    }
    FillRenamePage(sel);
    Modified = true;
}

void TMarkEditForm::InsertButtonClick(QObject* sender)
{
    // The two buttons share this handler and differ only in this flag. Renaming ignores it, since
    // there the append button serves as Apply.
    const bool insert = sender == InsertButton;
    switch (TabbedNotebook->currentIndex()) {
    case pgNewMenu: newMenu(insert); break;
    case pgNewTag: newTag(insert); break;
    case pgRename: rename(); break;
    default: break;
    }
}

void TMarkEditForm::HideButtonClick()
{
    hide();
    // Hiding a window sends no close event, so this path has to save for itself.
    SaveButtonClick();
}

void TMarkEditForm::closeEvent(QCloseEvent* event)
{
    SaveButtonClick();
    // The window closes even when saving failed; Modified then stays set.
    event->accept();
    // Deletion is deferred because the object is still handling its own event.
    if (FreeOnClose) deleteLater();
}

} // namespace velanu
