#pragma once
// The tag tree window ("User Defined"): the user's tag menus as a tree; a
// double click on a tag entry inserts its pair, a right click shows the tag
// menu editor, nodes are moved by dragging and deleted with the Delete key.
// The frame creates it while its user-defined button is down.
//
// The tree is read from USER.INI at the first show and written when the
// editor is closed or hidden with its button, when the user closes this
// window, and whenever the window goes with changes not yet written.
#include <QTreeWidget>
#include <QWidget>

#include <functional>
#include <string>

namespace velanu {

class TMarkEditForm;
class TMarkForm;
class TTagNodeItem;

// The tree control: hands its mouse, key and drag events to the window.
class TTagTreeView : public QTreeWidget {
    Q_OBJECT
public:
    TTagTreeView(TMarkForm& form, QWidget* parent);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    TMarkForm& form_;
    bool dragAllowed_ = false;
    bool inDoubleClick_ = false;
};

class TMarkForm : public QWidget {
    Q_OBJECT
public:
    explicit TMarkForm(QWidget* parent = nullptr);
    ~TMarkForm() override;

    // TAGSMAN.INI in the settings folder.
    static std::string PlacementFileName();

    TTagTreeView* TreeView1 = nullptr;
    TMarkEditForm* MarkEditForm = nullptr;   // null once the window was closed

    bool FirstShow = true;       // placement and tree not loaded yet
    bool DoubleClicked = false;  // a double click happened
    bool InsertBefore = false;   // the current drag started with Shift held

    // A tag entry was double-clicked: insert its pair (the frame's
    // InsertTagPairIfChild).
    std::function<void(TMarkForm& sender, const std::string& open, const std::string& close)>
        OnInsertTagPair;
    // The user closed the window; it frees itself afterwards, so handlers
    // must not delete it (the frame sets its button up).
    std::function<void(TMarkForm& sender)> OnUserClose;

    void FormShow();
    void TreeView1Click();
    void TreeView1DblClick();
    void PopupMenuPopup();
    void TreeView1KeyUp(int key);
    // Left button down at At: true when a drag may start from here.
    bool TreeView1MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                            const QPoint& at);
    bool TreeView1DragOver(const QObject* source) const;
    // The selected node dropped at At (viewport coordinates).
    void TreeView1DragDrop(const QPoint& at);
    // Writes the placement of both windows to TAGSMAN.INI.
    void SavePlacement();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool closing_ = false;
};

} // namespace velanu
