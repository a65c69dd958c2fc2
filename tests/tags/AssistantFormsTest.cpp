// The colour, entity and table assistants driven offscreen as a user would:
// clicks on buttons, tabs and the grid, keys into the edits, answers from a
// scripted prompter, real files on disk.
#include "platform/ScriptedPrompter.h"
#include "model/Prodata.h"
#include "tags/ExtendedForm.h"
#include "tags/FontColorForm.h"
#include "tags/TableForm.h"
#include "tests/support/TestFiles.h"
#include "tests/support/Watchdog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <fstream>
#include <unistd.h>

namespace velanu {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
namespace fs = std::filesystem;

// Acts on the form once its modal run is up; a form left open fails the
// test and is closed, so the run never hangs.
template <class Form, class Act>
int RunModal(Form& form, Act act)
{
    // The zero timer fires only once exec() below runs its event loop, so the act works on a form
    // that is already modal. The act is held by value but captures the caller's locals by
    // reference. That holds because exec() returns before they go.
    QTimer::singleShot(0, [&form, act] {
        // Leaving an edit needs a window that has the focus.
        form.activateWindow();
        (void)QTest::qWaitForWindowActive(&form, 2000);
        // Without the modal window the act is skipped, since its clicks would land on a form in an
        // unknown state. The reject() lets exec() return.
        if (QApplication::activeModalWidget() != &form) {
            ADD_FAILURE() << "form not shown modally";
            form.reject();
            return;
        }
        act();
        // Each act has to close the form itself, through OK, Cancel or a button that ends the
        // dialog. This check also catches an act that left early through an ASSERT, which returns
        // from the act's lambda alone.
        if (form.isVisible()) {
            ADD_FAILURE() << "form left open";
            form.reject();
        }
    });
    return form.exec();
}

void Click(QAbstractButton* b)
{
    // A check box or radio button answers clicks on its mark and text, not over its whole width.
    // In a layout that stretches it the centre may be bare, so the click goes six pixels in from
    // the left.
    const bool left = qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b);
    QTest::mouseClick(b, Qt::LeftButton, {}, left ? QPoint(6, b->height() / 2) : b->rect().center());
}

void ClickTab(QTabBar* tabs, int index)
{
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
}

void Retype(QLineEdit* edit, const QString& text)
{
    // Taking the focus makes the edit used before lose it, so whatever that one does on being left
    // happens first. The text is then sent key by key, which lets the edit refuse single
    // characters.
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

void Retype(QSpinBox* spin, const QString& text)
{
    spin->setFocus();
    spin->selectAll();
    QTest::keyClick(spin, Qt::Key_Delete);
    QTest::keyClicks(spin, text);
}

// A scratch folder standing in for the settings folder and the system's
// temporary folder.
struct Scratch : ::testing::Test {
    void SetUp() override
    {
        // Both folders are made before the variables name them. The frame is a member and so is
        // built before SetUp; the forms are built in the test bodies, when the variables are
        // already set.
        fs::create_directories(dir / "home");
        fs::create_directories(dir / "tmp");
        ::setenv("VELANU_HOME", (dir / "home").c_str(), 1);
        ::setenv("TMPDIR", (dir / "tmp").c_str(), 1);
    }
    void TearDown() override
    {
        ::unsetenv("VELANU_HOME");
        ::unsetenv("TMPDIR");
    }
    // Members are destroyed in reverse order, so the scope, which is given the prompter, ends
    // before the prompter does, and the folder goes last. Keep this order when adding members.
    test::TempDir dir{"assist"};
    ScriptedPrompter prompts;
    PrompterScope scope{prompts};
    TAssistantFrame frame;
};

// ---- Character entity palette ----------------------------------------------

TEST(EntityPaletteForm, ButtonsAnswerBothMouseButtonsAndThePanelCancels)
{
    struct Case {
        const char* button;
        Qt::MouseButton mouse;
        const char* entity;
        bool right;
        const char* inserted;
    };
    // The form keeps the small-letter entity and a flag for the right button, and EntityToInsert
    // makes the capital from the two. The capital is not just a first letter: eacute becomes
    // Eacute, but thorn becomes THORN and aelig becomes AElig.
    const Case cases[] = {
        {"EAcute", Qt::RightButton, "&eacute;", true, "&Eacute;"},
        {"EAcute", Qt::LeftButton, "&eacute;", false, "&eacute;"},
        {"Thorn", Qt::RightButton, "&thorn;", true, "&THORN;"},
        {"AElig", Qt::RightButton, "&aelig;", true, "&AElig;"},
        // A sign button never asks for a capital.
        {"LessButton", Qt::RightButton, "&lt;", false, "&lt;"},
        {"Netscapism2", Qt::LeftButton, "&copy;", false, "&copy;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + (c.mouse == Qt::RightButton ? " right" : " left"));
        // Each case gets a new form, because the answer is read from the form's own Entity and
        // RightButton after it has closed.
        TExtendedForm form;
        EXPECT_EQ(form.windowTitle(), "Extended Characters");
        TPaletteButton* b = form.Button(c.button);
        ASSERT_NE(b, nullptr);
        // The palette has no OK step here: the one mouse click must both pick the entity and close
        // the form, or RunModal reports it as left open.
        const int result = RunModal(form, [&] { QTest::mouseClick(b, c.mouse); });
        EXPECT_EQ(result, QDialog::Accepted);
        EXPECT_EQ(form.Entity, c.entity);
        EXPECT_EQ(form.RightButton, c.right);
        EXPECT_EQ(EntityToInsert(form.Entity, form.RightButton), c.inserted);
    }

    TExtendedForm form;
    EXPECT_EQ(form.Buttons.size(), 36u);
    // Qt takes a single ampersand in a button's text as the mark of a shortcut key, so two are
    // needed to show one.
    EXPECT_EQ(form.Button("Netscapism1")->text(), "&&");
    const int result = RunModal(form, [&] {
        // Row 2 has four letters: the place of a seventh is bare panel.
        const QPoint between(form.Button("AElig")->geometry().center().x(),
                             form.Button("IGrave")->geometry().center().y());
        // This guards the test's own aim. If a layout change put a button at this point, the click
        // would choose an entity and the Rejected check below would fail for a less obvious
        // reason.
        EXPECT_EQ(form.Panel1->childAt(between), nullptr);
        QTest::mouseClick(form.Panel1, Qt::LeftButton, {}, between);
    });
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_EQ(form.Entity, "");
}

// ---- Colour assistant ------------------------------------------------------

using ColorAssistant = Scratch;

TEST_F(ColorAssistant, FontModeStartsFromTheFrameColourAndWritesItBack)
{
    // The frame's colour text runs blue, green, red, so 0000FF is full red and the spins start at
    // 255, 0, 0. The body tag uses the HTML order of red, green, blue.
    frame.FontColor = "0000FF";
    TFontColorForm form(frame);
    form.BodyTag = "<BODY TEXT=\"#00FF00\">";
    form.TitleEdit->setText("My page");
    const int result = RunModal(form, [&] {
        EXPECT_EQ(form.windowTitle(), "Font Color Assistant");
        EXPECT_EQ(form.TitleLabel->text(), "My page");
        EXPECT_FALSE(form.TabSet->isVisible());
        EXPECT_EQ(form.SpinEdit1->value(), 255);
        EXPECT_EQ(form.SpinEdit2->value(), 0);
        EXPECT_EQ(form.SpinEdit3->value(), 0);
        EXPECT_EQ(TFontColorForm::LabelColor(form.TLabel), 0x00FF00u);   // the page's text colour
        Retype(form.SpinEdit2, "300");                                    // set back to 255
        EXPECT_EQ(form.SpinEdit2->value(), 255);
        // Red 255 with green 255 and blue 0 gives 0x00FFFF, as red is the low byte: this is
        // yellow. Cyan would be 0xFFFF00.
        EXPECT_EQ(TFontColorForm::LabelColor(form.Label4), 0x00FFFFu);
        EXPECT_EQ(form.PanelColor(), 0x00FFFFu);
        Click(form.BitBtn1);
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(frame.FontColor, "00FFFF");

    // The chart's colour goes to the spins; Cancel keeps the frame's colour.
    TFontColorForm again(frame);
    // The answer has to be queued before the click on Button1 asks for it. In 0x336699 the low
    // byte is red, hence 0x99 in the first spin and 0x33 in the third.
    prompts.answerColor({0x336699, {}});
    RunModal(again, [&] {
        EXPECT_EQ(again.SpinEdit1->value(), 255);
        Click(again.Button1);
        EXPECT_EQ(again.SpinEdit1->value(), 0x99);
        EXPECT_EQ(again.SpinEdit2->value(), 0x66);
        EXPECT_EQ(again.SpinEdit3->value(), 0x33);
        Click(again.BitBtn2);
    });
    EXPECT_EQ(frame.FontColor, "00FFFF");
}

// WCAG contrast ratio of two colours (1 to 21).
double Contrast(const QColor& a, const QColor& b)
{
    // The three weights add up to 1, so black has luminance 0 and white 1. The 0.05 added to both
    // sides below keeps the division from zero and gives 1.05 / 0.05 = 21 at most.
    auto luminance = [](const QColor& c) {
        auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double x = luminance(a), y = luminance(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

// How well the text in a part of a picture stands out: the largest contrast
// of any pixel against the part's most frequent colour, its background.
double TextContrast(const QImage& image, const QRect& part)
{
    // The part must lie inside the image and hold at least one pixel, as the search below
    // dereferences its result. QRect's bottom() and right() are the last row and column within it,
    // hence the loops up to and including them.
    std::map<QRgb, int> count;
    for (int y = part.top(); y <= part.bottom(); ++y)
        for (int x = part.left(); x <= part.right(); ++x) ++count[image.pixel(x, y)];
    const QRgb background =
        std::max_element(count.begin(), count.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
    // One is the contrast of a colour with itself. A part painted in a single colour, such as text
    // that has vanished into its background, therefore scores 1 and fails the 4.5 asked for below.
    double best = 1;
    for (const auto& [rgb, n] : count) best = std::max(best, Contrast(QColor(rgb), QColor(background)));
    return best;
}

TEST_F(ColorAssistant, TheSampleShowsTheColourAndTheLabelsStayReadableOnIt)
{
    // Colours as the frame keeps them: blue, green, red.
    for (const char* colour : {"000000", "800000", "202020", "FFFFFF"}) {
        // The frame's colour is set before the form is built in both modes, but the document form
        // is not given a body tag, so its colour comes from the typing below.
        for (bool document : {false, true}) {
            SCOPED_TRACE(std::string(colour) + (document ? " document" : " font"));
            frame.FontColor = colour;
            TFontColorForm form(frame);
            form.DocumentMode = document;
            // For 800000 the low byte is 0, the middle one 0 and the high one 0x80, so the
            // expected colour is red 0, green 0, blue 128: a dark blue.
            const uint32_t bgr = std::stoul(colour, nullptr, 16);
            const QColor expected(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
            RunModal(form, [&] {
                // In document mode the colour is typed for the wall.
                Retype(form.SpinEdit1, std::to_string(expected.red()).c_str());
                Retype(form.SpinEdit2, std::to_string(expected.green()).c_str());
                Retype(form.SpinEdit3, std::to_string(expected.blue()).c_str());
                const QImage shot = form.grab().toImage();
                // Widgets report positions relative to their parents, while the picture is of the
                // whole form, so each rectangle is mapped to the form before pixels are read. This
                // counts on one picture pixel per widget unit.
                auto at = [&](QWidget* w) { return QRect(w->mapTo(&form, QPoint(0, 0)), w->size()); };
                // The panel around the controls shows the colour.
                const QRect panel = at(form.MainPanel);
                // The point lies four pixels in from the panel's left edge at half its height. It
                // has to stay clear of controls for the pixel to be the panel's own.
                EXPECT_EQ(shot.pixelColor(panel.left() + 4, panel.center().y()), expected);
                auto* group = form.findChild<QGroupBox*>();
                // A failed ASSERT leaves only this lambda. RunModal then finds the form still
                // open, closes it, and the loop goes on with the next colour.
                ASSERT_NE(group, nullptr);
                const QList<QLabel*> labels = group->findChildren<QLabel*>();
                ASSERT_EQ(labels.size(), 3);
                for (QLabel* l : labels)
                    EXPECT_GE(TextContrast(shot, at(l)), 4.5) << l->text().toStdString();
                // The group's title, above its first row.
                const QRect title(at(group).topLeft(), QSize(group->width(), labels.front()->y()));
                EXPECT_GE(TextContrast(shot, title), 4.5) << "group title";
                if (document) EXPECT_GE(TextContrast(shot, at(form.TabSet)), 4.5) << "tabs";
                Click(form.BitBtn2);
            });
        }
    }
}

TEST_F(ColorAssistant, DocumentModeEditsEachElementAndKeepsOtherAttributes)
{
    frame.CaseStyle = 1;
    // A marker that no run would produce: the check after OK can only pass if the form wrote a new
    // tag to the frame.
    frame.BodyTag = "unchanged";
    TFontColorForm form(frame);
    form.DocumentMode = true;
    form.setWindowTitle("Document Colors Assistant");
    // The tag comes with mixed attribute order, no TEXT or VLINK, and one attribute that is no
    // colour, to show what the form fills in, reorders and leaves alone.
    form.BodyTag = "<BODY BGCOLOR=\"#FF0000\" ALINK=\"#00FF00\" LINK=\"#0000FF\" onLoad=\"go()\">";
    prompts.answerColor({0x332211, {}});
    const int result = RunModal(form, [&] {
        EXPECT_TRUE(form.TabSet->isVisible());
        EXPECT_FALSE(form.Label4->isVisible());
        // Label colours have blue in the high byte, so the tag's #0000FF reads back as 0xFF0000.
        EXPECT_EQ(TFontColorForm::LabelColor(form.LinkLabel), 0xFF0000u);    // blue
        EXPECT_EQ(TFontColorForm::LabelColor(form.ALinkLabel), 0x00FF00u);   // green
        EXPECT_EQ(form.SpinEdit1->value(), 255);                             // the wall: red
        EXPECT_EQ(form.PaintBox->grab().toImage().pixelColor(5, 5), QColor(255, 0, 0));

        ClickTab(form.TabSet, TFontColorForm::tabText);
        // The queued 0x332211 has 0x11 in its low byte, red, and so is written as #112233. It goes
        // to the text label because the text tab was chosen first: chart and spins work on the
        // element of the current tab.
        Click(form.Button1);                          // chart: #112233
        EXPECT_EQ(TFontColorForm::LabelColor(form.TLabel), 0x332211u);

        ClickTab(form.TabSet, TFontColorForm::tabLink);
        EXPECT_EQ(form.SpinEdit3->value(), 255);      // the link's colour in the spins
        // Going back to the wall must bring its red 255 into the spins again. Only green is typed
        // afterwards, and the colour has to come out as 255, 128, 0.
        ClickTab(form.TabSet, TFontColorForm::tabWall);
        Retype(form.SpinEdit2, "128");
        EXPECT_EQ(form.PaintBox->grab().toImage().pixelColor(5, 5), QColor(255, 128, 0));
        Click(form.BitBtn1);
    });
    EXPECT_EQ(result, QDialog::Accepted);
    // The colours come first in a fixed order, with the untyped vlink at its default of black.
    // Case style 1 lowers the names the form writes, while onLoad keeps its own spelling and goes
    // to the end.
    EXPECT_EQ(frame.BodyTag, "<body bgcolor=\"#FF8000\" text=\"#112233\" link=\"#0000FF\" "
                             "alink=\"#00FF00\" vlink=\"#000000\" onLoad=\"go()\">");

    // No body tag: all five colours at their defaults; Cancel writes nothing.
    frame.CaseStyle = 2;
    TFontColorForm plain(frame);
    plain.DocumentMode = true;
    // The frame's BodyTag still holds the first run's result, yet the defaults are expected,
    // because the form starts from its own BodyTag, which is empty here. Case style 2 keeps BODY
    // in capitals and lowers the attributes.
    RunModal(plain, [&] { Click(plain.BitBtn1); });
    EXPECT_EQ(frame.BodyTag, "<BODY bgcolor=\"#FFFFFF\" text=\"#000000\" link=\"#000000\" "
                             "alink=\"#000000\" vlink=\"#000000\">");
    TFontColorForm cancelled(frame);
    cancelled.DocumentMode = true;
    cancelled.BodyTag = "<BODY TEXT=\"#123456\">";
    RunModal(cancelled, [&] { Click(cancelled.BitBtn2); });
    // The text expected is still the one written by the run before, not anything made from
    // #123456.
    EXPECT_EQ(frame.BodyTag, "<BODY bgcolor=\"#FFFFFF\" text=\"#000000\" link=\"#000000\" "
                             "alink=\"#000000\" vlink=\"#000000\">");
}

TEST_F(ColorAssistant, BackgroundImageIsTiledAndTheBackgroundColourKept)
{
    const fs::path site = dir / "site";
    fs::create_directories(site / "img");
    // The tile is saved as BMP, which keeps colours exact, so the painted pixel can be compared
    // for equality.
    QImage tile(4, 4, QImage::Format_RGB32);
    tile.fill(QColor(10, 200, 30));
    ASSERT_TRUE(tile.save(QString::fromStdString((site / "img" / "bg.bmp").string()), "BMP"));
    // The unnamed stream is closed at the end of the statement, so the text is on disk before the
    // form looks for the image.
    std::ofstream(site / "img" / "bg.gif") << "not an image";   // the twin stands in

    frame.CaseStyle = 0;
    TFontColorForm form(frame);
    form.DocumentMode = true;
    form.DocumentFile = (site / "index.htm").string();
    form.BodyTag = "<BODY BACKGROUND=\"img/bg.gif\" BGCOLOR=\"#112233\" TEXT=\"#445566\">";
    RunModal(form, [&] {
        EXPECT_TRUE(form.BackgroundLoaded);
        // The tile is four pixels wide. A pixel two in from the right edge has its colour only if
        // the image is repeated across the box.
        EXPECT_EQ(form.PaintBox->grab().toImage().pixelColor(form.PaintBox->width() - 2, 10),
                  QColor(10, 200, 30));
        EXPECT_TRUE(form.Label4->isVisible());
        EXPECT_EQ(form.Label4->text(), "BACKGROUND=\"img/bg.gif\"");
        // The attribute is shown in the page's text colour: #445566 in HTML order is 0x665544 with
        // blue in the high byte.
        EXPECT_EQ(TFontColorForm::LabelColor(form.Label4), 0x665544u);
        Click(form.BitBtn1);
    });
    // The document's background colour survives behind its image.
    EXPECT_EQ(frame.BodyTag, "<BODY BACKGROUND=\"img/bg.gif\" BGCOLOR=\"#112233\" TEXT=\"#445566\" "
                             "LINK=\"#000000\" ALINK=\"#000000\" VLINK=\"#000000\">");

    // A broken twin: no image, the wall colour instead, and nothing fails.
    std::ofstream(site / "img" / "bg.bmp", std::ios::trunc) << "BM";
    // BM is just the signature that opens a BMP file, so the twin looks right by its first bytes
    // and fails later. With the GIF unreadable as well, the wall's #112233 has to be painted.
    TFontColorForm broken(frame);
    broken.DocumentMode = true;
    broken.DocumentFile = (site / "index.htm").string();
    broken.BodyTag = "<BODY BACKGROUND=\"img/bg.gif\" BGCOLOR=\"#112233\">";
    RunModal(broken, [&] {
        EXPECT_FALSE(broken.BackgroundLoaded);
        EXPECT_EQ(broken.PaintBox->grab().toImage().pixelColor(5, 5), QColor(0x11, 0x22, 0x33));
        Click(broken.BitBtn2);
    });
}

TEST_F(ColorAssistant, OnlyRegularFilesAreReadAsTheBackgroundWhateverTheirName)
{
    const fs::path site = dir / "site";
    // One call makes both the img folder and, inside it, a folder that has the name of an image.
    fs::create_directories(site / "img" / "dir.gif");
    QImage tile(4, 4, QImage::Format_RGB32);
    tile.fill(QColor(10, 200, 30));
    ASSERT_TRUE(tile.save(QString::fromStdString((site / "img" / "tile.bmp").string()), "BMP"));
    // The BMP's bytes are written under a .gif name further down, and that file is expected to
    // load: the content decides the format, not the ending.
    const std::string bmp = test::readFile(site / "img" / "tile.bmp");
    test::makeFifo((site / "img" / "bg.gif").string());
    test::makeFifo((site / "img" / "twin.bmp").string());
    std::ofstream(site / "img" / "twin.gif") << "not an image";
    test::writeFile(site / "img" / "caf\xE9.gif", bmp);   // a Latin-1 name
    // One alarm of 30 seconds covers all the cases together. It starts after the files are made
    // and is called off when the watchdog goes out of scope at the end of the test.
    test::Watchdog watchdog(30);

    const std::string address = "file://" + (site / "img").string();
    // The values cover relative links, raw and percent-coded bytes with hex digits in either case,
    // and file addresses with no host or localhost. The last names a readable picture, but its
    // foreign host must keep it from being loaded.
    struct Case {
        std::string value;
        bool loaded;
    } cases[] = {
        {"img/bg.gif", false},     // a FIFO
        {"img/twin.gif", false},   // a broken image whose twin is a FIFO
        {"img/dir.gif", false},    // a folder
        {address + "/bg.gif", false},
        {"img/caf\xE9.gif", true},
        {address + "/caf\xE9.gif", true},   // as the Image tab writes it
        {address + "/caf%E9.gif", true},
        {"file://localhost" + (site / "img").string() + "/caf%e9.gif", true},
        {"file://elsewhere" + (site / "img").string() + "/caf%E9.gif", false},
    };
    for (const auto& c : cases) {
        TFontColorForm form(frame);
        form.DocumentMode = true;
        form.DocumentFile = (site / "index.htm").string();
        form.BodyTag = "<BODY BACKGROUND=\"" + c.value + "\" BGCOLOR=\"#112233\">";
        RunModal(form, [&] {
            EXPECT_EQ(form.BackgroundLoaded, c.loaded) << c.value;
            EXPECT_EQ(form.PaintBox->grab().toImage().pixelColor(5, 5),
                      c.loaded ? QColor(10, 200, 30) : QColor(0x11, 0x22, 0x33))
                << c.value;
            Click(form.BitBtn1);
        });
        // With 0 as its start, rfind tries only the first position, so this asks whether the tag
        // begins with the text. The value must be written back byte for byte, also when the image
        // could not be loaded.
        EXPECT_EQ(frame.BodyTag.rfind("<BODY BACKGROUND=\"" + c.value + "\" BGCOLOR=\"#112233\"", 0), 0u)
            << frame.BodyTag;
    }
}

TEST_F(ColorAssistant, ImageTabChoosesABackgroundOrAsksToSaveFirst)
{
    // The frame holds only a pointer to the project, so the project has to live through all three
    // runs below.
    TBasicProject project;
    project.SetRootDir((dir / "site").string());
    project.Images = "img";
    frame.Project = &project;

    // An untitled project document cannot link an image yet.
    TFontColorForm untitled(frame);
    // A Tag of 1 with an empty DocumentFile is the untitled case. The single prompt counted below
    // shows that the error comes instead of the file dialog, not before it.
    untitled.DocumentMode = true;
    untitled.Tag = 1;
    RunModal(untitled, [&] {
        ClickTab(untitled.TabSet, TFontColorForm::tabImage);
        Click(untitled.BitBtn2);
    });
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].kind, "MessageDlg");
    EXPECT_EQ(prompts.shown()[0].text, frame.SaveFirstMessage);
    EXPECT_EQ(prompts.shown()[0].type, mtError);

    // Outside the project: the image's file address, its case kept.
    prompts.clear();
    prompts.answerFiles({"/site/Img/Bg.GIF"});
    TFontColorForm outside(frame);
    outside.DocumentMode = true;
    RunModal(outside, [&] {
        ClickTab(outside.TabSet, TFontColorForm::tabImage);
        EXPECT_TRUE(outside.Label4->isVisible());
        EXPECT_EQ(outside.Label4->text(), "BACKGROUND=\"file:///site/Img/Bg.GIF\"");
        Click(outside.BitBtn1);
    });
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].request.filter, "Images (*.gif)|*.GIF|Images (*.jpg)|*.jpg");
    EXPECT_EQ(prompts.shown()[0].request.initialDir, project.GetImagesDir());
    EXPECT_EQ(frame.BodyTag.rfind("<BODY BACKGROUND=\"file:///site/Img/Bg.GIF\" BGCOLOR=\"#FFFFFF\"", 0), 0u)
        << frame.BodyTag;

    // A project document: the link from the document, in the case style.
    prompts.clear();
    frame.CaseStyle = 1;
    prompts.answerFiles({(dir / "site" / "img" / "Bg.gif").string()});
    TFontColorForm inside(frame);
    inside.DocumentMode = true;
    inside.Tag = 1;
    // The link is worked out from the document's folder: from site/news to site/img is one step
    // up, hence ../img/Bg.gif. The case style lowers tag and attribute names but not the file
    // name.
    inside.DocumentFile = (dir / "site" / "news" / "a.htm").string();
    RunModal(inside, [&] {
        ClickTab(inside.TabSet, TFontColorForm::tabImage);
        Click(inside.BitBtn1);
    });
    EXPECT_EQ(frame.BodyTag.rfind("<body background=\"../img/Bg.gif\" bgcolor=", 0), 0u) << frame.BodyTag;
}

// ---- Table assistant ---------------------------------------------------------

using TableAssistant = Scratch;

const std::string kRow3 = "<TR><TD>Cell</TD><TD>Cell</TD><TD>Cell</TD></TR>";

// Column and row count from zero and the result is in the drawing's own coordinates. With cells 51
// wide, column 5 begins at 255 and its centre is at 280.
QPoint CellCentre(const TTableForm& f, int column, int row)
{
    return {column * f.CellWidth + f.CellWidth / 2, row * f.CellHeight + f.CellHeight / 2};
}

// The whole gesture is needed: the press starts the selection, the move extends it and the grid
// has changed once the button is released. Equal points select a single cell.
void Drag(TTableForm& f, QPoint from, QPoint to)
{
    QTest::mousePress(f.PaintBox, Qt::LeftButton, {}, from);
    QTest::mouseMove(f.PaintBox, to);
    QTest::mouseRelease(f.PaintBox, Qt::LeftButton, {}, to);
}

// Call this only on a form that is still on its opening page. The ASSERT ends this helper alone,
// so the test goes on after a failure here.
void ToGrid(TTableForm& f)
{
    Click(f.NextButton);
    Click(f.NextButton);
    ASSERT_EQ(f.Notebook->currentIndex(), 2);
}

TEST_F(TableAssistant, StartValuesAndThePlaceInTableIni)
{
    // The file has to exist before the form is built, since the saved place is already there right
    // after construction. Top is stored as OFFSETY and left as OFFSETX.
    std::ofstream(dir / "home" / "TABLE.INI") << "[TableAssistant]\r\nOFFSETY=40\r\nOFFSETX=50\r\n";
    TTableForm form(frame);
    EXPECT_EQ(form.SavedTop, 40);
    EXPECT_EQ(form.SavedLeft, 50);
    QPoint shownAt;
    const int result = RunModal(form, [&] {
        EXPECT_EQ(form.windowTitle(), "Table Assistant");
        EXPECT_EQ(form.Notebook->currentIndex(), 1);
        EXPECT_FALSE(form.PreviousButton->isEnabled());
        EXPECT_FALSE(form.LeftRadio->isEnabled());
        // The place is noted before the form is moved, so the run shows both halves: the old
        // values are used on showing, and the new ones, x 70 and y 60, are saved on OK.
        shownAt = form.pos();
        form.move(70, 60);
        Click(form.OKBtn);
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(shownAt, QPoint(50, 40));
    EXPECT_THAT(form.TableLines, ElementsAre("<CENTER><TABLE BORDER=1 WIDTH=90%>", kRow3, kRow3,
                                             kRow3, "</TABLE></CENTER>"));
    EXPECT_EQ(test::readFile(dir / "home" / "TABLE.INI"), "[TableAssistant]\r\nOFFSETY=60\r\nOFFSETX=70\r\n");
    EXPECT_THAT(prompts.shown(), IsEmpty());
}

TEST_F(TableAssistant, DraggingMergesCellsAndEqualRowsGo)
{
    TTableForm form(frame);
    RunModal(form, [&] {
        ToGrid(form);
        EXPECT_FALSE(form.NextButton->isEnabled());
        // The first two rows: one cell, and one row fewer.
        Drag(form, CellCentre(form, 0, 0), CellCentre(form, 2, 1));
        EXPECT_FALSE(form.Selecting);
        EXPECT_EQ(form.RowEdit->text(), "2");
        EXPECT_EQ(form.Grid.Rows(), 2);
        // Down the first column of what is left.
        Drag(form, CellCentre(form, 0, 1), CellCentre(form, 0, 1));
        Click(form.OKBtn);
    });
    // One message is expected over the whole run. The second drag covers a single cell, so there
    // is nothing to merge and that row comes out as plain as it started.
    EXPECT_EQ(prompts.texts(), std::vector<std::string>{"No Differences were found."});
    EXPECT_THAT(form.TableLines, ElementsAre("<CENTER><TABLE BORDER=1 WIDTH=90%>",
                                             "<TR><TD COLSPAN=3>Cell</TD></TR>", kRow3,
                                             "</TABLE></CENTER>"));
}

TEST_F(TableAssistant, DragsBeyondTheDrawingAndPagesBackAndForth)
{
    TTableForm form(frame);
    RunModal(form, [&] {
        Retype(form.ColumnEdit, "7");
        ToGrid(form);
        // Whole-number division gives 51, and seven cells take 357 of the 359 pixels. The press at
        // 358 therefore falls in the strip that is left over.
        EXPECT_EQ(form.CellWidth, 359 / 7);
        // The strip right of the last whole column is no cell.
        QTest::mousePress(form.PaintBox, Qt::LeftButton, {}, QPoint(7 * form.CellWidth + 1, 5));
        EXPECT_FALSE(form.Selecting);
        QTest::mouseRelease(form.PaintBox, Qt::LeftButton, {}, QPoint(7 * form.CellWidth + 1, 5));
        // A drag that leaves the drawing takes the cells up to its edge.
        QTest::mousePress(form.PaintBox, Qt::LeftButton, {}, CellCentre(form, 5, 0));
        QTest::mouseMove(form.PaintBox, QPoint(5000, CellCentre(form, 0, 0).y()));
        // The rectangle reads left, top, right, bottom, counted from zero, so 6 is the last of
        // seven columns. The selection is already held to the edge while the mouse moves, before
        // the release.
        EXPECT_EQ(form.Selection, (TGridRect{5, 0, 6, 0}));
        QTest::mouseRelease(form.PaintBox, Qt::LeftButton, {}, QPoint(5000, 5));
        // Five plain cells and one that spans two still add up to seven columns.
        EXPECT_EQ(form.Grid.RowLines()[0],
                  "<TR><TD>Cell</TD><TD>Cell</TD><TD>Cell</TD><TD>Cell</TD><TD>Cell</TD>"
                  "<TD COLSPAN=2>Cell</TD></TR>");
        // Back and forward again: the merge is gone.
        Click(form.PreviousButton);
        EXPECT_TRUE(form.NextButton->isEnabled());
        Click(form.NextButton);
        EXPECT_EQ(form.Grid.RowLines()[0].find("COLSPAN"), std::string::npos);
        Click(form.CancelBtn);
    });
    EXPECT_THAT(form.TableLines, IsEmpty());
}

TEST_F(TableAssistant, TypedCountsAreHeldAndTakenByOk)
{
    TTableForm form(frame);
    RunModal(form, [&] {
        // Rows are held between 1 and 20, but only when the edit loses the focus, which is why the
        // other edit is focused before each check. It also needs the active window that RunModal
        // waits for.
        Retype(form.RowEdit, "25");
        form.ColumnEdit->setFocus();             // leaving the edit
        EXPECT_EQ(form.RowEdit->text(), "20");
        Retype(form.RowEdit, "0");
        form.ColumnEdit->setFocus();
        EXPECT_EQ(form.RowEdit->text(), "1");
        Retype(form.ColumnEdit, "5x");            // the letter is refused
        EXPECT_EQ(form.ColumnEdit->text(), "5");
        // The focus is still in the column edit, so OK itself must take the typed 5. With the row
        // count held at 1, that gives one row of five cells.
        Click(form.OKBtn);                        // straight from the edit
    });
    EXPECT_THAT(form.TableLines,
                ElementsAre("<CENTER><TABLE BORDER=1 WIDTH=90%>",
                            "<TR><TD>Cell</TD><TD>Cell</TD><TD>Cell</TD><TD>Cell</TD><TD>Cell</TD></TR>",
                            "</TABLE></CENTER>"));
}

TEST_F(TableAssistant, OptionsAndThePreviewInTheBrowsers)
{
    std::vector<std::string> previewed;
    // This stands in for the browsers: the preview only notes which file it was asked to show.
    frame.Test = [&](const std::string& file) { previewed.push_back(file); };
    TTableForm form(frame);
    std::string previewText;
    RunModal(form, [&] {
        // The alignment choice opens the left and right radios, which start disabled. It also
        // replaces the CENTER pair around the table by an ALIGN attribute in the TABLE tag.
        Click(form.AlignRadio);
        EXPECT_TRUE(form.RightRadio->isEnabled());
        Click(form.RightRadio);
        Click(form.NextButton);
        Click(form.CaptionCheckBox);
        EXPECT_TRUE(form.CaptionRadio2->isEnabled());
        Click(form.CaptionRadio2);
        Click(form.BorderCheckBox);
        EXPECT_FALSE(form.BorderComboBox->isVisible());
        // The boxes give one digit each. Index 4 in the first and index 5 in the second both mean
        // 5, which makes the WIDTH=55% expected below.
        form.WidthComboBox1->setCurrentIndex(4);
        form.WidthComboBox2->setCurrentIndex(5);
        Click(form.CellPaddingCheckBox);
        EXPECT_TRUE(form.CellPaddingEdit->isEnabled());
        Retype(form.CellPaddingEdit, "4");
        Click(form.PreviewButton);
        // The file is read while the form is open, so the check does not depend on the file being
        // kept after closing.
        previewText = test::readFile(form.PreviewFile);
        Click(form.OKBtn);
    });
    const std::string start = "<TABLE WIDTH=55% CELLPADDING=4 ALIGN=RIGHT>";
    const std::string caption = "<CAPTION ALIGN=BOTTOM>This is your caption</CAPTION>";
    EXPECT_THAT(previewed, ElementsAre(TablePreviewFile()));
    EXPECT_EQ(form.PreviewFile, TablePreviewFile());
    // The preview must hold the same lines as the OK result, after a title line and with a line
    // end after each.
    EXPECT_EQ(previewText, "<TITLE>Preview of your new table</TITLE>\r\n" + start + "\r\n" + caption +
                               "\r\n" + kRow3 + "\r\n" + kRow3 + "\r\n" + kRow3 + "\r\n</TABLE>\r\n");
    EXPECT_THAT(form.TableLines, ElementsAre(start, caption, kRow3, kRow3, kRow3, "</TABLE>"));
}

TEST_F(TableAssistant, PreviewFolderTakenByAnotherFile)
{
    // An ordinary file takes the folder's name before the form is built, since the warning is
    // checked right after construction, ahead of the modal run.
    std::ofstream(TablePreviewFolder()) << "someone else's";
    std::vector<std::string> previewed;
    frame.Test = [&](const std::string& file) { previewed.push_back(file); };
    TTableForm form(frame);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].text,
              "Failed to find " + TablePreviewFolder() + ". Preview will not function.");
    EXPECT_EQ(prompts.shown()[0].type, mtWarning);
    RunModal(form, [&] {
        Click(form.PreviewButton);
        Click(form.OKBtn);   // the rest works
    });
    EXPECT_THAT(previewed, IsEmpty());
    // The click on Preview brings a second message in place of a call to frame.Test, and the file
    // in the way must keep its content.
    EXPECT_EQ(prompts.shown().size(), 2u);
    EXPECT_EQ(test::readFile(TablePreviewFolder()), "someone else's");
    // The opening tag, three rows and the closing tag make five.
    EXPECT_EQ(form.TableLines.size(), 5u);
}

} // namespace
} // namespace velanu
