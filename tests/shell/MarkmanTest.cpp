/*
 * Checks the window of user tag menus and its editor: how the tree is read, edited, dragged about
 * and written back. A TMarkForm shows the tree and owns the way to its TMarkEditForm, which holds
 * the nodes as TreeData and the tags in a flat Store that the nodes refer to by number. Edits stay
 * in memory, marked by Modified, until Hide, a save, or the closing or freeing of the window
 * writes USER.INI. Closing also writes the window positions to TAGSMAN.INI. Tests mostly set up a
 * file, open the window, act on it and compare the whole tree as one line of text.
 */
#include "ShellFixture.h"

#include "shell/MarkEdit.h"
#include "shell/Markman.h"
#include "tests/support/FailingOps.h"
#include "tests/support/Watchdog.h"

#include <QLineEdit>

#include <cstring>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>

namespace velanu::test {
namespace {

// An item without an Open line is a menu, and its entries stand in a section named after the path
// to it. An empty Close line still belongs to a tag. The text is laid out byte for byte as the
// editor writes it, so saving an unchanged tree must give the same text again.
const char* const kSample =
    "[User]\r\nItem1=Bold\r\nOpen1=<B>\r\nClose1=</B>\r\nItem2=Lists\r\n"
    "\r\n[User\\Lists]\r\nItem1=Item\r\nOpen1=<LI>\r\nClose1=\r\nItem2=Nested\r\n"
    "\r\n[User\\Lists\\Nested]\r\nItem1=Deep\r\nOpen1=<DD>\r\nClose1=</DD>\r\n";

class MarkTest : public ShellTest {
protected:
    void TearDown() override
    {
        // Freeing the form can write USER.INI, so it happens before the base class clears up. If
        // the form already freed itself on closing, the pointer is null and the delete does
        // nothing.
        delete form_.data();
        ShellTest::TearDown();
    }

    TMarkForm& open()
    {
        // Created with new because the form frees itself when the user closes it.
        form_ = new TMarkForm;
        form_->show();
        settle();
        // An entry inside a collapsed menu has no place on the screen, so centre() could give no
        // point to click.
        form_->TreeView1->expandAll();
        return *form_;
    }
    TMarkEditForm& editor() { return *form_->MarkEditForm; }
    QTreeWidget& tree() { return *form_->TreeView1; }

    // The tree as text: "Name" for a menu with "[...]" around its entries,
    // "Name=open|close" for a tag entry.
    static std::string dump(const TTagTree& t, const TTagStore& store)
    {
        // An empty menu gives "m[]" and a tag entry with neither tag gives "t=|", so the two stay
        // distinct.
        std::string out;
        for (const TTagNode& n : t) {
            if (!out.empty()) out += ",";
            out += n.Name;
            out += n.IsMenu() ? "[" + dump(n.Children, store) + "]"
                              : "=" + OpenTagOf(store, n.Number) + "|" + CloseTagOf(store, n.Number);
        }
        return out;
    }
    // Reads the editor's own data, not the items on the screen. Tests that care about the widget
    // go through node() or count its items.
    std::string dump() { return dump(editor().TreeData(), editor().Store); }

    // The node at a path of names such as "Lists/Nested".
    QTreeWidgetItem* node(const std::string& path)
    {
        QTreeWidgetItem* at = nullptr;
        size_t from = 0;
        // The start moves one past each separator. With "Lists/Nested", 12 characters long, it
        // goes 0, 6, 13, and 13 ends the loop. The last name is handled like the others, since a
        // missing separator counts as the end of the text.
        while (from <= path.size()) {
            size_t to = path.find('/', from);
            if (to == std::string::npos) to = path.size();
            const QString name = QString::fromStdString(path.substr(from, to - from));
            QTreeWidgetItem* next = nullptr;
            const int count = at ? at->childCount() : tree().topLevelItemCount();
            for (int i = 0; i < count && !next; ++i) {
                QTreeWidgetItem* c = at ? at->child(i) : tree().topLevelItem(i);
                if (c->text(0) == name) next = c;
            }
            // One name that is not found ends the search with null, whatever follows it in the
            // path.
            if (!next) return nullptr;
            at = next;
            from = to + 1;
        }
        return at;
    }
    QPoint centre(const std::string& path)
    {
        QTreeWidgetItem* item = node(path);
        // A missing node is recorded as a failure here, and the empty point returned below keeps
        // the test from reading through a null pointer.
        EXPECT_NE(item, nullptr) << path;
        return item ? tree().visualItemRect(item).center() : QPoint();
    }
    void click(const std::string& path, Qt::KeyboardModifiers mods = {})
    {
        // Mouse events of a tree go to its viewport, and visualItemRect gives its rectangle in the
        // viewport's coordinates.
        QTest::mouseClick(tree().viewport(), Qt::LeftButton, mods, centre(path));
    }
    // Selects without a mouse press, so InsertBefore is not touched and no later press can join
    // with this one into a double click.
    void select(const std::string& path) { tree().setCurrentItem(node(path)); }
    void type(QLineEdit* edit, const QString& text)
    {
        edit->clear();
        QTest::keyClicks(edit, text);
    }
    void press(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    void page(TMarkEditForm::Page p) { editor().TabbedNotebook->setCurrentIndex(p); }

    // Becomes null by itself when the form is destroyed, which lets a test see that the form is
    // gone.
    QPointer<TMarkForm> form_;
};

// The file names the vertical offset first, so OFFSETY=40 and OFFSETX=30 must come out as the
// point (30, 40). The editor is placed at the same time but stays hidden until it is asked for.
TEST_F(MarkTest, FirstShowTakesThePlacementAndTheTree)
{
    put("TAGSMAN.INI", "[TagViewer]\r\nOFFSETY=40\r\nOFFSETX=30\r\nHeight=300\r\nWidth=200\r\n"
                       "[TagEditor]\r\nOFFSETY=50\r\nOFFSETX=400\r\n");
    put("USER.INI", kSample);
    TMarkForm& f = open();
    EXPECT_EQ(f.windowTitle(), "User Defined");
    EXPECT_TRUE(f.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(f.pos(), QPoint(30, 40));
    EXPECT_EQ(f.size(), QSize(200, 300));
    EXPECT_EQ(editor().pos(), QPoint(400, 50));
    EXPECT_FALSE(editor().isVisible());
    EXPECT_FALSE(f.FirstShow);
    EXPECT_EQ(dump(), "Bold=<B>|</B>,Lists[Item=<LI>|,Nested[Deep=<DD>|</DD>]]");

    // The tree is read once: a second show keeps what is on the screen.
    put("USER.INI", "[User]\r\nItem1=Other\r\nOpen1=<O>\r\n");
    f.hide();
    f.show();
    settle();
    EXPECT_EQ(dump(), "Bold=<B>|</B>,Lists[Item=<LI>|,Nested[Deep=<DD>|</DD>]]");
}

TEST_F(MarkTest, APlacementNoScreenCanShowIsHeldToTheScreen)
{
    // The signs push the tree window out to the lower left and the editor out to the upper right,
    // so each edge of the screen is tested once.
    const std::string huge = "16777215";
    put("TAGSMAN.INI", "[TagViewer]\r\nOFFSETY=" + huge + "\r\nOFFSETX=-" + huge + "\r\nHeight=" +
                           huge + "\r\nWidth=" + huge + "\r\n[TagEditor]\r\nOFFSETY=-" + huge +
                           "\r\nOFFSETX=" + huge + "\r\n");
    TMarkForm& f = open();
    const QRect area = f.screen()->availableGeometry();
    EXPECT_TRUE(area.contains(f.frameGeometry()));
    EXPECT_TRUE(area.contains(editor().pos()));
    // The hidden editor is measured by its size hint. Its last pixel column lies at x plus width
    // minus 1, hence the subtraction.
    EXPECT_TRUE(area.contains(editor().pos() + QPoint(editor().sizeHint().width() - 1, 0)));
}

TEST_F(MarkTest, AUserIniThatIsNoRegularFileIsRefusedWithoutWaiting)
{
    // Opening a pipe for reading normally waits until somebody writes to it. The kind of file must
    // therefore be found out without such a wait, and the watchdog is set before open(), where a
    // hang would occur.
    makeFifo(file("USER.INI"));
    Watchdog watchdog(20);
    open();
    EXPECT_EQ(tree().topLevelItemCount(), 0);
    EXPECT_EQ(messages(), std::vector<std::string>{"Cannot read " + file("USER.INI") +
                                                   ": it is not a regular file."});
}

TEST_F(MarkTest, WithoutFilesTheTreeIsEmptyAtTheDefaultPlace)
{
    TMarkForm& f = open();
    EXPECT_EQ(f.pos(), QPoint(1, 100));
    EXPECT_EQ(f.size(), QSize(180, 260));
    EXPECT_EQ(editor().pos(), QPoint(300, 1));
    EXPECT_EQ(tree().topLevelItemCount(), 0);
    // Insert needs a selected menu to put something into, and an empty tree has none. Append needs
    // no selection, so the first entry can be made with it.
    EXPECT_FALSE(editor().InsertButton->isEnabled());
    EXPECT_TRUE(editor().AppendButton->isEnabled());
    // A click into the empty tree offers a new tag.
    QTest::mouseClick(tree().viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(editor().TabbedNotebook->currentIndex(), TMarkEditForm::pgNewTag);
    EXPECT_EQ(editor().AppendButton->text(), "&Append");
}

TEST_F(MarkTest, TheEditorBuildsATreeAndItsCloseButtonWritesTheFile)
{
    open();
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(20, 20),
                                tree().viewport()->mapToGlobal(QPoint(20, 20)));
    QApplication::sendEvent(tree().viewport(), &menuEvent);
    EXPECT_TRUE(editor().isVisible());

    page(TMarkEditForm::pgNewMenu);
    // An empty name is answered with a message and adds nothing to the tree.
    press(editor().AppendButton);   // no name yet
    EXPECT_EQ(messages(), std::vector<std::string>{"Please give the name of the new item."});
    EXPECT_EQ(tree().topLevelItemCount(), 0);

    type(editor().MenuItemEdit1, "Lists");
    press(editor().AppendButton);
    EXPECT_EQ(editor().MenuItemEdit1->text(), "");
    EXPECT_EQ(tree().currentItem(), node("Lists"));   // the only node is selected
    EXPECT_TRUE(editor().InsertButton->isEnabled());

    page(TMarkEditForm::pgNewTag);
    type(editor().MenuItemEdit2, "Item");
    type(editor().OpenTagEdit2, "<LI>");
    // Insert makes the new entry a child of the selected menu, while Append puts it on the same
    // level. The menu stays selected after the insert, so Bold ends up beside Lists and not beside
    // Item.
    press(editor().InsertButton);   // into the selected menu
    EXPECT_EQ(editor().MenuItemEdit2->text(), "");
    EXPECT_EQ(editor().OpenTagEdit2->text(), "");

    type(editor().MenuItemEdit2, "Bold");
    type(editor().OpenTagEdit2, "<B>");
    type(editor().CloseTagEdit2, "</B>");
    press(editor().AppendButton);   // beside the selected menu
    EXPECT_EQ(dump(), "Lists[Item=<LI>|],Bold=<B>|</B>");
    EXPECT_FALSE(exists("USER.INI"));

    // Up to here everything was in memory only. Hiding the editor is what saves, and it clears
    // Modified.
    press(editor().HideButton);
    EXPECT_FALSE(editor().isVisible());
    // The number in a key is the entry's position in its menu. Bold is second, so it gets Open2
    // and Close2, and the menu before it uses up number 1 without any tag lines.
    EXPECT_EQ(read("USER.INI"),
              "[User]\r\nItem1=Lists\r\nItem2=Bold\r\nOpen2=<B>\r\nClose2=</B>\r\n"
              "\r\n[User\\Lists]\r\nItem1=Item\r\nOpen1=<LI>\r\nClose1=\r\n");
    EXPECT_FALSE(editor().Modified);
}

TEST_F(MarkTest, InsertFollowsTheSelectedNodeAndThePage)
{
    put("USER.INI", kSample);
    open();
    click("Lists");
    EXPECT_TRUE(editor().InsertButton->isEnabled());
    click("Bold");
    EXPECT_FALSE(editor().InsertButton->isEnabled());
    click("Lists/Nested");
    EXPECT_TRUE(editor().InsertButton->isEnabled());

    // Insert is enabled when the selected node is a menu and the page is not the rename page.
    // Changing either the page or the selection works it out again, which the next lines test from
    // both sides.
    page(TMarkEditForm::pgRename);
    EXPECT_FALSE(editor().InsertButton->isEnabled());
    EXPECT_EQ(editor().AppendButton->text(), "&Apply");
    EXPECT_EQ(editor().MenuItemEdit3->text(), "Nested");
    click("Lists");
    EXPECT_FALSE(editor().InsertButton->isEnabled());   // not while renaming

    select("Bold");
    page(TMarkEditForm::pgNewTag);
    EXPECT_EQ(editor().AppendButton->text(), "&Append");
    EXPECT_FALSE(editor().InsertButton->isEnabled());
    // Even when asked, a tag entry gets no entries of its own.
    type(editor().MenuItemEdit2, "x");
    // A disabled button ignores the mouse, so the handler is called directly. It tells Insert from
    // Append by the button passed in, and must itself refuse a tag entry as parent.
    editor().InsertButtonClick(editor().InsertButton);
    EXPECT_EQ(dump(), "Bold=<B>|</B>,Lists[Item=<LI>|,Nested[Deep=<DD>|</DD>]]");
}

TEST_F(MarkTest, RenameChangesTheNameAndThePair)
{
    put("USER.INI", kSample);
    open();
    page(TMarkEditForm::pgRename);
    // With the rename page open, each click fills its fields from the node, so what is typed next
    // applies to that node.
    click("Lists/Item");
    EXPECT_EQ(editor().MenuItemEdit3->text(), "Item");
    EXPECT_EQ(editor().OpenTagEdit3->text(), "<LI>");
    EXPECT_EQ(editor().CloseTagEdit3->text(), "");
    type(editor().MenuItemEdit3, "List item");
    type(editor().CloseTagEdit3, "</LI>");
    // On this page the same button applies the change to the selected node instead of adding one.
    press(editor().AppendButton);
    click("Lists");
    EXPECT_EQ(editor().OpenTagEdit3->text(), "");   // a menu has no tags
    type(editor().MenuItemEdit3, "Lijsten");
    press(editor().AppendButton);
    type(editor().MenuItemEdit3, "");
    press(editor().AppendButton);
    EXPECT_EQ(messages(), std::vector<std::string>{"Please give the name of the new item."});
    EXPECT_EQ(dump(), "Bold=<B>|</B>,Lijsten[List item=<LI>|</LI>,Nested[Deep=<DD>|</DD>]]");

    press(editor().HideButton);
    // The old text is kept in USER.BAK when the new one is written. One new menu name changes
    // every section below it too, so Nested moves to [User\Lijsten\Nested].
    EXPECT_EQ(read("USER.BAK"), kSample);
    EXPECT_EQ(read("USER.INI"),
              "[User]\r\nItem1=Bold\r\nOpen1=<B>\r\nClose1=</B>\r\nItem2=Lijsten\r\n"
              "\r\n[User\\Lijsten]\r\nItem1=List item\r\nOpen1=<LI>\r\nClose1=</LI>\r\n"
              "Item2=Nested\r\n\r\n[User\\Lijsten\\Nested]\r\nItem1=Deep\r\nOpen1=<DD>\r\n"
              "Close1=</DD>\r\n");
}

TEST_F(MarkTest, TheEditorRefusesWhatTheFileCouldNotReadBack)
{
    put("USER.INI", kSample);
    open();
    struct Case {
        TMarkEditForm::Page page;
        const char* select;
        // Decides which button is passed to the handler: true puts the entry into the selected
        // menu, false beside it.
        bool insert;
        const char* name;
        const char* open;
        std::string message;
    };
    // A menu name becomes part of a section name, so a backslash or ']' in it would break the
    // section. Menus on one level are compared without regard to case, so "lists" collides with
    // "Lists". A tag entry has no section and may share a menu's name, and a menu renamed to
    // another spelling of itself does not collide with itself.
    const std::vector<Case> cases{
        {TMarkEditForm::pgNewMenu, "Bold", false, "lists", "",
         "There is already a menu named \"lists\" at this level."},
        {TMarkEditForm::pgNewMenu, "Lists", true, "Nested", "",
         "There is already a menu named \"Nested\" at this level."},
        {TMarkEditForm::pgNewMenu, "Bold", false, "a\\b", "",
         "A menu name cannot hold a backslash or a ']', nor end in a blank."},
        {TMarkEditForm::pgNewTag, "Bold", false, "None", "<N>",
         "None cannot be used as a name or a tag: the file would read it as a missing one."},
        {TMarkEditForm::pgNewTag, "Bold", false, "n", "None",
         "None cannot be used as a name or a tag: the file would read it as a missing one."},
        {TMarkEditForm::pgRename, "Lists/Nested", false, "NESTED", "", ""},   // itself: fine
        {TMarkEditForm::pgRename, "Bold", false, "Lists", "<B>", ""},   // a tag may share a name
        {TMarkEditForm::pgRename, "Lists", false, "Bold ", "",
         "A menu name cannot hold a backslash or a ']', nor end in a blank."},
    };
    for (const Case& c : cases) {
        // Earlier messages are dropped, so the list checked below belongs to this case alone.
        prompts_.clear();
        select(c.select);
        page(c.page);
        // Each page has its own name field, so the text has to go into the one that belongs to the
        // page in use.
        QLineEdit* name = c.page == TMarkEditForm::pgNewMenu  ? editor().MenuItemEdit1
                          : c.page == TMarkEditForm::pgNewTag ? editor().MenuItemEdit2
                                                              : editor().MenuItemEdit3;
        type(name, c.name);
        if (c.page == TMarkEditForm::pgNewTag) type(editor().OpenTagEdit2, c.open);
        const std::string before = dump();
        editor().InsertButtonClick(c.insert ? editor().InsertButton : editor().AppendButton);
        if (c.message.empty()) {
            EXPECT_TRUE(messages().empty()) << c.name;
            EXPECT_NE(dump(), before) << c.name;
            // Accepted edits are thrown away by reading the file again. Refused ones left the tree
            // as it was and need no reload.
            editor().OpenButtonClick();   // back to the file for the next case
            tree().expandAll();
        } else {
            EXPECT_EQ(messages(), std::vector<std::string>{c.message}) << c.name;
            EXPECT_EQ(dump(), before) << c.name;
        }
    }
}

TEST_F(MarkTest, NoMenuGoesBelowTheDeepestLevel)
{
    // Each section holds the next menu, which makes 6 a menu on the sixth level. A new menu inside
    // it would be on the seventh and is refused, while a tag opens no further level and is
    // accepted.
    put("USER.INI", "[User]\r\nItem1=1\r\n[User\\1]\r\nItem1=2\r\n[User\\1\\2]\r\nItem1=3\r\n"
                    "[User\\1\\2\\3]\r\nItem1=4\r\n[User\\1\\2\\3\\4]\r\nItem1=5\r\n"
                    "[User\\1\\2\\3\\4\\5]\r\nItem1=6\r\nItem2=m\r\n");
    open();
    select("1/2/3/4/5/6");
    page(TMarkEditForm::pgNewMenu);
    type(editor().MenuItemEdit1, "7");
    press(editor().InsertButton);
    EXPECT_EQ(messages(), std::vector<std::string>{"Menus cannot be nested more than 6 levels deep."});
    page(TMarkEditForm::pgNewTag);
    type(editor().MenuItemEdit2, "t");
    press(editor().InsertButton);   // a tag entry fits there
    EXPECT_EQ(dump(), "1[2[3[4[5[6[t=|],m[]]]]]]");
}

TEST_F(MarkTest, DeleteAsksFirstAndTheNextReadRenumbers)
{
    put("USER.INI", kSample);
    open();
    struct Question {
        std::string text;
        TMsgDlgType type;
        TMsgDlgButtons buttons;
    };
    struct Case {
        const char* node;
        TModalResult answer;
        Question expected;
        const char* tree;
    };
    const Question menuQuestion{"You are about to delete a menu. Are you sure?",
                                    mtWarning, mbYes | mbNo};
    const Question boldQuestion{"You are about to delete the item \"Bold\". Are you sure?",
                                    mtConfirmation, mbYes | mbNo};
    // The cases build on each other in one tree. The two answered with No must leave it whole,
    // then Bold goes, and the last case starts from the tree without Bold.
    const std::vector<Case> cases{
        {"Bold", mrNo, boldQuestion, "Bold=<B>|</B>,Lists[Item=<LI>|,Nested[Deep=<DD>|</DD>]]"},
        {"Lists/Nested", mrNo, menuQuestion,
         "Bold=<B>|</B>,Lists[Item=<LI>|,Nested[Deep=<DD>|</DD>]]"},
        {"Bold", mrYes, boldQuestion, "Lists[Item=<LI>|,Nested[Deep=<DD>|</DD>]]"},
        {"Lists/Nested", mrYes, menuQuestion, "Lists[Item=<LI>|]"},
    };
    for (const Case& c : cases) {
        prompts_.clear();
        // The answer is set before the key press that raises the question.
        prompts_.answer(c.answer);
        click(c.node);
        QTest::keyClick(&tree(), Qt::Key_Delete);
        // Stops the test if there was no question or more than one, because the first record is
        // read right below.
        ASSERT_EQ(prompts_.shown().size(), 1u) << c.node;
        const PromptRecord& shown = prompts_.shown()[0];
        EXPECT_EQ(shown.text, c.expected.text);
        EXPECT_EQ(shown.type, c.expected.type);
        EXPECT_EQ(shown.buttons, c.expected.buttons);
        EXPECT_EQ(dump(), c.tree) << c.node;
    }
    // Each tag entry owns two places in the store. Deleting Bold blanks its pair but keeps the
    // places, so Item still finds its tags at the same number. The pair of Deep remains although
    // its menu is gone.
    EXPECT_EQ(editor().Store, (TTagStore{"", "", "<LI>", "", "<DD>", "</DD>"}));

    ASSERT_TRUE(editor().SaveButtonClick());
    EXPECT_EQ(read("USER.INI"),
              "[User]\r\nItem1=Lists\r\n\r\n[User\\Lists]\r\nItem1=Item\r\nOpen1=<LI>\r\nClose1=\r\n");
    editor().OpenButtonClick();
    // Saving writes just the entries still in the tree, so reading the file again gives a store
    // without gaps: the pair of Item moves from the third and fourth places to the first two.
    EXPECT_EQ(editor().Store, (TTagStore{"<LI>", ""}));
}

TEST_F(MarkTest, DroppedNodesMoveByTheirTarget)
{
    const std::string file =
        "[User]\r\nItem1=a\r\nOpen1=<A>\r\nItem2=M\r\nItem3=b\r\nOpen3=<B>\r\nItem4=N\r\n"
        "[User\\M]\r\nItem1=m1\r\nOpen1=<M1>\r\nItem2=Sub\r\n[User\\M\\Sub]\r\nItem1=s\r\nOpen1=<S>\r\n"
        "[User\\N]\r\nItem1=Sub\r\n";
    const std::string original = "a=<A>|,M[m1=<M1>|,Sub[s=<S>|]],b=<B>|,N[Sub[]]";
    struct Case {
        const char* moving;
        const char* target;   // empty: a place without a node
        bool insertBefore;
        std::string tree;
        std::string message;
    };
    // A drop onto a menu appends the node to it, or places it before that menu when InsertBefore
    // is set. A drop onto a tag entry places it before that entry. A drop onto empty space, onto
    // itself or onto something inside itself changes nothing and says nothing. A menu that would
    // meet its own name in the target menu stays where it was, with a message.
    const std::vector<Case> cases{
        {"a", "M", false, "M[m1=<M1>|,Sub[s=<S>|],a=<A>|],b=<B>|,N[Sub[]]", ""},
        {"a", "N", true, "M[m1=<M1>|,Sub[s=<S>|]],b=<B>|,a=<A>|,N[Sub[]]", ""},
        {"b", "a", false, "b=<B>|,a=<A>|,M[m1=<M1>|,Sub[s=<S>|]],N[Sub[]]", ""},
        {"M/m1", "b", false, "a=<A>|,M[Sub[s=<S>|]],m1=<M1>|,b=<B>|,N[Sub[]]", ""},
        {"a", "", false, original, ""},
        {"M", "M", false, original, ""},
        {"M", "M/Sub/s", false, original, ""},
        {"M", "M/Sub", true, original, ""},
        {"N/Sub", "M", false, original, "There is already a menu named \"Sub\" at this level."},
    };
    for (const Case& c : cases) {
        // This must come before put(), or the old window would write its moved tree over the fresh
        // file.
        delete form_.data();   // writes what the last case changed
        put("USER.INI", file);
        open();
        prompts_.clear();
        select(c.moving);
        // Set by hand in place of a press with Shift, as the drop handler is called directly
        // below.
        form_->InsertBefore = c.insertBefore;
        // An empty target means a point near the bottom of the tree, below its last row.
        const QPoint at = *c.target ? centre(c.target) : QPoint(20, tree().viewport()->height() - 5);
        form_->TreeView1DragDrop(at);
        EXPECT_EQ(dump(), c.tree) << c.moving << " onto " << c.target;
        EXPECT_EQ(messages(), c.message.empty() ? std::vector<std::string>{}
                                                : std::vector<std::string>{c.message});
        if (c.tree != original) {
            const std::string moving = c.moving;
            ASSERT_NE(tree().currentItem(), nullptr);
            // For "M/m1" this leaves "m1". For a name without a slash rfind gives npos, and adding
            // 1 wraps it to 0, so the whole name is kept.
            EXPECT_EQ(tree().currentItem()->text(0).toStdString(),
                      moving.substr(moving.rfind('/') + 1));   // the moved node stays selected
            EXPECT_TRUE(editor().Modified);
        }
        if (c.insertBefore && c.tree != original) {
            EXPECT_FALSE(form_->InsertBefore);   // a drop onto a menu clears it
        }
    }
}

TEST_F(MarkTest, ShiftAtTheStartOfADragInsertsBeforeAMenu)
{
    put("USER.INI", kSample);
    TMarkForm& f = open();
    // The press decides, not the release: InsertBefore takes the state of Shift when the button
    // goes down on a node.
    QTest::mousePress(tree().viewport(), Qt::LeftButton, Qt::ShiftModifier, centre("Bold"));
    QTest::mouseRelease(tree().viewport(), Qt::LeftButton, Qt::ShiftModifier, centre("Bold"));
    EXPECT_TRUE(f.InsertBefore);
    // A later drag without Shift does not inherit it.
    click("Lists/Item");
    EXPECT_FALSE(f.InsertBefore);
    // Pressing where no node is leaves it alone.
    f.InsertBefore = true;
    QTest::mouseClick(tree().viewport(), Qt::LeftButton, {}, QPoint(20, tree().viewport()->height() - 5));
    EXPECT_TRUE(f.InsertBefore);
}

TEST_F(MarkTest, DoubleClickInsertsTheEntrysPairByteForByte)
{
    put("USER.INI", "[User]\r\nItem1=Quote\r\nOpen1=<Q lang=\"\xe9\">\r\nClose1=</Q>\r\nItem2=Menu\r\n"
                    "[User\\Menu]\r\nItem1=x\r\nOpen1=<X>\r\n");
    TMarkForm& f = open();
    std::vector<std::pair<std::string, std::string>> inserted;
    // The pair arrives as byte strings. The lone byte E9 in the sample is not valid UTF-8, so a
    // detour through decoded text could change it. Both strings are copied for the comparison
    // after the click.
    f.OnInsertTagPair = [&](TMarkForm& sender, const std::string& o, const std::string& c) {
        EXPECT_EQ(&sender, &f);
        inserted.emplace_back(o, c);
    };
    QTest::mouseDClick(tree().viewport(), Qt::LeftButton, {}, centre("Quote"));
    EXPECT_EQ(inserted, (std::vector<std::pair<std::string, std::string>>{
                            {"<Q lang=\"\xe9\">", "</Q>"}}));
    EXPECT_FALSE(f.DoubleClicked);   // the press of the double click took it back
    inserted.clear();
    select("Menu");   // the press must not make a double click with the last one
    QTest::mouseDClick(tree().viewport(), Qt::LeftButton, {}, centre("Menu"));
    // A menu has no pair of its own, so a double click on it must not call the handler.
    EXPECT_TRUE(inserted.empty());
}

TEST_F(MarkTest, ClosingTheWindowWritesPlacementAndTreeAndTellsTheFrame)
{
    put("USER.INI", kSample);
    TMarkForm& f = open();
    f.move(11, 22);
    f.resize(190, 280);
    editor().move(333, 44);
    int told = 0;
    // Counts the calls, so being told twice would fail as well as not being told.
    f.OnUserClose = [&](TMarkForm&) { ++told; };
    f.close();
    settle();
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(form_.isNull());   // it frees itself
    EXPECT_EQ(read("TAGSMAN.INI"), "[TagViewer]\r\nOFFSETY=22\r\nOFFSETX=11\r\nHeight=280\r\n"
                                   "Width=190\r\n\r\n[TagEditor]\r\nOFFSETY=44\r\nOFFSETX=333\r\n");
    // Closing saves even when nothing was changed, and the backup checked next is the proof of it.
    // The text is the same because the sample has the editor's own layout.
    EXPECT_EQ(read("USER.INI"), kSample);   // written again, unchanged
    EXPECT_EQ(read("USER.BAK"), kSample);
}

TEST_F(MarkTest, AWindowFreedWithChangesStillWritesThem)
{
    put("USER.INI", kSample);
    open();
    delete form_.data();   // the frame's button went up: nothing was changed
    // Freeing the window saves only when Modified is set. A missing backup shows that nothing was
    // written, which the text of USER.INI alone could not tell.
    EXPECT_FALSE(exists("USER.BAK"));
    EXPECT_FALSE(exists("TAGSMAN.INI"));

    open();
    select("Bold");
    // Bold becomes the last entry of Lists, so its keys change from number 1 on the top level to
    // number 3 in that section.
    form_->TreeView1DragDrop(centre("Lists"));
    delete form_.data();
    EXPECT_EQ(read("USER.INI"),
              "[User]\r\nItem1=Lists\r\n\r\n[User\\Lists]\r\nItem1=Item\r\nOpen1=<LI>\r\n"
              "Close1=\r\nItem2=Nested\r\nItem3=Bold\r\nOpen3=<B>\r\nClose3=</B>\r\n"
              "\r\n[User\\Lists\\Nested]\r\nItem1=Deep\r\nOpen1=<DD>\r\nClose1=</DD>\r\n");
    EXPECT_FALSE(exists("TAGSMAN.INI"));   // the placement only goes with the user's close
}

TEST_F(MarkTest, AFileThatCannotBeWrittenIsToldAndTriedAgain)
{
    put("USER.INI", kSample);
    open();
    select("Bold");
    form_->TreeView1DragDrop(centre("Lists"));
    std::filesystem::create_directory(file("USER.BAK"));   // no backup can be made
    // With a file in it the folder can neither be replaced by a renamed file nor be removed like
    // an empty one, so making the backup has to fail.
    put("USER.BAK/x", "");
    press(editor().HideButton);
    ASSERT_EQ(messages().size(), 1u);
    // Only the beginning of the message is compared; rfind from position 0 gives 0 exactly when
    // the text starts with it.
    EXPECT_EQ(messages()[0].rfind("The user tag menus could not be saved. ", 0), 0u) << messages()[0];
    EXPECT_EQ(read("USER.INI"), kSample);
    // The failed save must leave this set, because the attempt made when the window is freed
    // depends on it. By then the folder is out of the way and the file gets its new text.
    EXPECT_TRUE(editor().Modified);
    std::filesystem::remove_all(file("USER.BAK"));
    delete form_.data();
    EXPECT_NE(read("USER.INI"), kSample);
}

TEST_F(MarkTest, MenusReadFromAFileThatFailedAreNeverWrittenOverIt)
{
    put("USER.INI", kSample);
    {
        // USER.INI cannot be read when the tree window first shows.
        FailingOps ops("pread");
        // The failure lasts for this block only. When the editor refuses to save later on, the
        // file could be read again, so the refusal rests on the failed first read being
        // remembered.
        FileOpsScope scope(ops);
        open();
    }
    EXPECT_EQ(tree().topLevelItemCount(), 0);
    EXPECT_EQ(messages(), std::vector<std::string>{"Cannot read " + file("USER.INI") + ": " +
                                                   std::strerror(EIO) + "."});
    prompts_.clear();
    press(editor().HideButton);   // nothing changed: nothing to tell
    EXPECT_TRUE(messages().empty());
    page(TMarkEditForm::pgNewMenu);
    type(editor().MenuItemEdit1, "Mine");
    press(editor().AppendButton);
    ASSERT_TRUE(editor().Modified);
    // The tree holds just the new menu, since the file's own entries were never loaded. Writing it
    // would wipe out the user's menus, so the save is refused with the reason.
    press(editor().HideButton);
    EXPECT_EQ(messages(), (std::vector<std::string>{
                              "The user tag menus could not be saved. " + file("USER.INI") +
                              " could not be read, so it is left as it is."}));
    // Modified is still set here, yet freeing the window must keep to the same refusal. The checks
    // below find the old text and no backup.
    delete form_.data();
    EXPECT_EQ(read("USER.INI"), kSample);
    EXPECT_FALSE(exists("USER.BAK"));
}

} // namespace
} // namespace velanu::test
