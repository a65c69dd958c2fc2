/*
 * Builds the project dialog, fills it from the project object it shares with the frame, and writes
 * the edits back into that object. ComboTag holds the project shown, Changed tells whether it
 * needs storing, and OpeningProject keeps the number that was current at the start. Choosing from
 * the list stores or drops pending edits, loads the chosen project and then refills the controls.
 * OK stores and activates. A close without activation goes through done(), which puts the earlier
 * project back. Colours and the background image pass through StyleText and ImageText on their way
 * between controls and settings.
 */
#include "site/ProjectMan.h"
#include "platform/qt/ContentFit.h"

#include "platform/Prompter.h"
#include "platform/SafeSave.h"
#include "platform/qt/DialogParts.h"
#include "platform/qt/FileNames.h"
#include "platform/qt/QtColor.h"
#include "model/ConfigFile.h"
#include "model/Prodata.h"
#include "site/DefaultDir.h"
#include "site/SiteFrame.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <utility>
#include <sys/stat.h>

namespace velanu {

namespace {

// Stands in front of root-relative paths in the edits. The image path is stored without it,
// whereas the HTML and image folders are stored just as their edits show them.
const std::string RootPrefix = projectkeys::RootPrefix;
const char* const ImageFilter = "Gif (*.gif)|*.gif|JPeg (*.jpg)|*.jpg|All Files (*.*)|*.*";

// The sample area behind the four labels. It holds a reference to the dialog's background colour,
// not a copy, so after a change to Colors[bcBackground] an update() is enough to show it.
class PaintBox : public QWidget {
public:
    PaintBox(const uint32_t& color, QWidget* parent) : QWidget(parent), color_(color) {}
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), ToQColor(color_));
    }
private:
    const uint32_t& color_;
};

// Each setting that an edit shows beside that edit.
std::array<std::pair<std::string TProjectSettings::*, QLineEdit*>, 9> settingEdits(const TProjectMan& m)
{
    using S = TProjectSettings;
    // LoadProject and StoreProject both walk this table, so a setting added here is shown and
    // stored alike. The name, style and image are absent because they need conversion or come from
    // the list. The edits must exist before the call, since their pointers are copied into the
    // result.
    return {{{&S::Root, m.RootEdit}, {&S::Email, m.EmailEdit}, {&S::LoginName, m.FTPLoginNameEdit},
             {&S::Password, m.FTPPasswordEdit}, {&S::FTPAddress, m.FTPAddressEdit},
             {&S::FTPDirectory, m.FTPDirEdit}, {&S::HTMLEdit, m.HTMLEdit},
             {&S::ImagesEdit, m.ImagesEdit}, {&S::WWW, m.WWWEdit}}};
}

// True for folders as well as files. A path that stat cannot reach for some other reason, such as
// missing rights, counts as absent.
bool fileExists(const std::string& path)
{
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0;
}

} // namespace

// The system's button colour serves as the sample's background while a project does not override
// it.
uint32_t TProjectMan::ButtonFace() { return FromQColor(QApplication::palette().color(QPalette::Button)); }

TProjectMan::TProjectMan(TSiteFrame& frame, QWidget* parent)
    : QDialog(parent), frame_(frame), project_(frame.Project())
{
    FitToContent(this);
    setObjectName("ProjectMan");
    setWindowTitle("Project Manager");
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    ProjectLabel = new QLabel("Current Project:", this);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName("ComboBox1");
    TabbedNotebook1 = new QTabWidget(this);

    // Root / E-mail
    auto* rootPage = new QWidget;
    RootEdit = NamedEdit(rootPage, "RootEdit");
    EmailEdit = NamedEdit(rootPage, "EmailEdit");
    EmailEdit->setToolTip("Will be used for the email tag");
    auto* rootLayout = new QVBoxLayout(rootPage);
    rootLayout->addWidget(new QLabel("Project Root Directory:", rootPage));
    rootLayout->addWidget(RootEdit);
    rootLayout->addWidget(new QLabel("Project E-mail Adress:", rootPage));
    rootLayout->addWidget(EmailEdit);
    rootLayout->addStretch(1);
    TabbedNotebook1->addTab(rootPage, "Root / E-mail");

    // FTP
    auto* ftpPage = new QWidget;
    FTPLoginNameEdit = NamedEdit(ftpPage, "FTPLoginNameEdit");
    FTPPasswordEdit = NamedEdit(ftpPage, "FTPPasswordEdit");
    FTPPasswordEdit->setEchoMode(QLineEdit::Password);
    FTPAddressEdit = NamedEdit(ftpPage, "FTPAddressEdit");
    FTPDirEdit = NamedEdit(ftpPage, "FTPDirEdit");
    auto* ftpLayout = new QGridLayout(ftpPage);
    ftpLayout->addWidget(new QLabel("FTP Login Name:", ftpPage), 0, 0);
    ftpLayout->addWidget(FTPLoginNameEdit, 0, 1);
    ftpLayout->addWidget(new QLabel("FTP Password:", ftpPage), 1, 0);
    ftpLayout->addWidget(FTPPasswordEdit, 1, 1);
    ftpLayout->addWidget(new QLabel("FTP Address:", ftpPage), 2, 0);
    ftpLayout->addWidget(FTPAddressEdit, 2, 1);
    ftpLayout->addWidget(new QLabel("FTP Directory:", ftpPage), 3, 0);
    ftpLayout->addWidget(FTPDirEdit, 3, 1);
    TabbedNotebook1->addTab(ftpPage, "FTP");

    // Style
    auto* stylePage = new QWidget;
    // Binds to the array element itself. The element gets its real value near the end of this
    // constructor, before the dialog can be painted.
    PaintBox1 = new PaintBox(Colors[bcBackground], stylePage);
    PaintBox1->setObjectName("PaintBox1");
    PaintBox1->setMinimumSize(150, 110);
    TLabel = new QLabel("Normal text", PaintBox1);
    LinkLabel = new QLabel("Unvisited link", PaintBox1);
    ALinkLabel = new QLabel("Active link", PaintBox1);
    VLinkLabel = new QLabel("Visited link", PaintBox1);
    auto* sample = new QVBoxLayout(PaintBox1);
    for (QLabel* l : {TLabel, LinkLabel, ALinkLabel, VLinkLabel}) {
        // Keeps the labels from painting a background of their own, so the project's background
        // colour shows behind the text.
        l->setAttribute(Qt::WA_TranslucentBackground);
        l->installEventFilter(this);
        sample->addWidget(l);
    }
    PaintBox1->installEventFilter(this);
    BGCheckBox = new QCheckBox("Override background", stylePage);
    TCheckBox = new QCheckBox("Override text", stylePage);
    LinkCheckBox = new QCheckBox("Override link", stylePage);
    ALinkCheckBox = new QCheckBox("Override active link", stylePage);
    VLinkCheckBox = new QCheckBox("Override visited link", stylePage);
    BGImageCheckBox = new QCheckBox("Use image:", stylePage);
    BGImageEdit = NamedEdit(stylePage, "BGImageEdit");
    auto* boxes = new QVBoxLayout;
    for (QCheckBox* b : {BGCheckBox, TCheckBox, LinkCheckBox, ALinkCheckBox, VLinkCheckBox, BGImageCheckBox})
        boxes->addWidget(b);
    boxes->addWidget(BGImageEdit);
    auto* styleLayout = new QHBoxLayout(stylePage);
    styleLayout->addWidget(PaintBox1, 1);
    styleLayout->addLayout(boxes, 1);
    TabbedNotebook1->addTab(stylePage, "Style");

    // Advanced
    auto* advPage = new QWidget;
    HTMLEdit = NamedEdit(advPage, "HTMLEdit");
    ImagesEdit = NamedEdit(advPage, "ImagesEdit");
    WWWEdit = NamedEdit(advPage, "WWWEdit");
    auto* wwwLabel = new QLabel("WWW Address:", advPage);
    wwwLabel->setToolTip("For example http://www.example.com/~user");
    auto* advLayout = new QVBoxLayout(advPage);
    advLayout->addWidget(new QLabel("Default HTML Directory:", advPage));
    advLayout->addWidget(HTMLEdit);
    advLayout->addWidget(new QLabel("Default GIF and JPG Directory:", advPage));
    advLayout->addWidget(ImagesEdit);
    advLayout->addWidget(wwwLabel);
    advLayout->addWidget(WWWEdit);
    advLayout->addStretch(1);
    TabbedNotebook1->addTab(advPage, "Advanced");

    NewButton = new QPushButton("&New", this);
    RenameButton = new QPushButton("&Rename", this);
    auto* left = new QVBoxLayout;
    auto* top = new QHBoxLayout;
    top->addWidget(ProjectLabel);
    top->addWidget(ComboBox1, 1);
    left->addLayout(top);
    left->addWidget(TabbedNotebook1, 1);
    const DialogButtons buttons = LayOutBesideButtons(this, left, {NewButton, RenameButton});
    BitBtn1 = buttons.ok;
    BitBtn2 = buttons.cancel;
    // Takes the larger of the two sizes in each direction: a hint of 450 x 240 gives a dialog of
    // 450 x 264, so long captions are not cut off.
    setFixedSize(QSize(419, 264).expandedTo(sizeHint()));

    // The folder and image edits are not typed in: a click or a key opens
    // their chooser.
    for (QLineEdit* e : {RootEdit, HTMLEdit, ImagesEdit, BGImageEdit}) {
        e->setReadOnly(true);
        e->installEventFilter(this);
    }
    ComboBox1->installEventFilter(this);
    // The drop-down is a separate window with its own frame and viewport. The second click of a
    // double click may land on either, so both are watched besides the list itself.
    ComboBox1->view()->parentWidget()->installEventFilter(this);
    ComboBox1->view()->viewport()->installEventFilter(this);

    // activated comes from a choice by the user, not from setCurrentIndex, so the handlers can
    // move the selection without calling ComboBox1Change again.
    connect(ComboBox1, qOverload<int>(&QComboBox::activated), this, [this](int i) { ComboBox1Change(i); });
    // textEdited is not sent when code sets the text, so filling the edits from a project does not
    // mark it as changed.
    for (QLineEdit* e : {EmailEdit, FTPLoginNameEdit, FTPPasswordEdit, FTPAddressEdit, FTPDirEdit, WWWEdit})
        connect(e, &QLineEdit::textEdited, this, [this] { Changed = true; });
    for (int i = 0; i < 5; ++i)
        connect(colorBox(i), &QCheckBox::clicked, this, [this, i] { ColorCheckBoxClick(i); });
    connect(BGImageCheckBox, &QCheckBox::clicked, this, [this] { BGImageCheckBoxClick(); });
    connect(NewButton, &QPushButton::clicked, this, [this] { NewButtonClick(); });
    connect(RenameButton, &QPushButton::clicked, this, [this] { RenameButtonClick(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });

    // FormCreate
    Colors[bcBackground] = ButtonFace();
    NotActivated = true;
    // Stays fixed while the dialog is open. Comparing it with project_.CurrentProject later tells
    // whether another project has been loaded for browsing.
    OpeningProject = project_.CurrentProject;
    // The projects are listed also when none is current, to be chosen, and a
    // new one is numbered after them; a hand-edited count below the current
    // number still lists it.
    const int count = std::max(project_.ProjectCount, project_.CurrentProject);
    for (const auto& name : ReadProjectNames(project_.IniFile, count)) AddName(ComboBox1, name);
    // Project numbers start at 1 and list positions at 0, so project 3 is found at index 2. Number
    // 0 means no project.
    if (project_.CurrentProject != 0) {
        ComboTag = project_.CurrentProject;
        ComboBox1->setCurrentIndex(ComboTag - 1);
        LoadProject();
    } else {
        // A combo box selects its first item by itself when items are added. Without this line a
        // project would seem chosen while ComboTag is still 0.
        ComboBox1->setCurrentIndex(-1);
        ClearBodyColors();
    }
    Changed = false;
    setPagesEnabled();
}

// Without a project there is nothing the pages could be stored into.
void TProjectMan::setPagesEnabled()
{
    TabbedNotebook1->setEnabled(ComboTag > 0);
    RenameButton->setEnabled(ComboTag > 0);
}

// The order matches Colors and the arrays in TStyleColors, with the background at 0. The index is
// not checked and must be 0 to 4.
QCheckBox* TProjectMan::colorBox(int which) const
{
    QCheckBox* boxes[] = {BGCheckBox, TCheckBox, LinkCheckBox, ALinkCheckBox, VLinkCheckBox};
    return boxes[which];
}

// The background has no label, so index 0 gives null; callers handle it separately or start at 1.
QLabel* TProjectMan::colorLabel(int which) const
{
    QLabel* labels[] = {nullptr, TLabel, LinkLabel, ALinkLabel, VLinkLabel};
    return labels[which];
}

// Changes the stored colour and the sample together. It touches neither the check box nor Changed,
// so it serves for loading as well as for choices by the user.
void TProjectMan::setColor(int which, uint32_t color)
{
    Colors[which] = color;
    if (which == bcBackground) {
        PaintBox1->update();
        return;
    }
    QPalette pal = colorLabel(which)->palette();
    pal.setColor(QPalette::WindowText, ToQColor(color));
    colorLabel(which)->setPalette(pal);
}

// A cancelled dialog leaves the colour as it was and returns false, which lets ColorLabelClick
// leave Changed alone.
bool TProjectMan::chooseColor(int which)
{
    ColorDialogRequest request;
    request.color = Colors[which];
    request.fullOpen = true;
    auto chosen = prompter().ChooseColor(request);
    if (!chosen) return false;
    setColor(which, chosen->color);
    return true;
}

// Shows what project_ holds now, so another project must be loaded into it first. Changed is left
// to the callers, which clear it afterwards.
void TProjectMan::LoadProject()
{
    // Every edit shows its value and gives back its bytes: the root and
    // sub-folders name folders on disk, and settings left alone are stored
    // as they were.
    TProjectSettings st = SettingsOf(project_);
    for (const auto& [setting, e] : settingEdits(*this)) SetNameText(e, st.*setting);
    // The root being edited. It can run ahead of project_.Root until the project is stored, and
    // relative paths are worked out against it.
    CurrentRoot = st.Root;
    StyleText = st.StyleText;
    ImageText = st.ImageText;
    ShowBodyColors();
    RootChanged = false;
}

void TProjectMan::ShowBodyColors()
{
    Updating = true;
    if (StyleText == "None") {
        ClearBodyColors();
    } else {
        TStyleColors c = ParseBodyStyle(StyleText);
        for (int i = 0; i < 5; ++i) {
            // A colour missing from the style falls back to the default: button face for the
            // background, 0 for the texts. Its box is then unticked, so BuildBodyStyle marks it as
            // unset again.
            setColor(i, c.set[i] ? c.color[i] : (i == bcBackground ? ButtonFace() : 0));
            colorBox(i)->setChecked(c.set[i]);
        }
    }
    // Five characters is the shortest name taken for an image: "a.gif" passes, "a.gi" counts as
    // none.
    if (ImageText == "None" || ImageText.size() < 5) {
        ImageText.clear();
        BGImageCheckBox->setChecked(false);
    } else {
        BGImageCheckBox->setChecked(true);
    }
    SetNameText(BGImageEdit, RootPrefix + ImageText);
    Updating = false;
}

// Resets the colours and their boxes but not the background image, which callers handle
// themselves.
void TProjectMan::ClearBodyColors()
{
    StyleText.clear();
    for (int i = 0; i < 5; ++i) {
        setColor(i, i == bcBackground ? ButtonFace() : 0);
        colorBox(i)->setChecked(false);
    }
}

void TProjectMan::BuildBodyStyle()
{
    TStyleColors c;
    for (int i = 0; i < 5; ++i) {
        c.set[i] = colorBox(i)->isChecked();
        c.color[i] = Colors[i];
    }
    // The namespace must be written out, because inside this method the plain name finds the
    // member, which takes no argument.
    StyleText = velanu::BuildBodyStyle(c);
    std::string image = NameText(BGImageEdit);
    // Undoes the prefix added by ShowBodyColors. An edit holding just the prefix gives an empty
    // image; the prefix followed by "a.gif" gives "a.gif".
    ImageText = image.size() > RootPrefix.size() ? image.substr(RootPrefix.size()) : std::string();
}

// Stores what the controls show into project_. The index, counted from 1, picks the name from the
// list, so it has to be the project shown. False means that the index was out of range or the
// settings could not be stored.
bool TProjectMan::StoreProject(int index)
{
    if (index < 1 || index > ComboBox1->count()) return false;
    BuildBodyStyle();
    TProjectSettings st;
    st.Name = NameAt(ComboBox1, index - 1);
    for (const auto& [setting, e] : settingEdits(*this)) st.*setting = NameText(e);
    st.StyleText = StyleText;
    st.ImageText = ImageText;
    // The lists name files under the old root. They go only once the new
    // root is stored, and the old list file stays as its backup; a store
    // that fails keeps them and the old root.
    const bool newRoot = !st.Root.empty() && RootChanged && CleanPath(st.Root) != CleanPath(project_.Root);
    // newRoot is settled before this call because it compares the edited root with the one the
    // project still has. On failure RootChanged stays set, so a later attempt treats the root as
    // new again.
    if (!StoreSettings(project_, st, newRoot)) return false;
    RootChanged = false;
    const std::string lists = project_.GetProjectIniName();
    // A rename that fails is reported but does not make the store fail, since the settings are
    // already written by then.
    if (newRoot && fileExists(lists))
        ReportWrite(fileOps().rename(lists.c_str(), changeFileExt(lists, ".BAK").c_str()) == 0, lists);
    return true;
}

void TProjectMan::RootEditClick()
{
    if (ComboTag < 1) return;
    // The warning appears just for a project that already has a list file, as that file is what a
    // new root makes obsolete.
    if (fileExists(project_.GetProjectIniName()) &&
        prompter().MessageDlg("Changing the Project_Root will have serious repercussions. Continue?",
                              mtWarning, mbYes | mbNo) != mrYes)
        return;
    Changed = true;
    auto chosen = ChooseDefaultDir(this, CurrentRoot);
    if (!chosen) return;
    CurrentRoot = *chosen;
    SetNameText(RootEdit, *chosen);
    // The HTML and image folders were given relative to the old root, so both go back to the root
    // itself.
    SetNameText(HTMLEdit, RootPrefix);
    SetNameText(ImagesEdit, RootPrefix);
    RootChanged = true;
}

void TProjectMan::AdvancedSectionClick(QLineEdit* edit)
{
    if (ComboTag < 1) return;
    auto chosen = ChooseDefaultDir(this, project_.Root.empty() ? CurrentRoot : project_.Root);
    if (!chosen) return;
    Changed = true;
    // The chosen folder is expressed relative to the root being edited. When that yields no text,
    // the edit keeps what it had.
    if (auto text = RootRelativeEdit(CurrentRoot, *chosen)) SetNameText(edit, *text);
}

// Reached from the edit and from ticking its box. A cancelled choice leaves the edit and Changed
// as they were.
void TProjectMan::BGImageEditClick()
{
    if (ComboTag < 1) return;
    FileDialogRequest request;
    request.filter = ImageFilter;
    request.initialDir = project_.Root;
    auto files = prompter().OpenFile(request);
    if (files.empty()) return;
    Changed = true;
    if (auto text = RootRelativeEdit(CurrentRoot, files.front())) {
        SetNameText(BGImageEdit, *text);
        Updating = true;
        BGImageCheckBox->setChecked(true);
        Updating = false;
    }
}

// clicked arrives after the box has switched, so isChecked() is the new state. Unticking returns
// to the default colour; ticking asks for one. The result of the choice is not needed, because
// Changed is already set.
void TProjectMan::ColorCheckBoxClick(int which)
{
    if (Updating) return;
    Changed = true;
    if (!colorBox(which)->isChecked())
        setColor(which, which == bcBackground ? ButtonFace() : 0);
    else
        chooseColor(which);
}

// The image is stored from the edit's text, not from the tick, so unticking has to put the edit
// back to the bare prefix.
void TProjectMan::BGImageCheckBoxClick()
{
    if (Updating) return;
    Changed = true;
    if (BGImageCheckBox->isChecked())
        BGImageEditClick();
    else
        SetNameText(BGImageEdit, RootPrefix);
}

// A colour can be picked from the sample while its box is ticked; otherwise the sample shows a
// default that is not stored.
void TProjectMan::ColorLabelClick(int which)
{
    if (colorBox(which)->isChecked() && chooseColor(which)) Changed = true;
}

void TProjectMan::NewButtonClick()
{
    if (ComboBox1->count() >= projectkeys::MaxProject) {
        prompter().MessageDlg("There can be no more than " + std::to_string(projectkeys::MaxProject) + " projects.",
                              mtError, mbOK);
        return;
    }
    const std::optional<std::string> typed = prompter().GetString(StringRequest("New Project Name"));
    if (!typed) return;
    const std::string& name = *typed;
    // The new project goes at the end: with three in the list it becomes number 4 at index 3.
    ComboTag = ComboBox1->count() + 1;
    AddName(ComboBox1, name);
    ComboBox1->setCurrentIndex(ComboTag - 1);
    project_.ClearProject(ComboTag);
    // The root is left empty on purpose of the check in BitBtn1Click, which drops an unchanged
    // project without a root. The HTML and image folders are set to the prefix further down.
    for (QLineEdit* e : {RootEdit, EmailEdit, FTPLoginNameEdit, FTPPasswordEdit, FTPAddressEdit, FTPDirEdit, WWWEdit})
        SetNameText(e, {});
    CurrentRoot.clear();
    ImageText.clear();
    Updating = true;
    ClearBodyColors();
    BGImageCheckBox->setChecked(false);
    Updating = false;
    SetNameText(BGImageEdit, RootPrefix);
    SetNameText(HTMLEdit, RootPrefix);
    SetNameText(ImagesEdit, RootPrefix);
    RootChanged = false;
    setPagesEnabled();
}

void TProjectMan::RenameButtonClick()
{
    if (ComboTag < 1) return;
    const std::optional<std::string> name = prompter().GetString(StringRequest("Rename Project Name"));
    if (!name) return;
    // Changes the list alone. StoreProject reads the name from there, so the new name is saved
    // with the other settings.
    SetNameAt(ComboBox1, ComboTag - 1, *name);
    Changed = true;
}

void TProjectMan::ComboBox1Change(int index)
{
    // Choosing the project already shown does nothing, so its pending edits are neither asked
    // about nor reloaded.
    if (index < 0 || index == ComboTag - 1) return;
    if (Changed) {
        // The list already displays the new choice here; ComboTag still points to the project
        // whose edits are pending.
        std::string shown = ComboTag > 0 ? NameAt(ComboBox1, ComboTag - 1) : std::string();
        if (prompter().MessageDlg("Settings for \"" + shown + "\" have changed. Save the new settings?",
                                  mtConfirmation, mbYes | mbNo) == mrYes &&
            !StoreProject(ComboTag)) {
            // The settings asked to be kept could not be stored: stay with them.
            ComboBox1->setCurrentIndex(ComboTag - 1);
            return;
        }
    }
    // Moves on after any store, which needs the old number. The project object is loaded before
    // the controls, since LoadProject of the dialog reads from it.
    ComboTag = index + 1;
    project_.LoadProject(ComboTag);
    LoadProject();
    Changed = false;
    setPagesEnabled();
}

void TProjectMan::BitBtn1Click()
{
    if (ComboTag > 0) {
        // With project 2 current at the start and 5 now loaded, 5 is stored if changed and then
        // activated; unchanged and without a root, it is given up for the previous one. If 2 is
        // still loaded, its changes are stored and no activation is needed.
        if (project_.CurrentProject != OpeningProject) {
            if (Changed) {
                // A failed store keeps the dialog open with what was typed.
                if (!StoreProject(ComboTag)) return;
                ActivateProject();
            } else if (RootEdit->text().isEmpty()) {
                project_.ReloadPrevious();
            } else {
                ActivateProject();
            }
        } else if (Changed && !StoreProject(ComboTag)) {
            return;
        }
    }
    accept();
}

void TProjectMan::ActivateProject()
{
    // Set before the frame opens the project and set again below if the frame refuses, so the
    // folder follows the project that ends up current.
    frame_.SetOpenFileDialogDir(project_.GetHTMLDir());
    // A project chosen when none was current is loaded now, stored or not.
    project_.NoProject = false;
    // A window that kept its unsaved text keeps the old project current.
    if (!frame_.OpenProject()) {
        // Takes back the steps above: the earlier project is loaded again, and NoProject is true
        // once more if there was none. NotActivated stays true.
        if (project_.CurrentProject != OpeningProject) project_.LoadProject(OpeningProject);
        project_.NoProject = OpeningProject == 0;
        frame_.SetOpenFileDialogDir(project_.GetHTMLDir());
        return;
    }
    // The current number is written after the frame has accepted the project, so a refusal leaves
    // the stored number alone. A failed write is reported, but the project stays active.
    ReportWrite(OpenConfigFile(project_.IniFile)
                    .WriteInteger(projectkeys::Global, projectkeys::CurrentProject, project_.CurrentProject),
                project_.IniFile);
    // Tells done() to leave the newly loaded project in place.
    NotActivated = false;
    if (OpeningProject == 0) frame_.ShowProjectMenuItems();
}

// OK, Cancel, Escape and the window's close button all end here, so a project loaded for browsing
// is put back whichever way the dialog closes.
void TProjectMan::done(int result)
{
    if (project_.CurrentProject != OpeningProject && NotActivated) project_.ReloadPrevious();
    QDialog::done(result);
}

bool TProjectMan::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type t = event->type();
    auto runChooser = [&](QObject* o) {
        if (o == RootEdit) RootEditClick();
        else if (o == HTMLEdit || o == ImagesEdit) AdvancedSectionClick(static_cast<QLineEdit*>(o));
        else if (o == BGImageEdit) BGImageEditClick();
    };
    if (watched == RootEdit || watched == HTMLEdit || watched == ImagesEdit || watched == BGImageEdit) {
        // An event that opens the chooser is used up here; others go on to the edit, which is
        // read-only.
        if (OpensChooser(event)) {
            runChooser(watched);
            return true;
        }
        return false;
    }
    const bool press = t == QEvent::MouseButtonPress || t == QEvent::MouseButtonDblClick;
    if (press && (watched == ComboBox1->view()->viewport() ||
                  watched == ComboBox1->view()->parentWidget())) {
        // The second click of a double click on the list: the rename, not a
        // choice from the drop-down.
        if (listPressed_.isValid() && listPressed_.elapsed() < QApplication::doubleClickInterval()) {
            // With an interval of 400 ms, a press 150 ms after the opening one renames, while one
            // after 900 ms chooses an entry. Clearing the timer keeps a further click from
            // counting as another double click, and the popup is closed before the prompt appears.
            listPressed_.invalidate();
            ComboBox1->hidePopup();
            RenameButtonClick();
            return true;
        }
        return false;
    }
    if (watched == ComboBox1) {
        if (t == QEvent::MouseButtonPress) listPressed_.start();
        // Typing a printable character starts a rename in place of the list's own search by
        // letter. Arrows, Tab and Enter give no printable text and keep their usual effect. The
        // empty check must come before at(0).
        if (t == QEvent::MouseButtonDblClick ||
            (t == QEvent::KeyPress && !static_cast<QKeyEvent*>(event)->text().isEmpty() &&
             static_cast<QKeyEvent*>(event)->text().at(0).isPrint())) {
            RenameButtonClick();
            return true;
        }
        return false;
    }
    // The background takes a double click, whereas the labels on it react to a single press.
    if (watched == PaintBox1 && t == QEvent::MouseButtonDblClick) {
        ColorLabelClick(bcBackground);
        return true;
    }
    if (t == QEvent::MouseButtonPress) {
        // Starts at 1 because the background at 0 has no label.
        for (int i = 1; i < 5; ++i)
            if (watched == colorLabel(i)) {
                ColorLabelClick(i);
                return true;
            }
    }
    return QDialog::eventFilter(watched, event);
}

void ShowProjectManager(TSiteFrame& frame)
{
    TProjectMan dialog(frame, frame.DialogParent());
    // Blocks until the dialog closes. By then done() has settled which project the frame's object
    // holds.
    dialog.exec();
}

} // namespace velanu
