/*
 * Builds the program's main window around an MDI area of editor children and routes menu, toolbar
 * and tab commands to the child in front. The constructor creates the widgets, then FormCreate
 * loads the ini settings into them and into the project object. Files kept from the last run are
 * reopened from a zero-delay timer after the first show. Children, tabs and the project's list of
 * open files are three separate records of what is open, so the code that opens, closes or fails
 * to open a file has to keep them in step. Closing asks the children first, then writes the
 * settings once.
 */
#include "shell/MDIFrame.h"

#include "shell/About.h"
#include "shell/Browpref.h"
#include "shell/BrowserPreview.h"
#include "shell/ColorBar.h"
#include "shell/Ed_set.h"
#include "shell/FlowLayout.h"
#include "shell/FrameSearch.h"
#include "shell/FrameSite.h"
#include "shell/FrameTags.h"
#include "shell/MDIEdit.h"
#include "shell/Sfile.h"
#include "shell/UserTagBar.h"
#include "model/ConfigFile.h"
#include "editor/HtmlView/HTMLEditor.h"
#include "model/Prodata.h"
#include "editor/FastFind/FastReplacer.h"
#include "tags/QtTagDialogs.h"
#include "tags/Tags.h"
#include "platform/IniFile.h"
#include "platform/Prompter.h"
#include "platform/qt/FileNames.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <map>
#include <sys/stat.h>

namespace velanu {

// Global access to the frame. The constructor sets it before anything else, so code that runs
// during construction can already use it, and the destructor resets it to null.
TFrameForm* FrameForm = nullptr;

namespace {
// The hook lives in a function-local static, which is built on the first call. SetInstallWizard
// can therefore run before a frame exists, without depending on the order in which globals are
// initialised.
TFrameForm::InstallWizard& installWizard()
{
    static TFrameForm::InstallWizard wizard;
    return wizard;
}

const char* const kSaveFirst =
    "Save this file first. Velanu needs to know the filename in order to determine "
    "the relative pathname of the image you want to link.";

const char* const kHintEnglish =
    "The most recent version of the helpfiles can be found at the homepage. Click on "
    "Help|About and then on Velanu. For offline use you might want to turn off Verify "
    "Documents. With Netscape this option is under Options|Network Preferences...|Cache.";
const char* const kHintDutch =
    "De laatste helpfiles staan op de homepage. Klik op Help|About en daarna op Velanu. "
    "Voor offline gebruik is het handig om Verify Documents uit te zetten. Bij Netscape zit "
    "deze optie onder Options|Network Preferences...|Cache.";

// Both conversions go through UTF-8, so file names and texts with accented letters survive the
// trip between Qt widgets and the std::string used by the project and ini code.
QString q(const std::string& s) { return QString::fromStdString(s); }
std::string s(const QString& q) { return q.toStdString(); }
} // namespace

// Has to be called before the frame is constructed, because FormCreate runs inside the constructor
// and consults the hook there, and then only on a first run.
void TFrameForm::SetInstallWizard(InstallWizard wizard) { installWizard() = std::move(wizard); }

// Reads the number that addItem and addButton store as a dynamic property. A null object and an
// object without the property both give 0, so 0 cannot serve as a command number where a handler
// has to recognise its sender.
int TagOf(const QObject* component)
{
    return component ? component->property("Tag").toInt() : 0;
}

TFrameForm::TFrameForm(QWidget* parent) : QMainWindow(parent)
{
    FrameForm = this;
    // The factory that NewChild and OpenFileChild use for a new editor. It returns an
    // unparented-by-MDI child: AddChild puts it into the area later, or OpenFileChild deletes it
    // when its file cannot be read.
    CreateChild = [](TFrameForm& f) { return new TEditForm(f); };
    setObjectName("FrameForm");
    setWindowTitle("Velanu ");
    QFont f("Arial");
    f.setBold(true);
    setFont(f);

    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    Toolbar = new QWidget(central);
    Toolbar->setObjectName("Toolbar");
    column->addWidget(Toolbar);
    MdiArea = new QMdiArea(central);
    MdiArea->setObjectName("MdiArea");
    column->addWidget(MdiArea, 1);
    StatusPanel = new QWidget(central);
    StatusPanel->setObjectName("StatusPanel");
    column->addWidget(StatusPanel);
    TabSet = new QTabBar(central);
    TabSet->setObjectName("TabSet");
    TabSet->setExpanding(false);
    // Without focus of its own the tab bar leaves the keyboard with the editor when a tab is
    // clicked.
    TabSet->setFocusPolicy(Qt::NoFocus);
    column->addWidget(TabSet);
    setCentralWidget(central);

    // The order matters: BuildMenus connects Tile1 and Cascade1 to MdiArea, which must exist by
    // now, and FormCreate below sets check marks, user button hints and the colour bar width on
    // widgets these three calls create.
    BuildMenus();
    BuildToolbar();
    BuildStatusBar();
    // tabBarClicked reports mouse clicks only. With currentChanged, the setCurrentIndex calls in
    // AddFileTab and SelectFileTab would come back through TabSetClick and activate windows by
    // themselves.
    connect(TabSet, &QTabBar::tabBarClicked, this, &TFrameForm::TabSetClick);
    connect(MdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) {
        // Qt sends a null window when no child is active any more, for instance after the last one
        // closes.
        if (!w) return;
        if (auto* child = qobject_cast<TEditForm*>(w->widget())) child->FormActivate();
    });

    // Hidden until a project exists or a child is open.
    for (QAction* a : {NewProjectFile1, OpenProjectFile1, AddFile1, RemoveFile1, FileCaption2})
        a->setVisible(false);
    ShowEditItems(false);

    FormCreate();
    FrameSearch(*this);   // the Search menu and the replace panel
    FrameUserTags(*this);   // the user buttons and the tag tree window
    FrameSite(*this);     // project manager, file assembly, upload
    FrameTags(*this);     // the tag commands, panels and assistants
}

TFrameForm::~TFrameForm()
{
    // A frame that is deleted without having been closed still writes its settings here. After a
    // normal close destroyed_ is already set, and a second write would come when the children are
    // gone.
    if (!destroyed_) FormDestroy();
    if (FrameForm == this) FrameForm = nullptr;
}

// Searches the whole object tree by object name and returns null when nothing matches. The names
// given in addItem and addSeparator are thus lookup keys: renaming one breaks callers without a
// compile error.
QAction* TFrameForm::action(const QString& name) const
{
    return findChild<QAction*>(name);
}

QToolButton* TFrameForm::button(const QString& name) const
{
    return findChild<QToolButton*>(name);
}

// The frame, not the menu, is the action's parent, so it owns the action and action() finds it.
// The tag is stored even when it is 0, and an empty shortcut leaves the item without a key.
QAction* TFrameForm::addItem(QMenu* menu, const char* name, const QString& caption,
                             const QKeySequence& shortcut, int tag)
{
    auto* a = new QAction(caption, this);
    a->setObjectName(name);
    if (!shortcut.isEmpty()) a->setShortcut(shortcut);
    a->setProperty("Tag", tag);
    menu->addAction(a);
    return a;
}

// A name is needed just for separators that are hidden together with the items around them, such
// as FileCaption4. The others pass null and stay anonymous.
QAction* TFrameForm::addSeparator(QMenu* menu, const char* name)
{
    QAction* a = menu->addSeparator();
    if (name) a->setObjectName(name);
    return a;
}

// The section must already have a layout, because the button is added through section->layout().
// The button takes no focus, so a click on it leaves the caret and selection in the editor where
// they were.
QToolButton* TFrameForm::addButton(QWidget* section, const char* name, const QString& caption,
                                   const QString& hint, int tag)
{
    auto* b = new QToolButton(section);
    b->setObjectName(name);
    b->setText(caption);
    b->setToolTip(hint);
    b->setProperty("Tag", tag);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    section->layout()->addWidget(b);
    return b;
}

// Creates the menus in display order and connects the commands handled by the frame itself. Items
// without a connect here, such as Find2 and Upload1, are created without a handler; the set-up
// calls at the end of the constructor run after this, when the actions exist.
void TFrameForm::BuildMenus()
{
    QMenuBar* bar = menuBar();
    File2 = bar->addMenu("&File");
    File2->setObjectName("File2");
    ProjectManager1 = addItem(File2, "ProjectManager1", "Project &Manager...");
    addSeparator(File2);
    NewProjectFile1 = addItem(File2, "NewProjectFile1", "&New Project File", QKeySequence("Ctrl+N"));
    OpenProjectFile1 = addItem(File2, "OpenProjectFile1", "&Open Project File...", QKeySequence("Ctrl+O"));
    AddFile1 = addItem(File2, "AddFile1", "A&dd File...");
    RemoveFile1 = addItem(File2, "RemoveFile1", "Re&move File...");
    FileCaption2 = addSeparator(File2, "FileCaption2");
    NewFile1 = addItem(File2, "NewFile1", "Ne&w File");
    OpenFile1 = addItem(File2, "OpenFile1", "O&pen File...");
    InsertFile1 = addItem(File2, "InsertFile1", "&Insert File...");
    addSeparator(File2);
    SaveFile1 = addItem(File2, "SaveFile1", "&Save File", QKeySequence("Ctrl+S"));
    SaveFile1->setEnabled(false);
    SaveFileAs1 = addItem(File2, "SaveFileAs1", "Save File &As...");
    CloseFile1 = addItem(File2, "CloseFile1", "&Close File");
    FileCaption4 = addSeparator(File2, "FileCaption4");
    Test1 = addItem(File2, "Test1", "&Test", QKeySequence("Ctrl+T"));
    connect(Test1, &QAction::triggered, this, &TFrameForm::Test1Click);
    Upload1 = addItem(File2, "Upload1", "&Upload...");
    FileCaption5 = addSeparator(File2, "FileCaption5");
    Exit2 = addItem(File2, "Exit2", "E&xit");
    connect(RemoveFile1, &QAction::triggered, this, &TFrameForm::RemoveFile1Click);
    connect(NewProjectFile1, &QAction::triggered, this, &TFrameForm::NewProjectFile1Click);
    connect(OpenProjectFile1, &QAction::triggered, this, &TFrameForm::OpenProjectFile1Click);
    connect(AddFile1, &QAction::triggered, this, &TFrameForm::AddFile1Click);
    // The action itself is passed along as the sender. NewChild compares it with NewProjectFile1
    // to decide whether the new text belongs to the project.
    connect(NewFile1, &QAction::triggered, this, [this] { NewChild(NewFile1); });
    connect(OpenFile1, &QAction::triggered, this, &TFrameForm::OpenChild);
    connect(InsertFile1, &QAction::triggered, this, &TFrameForm::InsertFile1Click);
    connect(SaveFile1, &QAction::triggered, this, &TFrameForm::SaveFile1Click);
    connect(SaveFileAs1, &QAction::triggered, this, &TFrameForm::SaveFileAs1Click);
    connect(CloseFile1, &QAction::triggered, this, &TFrameForm::CloseFile1Click);
    connect(Exit2, &QAction::triggered, this, &TFrameForm::Exit1Click);

    Edit1 = bar->addMenu("&Edit");
    Edit1->setObjectName("Edit1");
    Undo1 = addItem(Edit1, "Undo1", "&Undo", QKeySequence("Ctrl+Z"));
    Redo1 = addItem(Edit1, "Redo1", "Re&do");
    addSeparator(Edit1);
    // Tags 1 to 6 in this menu are the command numbers passed to EditBlock, and the toolbar
    // buttons reuse 1, 2, 3 and 5 for the same commands. A seventh command also needs the range
    // test in EditBlockClick widened.
    Cut1 = addItem(Edit1, "Cut1", "Cu&t", QKeySequence("Ctrl+X"), 1);
    Copy1 = addItem(Edit1, "Copy1", "&Copy", QKeySequence("Ctrl+C"), 2);
    Paste1 = addItem(Edit1, "Paste1", "&Paste", QKeySequence("Ctrl+V"), 3);
    addSeparator(Edit1);
    FlipCapitals1 = addItem(Edit1, "FlipCapitals1", "&Flip Capitals", {}, 4);
    RemoveTags1 = addItem(Edit1, "RemoveTags1", "&Remove Tags", {}, 5);
    addSeparator(Edit1);
    SelectAll1 = addItem(Edit1, "SelectAll1", "Select &All", {}, 6);
    for (QAction* a : {Undo1, Redo1, FlipCapitals1}) a->setEnabled(false);
    for (QAction* a : {Undo1, Redo1})
        connect(a, &QAction::triggered, this, [this, a] { UndoRedoClick(a); });
    for (QAction* a : {Cut1, Copy1, Paste1, FlipCapitals1, RemoveTags1, SelectAll1})
        connect(a, &QAction::triggered, this, [this, a] { EditBlockClick(a); });

    Search1 = bar->addMenu("&Search");
    Search1->setObjectName("Search1");
    Find2 = addItem(Search1, "Find2", "&Find", QKeySequence("Ctrl+F"));
    FindNext1 = addItem(Search1, "FindNext1", "Find &Next", QKeySequence("F3"));
    Replace2 = addItem(Search1, "Replace2", "&Replace", QKeySequence("Ctrl+R"));
    addSeparator(Search1);
    GotoLine1 = addItem(Search1, "GotoLine1", "&Goto Line");

    Tags1 = bar->addMenu("&Tags");
    Tags1->setObjectName("Tags1");
    {
        struct Item { const char* name; const char* caption; const char* key; int tag; };
        // Turns a table into menu items. An entry with a null name becomes a separator, as in the
        // Comments menu, and a null key gives an empty key sequence, which addItem treats as no
        // shortcut.
        auto fill = [&](QMenu* m, std::initializer_list<Item> items) {
            for (const Item& it : items) {
                if (!it.name) { addSeparator(m); continue; }
                addItem(m, it.name, it.caption, it.key ? QKeySequence(it.key) : QKeySequence(),
                        it.tag);
            }
        };
        QMenu* structure = Tags1->addMenu("Stru&cture");
        fill(structure, {{"HTML1", "&HTML", nullptr, 1}, {"Head1", "H&ead", nullptr, 2},
                         {"Title1", "&Title", nullptr, 3}});
        QMenu* body = structure->addMenu("&Body");
        fill(body, {{"Simple1", "&Simple", nullptr, 4}, {"Default1", "&Default", nullptr, 5}});
        Tags1->addSeparator();
        QMenu* style = Tags1->addMenu("&Style");
        QMenu* header = style->addMenu("&Header");
        // Tags are unique within a group, not across the menu: the top-level header and Bold both
        // carry 1. The groups from paragraph onward use separate tens (11 to 15, 21 to 26, 31 to
        // 34, 41 to 45, 51 to 53), but header, style and font size overlap, so a handler must know
        // which group its sender came from.
        fill(header, {{"N1TopLevel1", "&1 Top Level", nullptr, 1},
                      {"N2SecondLevel1", "&2 Second Level", nullptr, 2},
                      {"N3ThirdLevel1", "&3 Third Level", nullptr, 3},
                      {"N4FourthLevel1", "&4 Fourth Level", nullptr, 4},
                      {"N5FifthLevel1", "&5 Fifth Level", nullptr, 5},
                      {"N6BottomLevel1", "&6 Bottom Level", nullptr, 6}});
        style->addSeparator();
        fill(style, {{"Bold1", "&Bold", "Ctrl+B", 1}, {"Italic1", "&Italic", "Ctrl+I", 2},
                     {"Underline1", "&Underline", nullptr, 3}, {"Center1", "&Center", nullptr, 4}});
        style->addSeparator();
        QMenu* relative = style->addMenu("&Font Size Relative");
        // Here the tag is the signed size step itself, from -2 to 4. Zero is left out because it
        // would mean no change. The absolute sizes below use 1 to 7 instead, so the same number
        // means something different there.
        fill(relative, {{"aSize21", "&a Size -2", nullptr, -2}, {"bSize11", "&b Size -1", nullptr, -1},
                        {"cSize11", "&c Size +1", nullptr, 1}, {"dSize21", "&d Size +2", nullptr, 2},
                        {"eSize31", "&e Size +3", nullptr, 3}, {"fSize41", "&f Size +4", nullptr, 4}});
        QMenu* absolute = style->addMenu("Font Size Absolute");
        fill(absolute, {{"N1Smallest1", "&1 Smallest", nullptr, 1}, {"N2Small1", "&2 Small", nullptr, 2},
                        {"N3Normal1", "&3 Normal", nullptr, 3}, {"N4Big1", "&4 Big", nullptr, 4},
                        {"N5Bigger1", "&5 Bigger", nullptr, 5}, {"N6Biggest1", "&6 Biggest", nullptr, 6},
                        {"N7Giant1", "&7 Giant", nullptr, 7}});
        QMenu* paragraph = Tags1->addMenu("&Paragraph");
        fill(paragraph, {{"Paragraph2", "&Paragraph", "Ctrl+P", 12},
                         {"LineBreak1", "&Line Break", "Ctrl+L", 11},
                         {"HorizontalRule2", "&Horizontal Rule", "Ctrl+H", 13},
                         {"HorizontalRule1", "Horizontal &Rule +", nullptr, 15},
                         {"Blockquote1", "&Blockquote", nullptr, 14}});
        QMenu* links = Tags1->addMenu("&Hyperlinks");
        fill(links, {{"URL1", "&URL", "Ctrl+U", 21}, {"RelativeURL1", "In &Project URL", nullptr, 26},
                     {"Image1", "&Image", nullptr, 23}, {"Anchor1", "&Anchor", nullptr, 22},
                     {"Email1", "&Email", nullptr, 24}, {"Newsgroup1", "&Newsgroup", nullptr, 25}});
        QMenu* forms = Tags1->addMenu("&Forms");
        fill(forms, {{"Form1", "&Form", nullptr, 41}, {"Input1", "&Input", nullptr, 45},
                     {"TextArea1", "&Text Area", nullptr, 42}});
        QMenu* selection = forms->addMenu("&Selection");
        fill(selection, {{"Listbox1", "&Listbox", nullptr, 43}, {"Option1", "&Option", nullptr, 44}});
        QMenu* table = Tags1->addMenu("&Table");
        fill(table, {{"Table2", "&Table", nullptr, 51}, {"RowwithCell1", "&Row with Cell", nullptr, 52},
                     {"Cell1", "&Cell", nullptr, 53}});
        QMenu* lists = Tags1->addMenu("&Lists");
        fill(lists, {{"Bulleted1", "&Bulleted", nullptr, 32}, {"Numbered1", "&Numbered", nullptr, 31},
                     {"ListItem1", "List &Item", nullptr, 33}, {"Definition1", "&Definition", nullptr, 34}});
        QMenu* comments = Tags1->addMenu("&Comments");
        fill(comments, {{"Comment1", "&Comment", nullptr, 0}, {nullptr, nullptr, nullptr, 0},
                        {"Description1", "&Description", nullptr, 0},
                        {"Keywords1", "&Keywords", nullptr, 0}});
        Tags1->addSeparator();
        fill(Tags1, {{"Characters1", "&Characters", "Ctrl+E", 0}});
    }

    Assistants1 = bar->addMenu("&Assistants");
    Assistants1->setObjectName("Assistants1");
    BasicStructure1 = addItem(Assistants1, "BasicStructure1", "&Basic Structure");
    AssistantsCaption1 = addSeparator(Assistants1, "AssistantsCaption1");
    Table3 = addItem(Assistants1, "Table3", "&Table", QKeySequence("F5"));
    DocumentColors1 =
        addItem(Assistants1, "DocumentColors1", "&Document Colors", QKeySequence("Shift+F8"));
    FontColor1 = addItem(Assistants1, "FontColor1", "&Font Color", QKeySequence("Ctrl+F8"));
    AssistantsCaption2 = addSeparator(Assistants1, "AssistantsCaption2");
    Thesaurus1 = addItem(Assistants1, "Thesaurus1", "Thesaurus", QKeySequence("F7"));
    AssistantsCaption3 = addSeparator(Assistants1, "AssistantsCaption3");
    FileAssembly2 = addItem(Assistants1, "FileAssembly2", "File &Assembly", QKeySequence("F4"));

    Options2 = bar->addMenu("&Options");
    Options2->setObjectName("Options2");
    Browsers2 = addItem(Options2, "Browsers2", "&Browsers...");
    connect(Browsers2, &QAction::triggered, this, &TFrameForm::Browsers1Click);
    Font1 = addItem(Options2, "Font1", "&Font...");
    Editor2 = addItem(Options2, "Editor2", "&Editor...");
    addSeparator(Options2);
    URLDialog1 = addItem(Options2, "URLDialog1", "&URL Dialog");
    ImageDialog1 = addItem(Options2, "ImageDialog1", "&Image Dialog");
    addSeparator(Options2);
    WordWrap1 = addItem(Options2, "WordWrap1", "&WordWrap");
    RetainOpenFiles1 = addItem(Options2, "RetainOpenFiles1", "&Retain Open Files");
    for (QAction* a : {URLDialog1, ImageDialog1, WordWrap1, RetainOpenFiles1}) a->setCheckable(true);
    // Font1 shares the handler but is not checkable. For the other four Qt flips the mark before
    // it sends triggered, so OptionsClick already reads the new state.
    for (QAction* a : {Font1, URLDialog1, ImageDialog1, WordWrap1, RetainOpenFiles1})
        connect(a, &QAction::triggered, this, [this, a] { OptionsClick(a); });
    connect(Editor2, &QAction::triggered, this, &TFrameForm::Editor1Click);

    Window1 = bar->addMenu("&Window");
    Window1->setObjectName("Window1");
    Tile1 = addItem(Window1, "Tile1", "&Tile");
    Cascade1 = addItem(Window1, "Cascade1", "&Cascade");
    ArrangeIcons1 = addItem(Window1, "ArrangeIcons1", "&Arrange Icons");
    connect(Tile1, &QAction::triggered, MdiArea, &QMdiArea::tileSubWindows);
    connect(Cascade1, &QAction::triggered, MdiArea, &QMdiArea::cascadeSubWindows);
    connect(ArrangeIcons1, &QAction::triggered, this, [this] {
        // Minimized children in a row along the bottom of the area.
        int x = 0;
        // Each minimized window starts where the previous one ended: with widths of 160 and 160
        // they land at x = 0 and x = 160. Windows that are not minimized are passed over and take
        // no room.
        for (QMdiSubWindow* w : MdiArea->subWindowList()) {
            if (!w->isMinimized()) continue;
            w->move(x, MdiArea->viewport()->height() - w->height());
            x += w->width();
        }
    });
    // The list of open children follows the three items.
    auto* childList = new QActionGroup(this);
    Window1->addSeparator();
    connect(Window1, &QMenu::aboutToShow, this, [this, childList] {
        // Deleting an action removes it from both the menu and the group, which clears the
        // previous list. actions() returns a copy, so deleting while looping does not disturb the
        // loop.
        for (QAction* a : childList->actions()) delete a;
        int n = 0;
        for (QMdiSubWindow* w : MdiArea->subWindowList()) {
            // The number doubles as the access key, so the third child becomes "&3" plus its
            // title. The title is filled in last, which keeps a percent sign in a file name from
            // being taken for a placeholder.
            QAction* a = Window1->addAction(QString("&%1 %2").arg(++n).arg(w->windowTitle()));
            a->setCheckable(true);
            a->setChecked(w == MdiArea->activeSubWindow());
            childList->addAction(a);
            // The window pointer is captured as it is. It dates from the latest opening of this
            // menu, because the list is rebuilt each time the menu is about to show.
            connect(a, &QAction::triggered, this, [this, w] { MdiArea->setActiveSubWindow(w); });
        }
    });

    // Items with a hint show it while the mouse rests on them.
    for (QMenu* m : findChildren<QMenu*>()) m->setToolTipsVisible(true);

    Help2 = bar->addMenu("&Help");
    Help2->setObjectName("Help2");
    Index1 = addItem(Help2, "Index1", "&Index");
    connect(Index1, &QAction::triggered, this, &TFrameForm::Index1Click);
    QMenu* hint = Help2->addMenu("&Hint");
    hint->setObjectName("Hint1");
    English1 = addItem(hint, "English1", "&English");
    American1 = addItem(hint, "American1", "&American");
    Dutch1 = addItem(hint, "Dutch1", "&Nederlands");
    for (QAction* a : {English1, American1, Dutch1})
        connect(a, &QAction::triggered, this, [this, a] { HintSectionClick(a); });
    addSeparator(Help2);
    About1 = addItem(Help2, "About1", "&About");
    connect(About1, &QAction::triggered, this, &TFrameForm::About1Click);
}

void TFrameForm::BuildToolbar()
{
    // The panels stand side by side and wrap to new rows where the frame's
    // width ends, a panel wider than the frame within itself, so every
    // button stays on the screen.
    auto* row = new TFlowLayout(Toolbar, 4);
    row->setContentsMargins(2, 2, 2, 2);
    // Takes the member pointer by reference and fills it in. The flow layout made here is what
    // addButton later relies on. EditSection and ReplaceSection use this helper alone because they
    // go into the shared cell; the other sections are also added to the row.
    auto panel = [](QWidget*& w, const char* name, QWidget* parent) {
        w = new QWidget(parent);
        w->setObjectName(name);
        new TFlowLayout(w);
    };
    auto section = [this, row, panel](QWidget*& w, const char* name) {
        panel(w, name, Toolbar);
        row->addWidget(w);
    };
    // The replace panel stands over the edit panel while a prompted replace
    // waits for the user: both fill one cell, the replace panel in front, so
    // no edit button can be reached under it.
    auto* editCell = new QWidget(Toolbar);
    editCell->setObjectName("EditCell");
    auto* cell = new QGridLayout(editCell);
    cell->setContentsMargins(0, 0, 0, 0);
    panel(EditSection, "EditSection", editCell);
    panel(ReplaceSection, "ReplaceSection", editCell);
    // Child widgets are transparent by default, so without its own background the edit buttons
    // would show through. The panel is created after EditSection, and later siblings are stacked
    // on top.
    ReplaceSection->setAutoFillBackground(true);
    cell->addWidget(EditSection, 0, 0);
    cell->addWidget(ReplaceSection, 0, 0);
    row->addWidget(editCell);
    section(LinkSection, "LinkSection");
    section(TagSection, "TagSection");
    section(UserSection, "UserSection");

    FileButton1 = addButton(EditSection, "FileButton1", "Add", "Add file to project");
    FileButton2 = addButton(EditSection, "FileButton2", "New", "New project file");
    FileButton3 = addButton(EditSection, "FileButton3", "Open", "Open project file");
    FileButton4 = addButton(EditSection, "FileButton4", "Save", "Save file");
    FileButton4->setEnabled(false);
    // The tags equal those of the matching Edit menu items, so EditBlockClick needs no knowledge
    // of whether a button or a menu item was used.
    CutButton = addButton(EditSection, "CutButton", "Cut", "Cut", 1);
    CopyButton = addButton(EditSection, "CopyButton", "Copy", "Copy", 2);
    PasteButton = addButton(EditSection, "PasteButton", "Paste", "Paste", 3);
    EraseButton = addButton(EditSection, "EraseButton", "Erase", "Remove tags", 5);
    TestButton = addButton(EditSection, "TestButton", "Test", "Test");
    FTPButton = addButton(EditSection, "FTPButton", "FTP", "Upload");
    connect(TestButton, &QToolButton::clicked, this, &TFrameForm::Test1Click);
    connect(FileButton1, &QToolButton::clicked, this, &TFrameForm::AddFile1Click);
    connect(FileButton2, &QToolButton::clicked, this, &TFrameForm::NewProjectFile1Click);
    connect(FileButton3, &QToolButton::clicked, this, &TFrameForm::OpenProjectFile1Click);
    connect(FileButton4, &QToolButton::clicked, this, &TFrameForm::SaveFile1Click);
    for (QToolButton* b : {CutButton, CopyButton, PasteButton, EraseButton})
        connect(b, &QToolButton::clicked, this, [this, b] { EditBlockClick(b); });

    for (const char* n : {"ReplaceButton", "SkipButton", "AllButton", "AbortButton"}) {
        static const std::map<std::string, const char*> caption = {
            {"ReplaceButton", "&Replace"}, {"SkipButton", "&Skip"},
            {"AllButton", "&All"}, {"AbortButton", "A&bort"}};
        addButton(ReplaceSection, n, caption.at(n), {});
    }
    ReplaceSection->setVisible(false);

    struct B { const char* name; const char* caption; const char* hint; int tag; };
    auto fill = [this](QWidget* section, std::initializer_list<B> items) {
        for (const B& b : items) addButton(section, b.name, b.caption, b.hint, b.tag);
    };
    // Apart from UserDefButton, the tags match those in the Tags menu: TableButton2 and the Row
    // with Cell item are both 52, and F1Button carries the same -2 as the relative size item. A
    // changed number has to be changed in both tables.
    fill(TagSection, {{"StyleButton1", "B", "Bold", 1}, {"StyleButton2", "I", "Italic", 2},
                      {"StyleButton3", "U", "Underline", 3}, {"StyleButton4", "C", "Center", 4},
                      {"H1Button", "H1", "Header 1", 1}, {"H2Button", "H2", "Header 2", 2},
                      {"H3Button", "H3", "Header 3", 3}, {"H4Button", "H4", "Header 4", 4},
                      {"F1Button", "-2", "Font size -2", -2}, {"F2Button", "-1", "Font size -1", -1},
                      {"F4Button", "+1", "Font size +1", 1}, {"F5Button", "+2", "Font size +2", 2},
                      {"F6Button", "+3", "Font size +3", 3}, {"F7Button", "+4", "Font size +4", 4},
                      {"FormButton1", "Fm", "Form", 41}, {"FormButton2", "In", "Input field", 45},
                      {"FormButton3", "Tx", "Text", 42}, {"FormButton4", "Lb", "Listbox", 43},
                      {"FormButton5", "Op", "Option (part of selection)", 44},
                      {"TableButton1", "Tb", "Table", 51}, {"TableButton2", "Tr", "Table row with cell", 52},
                      {"TableButton3", "Td", "Table cell", 53},
                      {"ListButton1", "Ol", "Numbered list", 31}, {"ListButton2", "Ul", "Bulleted list", 32},
                      {"ListButton3", "Li", "List item", 33}, {"ListButton4", "Dl", "Definition list", 34},
                      {"ParagraphButton1", "&LB", "Line break", 11},
                      {"ParagraphButton2", "P", "Paragraph", 12},
                      {"ParagraphButton3", "Hr", "Horizontal rule", 13},
                      {"UserDefButton", "UD", "User defined tagbar", 0}});
    fill(LinkSection, {{"LinkButton1", "Name", "Name", 22}, {"LinkButton2", "Mail", "Mail me!", 24},
                       {"LinkButton3", "News", "Newsgroup", 25}, {"LinkButton4", "URL", "URL", 21},
                       {"LinkButton5", "PURL", "In project URL", 26}, {"LinkButton6", "Img", "Image", 23}});
    // UserButton, OpenTags and CloseTags are indexed from 1, so that index, tag and the label U1
    // to U4 agree. The settings array is indexed from 0, hence the n - 1 where the two meet.
    for (int n = 1; n <= 4; ++n) {
        std::string name = "UserButton" + std::to_string(n);
        UserButton[n] = addButton(UserSection, name.c_str(), QString("U%1").arg(n), {}, n);
    }
}

// BuildStatusBar installs this filter on InsertPanel, since a QLabel has no clicked signal. The
// press is consumed even when no child is open, and then nothing changes; other events go on to
// the base class.
bool TFrameForm::eventFilter(QObject* watched, QEvent* event)
{
    // A click on the insert panel toggles insert and overwrite; the child's
    // state mirror then shows the new mode.
    if (watched == InsertPanel && event->type() == QEvent::MouseButtonPress) {
        if (TEditForm* c = ActiveChild()) c->Editor->ToggleInsert();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TFrameForm::BuildStatusBar()
{
    auto* row = new QHBoxLayout(StatusPanel);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    // A width of 0 marks the panel that takes the stretch. PathNamePanel is the one that passes
    // it, so it fills whatever the fixed panels and the colour bar leave over.
    auto panel = [this, row](QLabel*& l, const char* name, int width) {
        l = new QLabel(StatusPanel);
        l->setObjectName(name);
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        // The widths a panel has at least; a longer text widens it.
        if (width > 0) l->setMinimumWidth(width);
        row->addWidget(l, width > 0 ? 0 : 1);
    };
    panel(LineCounter, "LineCounter", 95);
    panel(ModifiedPanel, "ModifiedPanel", 72);
    panel(InsertPanel, "InsertPanel", 72);
    InsertPanel->installEventFilter(this);
    PaintBox1 = new TColorBar(*this, StatusPanel);
    row->addWidget(PaintBox1);
    panel(DragPanel, "DragPanel", 22);
    DragPanel->setText(">>");
    QFont f = DragPanel->font();
    f.setBold(true);
    f.setStrikeOut(true);
    DragPanel->setFont(f);
    DragPanel->setCursor(Qt::SplitHCursor);
    panel(PathNamePanel, "PathNamePanel", 0);
    PathNamePanel->setToolTip("Click right for projects menu");
    ProjectsPopup = new QMenu(this);
    ProjectsPopup->setObjectName("ProjectsPopup");
    for (QLabel* l : {DragPanel, PathNamePanel}) {
        l->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(l, &QLabel::customContextMenuRequested, this, [this, l](const QPoint& at) {
            // An empty menu is not opened. It stays empty when FormCreate finds no project,
            // because FillProjectsPopup is then not called there.
            if (!ProjectsPopup->isEmpty()) ProjectsPopup->popup(l->mapToGlobal(at));
        });
    }
    // The colour bar comes before its handle in the row, so it is created before DragPanel exists
    // and gets the handle here. The cast holds because PaintBox1 was created as a TColorBar in
    // this method.
    static_cast<TColorBar*>(PaintBox1)->WatchHandle(DragPanel);
    ModifiedPanel->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ModifiedPanel, &QLabel::customContextMenuRequested, this, [this] { DocStatistics(); });
}

// ---- Start-up -------------------------------------------------------------

void TFrameForm::FormCreate()
{
    // The shared objects first; the generator's results go to the active child.
    Replacer = std::make_unique<TFastReplacer>();
    Tags = std::make_unique<TBasicTags>(std::make_unique<TQtTagDialogs>(this));
    // The active child is looked up when the text arrives, not when the callback is set, so the
    // result goes to whichever editor is in front at that moment. With no child open it is
    // dropped.
    Tags->OnInsertText = [this](TBasicTags&, const std::string& text) {
        if (TEditForm* c = ActiveChild()) c->InsertText(text);
    };
    Tags->OnInsertTagPair = [this](TBasicTags&, const std::string& open, const std::string& close,
                                   int32_t caretOffset) {
        if (TEditForm* c = ActiveChild()) c->InsertTags(open, close, caretOffset);
    };
    FontColor = "FFFFFF";
    SaveFirstMessage = kSaveFirst;
    SearchText.clear();

    iniFileName_ = ConfigFileName();
    IniFile ini = OpenConfigFile(iniFileName_);

    // The stored place is the frame's outer corner. Qt places the outer
    // corner only while the window has no native window yet; the wizard's
    // dialog makes one (the frame is its owner), and a move after that
    // would put the inner corner there, a title bar's height off at every
    // start. The wizard writes no placement, so it is taken first.
    {
        const TFrameSettings place = ReadFrameSettings(ini);
        move(place.Left, place.Top);
        resize(place.Width, place.Height);
    }

    if (IsFirstRun(ini)) {
        // The result starts as mrCancel, so a first run without a wizard gets the same message as
        // a cancelled one. In either case start-up continues with whatever the ini file then
        // gives.
        int result = mrCancel;
        if (installWizard()) result = installWizard()(*this);
        if (result != mrOk) prompter().MessageDlg("Not ok.", mtInformation, mbOK);
        // Whatever the wizard wrote is read below.
    }

    // Read a second time because the wizard may have changed the file since the placement was
    // taken. The position and size in this copy are not used.
    const TFrameSettings fs = ReadFrameSettings(ini);
    ProjectFileDialogWidth = fs.ProjectFileDialogWidth;
    EditorFont = QFont(q(fs.FontName));
    // A size of zero or less keeps the font's default, since Qt accepts positive point sizes only.
    // Such a value can come from FormDestroy itself: pointSize() returns -1 for a font that was
    // sized in pixels.
    if (fs.FontSize > 0) EditorFont.setPointSize(fs.FontSize);
    // Set in full, so the editor does not take the frame's bold face.
    EditorFont.setWeight(QFont::Normal);
    EditorFont.setItalic(false);
    WordWrap1->setChecked(fs.WordWrap);
    URLDialog1->setChecked(fs.URLDialog);
    ImageDialog1->setChecked(fs.ImageDialog);
    HTMtoHTML = fs.HTMtoHTML;
    ChildMaximized = fs.ChildMaximized;
    // A negative stored width becomes 0, as a widget cannot be narrower than that. FormDestroy
    // writes back the bar's actual width.
    PaintBox1->setFixedWidth(std::max(0, fs.ColorBar));

    SetEditorSettings(ReadEditorSettings(ini));

    const TUserButtons ub = ReadUserButtons(ini);
    for (int n = 1; n <= 4; ++n) {
        const TUserButton& b = ub[size_t(n - 1)];
        // The tooltip is also where the hint is kept while the program runs: FormDestroy reads it
        // back from the button. Any other text placed in this tooltip would end up in the ini
        // file.
        UserButton[n]->setToolTip(q(b.Hint));
        OpenTags[n] = b.OpenTag;
        CloseTags[n] = b.CloseTag;
    }

    Project = std::make_unique<TRootDir>();
    Project->SetIniFile(iniFileName_);
    // Retaining is shown as on only when there is a project. Without one the title, the dialog
    // folder and the hidden project items also keep the state the constructor gave them.
    RetainOpenFiles1->setChecked(!Project->NoProject && Project->RetainOpenFiles);
    if (!Project->NoProject) {
        setWindowTitle(q("Velanu [" + Project->Name + "]"));
        OpenFileDialogInitialDir = Project->GetHTMLDir();
        ShowProjectMenuItems();
        FillProjectsPopup();
    }

    SetBrowserSettings(ReadBrowserSettings(ini));

    ReopenPending = true;
}

// A window can be shown more than once. ReopenPending lasts until the reopen is finished, and
// reopenQueued_ stops a second show from queuing another timer before the first has run. The frame
// is the timer's context object, so nothing fires after it is destroyed.
void TFrameForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // The reopen runs once the frame stands on the screen, not inside its show.
    if (ReopenPending && !reopenQueued_) {
        reopenQueued_ = true;
        QTimer::singleShot(0, this, [this] { reopenQueued_ = false; FormShow(); });
    }
}

void TFrameForm::FormShow()
{
    // A list left from a run that had retaining on is not reopened.
    if (!ReopenPending || !Project->RetainOpenFiles || Project->OpenFiles.empty()) {
        ReopenPending = false;
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Cleans up on every way out, including the break below and an exception. Qt stacks override
    // cursors, so each set needs exactly one restore; this guard accounts for the one that is
    // active when the loop ends.
    struct Restore {
        TFrameForm& f;
        ~Restore() { QApplication::restoreOverrideCursor(); f.ReopenPending = false; }
    } restore{*this};
    size_t i = 0;
    // The size is read again on each pass because CheckFile can shorten the list. With A, B and C
    // where B is missing, i stays 1 after the message and the next pass finds C there. Advancing i
    // as well would skip C.
    while (i < Project->OpenFiles.size()) {
        // A copy, not a reference: CheckFile may erase this entry, and the name is still needed
        // for the message.
        const std::string name = Project->OpenFiles[i];
        if (Project->CheckFile(name)) {
            // A file that exists but cannot be read ends the walk; it has
            // left the retained list and no child keeps its name.
            if (!OpenFileChild(name, 1)) break;
            ++i;
        } else {
            // CheckFile has taken it off the list: the next entry moved up.
            QApplication::restoreOverrideCursor();
            prompter().MessageDlg(name + " does not exist anymore and has been" +
                                      " removed from the projectlist.",
                                  mtInformation, mbOK);
            QApplication::setOverrideCursor(Qt::WaitCursor);
        }
    }
}

// ---- Shut-down ------------------------------------------------------------

void TFrameForm::closeEvent(QCloseEvent* event)
{
    // Every child answers its question before anything is written or closed.
    for (TEditForm* child : Children()) {
        if (!child->FormCloseQuery()) {
            event->ignore();
            return;
        }
    }
    FormDestroy();
    // The open files are recorded; the children go without touching the lists.
    for (TEditForm* child : Children()) child->CloseWithFrame();
    event->accept();
    emit Closed();
}

// Called from closeEvent and, as a fallback, from the destructor; destroyed_ makes the second call
// do nothing. A missing project counts as successfully written, so it raises no report.
void TFrameForm::FormDestroy()
{
    if (destroyed_) return;
    destroyed_ = true;
    // Every write goes on after a failure; the user is told once.
    bool written = !Project || Project->SavePalette();
    IniFile ini = OpenConfigFile(iniFileName_);
    TFrameSettings fs;
    // pos() includes the window frame while width() and height() do not. That matches move() and
    // resize() in FormCreate, so a stored placement comes back unchanged instead of drifting by
    // the border size at each run.
    fs.Top = pos().y();
    fs.Left = pos().x();
    fs.Height = height();
    fs.Width = width();
    fs.ProjectFileDialogWidth = ProjectFileDialogWidth;
    fs.FontName = s(EditorFont.family());
    fs.FontSize = EditorFont.pointSize();
    fs.WordWrap = WordWrap1->isChecked();
    fs.URLDialog = URLDialog1->isChecked();
    fs.ImageDialog = ImageDialog1->isChecked();
    fs.ChildMaximized = ChildMaximized;
    fs.ColorBar = PaintBox1->width();
    // The call stands to the left of && on purpose. With written first, an earlier failure would
    // short-circuit the expression and skip this write and, in the same way, the ones below.
    written = WriteFrameSettings(ini, fs, Project && Project->RetainOpenFiles) && written;
    TUserButtons ub;
    for (int n = 1; n <= 4; ++n)
        ub[size_t(n - 1)] = {s(UserButton[n]->toolTip()), OpenTags[n], CloseTags[n]};
    written = WriteUserButtons(ini, ub) && written;
    if (Project && !Project->NoProject) written = Project->SaveOpenFiles() && written;
    ReportWrite(written, iniFileName_);
}

// close() sends a close event, so leaving through the menu asks the same questions as the window's
// close button.
void TFrameForm::Exit1Click() { close(); }

// ---- Visibility -----------------------------------------------------------

void TFrameForm::ShowProjectMenuItems()
{
    for (QAction* a : {NewProjectFile1, OpenProjectFile1, AddFile1, RemoveFile1, FileCaption2})
        a->setVisible(true);
}

// Switches everything that needs an open text. The first child turns it on, and a failed first
// open turns it off again. The File and Assistants entries are listed one by one because those
// menus keep other items that must stay visible.
void TFrameForm::ShowEditItems(bool show)
{
    editItemsShown_ = show;
    for (QWidget* w : {EditSection, LinkSection, TagSection, UserSection}) w->setVisible(show);
    // A hidden menu's items still answer their keys; hide the items as well.
    for (QMenu* m : {Edit1, Search1, Tags1}) {
        m->menuAction()->setVisible(show);
        // Walks down to the leaf items of nested menus, such as Tags, Style, Header. A
        // std::function is used because the lambda has to call itself. The entries that open a
        // submenu are left as they are; the top menu's own visibility covers them.
        std::function<void(QMenu*)> all = [&](QMenu* menu) {
            for (QAction* a : menu->actions()) {
                if (a->menu()) all(a->menu());
                else a->setVisible(show);
            }
        };
        all(m);
    }
    for (QAction* a : {InsertFile1, SaveFile1, SaveFileAs1, CloseFile1, FileCaption4, Test1,
                       Upload1, FileCaption5, BasicStructure1, AssistantsCaption1, Table3,
                       DocumentColors1, FontColor1, AssistantsCaption2, Thesaurus1,
                       AssistantsCaption3})
        a->setVisible(show);
}

// ---- Children -------------------------------------------------------------

std::vector<TEditForm*> TFrameForm::Children() const
{
    std::vector<TEditForm*> out;
    for (QMdiSubWindow* w : MdiArea->subWindowList())
        if (auto* c = qobject_cast<TEditForm*>(w->widget())) out.push_back(c);
    return out;
}

int TFrameForm::ChildCount() const { return int(MdiArea->subWindowList().size()); }

// Returns null when no child is open or the current window is not an editor, so callers test the
// result before use.
TEditForm* TFrameForm::ActiveChild() const
{
    // currentSubWindow stays set while a tool window has the focus.
    QMdiSubWindow* w = MdiArea->currentSubWindow();
    return w ? qobject_cast<TEditForm*>(w->widget()) : nullptr;
}

// The count is taken before adding, since afterwards it can no longer be 0. The stored maximized
// state is applied explicitly to the first child alone. The signal is connected before the window
// is shown, so FormResize also hears of that first change.
QMdiSubWindow* TFrameForm::AddChild(TEditForm* child)
{
    const bool first = ChildCount() == 0;
    QMdiSubWindow* w = MdiArea->addSubWindow(child);
    // Closing the sub-window deletes it together with the editor inside, so pointers to a child
    // must not be kept across a close.
    w->setAttribute(Qt::WA_DeleteOnClose);
    connect(w, &QMdiSubWindow::windowStateChanged, child,
            [child](Qt::WindowStates, Qt::WindowStates now) {
                child->FormResize(now.testFlag(Qt::WindowMaximized));
            });
    if (first && ChildMaximized) w->showMaximized();
    else w->show();
    return w;
}

// Any count above 0 sets ChildMaximized. That flag decides how the next first child opens and is
// written to the ini file, so the state carries over to the next run.
void TFrameForm::SetChildState(int count)
{
    ChildState = count;
    ChildMaximized = count > 0;
}

// ---- File tabs and path ---------------------------------------------------

int TFrameForm::AddFileTab(TEditForm*, const QString& caption)
{
    int index = TabSet->addTab(caption);
    TabSet->setCurrentIndex(index);
    return index;
}

void TFrameForm::DeleteFileTab(int index)
{
    if (index < 0 || index >= TabSet->count()) return;
    TabSet->removeTab(index);
    // Closes the gap in the children's numbering. After tab 1 of 0 to 3 is removed, the children
    // holding 2 and 3 become 1 and 2. Without this, TabSetClick would activate the wrong window.
    // An index out of range returned earlier, leaving the numbers untouched.
    for (TEditForm* c : Children())
        if (c->TabIndex > index) --c->TabIndex;
}

void TFrameForm::RenameFileTab(int index, const QString& caption)
{
    if (index >= 0 && index < TabSet->count()) TabSet->setTabText(index, caption);
}

void TFrameForm::SelectFileTab(int index)
{
    if (index >= 0 && index < TabSet->count()) TabSet->setCurrentIndex(index);
}

// The order of the tabs need not be the order of the sub-windows, so the child is found by its
// TabIndex. If none matches, the active window stays as it is.
void TFrameForm::TabSetClick(int index)
{
    for (QMdiSubWindow* w : MdiArea->subWindowList()) {
        auto* c = qobject_cast<TEditForm*>(w->widget());
        if (c && c->TabIndex == index) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            MdiArea->setActiveSubWindow(w);
            QApplication::restoreOverrideCursor();
            return;
        }
    }
}

void TFrameForm::ShowPathName(QObject*, const std::string& fileName, int tag)
{
    std::string shown = fileName;
    // The web address is shown only for a project file (tag above 0), with FakeWWW on and a
    // non-empty WWW in the project. If one of these is missing, the plain file name is shown.
    if (tag > 0 && FakeWWW && Project && !Project->WWW.empty()) shown = Project->FileToURL(fileName);
    PathNamePanel->setText("  " + ShownName(shown));
}

// For use after a setting that changes how paths are shown. With no active child the panel keeps
// its last text.
void TFrameForm::RefreshPathPanel()
{
    if (TEditForm* c = ActiveChild()) ShowPathName(this, c->FileName, c->Tag);
}

void TFrameForm::ApplyEditorFont()
{
    for (TEditForm* c : Children()) c->ApplyFont(EditorFont);
}

void TFrameForm::ApplyCaseStyle()
{
    for (TEditForm* c : Children()) c->ApplyCaseStyle(Tags->CaseStyle);
}

void TFrameForm::ApplyUndoLevel()
{
    for (TEditForm* c : Children()) c->ApplyUndoLevel(UndoLevel);
}

// ---- Project files --------------------------------------------------------

TEditForm* TFrameForm::FindChild(const std::string& fileName) const
{
    // Linux names are case-sensitive: the same spelling after folding "//"
    // and "/./" names the same file.
    const std::vector<TEditForm*> children = Children();
    if (children.empty()) return nullptr;
    const std::string wanted = CleanPath(fileName);
    for (TEditForm* c : children)
        if (!c->FileName.empty() && CleanPath(c->FileName) == wanted) return c;
    return nullptr;
}

// True means no obstacle is left: either no child held the file or Close1Click reported success.
// On false the caller must not go on as if the file were closed.
bool TFrameForm::KillChild(const std::string& fileName)
{
    TEditForm* c = FindChild(fileName);
    return !c || c->Close1Click();
}

namespace {
const char* const kOpenFilter =
    "HTML Files (*.htm)(*.html)|*.htm; *.html|Text Files (*.txt)|*.txt|"
    "Component Files (*.cmp)|*.cmp|All Files (*.*)|*.*";
}

// Used for plain and project texts alike; Tag 1 marks the latter. The edit items are shown when
// the first child is about to be added, while the count is still 0.
void TFrameForm::NewChild(QObject* sender)
{
    if (ChildCount() == 0) ShowEditItems(true);
    TEditForm* child = CreateChild(*this);
    if (sender == NewProjectFile1) child->Tag = 1;
    AddChild(child);
}

void TFrameForm::NewProjectFile1Click() { NewChild(NewProjectFile1); }

// Opens a file in a new child and reports failure as false after telling the user. It does not
// touch Project->OpenFiles; the callers keep that list. The child joins the MDI area only after a
// successful read, so on failure no window appears.
bool TFrameForm::OpenFileChild(const std::string& fileName, int tag)
{
    const bool first = ChildCount() == 0;
    if (first) ShowEditItems(true);
    TEditForm* child = CreateChild(*this);
    child->Tag = tag;
    try {
        child->Open(fileName);
    } catch (const std::exception& e) {
        // No window is left holding a file it could not read.
        child->CloseWithFrame();
        // Has to come before the delete, because the index is read from the child. The child is
        // not in the MDI area yet, so nothing else owns it and it is deleted by hand.
        DeleteFileTab(child->TabIndex);
        delete child;
        // Undone only if this call turned the items on and there is still no child; otherwise open
        // texts would lose their commands.
        if (first && ChildCount() == 0) ShowEditItems(false);
        prompter().MessageDlg(e.what(), mtError, mbOK);
        return false;
    }
    AddChild(child);
    return true;
}

void TFrameForm::OpenChild()
{
    FileDialogRequest r;
    r.filter = kOpenFilter;
    r.initialDir = OpenFileDialogInitialDir;
    std::vector<std::string> chosen = prompter().OpenFile(r);
    if (chosen.empty()) return;
    OpenFileChild(chosen.front(), 0);
}

// Records the name first and takes it back if the open fails. The caller is expected to have
// checked that the file exists, as OpenProjectFile1Click does.
void TFrameForm::OpenProjectChild(const std::string& fileName)
{
    Project->OpenFiles.push_back(fileName);
    if (!OpenFileChild(fileName, 1)) Project->RemoveOpenFile(fileName);
}

void TFrameForm::OpenProjectFile1Click()
{
    TSelectFileForm picker(*this);
    picker.Fill(Project->ReadFileList(projectkeys::AllHTML));
    picker.setWindowTitle("Select From Project");
    if (picker.exec() != QDialog::Accepted) return;
    std::vector<std::string> chosen = picker.MarkedEntries();
    // With none marked, the entry shown is the one meant.
    if (chosen.empty() && !picker.CurrentEntry().empty()) chosen.push_back(picker.CurrentEntry());
    // Entries are relative to the project root and are turned into full names first. A missing or
    // unreadable file gives its own message and the loop goes on with the next one.
    for (const std::string& entry : chosen) {
        const std::string name = Project->RootRelativeToFile(entry);
        if (Project->CheckFile(name))
            OpenProjectChild(name);
        else
            prompter().MessageDlg(name + " does not exist anymore and has been" +
                                      " removed from the projectlist.",
                                  mtInformation, mbOK);
    }
}

void TFrameForm::AddFile1Click()
{
    FileDialogRequest r;
    r.filter = kOpenFilter;
    r.initialDir = OpenFileDialogInitialDir;
    std::vector<std::string> chosen = prompter().OpenFile(r);
    if (chosen.empty()) return;
    // Linux names are case-sensitive: the file is added as it is spelled.
    const std::string full = chosen.front();
    // MakeRootRelative rewrites its argument, so the full name is kept separately for opening.
    // When it returns false, nothing is added and nothing is opened.
    std::string name = full;
    if (!Project->MakeRootRelative(name)) return;
    ReportWrite(Project->AddToFileLists(name), Project->GetProjectIniName());
    // The file has joined the project by this point and stays in it even if it cannot be opened;
    // it is then merely left out of the open files.
    if (OpenFileChild(full, 1)) Project->OpenFiles.push_back(full);
}

void TFrameForm::InsertFile1Click()
{
    TEditForm* c = ActiveChild();
    if (!c) return;
    FileDialogRequest r;
    r.filter = kOpenFilter;
    r.initialDir = OpenFileDialogInitialDir;
    std::vector<std::string> chosen = prompter().OpenFile(r);
    if (!chosen.empty()) c->InsertFile(chosen.front());
}

void TFrameForm::SaveFile1Click()
{
    if (TEditForm* c = ActiveChild()) c->Save1Click();
}

void TFrameForm::SaveFileAs1Click()
{
    if (TEditForm* c = ActiveChild()) c->SaveAs1Click();
}

void TFrameForm::CloseFile1Click()
{
    if (TEditForm* c = ActiveChild()) c->Close1Click();
}

void TFrameForm::RemoveFile1Click()
{
    TSelectFileForm picker(*this);
    picker.Fill(Project->ReadFileList(projectkeys::AllHTML));
    picker.setWindowTitle("Remove From Project");
    picker.SetMultiSelect(false);
    picker.exec();
}

// ---- Commands on the active child -----------------------------------------

void TFrameForm::EditBlockClick(QObject* sender)
{
    TEditForm* c = ActiveChild();
    const int tag = TagOf(sender);
    // Stops senders without a usable tag as well: TagOf gives 0 for those, and EditBlock receives
    // nothing outside 1 to 6.
    if (!c || tag < 1 || tag > 6) return;
    c->EditBlock(tag);
}

void TFrameForm::UndoRedoClick(QObject* sender)
{
    TEditForm* c = ActiveChild();
    if (!c) return;
    // Anything other than Undo1 counts as redo, so a further sender wired to this method would
    // redo.
    c->UndoRedo(sender == Undo1);
}

void TFrameForm::OptionsClick(QObject* sender)
{
    // Check marks flip by themselves (checkable actions).
    if (sender == Font1) {
        if (TEditForm* c = ActiveChild()) c->SetFont();
    } else if (sender == WordWrap1) {
        if (TEditForm* c = ActiveChild()) c->SetWordWrap();
    } else if (sender == RetainOpenFiles1) {
        // Changes the running project only. FormDestroy passes the value on when it writes the
        // frame settings, and FormShow tests it before reopening files at the next start.
        Project->RetainOpenFiles = RetainOpenFiles1->isChecked();
    }
}

void TFrameForm::Editor1Click()
{
    TEditorSettingsForm settings(*this);
    settings.exec();
}

// Updates the generator and the frame's own fields, not the open editors. After a change at run
// time, ApplyCaseStyle and ApplyUndoLevel carry the new values to the children and
// RefreshPathPanel the effect of FakeWWW.
void TFrameForm::SetEditorSettings(const TEditorSettings& s)
{
    Tags->SetCaseStyle(uint8_t(s.CaseStyle));
    Tags->SetParagraphStyle(uint8_t(s.ParagraphStyle));
    Tags->SetParagraphTags(s.ParagraphOpen, s.ParagraphClose);
    Strong = s.Strong;
    Emphasis = s.Emphasis;
    FakeWWW = s.FakeWWW;
    UndoLevel = s.UndoLevel;
}

void TFrameForm::About1Click()
{
    TAboutForm about(this);
    // The dialog opens addresses through the frame, so they go to the browsers set up here. exec()
    // blocks until the dialog closes, so the captured frame outlives the callback's use.
    about.Test = [this](QObject* sender, const std::string& address) { Test(sender, address); };
    about.exec();
}

void TFrameForm::HintSectionClick(QObject* sender)
{
    // English and American share one text; only Dutch1 selects the other.
    prompter().MessageDlg(sender == Dutch1 ? kHintDutch : kHintEnglish, mtInformation, mbOK);
}

// ---- Browser preview ------------------------------------------------------

TBrowserSettings TFrameForm::BrowserSettings() const
{
    TBrowserSettings b;
    b.RunNetscape = RunNetscape;
    b.RunExplorer = RunExplorer;
    b.RunMosaic = RunMosaic;
    b.NetscapePath = NetscapePath;
    b.ExplorerPath = ExplorerPath;
    b.MosaicPath = MosaicPath;
    return b;
}

void TFrameForm::SetBrowserSettings(const TBrowserSettings& b)
{
    RunNetscape = b.RunNetscape;
    RunExplorer = b.RunExplorer;
    RunMosaic = b.RunMosaic;
    NetscapePath = b.NetscapePath;
    ExplorerPath = b.ExplorerPath;
    MosaicPath = b.MosaicPath;
}

void TFrameForm::Test(QObject*, const std::string& fileName)
{
    // The namespace has to be written out, because inside the class the plain name finds the
    // member function and hides the free one.
    velanu::Test(BrowserSettings(), fileName);
}

void TFrameForm::Test1Click()
{
    TEditForm* child = ActiveChild();
    if (!child) return;
    // A titled text that is not modified is its file already, while that file
    // is still the one the window opened: saving it again would only replace
    // the backup of the last real save. Once another program has changed it,
    // the save asks before the preview shows the other program's version.
    const bool upToDate = !child->FileName.empty() && !(child->EditorState() & esModified) &&
                          !child->Editor->Binding().ChangedOnDisk();
    // A failed, declined or cancelled save shows nothing.
    if (!upToDate && !child->Save1Click()) return;
    // The name is tested again because it may have been empty before the save, and a preview needs
    // a real file.
    if (!child->FileName.empty()) Test(Test1, child->FileName);
}

void TFrameForm::Index1Click()
{
    // No manual comes with the program; a browser is not sent to a file that
    // is not there.
    const std::string manual = HelpIndexFile();
    struct stat st {};
    // Besides a missing file this rejects a directory or other special file under that name. stat
    // follows symbolic links, so a link to a regular file is accepted.
    if (::stat(manual.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        prompter().MessageDlg("The manual is not installed: " + manual + " does not exist.",
                              mtInformation, mbOK);
        return;
    }
    Test(Index1, manual);
}

void TFrameForm::Browsers1Click()
{
    TBrowserForm browsers(BrowserSettings(), IniFileName(), this);
    // The dialog works on a copy of the settings, so the frame's fields change only when it calls
    // OnSave. The next preview then uses the new values without a restart.
    browsers.OnSave = [this](TBrowserForm&, const TBrowserSettings& b) { SetBrowserSettings(b); };
    browsers.exec();
}

} // namespace velanu
