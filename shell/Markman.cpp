/*
 * Shows the user's tag menus as a tree and turns mouse, key and drag events into inserting, moving
 * and deleting nodes. The tree control holds no rules of its own: it asks the window whether a
 * drag may start or land, then lets the Qt base class do the rest, except for a drop, which the
 * window carries out. Names, pairs and the file belong to the editor, which works on this same
 * tree, so handlers set its Modified flag after a change. Placement and tree are loaded at the
 * first show; closing saves the placement, closes the editor and then schedules the window's own
 * deletion.
 */
#include "shell/Markman.h"

#include "shell/MarkEdit.h"
#include "tags/FormText.h"
#include "platform/IniFile.h"
#include "platform/Prompter.h"
#include "platform/SettingsDir.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace velanu {

namespace {
const char* const kPlacementFile = "TAGSMAN.INI";
const char* const kViewer = "TagViewer";
const char* const kEditor = "TagEditor";

// The screen area a window placed at At may use. A placement read from
// TAGSMAN.INI may be stale, or hostile: no window may be sized past the
// screen or put out of reach.
QRect areaAt(QPoint at)
{
    const QScreen* screen = QGuiApplication::screenAt(at);
    if (!screen) screen = QGuiApplication::primaryScreen();
    // With no screen at all the area is practically unlimited, so the stored placement passes
    // through unchanged.
    return screen ? screen->availableGeometry() : QRect(at, QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
}

// Where a window of this size goes so that all of it, or as much as fits,
// is in the area.
QPoint keptIn(const QRect& area, QPoint at, QSize size)
{
    // The size is cut to the area first, since std::clamp needs its lower bound not above its
    // upper one. In an area from 0 to 1920, a window 180 wide asked for at x 1900 goes to 1740.
    size = size.boundedTo(area.size());
    return {std::clamp(at.x(), area.left(), area.left() + area.width() - size.width()),
            std::clamp(at.y(), area.top(), area.top() + area.height() - size.height())};
}

// An item counts as being within itself, so this also catches a node dropped on itself.
bool isWithin(const QTreeWidgetItem* item, const QTreeWidgetItem* ancestor)
{
    for (const QTreeWidgetItem* p = item; p; p = p->parent())
        if (p == ancestor) return true;
    return false;
}
} // namespace

// ---- The tree control -------------------------------------------------------

TTagTreeView::TTagTreeView(TMarkForm& form, QWidget* parent) : QTreeWidget(parent), form_(form)
{
    setObjectName("TreeView1");
    setHeaderHidden(true);
    setColumnCount(1);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDropIndicatorShown(true);
}

void TTagTreeView::mousePressEvent(QMouseEvent* event)
{
    // The base class may replay a press while it handles a double click. By then DoubleClicked is
    // used up, so asking the window again would allow a drag.
    if (!inDoubleClick_)
        dragAllowed_ = form_.TreeView1MouseDown(event->button(), event->modifiers(),
                                                event->position().toPoint());
    QTreeWidget::mousePressEvent(event);
}

void TTagTreeView::mouseReleaseEvent(QMouseEvent* event)
{
    // The base class goes first, so that the current item is settled when the window reads it.
    QTreeWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton) form_.TreeView1Click();
}

void TTagTreeView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // As the platform's tree does it: the double click first, then the
    // press that came with it, which must not start a drag.
    if (event->button() == Qt::LeftButton) form_.TreeView1DblClick();
    dragAllowed_ = form_.TreeView1MouseDown(event->button(), event->modifiers(),
                                            event->position().toPoint());
    inDoubleClick_ = true;
    QTreeWidget::mouseDoubleClickEvent(event);
    inDoubleClick_ = false;
}

void TTagTreeView::keyReleaseEvent(QKeyEvent* event)
{
    QTreeWidget::keyReleaseEvent(event);
    // Holding a key down gives repeated releases; only the real one counts, so one Delete press
    // asks one question.
    if (!event->isAutoRepeat()) form_.TreeView1KeyUp(event->key());
}

void TTagTreeView::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    form_.PopupMenuPopup();
}

void TTagTreeView::startDrag(Qt::DropActions)
{
    if (!dragAllowed_) return;
    // The permission is good for one drag; the next needs a new press on a node.
    dragAllowed_ = false;
    // The drop moves the node itself; a copy keeps another program that
    // takes the drag from removing it here.
    QTreeWidget::startDrag(Qt::CopyAction);
}

void TTagTreeView::dragEnterEvent(QDragEnterEvent* event)
{
    if (form_.TreeView1DragOver(event->source()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TTagTreeView::dragMoveEvent(QDragMoveEvent* event)
{
    // The base class may refuse the position by its own rules, so the window's answer is set after
    // it.
    QTreeWidget::dragMoveEvent(event);   // scrolling and the drop indicator
    if (form_.TreeView1DragOver(event->source()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TTagTreeView::dropEvent(QDropEvent* event)
{
    if (!form_.TreeView1DragOver(event->source())) {
        event->ignore();
        return;
    }
    // The base class is not called here: it would insert a copy of the dragged data, while the
    // window moves the existing node.
    form_.TreeView1DragDrop(event->position().toPoint());
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

// ---- The window -------------------------------------------------------------

TMarkForm::TMarkForm(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName("MarkForm");
    setWindowTitle("User Defined");
    resize(183, 264);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    // The tree comes before the editor, which is constructed with its pointer.
    TreeView1 = new TTagTreeView(*this, this);
    col->addWidget(TreeView1);
    // FormCreate: the editor belongs to this window.
    MarkEditForm = new TMarkEditForm(TreeView1, this);
    FirstShow = true;
    DoubleClicked = false;
    InsertBefore = false;
}

// The child widgets still exist while this body runs, so the editor can read the tree. After a
// normal close the pointer is null and nothing is written again.
TMarkForm::~TMarkForm()
{
    // Freed by the frame (its button went up) or with the program: changes
    // not written yet would be lost.
    if (MarkEditForm && MarkEditForm->Modified) MarkEditForm->SaveButtonClick();
}

std::string TMarkForm::PlacementFileName() { return settingsFile(kPlacementFile); }

void TMarkForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (FirstShow) FormShow();
}

void TMarkForm::FormShow()
{
    if (!FirstShow) return;
    const IniFile ini(PlacementFileName());
    const QPoint at(ini.ReadInteger(kViewer, "OFFSETX", 1), ini.ReadInteger(kViewer, "OFFSETY", 100));
    const QRect area = areaAt(at);
    // The file holds the inner size, the screen takes the frame as well.
    const QSize frame = frameGeometry().size() - geometry().size();
    // In an area of 1920 by 1080 with a frame taking 2 by 30, the inner size is limited to 1918 by
    // 1050.
    const QSize size = QSize(ini.ReadInteger(kViewer, "Width", 180),
                             ini.ReadInteger(kViewer, "Height", 260)).boundedTo(area.size() - frame);
    resize(size);
    move(keptIn(area, at, size + frame));
    const QPoint editorAt(ini.ReadInteger(kEditor, "OFFSETX", 300), ini.ReadInteger(kEditor, "OFFSETY", 1));
    // The editor has not been shown yet, so its size hint stands in for its size.
    MarkEditForm->move(keptIn(areaAt(editorAt), editorAt, MarkEditForm->sizeHint()));
    MarkEditForm->OpenButtonClick();
    if (TreeView1->topLevelItemCount() == 0) {
        MarkEditForm->InsertButton->setEnabled(false);
        MarkEditForm->AppendButton->setEnabled(true);
    }
    FirstShow = false;
}

void TMarkForm::SavePlacement()
{
    IniFile ini(PlacementFileName());
    // Without an editor the defaults that FormShow reads are written.
    const QPoint editorAt = MarkEditForm ? MarkEditForm->pos() : QPoint(300, 1);
    ReportWrite(ini.Update([&](IniDocument& doc) {
        return doc.set(kViewer, "OFFSETY", std::to_string(y())) &&
               doc.set(kViewer, "OFFSETX", std::to_string(x())) &&
               doc.set(kViewer, "Height", std::to_string(height())) &&
               doc.set(kViewer, "Width", std::to_string(width())) &&
               doc.set(kEditor, "OFFSETY", std::to_string(editorAt.y())) &&
               doc.set(kEditor, "OFFSETX", std::to_string(editorAt.x()));
    }), ini.FileName());
}

// The order matters: the placement needs the editor's position, so it is saved before the editor
// goes, and the callback runs while this window still exists.
void TMarkForm::closeEvent(QCloseEvent* event)
{
    // The window lives on until the event loop deletes it, so a second close in between must not
    // save or call back again.
    if (closing_) {
        event->accept();
        return;
    }
    closing_ = true;
    SavePlacement();
    if (MarkEditForm) {
        MarkEditForm->FreeOnClose = true;
        MarkEditForm->close();   // writes USER.INI
        delete MarkEditForm;
        MarkEditForm = nullptr;
    }
    event->accept();
    if (OnUserClose) OnUserClose(*this);
    deleteLater();
}

void TMarkForm::TreeView1Click()
{
    if (MarkEditForm) MarkEditForm->TreeClick();
}

// The pair comes from the editor's Rename page, which the release of the first click has filled
// for this node.
void TMarkForm::TreeView1DblClick()
{
    TTagNodeItem* node = NodeOf(TreeView1->currentItem());
    if (node && !node->IsMenu() && MarkEditForm && OnInsertTagPair)
        OnInsertTagPair(*this, MarkEditForm->RenameOpenTag(), MarkEditForm->RenameCloseTag());
    // Set for menus too; the press that belongs to this double click clears it and refuses the
    // drag.
    DoubleClicked = true;
}

void TMarkForm::PopupMenuPopup()
{
    if (!MarkEditForm) return;
    MarkEditForm->show();
    MarkEditForm->raise();
    MarkEditForm->activateWindow();
}

bool TMarkForm::TreeView1MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                                   const QPoint& at)
{
    if (button != Qt::LeftButton) return false;
    if (DoubleClicked) {
        DoubleClicked = false;
        return false;
    }
    if (!TreeView1->itemAt(at)) return false;
    // Set both ways: Shift of an earlier drag must not carry over.
    InsertBefore = modifiers.testFlag(Qt::ShiftModifier);
    return true;
}

bool TMarkForm::TreeView1DragOver(const QObject* source) const
{
    // A drag from another program has a null source and is refused.
    return qobject_cast<const QTreeView*>(source) != nullptr;
}

// On a tag entry the node takes the place before it. On a menu it becomes the last child, or with
// Shift goes before the menu on the same level.
void TMarkForm::TreeView1DragDrop(const QPoint& at)
{
    TTagNodeItem* target = NodeOf(TreeView1->itemAt(at));
    TTagNodeItem* moving = NodeOf(TreeView1->currentItem());
    if (!target || !moving || !MarkEditForm) return;
    // A node cannot go into itself or below itself: the move would cut the
    // subtree off the tree.
    if (isWithin(target, moving)) return;

    QTreeWidgetItem* parent = target->parent();
    int index = parent ? parent->indexOfChild(target) : TreeView1->indexOfTopLevelItem(target);
    if (target->IsMenu()) {
        if (!InsertBefore) {
            parent = target;
            index = target->childCount();
        }
        InsertBefore = false;
    }
    // Checked while the node is still in place, so a refusal leaves the tree untouched.
    if (!MarkEditForm->PlaceAllowed(parent, moving->Name(), moving->IsMenu(),
                                    TMarkEditForm::MenuLevelsBelow(moving), moving))
        return;

    QTreeWidgetItem* from = moving->parent();
    const int fromIndex = from ? from->indexOfChild(moving) : TreeView1->indexOfTopLevelItem(moving);
    // Taking the node out moves its later siblings up by one. With A, B, C, D and A dropped on
    // entry D, index 3 becomes 2 and the result is B, C, A, D.
    if (from == parent && fromIndex < index) --index;
    // Taking an item out hands its ownership to the caller; the insertion below gives it back to
    // the tree.
    if (from)
        from->takeChild(fromIndex);
    else
        TreeView1->takeTopLevelItem(fromIndex);
    if (parent)
        parent->insertChild(index, moving);
    else
        TreeView1->insertTopLevelItem(index, moving);
    TreeView1->setCurrentItem(moving);
    MarkEditForm->Modified = true;
}

void TMarkForm::TreeView1KeyUp(int key)
{
    if (key != Qt::Key_Delete || !MarkEditForm) return;
    TTagNodeItem* node = NodeOf(TreeView1->currentItem());
    if (!node) return;
    if (node->IsMenu()) {
        if (prompter().MessageDlg("You are about to delete a menu. Are you sure?", mtWarning,
                                  mbYes | mbNo) == mrNo)
            return;
    } else {
        // The name is held as 8-bit bytes, so it is converted to UTF-8 for the message.
        const std::string name = ToQString(node->Name()).toStdString();
        if (prompter().MessageDlg("You are about to delete the item \"" + name + "\". Are you sure?",
                                  mtConfirmation, mbYes | mbNo) == mrNo)
            return;
        BlankTagPair(MarkEditForm->Store, node->Number());
    }
    // Deleting an item also removes it from the tree and deletes its children.
    delete node;
    MarkEditForm->Modified = true;
}

} // namespace velanu
