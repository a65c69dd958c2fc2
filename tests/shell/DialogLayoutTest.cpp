// Every dialog of the program in two real fonts, as a user meets it: opened
// with the focus in its first field, Tab going through its fields in order,
// at least as large as its content and its title need, every caption whole,
// tabs without scroll arrows and lists several rows high.
#include "ShellFixture.h"

#include "shell/About.h"
#include "shell/Browpref.h"
#include "shell/Ed_set.h"
#include "shell/MDIEdit.h"
#include "shell/FrameSite.h"
#include "shell/PInstall.h"
#include "shell/Replace.h"
#include "shell/Search.h"
#include "shell/Sfile.h"
#include "shell/Userdef.h"
#include "model/Prodata.h"
#include "site/DefaultDir.h"
#include "site/MakeForm.h"
#include "site/ProjectMan.h"
#include "site/UploadForm.h"
#include "tags/ExtendedForm.h"
#include "tags/FormsInputForm.h"
#include "tags/HRForm.h"
#include "tags/ImageForm.h"
#include "tags/URLForm.h"
#include "platform/qt/QtPrompter.h"
#include "platform/qt/Str_dlg.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace velanu::test {

// The colour and table assistants, made where their headers are at home.
std::unique_ptr<QDialog> MakeFontColorForm(TFrameForm& frame, bool documentMode);
// The dialog must come from the maker above, because the definition casts it to its own form class
// without checking. In document mode the chain also ends with the form's TabSet.
std::vector<QWidget*> FontColorChain(QDialog& form);
// Both makers reset one shared frame record that their forms go on reading, so a dialog from
// either should be gone before the next one is made. The loop over the cases destroys each dialog
// at the end of its round.
std::unique_ptr<QDialog> MakeTableForm(TFrameForm& frame);
std::vector<QWidget*> TableChain(QDialog& form);

namespace {

// Names a widget by class, object name and, for a button, its quoted text, so a failed comparison
// reads as words and not as pointers. The Tab order is compared through these strings, so fields
// of one class need different names or texts to be told apart.
std::string describe(const QWidget* w)
{
    // Null is an ordinary input here: Qt reports no focus widget when nothing has the focus.
    if (!w) return "(none)";
    std::string s = w->metaObject()->className();
    if (!w->objectName().isEmpty()) s += " " + w->objectName().toStdString();
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) s += " '" + b->text().toStdString() + "'";
    return s;
}

// Tab visits one button of a group of radio buttons; any of them stands for
// the group.
const QWidget* groupOf(const QWidget* w)
{
    auto* radio = qobject_cast<const QRadioButton*>(w);
    if (!radio) return w;
    // An explicit group is asked first, since its buttons need not share a parent.
    if (QButtonGroup* g = radio->group()) return g->buttons().front();
    // Without auto-exclusion and without a group, the button is a Tab stop of its own.
    if (!radio->autoExclusive()) return w;
    // Qt treats auto-exclusive radio buttons under one parent as a group. The first in child order
    // represents it; expected and visited widgets both pass through here, so either side arrives
    // at the same button.
    for (QObject* o : radio->parent()->children())
        if (auto* first = qobject_cast<QRadioButton*>(o); first && first->autoExclusive()) return first;
    return w;
}

// Gives a caption as it is drawn, without mnemonic marks. Doubled ampersands are parked as a
// control character while the single ones are removed, and then come back as one: "&Find &&
// Replace" becomes "Find & Replace". Removing the marks first would lose the real ampersand too.
std::string plain(QString text)
{
    text.replace("&&", "\x01");
    text.remove('&');
    text.replace("\x01", "&");
    return text.toStdString();
}

// What must hold for a dialog on the screen, whatever its fields.
void ExpectLaidOut(QWidget& d, const std::string& what)
{
    SCOPED_TRACE(what);
    // The size hint follows from the font and the content, so a size fixed for a smaller font
    // fails here.
    EXPECT_GE(d.width(), d.sizeHint().width());
    EXPECT_GE(d.height(), d.sizeHint().height());
    // The title bar is drawn outside the dialog, so the dialog's own font in bold serves as the
    // estimate for it.
    QFont bold = d.font();
    bold.setBold(true);
    // The title in the title bar, with room for its icon and buttons.
    EXPECT_GE(d.width(), QFontMetrics(bold).horizontalAdvance(d.windowTitle()) + 100) << d.windowTitle().toStdString();
    for (QWidget* c : d.findChildren<QWidget*>()) {
        // Leaves out hidden notebook pages and widgets in a window of their own, such as the popup
        // list of a combo box. The dialog has to be on the screen before this runs: in a hidden
        // one no child is visible, and the loop would check nothing.
        if (!c->isVisible() || c->window() != &d) continue;
        const QFontMetrics fm(c->font());
        // The order of the branches matters. Check boxes and radio buttons are abstract buttons as
        // well, and have to be caught before the general button rule, which leaves no room for
        // their indicator.
        if (auto* l = qobject_cast<QLabel*>(c); l && !l->text().isEmpty()) {
            // A wrapped label may have any width as long as it is high enough for the lines that
            // width gives. An unwrapped one needs its full width.
            if (l->wordWrap())
                EXPECT_GE(l->height(), l->heightForWidth(l->width())) << plain(l->text());
            else
                EXPECT_GE(l->width(), l->sizeHint().width()) << plain(l->text());
        } else if (qobject_cast<QCheckBox*>(c) || qobject_cast<QRadioButton*>(c)) {
            // The hint counts the indicator and the gap beside the text, which the text width
            // alone would miss.
            EXPECT_GE(c->width(), c->sizeHint().width()) << describe(c);
        } else if (auto* b = qobject_cast<QAbstractButton*>(c); b && !b->text().isEmpty()) {
            // Mnemonic marks take no room and are removed before measuring. Four pixels are kept
            // for the edges, so a caption 80 pixels wide needs a button of at least 84.
            EXPECT_LE(fm.horizontalAdvance(QString::fromStdString(plain(b->text()))), b->width() - 4) << describe(c);
            EXPECT_LE(fm.height(), b->height()) << describe(c);
        } else if (auto* g = qobject_cast<QGroupBox*>(c)) {
            EXPECT_GE(g->width(), g->minimumSizeHint().width()) << plain(g->title());
        } else if (auto* t = qobject_cast<QTabBar*>(c)) {
            // A tab bar narrower than its hint has to scroll or shorten its tabs.
            EXPECT_GE(t->width(), t->sizeHint().width()) << "tabs of " << describe(t->parentWidget());
        } else if (qobject_cast<QAbstractItemView*>(c) || qobject_cast<QPlainTextEdit*>(c)) {
            // Item views and plain text edits both derive from QAbstractScrollArea, so the cast
            // holds for either. The viewport is measured because it leaves out the frame and the
            // scroll bars: with text 16 pixels high it must have at least 128.
            auto* area = static_cast<QAbstractScrollArea*>(c);
            EXPECT_GE(area->viewport()->height(), 8 * fm.height()) << describe(c);
        }
    }
}

// Shows d, checks where the focus is and where Tab takes it.
void ExpectFocusOrder(QWidget& d, const std::vector<QWidget*>& chain, const std::string& what)
{
    SCOPED_TRACE(what);
    // An empty chain has no front and would make the remainder below divide by zero, so the
    // function returns here.
    ASSERT_FALSE(chain.empty());
    EXPECT_EQ(describe(QApplication::focusWidget()), describe(chain.front()));
    // The line above compares descriptions for a readable message; this one compares the widgets
    // themselves. Tabbing on from a wrong field would only repeat the failure, and with no focus
    // at all there would be no widget to send the key to.
    if (QApplication::focusWidget() != chain.front()) return;
    std::vector<std::string> expected, seen;
    // The chain is a ring. For the fields A, B, C three presses should visit B, C and A again, so
    // a Tab stop missing from the chain, or one too many in it, shows up as a shift.
    for (size_t i = 1; i <= chain.size(); ++i) expected.push_back(describe(groupOf(chain[i % chain.size()])));
    for (size_t i = 0; i < chain.size(); ++i) {
        // The focus widget is asked for again at each press, because the press before has moved
        // it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        seen.push_back(describe(groupOf(QApplication::focusWidget())));
    }
    EXPECT_EQ(seen, expected);
}

// Focus is given only within an active window, so this waits up to two seconds for activation. The
// result of the wait is dropped; a window that did not become active shows up in the focus checks
// that follow.
void Show(QWidget& d)
{
    d.show();
    d.activateWindow();
    (void)QTest::qWaitForWindowActive(&d, 2000);
    // Handling one event can post others for layout and focus, so the queue is run more than once.
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

// One row of the dialog table. Both steps are functions because the fields exist only once make
// has run, and every font gets a new dialog.
struct DialogCase {
    const char* name;
    std::function<std::unique_ptr<QDialog>(TFrameForm&)> make;
    std::function<std::vector<QWidget*>(QDialog&)> chain;   // from the first field on
};

// Lets a row use the fields of its own form while the table stores plain QDialog functions. D is
// given explicitly, since it cannot be deduced from a lambda. The cast down is right as long as a
// row's chain gets the dialog that its own make returned. Ownership passes over through release().
template <class D>
DialogCase Case(const char* name, std::function<std::unique_ptr<D>(TFrameForm&)> make,
                std::function<std::vector<QWidget*>(D&)> chain)
{
    return {name, [make](TFrameForm& f) { return std::unique_ptr<QDialog>(make(f).release()); },
            [chain](QDialog& d) { return chain(static_cast<D&>(d)); }};
}

class DialogLayoutTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        std::filesystem::create_directories(file("Site/img"));
        // Gives the frame one project whose root is the Site folder made above. It is written here
        // because the tests call start() only after SetUp.
        put("VELANU.INI", "[Sitevane]\r\nCurrentProject=1\r\nProjectCount=1\r\n\r\n[Project1]\r\n"
                          "Name=Site\r\nRoot=" + file("Site") + "\r\n");
        saved_ = QApplication::font();
    }
    void TearDown() override
    {
        QApplication::setFont(saved_);
        ShellTest::TearDown();
    }
    // The fonts a user may have: the desktop's usual one and a large one.
    static std::vector<QFont> fonts() { return {QFont("DejaVu Sans", 10), QFont("Liberation Sans", 14)}; }
    // The application font belongs to the whole process. TearDown puts this one back even when a
    // test stops at a failed assertion, so later tests do not measure in a font left over from
    // here.
    QFont saved_;
};

// A new dialog is covered by adding a row. Its chain begins with the field that has the focus on
// opening and lists the Tab stops in order, with one entry for a whole radio group.
TEST_F(DialogLayoutTest, EveryDialogOpensInItsFirstFieldTabsInOrderAndShowsItsWholeContent)
{
    const std::vector<DialogCase> cases = {
        Case<TAboutForm>("About", [](TFrameForm& f) { return std::make_unique<TAboutForm>(&f); },
                         [](TAboutForm& d) { return std::vector<QWidget*>{d.findChild<QPushButton*>("BitBtn1")}; }),
        Case<TBrowserForm>("Browsers", [](TFrameForm& f) {
                               TBrowserSettings b = f.BrowserSettings();
                               // A box without a program is disabled and Tab would pass it by, so
                               // all three get one to make the chain complete.
                               b.NetscapePath = b.ExplorerPath = b.MosaicPath = "/bin/true";
                               return std::make_unique<TBrowserForm>(b, f.IniFileName(), &f);
                           },
                           [](TBrowserForm& d) {
                               return std::vector<QWidget*>{d.NetscapeCheck, d.NetscapeButton, d.ExplorerCheck,
                                                            d.ExplorerButton, d.MosaicCheck, d.MosaicButton,
                                                            d.BitBtn1, d.BitBtn2};
                           }),
        Case<TEditorSettingsForm>("Editor settings",
                                  [](TFrameForm& f) { return std::make_unique<TEditorSettingsForm>(f); },
                                  [](TEditorSettingsForm& d) {
                                      // The notebook's tab bar is the last stop here, after the
                                      // buttons.
                                      return std::vector<QWidget*>{d.SinglePRadio, d.OpenPEdit, d.ClosePEdit, d.OKBtn,
                                                                   d.CancelBtn, d.TabbedNotebook1->tabBar()};
                                  }),
        Case<TInstallForm>("Wizard",
                           [](TFrameForm& f) {
                               TInstallPlaces places = CurrentInstallPlaces();
                               // Only the INI file is replaced, by the one the frame uses; the
                               // other places stay as they were reported.
                               places.IniFileName = f.IniFileName();
                               return std::make_unique<TInstallForm>(places, &f);
                           },
                           [](TInstallForm& d) {
                               // The Cancel button is looked up by object name. If that name
                               // changes, the lookup gives null and the expected stop reads
                               // "(none)".
                               return std::vector<QWidget*>{d.NetscapeButton, d.MosaicButton, d.ExplorerButton,
                                                            d.NextButton, d.findChild<QPushButton*>("CancelBtn")};
                           }),
        Case<TFindForm>("Find", [](TFrameForm& f) { return std::make_unique<TFindForm>(&f); },
                        [](TFindForm& d) {
                            // RadioThis represents its group, so the order also holds when Tab
                            // lands on another button of that group.
                            return std::vector<QWidget*>{d.ComboBox1, d.RadioThis, d.CheckBox1, d.CheckBox2,
                                                         d.SearchButton, d.BitBtn1};
                        }),
        Case<TReplaceForm>("Find and Replace", [](TFrameForm& f) { return std::make_unique<TReplaceForm>(&f); },
                           [](TReplaceForm& d) {
                               return std::vector<QWidget*>{d.ComboBox1, d.Edit2, d.RadioThis, d.CheckBox2,
                                                            d.CheckBox3, d.SearchButton, d.BitBtn1};
                           }),
        Case<TSelectFileForm>("Project file picker",
                              [](TFrameForm& f) {
                                  auto d = std::make_unique<TSelectFileForm>(f);
                                  // The title is set before the dialog is shown, because the
                                  // layout check compares the width with it.
                                  d->setWindowTitle("Select File for linking");
                                  d->Fill({"a.htm", "news/b.htm", "c.htm"});
                                  return d;
                              },
                              [](TSelectFileForm& d) {
                                  return std::vector<QWidget*>{d.ListBox1, d.ComboBox1, d.BitBtn1, d.BitBtn2};
                              }),
        Case<TUserDefForm>("User tags", [](TFrameForm& f) { return std::make_unique<TUserDefForm>(f, &f); },
                           [](TUserDefForm& d) {
                               return std::vector<QWidget*>{d.HintEdit, d.OpenTagEdit, d.CloseTagEdit, d.BitBtn1,
                                                            d.BitBtn2};
                           }),
        Case<TExtendedForm>("Entities", [](TFrameForm& f) { return std::make_unique<TExtendedForm>(&f); },
                            [](TExtendedForm& d) { return std::vector<QWidget*>(d.Buttons.begin(), d.Buttons.end()); }),
        Case<TFormsInputForm>("Form field", [](TFrameForm& f) { return std::make_unique<TFormsInputForm>(&f); },
                              [](TFormsInputForm& d) {
                                  // The focus starts in Edit1, so the radio group closes the ring
                                  // after the buttons.
                                  return std::vector<QWidget*>{d.Edit1, d.Edit2, d.Edit3, d.Edit4, d.Edit5,
                                                               d.BitBtn1, d.BitBtn2, d.RadioText};
                              }),
        Case<THRForm>("Rule", [](TFrameForm& f) { return std::make_unique<THRForm>(0, &f); },
                      [](THRForm& d) {
                          // The size, width and alignment fields are expected as stops next to
                          // their check boxes, so they have to be enabled from the start, whether
                          // or not the boxes are checked.
                          return std::vector<QWidget*>{d.SizeCheckBox, d.SizeEdit, d.WidthCheckBox, d.WidthComboBox1,
                                                       d.WidthComboBox2, d.AlignCheckBox, d.AlignComboBox,
                                                       d.NoShadeCheckBox, d.OKBtn, d.CancelBtn};
                      }),
        Case<TImageForm>("Image", [](TFrameForm& f) { return std::make_unique<TImageForm>(&f); },
                         [](TImageForm& d) {
                             return std::vector<QWidget*>{d.FileEdit, d.TextEdit, d.WidthEdit, d.HeightEdit,
                                                          d.ComboBox1, d.BorderCheckBox, d.BorderSpin,
                                                          d.HSpaceCheckBox, d.HSpaceSpin, d.VSpaceCheckBox,
                                                          d.VSpaceSpin, d.BitBtn1, d.BitBtn2};
                         }),
        Case<TURLForm>("Link", [](TFrameForm& f) { return std::make_unique<TURLForm>(&f); },
                       [](TURLForm& d) {
                           return std::vector<QWidget*>{d.NameEdit, d.URLEdit, d.DescriptionEdit, d.TargetCheckBox,
                                                        d.TargetComboBox, d.OKBtn, d.CancelBtn};
                       }),
        {"Font colours", [](TFrameForm& f) { return MakeFontColorForm(f, false); }, FontColorChain},
        {"Document colours", [](TFrameForm& f) { return MakeFontColorForm(f, true); }, FontColorChain},
        {"Table", MakeTableForm, TableChain},
        Case<TDefaultDir>("Folder chooser", [](TFrameForm& f) { return std::make_unique<TDefaultDir>(&f); },
                          [](TDefaultDir& d) {
                              return std::vector<QWidget*>{d.DirectoryListBox1, d.BitBtn3, d.BitBtn1, d.BitBtn2};
                          }),
        Case<TMakeForm>("Assembly", [](TFrameForm& f) { return std::make_unique<TMakeForm>(FrameSite(f), &f); },
                        [](TMakeForm& d) {
                            return std::vector<QWidget*>{d.ComboBox1, d.HeaderEdit, d.DirectoryEdit, d.FromEdit,
                                                         d.ExtensionEdit, d.ToEdit, d.TailEdit, d.TargetEdit,
                                                         d.NewButton, d.RunButton, d.TestButton, d.BitBtn1,
                                                         d.BitBtn2};
                        }),
        Case<TProjectMan>("Project manager",
                          [](TFrameForm& f) { return std::make_unique<TProjectMan>(FrameSite(f), &f); },
                          [](TProjectMan& d) {
                              // Unlike in the editor settings, the tab bar comes second here,
                              // right after the project list.
                              return std::vector<QWidget*>{d.ComboBox1, d.TabbedNotebook1->tabBar(), d.RootEdit,
                                                           d.EmailEdit, d.NewButton, d.RenameButton, d.BitBtn1,
                                                           d.BitBtn2};
                          }),
        Case<TUploadForm>("Upload", [](TFrameForm& f) { return std::make_unique<TUploadForm>(FrameSite(f), &f); },
                          [](TUploadForm& d) {
                              // Tab has to leave Log as well as reach it: a field that took the
                              // key as input would keep the focus and spoil the rest of the order.
                              return std::vector<QWidget*>{d.DirectoryListBox1, d.FileListBox1, d.Add, d.Remove,
                                                           d.ComboBox1, d.Upload, d.BitBtn1, d.BitBtn2, d.Log,
                                                           d.TabbedNotebook1->tabBar()};
                          }),
        Case<TGetStringForm>("One-line input",
                             [](TFrameForm& f) {
                                 auto d = std::make_unique<TGetStringForm>(&f);
                                 d->setWindowTitle("Rename Project Name");
                                 return d;
                             },
                             [](TGetStringForm& d) { return std::vector<QWidget*>{d.Edit1, d.BitBtn2}; }),
    };
    TFrameForm& f = start();
    for (const QFont& font : fonts()) {
        // Set before the dialogs are made, so that one which measures its text while it is built
        // does so in this font.
        QApplication::setFont(font);
        for (const DialogCase& k : cases) {
            const std::string what = std::string(k.name) + " in " + font.family().toStdString();
            std::unique_ptr<QDialog> d = k.make(f);
            Show(*d);
            ExpectLaidOut(*d, what);
            ExpectFocusOrder(*d, k.chain(*d), what);
            // One frame serves all the rows, so the dialog is left by way of Cancel and does not
            // accept what it holds. It is destroyed at the end of the round.
            d->reject();
        }
    }
}

// The prompter's own boxes: the go-to question, the one-line input and a
// message.
TEST_F(DialogLayoutTest, ThePromptersBoxesShowTheirTitlesAndAskInTheirField)
{
    TFrameForm& f = start();
    QtPrompter boxes(&f);
    // As long as this scope lives, the calls to prompter() below open real boxes.
    PrompterScope scope(boxes);
    for (const QFont& font : fonts()) {
        QApplication::setFont(font);
        const std::string in = " in " + font.family().toStdString();
        // Has to be called just before the box it is meant for. The prompter call that follows
        // blocks in the event loop of its box; the timer fires inside that loop, runs the checks
        // and closes the box, and only then does the call return.
        auto inspect = [&](const std::string& what, std::function<QWidget*(QWidget&)> first) {
            // The name and the finder are copied, because inspect() has returned by the time the
            // timer fires. The rest is taken by reference and lives until the end of the round.
            QTimer::singleShot(0, [&, what, first] {
                QWidget* d = QApplication::activeModalWidget();
                if (!d) {
                    ADD_FAILURE() << what << ": no box";
                    return;
                }
                // The box is already open at this point; this makes it active and lets its layout
                // finish before anything is measured.
                Show(*d);
                ExpectLaidOut(*d, what + in);
                EXPECT_EQ(describe(QApplication::focusWidget()), describe(first(*d))) << what << in;
                // Without this key the modal call would go on waiting and the test would hang.
                QTest::keyClick(d, Qt::Key_Escape);
            });
        };
        std::string value = "12";
        inspect("Go to line", [](QWidget& d) { return d.findChild<QLineEdit*>(); });
        // What the boxes return is not looked at, since Escape dismisses each of them; only their
        // appearance and focus are tested.
        prompter().InputQuery("Goto Line Number", "Enter Line Number", value);
        inspect("Rename", [](QWidget& d) { return d.findChild<QLineEdit*>(); });
        StringRequest rename("Rename Project Name");
        rename.value = "Site";
        prompter().GetString(rename);
        inspect("Message", [](QWidget& d) { return d.findChild<QPushButton*>(); });
        prompter().MessageDlg("Not in the Project Root Directory!", mtError, mbOK);
    }
}

// The status bar's panels show their whole text, a long line number too.
TEST_F(DialogLayoutTest, TheStatusPanelsShowTheirWholeText)
{
    // In contrast to the dialogs, the frame exists before the fonts change, so its panels have to
    // grow while they are in use.
    TFrameForm& f = start();
    for (const QFont& font : fonts()) {
        QApplication::setFont(font);
        // Lines are counted from zero, so 300002 is shown as 300003. The long numbers make the
        // panel need more room than usual.
        f.LineCounter->setText(TEditForm::CaretText(false, false, 300002, 1234));
        f.ModifiedPanel->setText(" Modified");
        f.InsertPanel->setText("  Overwrite");
        // Widths are read only after the new font and texts have been laid out.
        settle();
        for (QLabel* l : {f.LineCounter, f.ModifiedPanel, f.InsertPanel})
            EXPECT_GE(l->width(), l->sizeHint().width()) << l->text().toStdString() << " in " << font.family().toStdString();
        // Confirms that the long text was still in the panel when it was measured and had not been
        // replaced in the meantime.
        EXPECT_EQ(f.LineCounter->text(), "Line 300003 Char 1234");
    }
}

} // namespace
} // namespace velanu::test
