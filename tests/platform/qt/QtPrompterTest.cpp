/*
 * Drives the prompter's real modal dialogs from within and checks what each call returns. A
 * prompter call blocks until its dialog closes, so every test first queues an action with
 * whenShown, then makes the call, and only afterwards compares what the action recorded with the
 * result. The actions look up child widgets, press keys or buttons, or accept and reject the
 * dialog. Results come back as modal codes, edited strings, paths, colours or fonts, and a
 * cancelled dialog gives false, an empty optional or an empty list.
 */
#include "platform/qt/QtPrompter.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFontDialog>
#include <QFontInfo>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

using namespace velanu;

namespace {

// Runs act on the modal dialog once it is up. A dialog still open a few
// seconds later is closed, so a failing test fails instead of hanging.
void whenShown(std::function<void(QWidget*)> act)
{
    // The dialog does not exist yet when this is called, so a timer polls for it from the dialog's
    // own nested event loop. The timer has no parent and deletes itself after the first hit; each
    // call therefore serves one dialog, and must come before the prompter call it is meant for.
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w) return;
        // Stopped before act runs, because act may process events and a further tick would run it
        // a second time. deleteLater keeps the timer, and the lambda connected to it that holds
        // act, alive until this call is over.
        timer->stop();
        timer->deleteLater();
        act(w);
        // The dialog is usually gone by the time this fires; the QPointer has then become null and
        // nothing happens.
        QTimer::singleShot(3000, [w = QPointer<QWidget>(w)] {
            if (w && w->isVisible())
                if (auto* d = qobject_cast<QDialog*>(w.data())) d->done(QDialog::Rejected);
        });
    });
    timer->start();
}

QPushButton* button(QWidget* dlg, const QString& caption)
{
    // Captions are compared whole, ampersand included, so "Ignore" would not find "&Ignore".
    for (auto* b : dlg->findChildren<QPushButton*>())
        if (b->text() == caption) return b;
    return nullptr;
}

// QFileDialog::selectFile leaves the name field alone while it has the
// focus, and whether the window is active yet when the dialog is first seen
// depends on timing: take the focus away so the name always lands.
void chooseName(QFileDialog* fd, const QString& name)
{
    if (QWidget* f = fd->focusWidget()) f->clearFocus();
    fd->selectFile(name);
}

QStringList captions(QWidget* dlg)
{
    // findChildren walks the child lists, which follow the order of creation, so the result also
    // shows the order in which the buttons were made.
    QStringList out;
    for (auto* b : dlg->findChildren<QPushButton*>()) out << b->text();
    return out;
}

} // namespace

TEST(QtPrompter, MessageButtonsComeInFixedOrderWithTheirCaptions)
{
    QtPrompter p;
    QStringList shown;
    QString title;
    whenShown([&](QWidget* w) {
        shown = captions(w);
        title = w->windowTitle();
        button(w, "&Ignore")->click();
    });
    // The flags are joined in a different order from the captions expected below, as the order
    // must come from the prompter. mbHelp is set too, yet no Help button is expected: nine flags
    // give eight captions.
    const TMsgDlgButtons all = mbAll | mbIgnore | mbRetry | mbAbort | mbCancel | mbOK | mbNo |
                               mbYes | mbHelp;
    EXPECT_EQ(p.MessageDlg("Everything?", mtConfirmation, all), mrIgnore);
    EXPECT_EQ(shown, (QStringList{"&Yes", "&No", "OK", "Cancel", "&Abort", "&Retry", "&Ignore", "&All"}));
    EXPECT_EQ(title, "Confirm");

    struct Kind { TMsgDlgType type; const char* caption; bool icon; };
    const Kind kinds[] = {{mtWarning, "Warning", true}, {mtError, "Error", true},
                          {mtInformation, "Information", true}, {mtConfirmation, "Confirm", true},
                          {mtCustom, "Velanu", false}};
    // With the display name cleared, an mtCustom box is still expected to carry the title Velanu.
    QApplication::setApplicationDisplayName("");
    for (const Kind& k : kinds) {
        bool hasIcon = false;
        whenShown([&](QWidget* w) {
            title = w->windowTitle();
            hasIcon = w->findChild<QLabel*>("icon") != nullptr;
            shown = captions(w);
            button(w, "OK")->click();
        });
        EXPECT_EQ(p.MessageDlg("x", k.type, 0), mrOk) << k.caption;   // no buttons: OK alone
        EXPECT_EQ(title, k.caption);
        EXPECT_EQ(hasIcon, k.icon) << k.caption;
        EXPECT_EQ(shown, QStringList{"OK"});
    }
}

TEST(QtPrompter, EachButtonEscapeAndEnterGiveTheirResults)
{
    QtPrompter p;
    struct Click { TMsgDlgButtons buttons; const char* press; TModalResult result; };
    // Escape takes Cancel if present, else No, else OK: Yes/No/Cancel gives mrCancel, Yes/No gives
    // mrNo and OK alone gives mrOk. Return takes OK, then Yes, then the first button, so No with
    // Cancel gives mrNo.
    const Click clicks[] = {
        {mbYesNoCancel, "&No", mrNo},
        {mbYesNoCancel, "Cancel", mrCancel},
        {mbOKCancel, "OK", mrOk},
        {mbAbort | mbRetry | mbIgnore, "&Retry", mrRetry},
        {mbYes | mbNo | mbAll, "&All", mrAll},
        {mbYesNoCancel, "Escape", mrCancel},
        {mbYes | mbNo, "Escape", mrNo},
        {mbOK, "Escape", mrOk},
        {mbYes | mbNo, "Return", mrYes},        // Yes is the default without OK
        {mbOKCancel | mbYes, "Return", mrOk},   // OK before Yes
        {mbNo | mbCancel, "Return", mrNo},      // else the first
    };
    for (const Click& c : clicks) {
        whenShown([&](QWidget* w) {
            const QString press = c.press;
            if (press == "Escape") QTest::keyClick(w, Qt::Key_Escape);
            else if (press == "Return") QTest::keyClick(w, Qt::Key_Return);
            else button(w, press)->click();
        });
        EXPECT_EQ(p.MessageDlg("Save changes?", mtConfirmation, c.buttons), c.result) << c.press;
    }

    // Without a cancelling button, Escape and the close box leave the question open.
    bool stillOpen = false;
    // Visibility is read after both attempts and before the click on Abort, since that click
    // closes the dialog and would hide the difference.
    whenShown([&](QWidget* w) {
        QTest::keyClick(w, Qt::Key_Escape);
        w->close();
        stillOpen = w->isVisible();
        button(w, "&Abort")->click();
    });
    EXPECT_EQ(p.MessageDlg("Disk full", mtError, mbAbort | mbRetry | mbIgnore), mrAbort);
    EXPECT_TRUE(stillOpen);
}

TEST(QtPrompter, TextIsShownAsItStands)
{
    QtPrompter p;
    QString text, title;
    Qt::TextFormat format = Qt::AutoText;
    // The message contains markup on purpose. With automatic format detection the label could
    // render the tags, so the test checks the format as well as the raw string. The two-byte
    // sequences show that the text is taken as UTF-8.
    whenShown([&](QWidget* w) {
        auto* label = w->findChild<QLabel*>("text");
        text = label->text();
        format = label->textFormat();
        title = w->windowTitle();
        QTest::keyClick(w, Qt::Key_Return);
    });
    p.ShowMessage("Velanu [My Site]", "<B>\xC3\xA9t\xC3\xA9</B> does not exist anymore");
    EXPECT_EQ(text, QString::fromUtf8("<B>\xC3\xA9t\xC3\xA9</B> does not exist anymore"));
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(title, "Velanu [My Site]");
}

TEST(QtPrompter, InputQueryReturnsTheEditedTextOrNothing)
{
    QtPrompter p;
    QString label, initial;
    whenShown([&](QWidget* w) {
        auto* dlg = qobject_cast<QInputDialog*>(w);
        label = dlg->labelText();
        auto* edit = w->findChild<QLineEdit*>();
        initial = edit->text();
        // With the old text selected, typing replaces it; otherwise the result would still contain
        // "old".
        edit->selectAll();
        QTest::keyClicks(edit, "Go to 12");
        QTest::keyClick(edit, Qt::Key_Return);
    });
    std::string value = "old";
    EXPECT_TRUE(p.InputQuery("Go to line", "Line number:", value));
    EXPECT_EQ(value, "Go to 12");
    EXPECT_EQ(label, "Line number:");
    EXPECT_EQ(initial, "old");

    whenShown([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
    // After a cancel the caller's string has to be left as it was, not emptied.
    value = "kept";
    EXPECT_FALSE(p.InputQuery("Go to line", "Line number:", value));
    EXPECT_EQ(value, "kept");
}

TEST(QtPrompter, FiltersFromTheClassLibrarysForm)
{
    struct Case { const char* filter; QStringList filters; };
    // The input alternates descriptions and patterns between bars. Semicolons become spaces, each
    // letter becomes a pair such as [hH], and "*.*" becomes "*". A description with no pattern is
    // dropped, as with "dangling" and "Empty", while a pattern with no description serves as its
    // own, so "|*.cmp" is listed under "*.cmp".
    const Case cases[] = {
        {"HTML Files (*.htm)(*.html)|*.htm; *.html|Text Files (*.txt)|*.txt|All Files (*.*)|*.*",
         {"HTML Files (*.htm)(*.html) (*.[hH][tT][mM] *.[hH][tT][mM][lL])",
          "Text Files (*.txt) (*.[tT][xX][tT])", "All Files (*.*) (*)"}},
        {"Browsers (*.exe)|*.exe|*.*|*.*", {"Browsers (*.exe) (*.[eE][xX][eE])", "*.* (*)"}},
        {"GIF|*.gif|dangling", {"GIF (*.[gG][iI][fF])"}},
        {"", {}},
        {"Empty||Any|*", {"Any (*)"}},
        {"|*.cmp", {"*.cmp (*.[cC][mM][pP])"}},
    };
    for (const Case& c : cases) EXPECT_EQ(QtPrompter::nameFilters(c.filter), c.filters) << c.filter;

    // The patterns match names in any case, and "*.*" names without a dot too.
    auto matches = [](const QString& pattern, const QString& name) {
        return QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern))
            .match(name)
            .hasMatch();
    };
    EXPECT_TRUE(matches("*.[hH][tT][mM]", "INDEX.HTM"));
    EXPECT_TRUE(matches("*.[hH][tT][mM]", "index.Htm"));
    EXPECT_FALSE(matches("*.[hH][tT][mM]", "index.html"));
    EXPECT_TRUE(matches("*", "Makefile"));
}

TEST(QtPrompter, FileAndFolderDialogs)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::ofstream(QFile::encodeName(dir.filePath("a.htm")).toStdString()) << "x";
    QDir(dir.path()).mkdir("sub");
    QtPrompter p;

    FileDialogRequest open;
    open.title = "Open File";
    open.filter = "HTML Files|*.htm;*.html|Text Files|*.txt";
    // The index counts from 1, so 2 preselects the text filter, although the file chosen later is
    // an .htm one.
    open.filterIndex = 2;
    open.initialDir = QFile::encodeName(dir.path()).toStdString();
    QString title, filter, shownDir;
    // Starts with the wrong answer, so the check cannot pass if the action never ran; confirms and
    // foldersOnly do the same with false.
    bool multi = true;
    whenShown([&](QWidget* w) {
        auto* fd = qobject_cast<QFileDialog*>(w);
        // A failed ASSERT leaves only this lambda. The dialog then stays open until the fallback
        // in whenShown rejects it.
        ASSERT_NE(fd, nullptr);
        title = fd->windowTitle();
        filter = fd->selectedNameFilter();
        shownDir = fd->directory().absolutePath();
        multi = fd->fileMode() == QFileDialog::ExistingFiles;
        chooseName(fd, "a.htm");
        // QFileDialog makes accept protected, while it is public in QDialog; the call through the
        // base still reaches the override.
        static_cast<QDialog*>(fd)->accept();
    });
    auto chosen = p.OpenFile(open);
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(QString::fromStdString(chosen[0]), dir.filePath("a.htm"));
    EXPECT_EQ(title, "Open File");
    EXPECT_EQ(filter, "Text Files");   // the patterns stay out of sight
    EXPECT_EQ(shownDir, QDir(dir.path()).absolutePath());
    EXPECT_FALSE(multi);

    FileDialogRequest save;
    save.title = "Save As";
    save.filter = "HTML Files|*.htm";
    save.initialDir = open.initialDir;
    save.defaultExt = "htm";
    bool confirms = false;
    whenShown([&](QWidget* w) {
        auto* fd = qobject_cast<QFileDialog*>(w);
        confirms = !fd->testOption(QFileDialog::DontConfirmOverwrite);
        // The name is given without an extension and defaultExt supplies it, so "new" comes back
        // as new.htm. No such file exists, so no overwrite question interrupts the accept.
        chooseName(fd, "new");
        static_cast<QDialog*>(fd)->accept();
    });
    auto saved = p.SaveFile(save);
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(QString::fromStdString(*saved), dir.filePath("new.htm"));
    EXPECT_TRUE(confirms);

    whenShown([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
    EXPECT_FALSE(p.SaveFile(save).has_value());
    whenShown([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
    EXPECT_TRUE(p.OpenFile(open).empty());

    bool foldersOnly = false;
    whenShown([&](QWidget* w) {
        auto* fd = qobject_cast<QFileDialog*>(w);
        foldersOnly = fd->fileMode() == QFileDialog::Directory;
        // Accepted without choosing anything, so the starting folder itself must be the result.
        static_cast<QDialog*>(fd)->accept();
    });
    auto folder = p.ChooseFolder("Project root", QFile::encodeName(dir.filePath("sub")).toStdString());
    ASSERT_TRUE(folder.has_value());
    EXPECT_EQ(QString::fromStdString(*folder), dir.filePath("sub"));
    EXPECT_TRUE(foldersOnly);
}

TEST(QtPrompter, ColourChooser)
{
    QtPrompter p;
    ColorDialogRequest req;
    req.color = 0x00336699;                 // blue 0x33, green 0x66, red 0x99
    // Red is the low byte here as well, so the first entry is pure red and the second pure blue.
    req.customColors = {0x000000FF, 0x00FF0000};
    QColor shown, custom0;
    whenShown([&](QWidget* w) {
        auto* cd = qobject_cast<QColorDialog*>(w);
        shown = cd->currentColor();
        // Qt keeps the custom colours in static storage shared by all colour dialogs, so they are
        // read without going through cd.
        custom0 = QColorDialog::customColor(0);
        cd->setCurrentColor(QColor(0x12, 0x34, 0x56));
        cd->accept();
    });
    auto colour = p.ChooseColor(req);
    ASSERT_TRUE(colour.has_value());
    EXPECT_EQ(shown, QColor(0x99, 0x66, 0x33));
    EXPECT_EQ(custom0, QColor(0xFF, 0, 0));
    // Red 0x12 goes into the low byte, green 0x34 into the middle and blue 0x56 above them.
    EXPECT_EQ(colour->color, 0x00563412u);
    // The dialog has more custom slots than the two filled in, so only a minimum is required.
    ASSERT_GE(colour->customColors.size(), 2u);
    EXPECT_EQ(colour->customColors[0], 0x000000FFu);
    EXPECT_EQ(colour->customColors[1], 0x00FF0000u);

    whenShown([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
    EXPECT_FALSE(p.ChooseColor(req).has_value());
}

TEST(QtPrompter, FontChooserOpensOnTheFontShownAndGivesBackAnUnchangedOneAsItWasAsked)
{
    QtPrompter p;
    struct Case {
        FontChoice asked;
        const char* shown; // the family the system draws for the name
    };
    // "arial" and "courier new" are fontconfig's names for the Liberation
    // fonts; the dialog lists only the families themselves.
    const Case cases[] = {
        {{"arial", 10, false, false}, "Liberation Sans"},
        {{"courier new", 12, false, true}, "Liberation Mono"},
        {{"DejaVu Sans", 14, true, false}, "DejaVu Sans"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.asked.name);
        // Checked before a dialog opens: without these fonts the system would draw another family,
        // and the comparisons below would fail for a reason unrelated to the prompter.
        ASSERT_EQ(QFontInfo(QFont(QString::fromStdString(k.asked.name))).family().toStdString(), k.shown)
            << "the README's command installs the Liberation and DejaVu fonts";
        QFont opened;
        whenShown([&](QWidget* w) {
            auto* fd = qobject_cast<QFontDialog*>(w);
            opened = fd->currentFont();
            static_cast<QDialog*>(fd)->accept();
        });
        const auto same = p.ChooseFont(k.asked);
        ASSERT_TRUE(same.has_value());
        // The dialog opens on the resolved family, yet the result must keep the name asked for.
        // For the first case it shows "Liberation Sans" and still returns "arial".
        EXPECT_EQ(opened.family().toStdString(), k.shown);
        EXPECT_EQ(opened.pointSize(), k.asked.size);
        EXPECT_EQ(opened.bold(), k.asked.bold);
        EXPECT_EQ(opened.italic(), k.asked.italic);
        // OK without a change: the name and size as they were asked.
        EXPECT_EQ(same->name, k.asked.name);
        EXPECT_EQ(same->size, k.asked.size);
        EXPECT_EQ(same->bold, k.asked.bold);
        EXPECT_EQ(same->italic, k.asked.italic);

        // A real choice gives the family chosen.
        whenShown([](QWidget* w) {
            auto* fd = qobject_cast<QFontDialog*>(w);
            fd->setCurrentFont(QFont("DejaVu Serif", 16));
            static_cast<QDialog*>(fd)->accept();
        });
        const auto chosen = p.ChooseFont(k.asked);
        ASSERT_TRUE(chosen.has_value());
        EXPECT_EQ(chosen->name, "DejaVu Serif");
        EXPECT_EQ(chosen->size, 16);
        // The third case asks for bold, so this also shows that the style comes from the font
        // chosen and not from the request.
        EXPECT_FALSE(chosen->bold);
    }
    whenShown([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
    EXPECT_FALSE(p.ChooseFont({"arial", 10, false, false}).has_value());
}
