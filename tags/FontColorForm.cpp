/*
 * Lets the user choose either one font colour or the colours and background image of a whole body
 * tag, with a live preview. The caller fills the form's fields before showing it, since FormShow
 * reads them on the first show event. From then on dialogColor_ is the colour being edited:
 * SetSpins copies it to the spin boxes and the panel, SetLabel to the preview item of the current
 * tab. The palettes of the preview labels, together with WallColor, hold the chosen document
 * colours until OK collects them into the frame; Cancel leaves the frame untouched.
 */
#include "tags/FontColorForm.h"
#include "platform/qt/ContentFit.h"

#include "platform/Prompter.h"
#include "platform/RegularFile.h"
#include "platform/qt/QtColor.h"
#include "model/Prodata.h"
#include "tags/CaseText.h"
#include "tags/FormText.h"

#include <QByteArray>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QVBoxLayout>
#include <filesystem>

namespace velanu {

namespace {

// The image in a file, read by its name's bytes; a null image for anything
// that is not a readable regular file of an image (a FIFO would make the
// read wait for ever) or is too large to be a background tile.
QPixmap ImageFile(const std::string& fileName)
{
    // 64 << 20 is 67108864 bytes. The read is allowed one byte more, so that a larger file can be
    // told from one that just fits.
    constexpr size_t MaxTileBytes = size_t(64) << 20;
    std::string bytes;
    QPixmap image;
    if (ReadRegularFile(fileName, bytes, MaxTileBytes + 1) == FileReadStatus::Ok && bytes.size() <= MaxTileBytes)
        image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), uint(bytes.size()));
    return image;
}

QLabel* NewPreviewLabel(const char* name, const char* caption)
{
    auto* label = new QLabel(caption);
    label->setObjectName(name);
    // Lets the wall colour or the tiled image show through behind the text.
    label->setAttribute(Qt::WA_TranslucentBackground);
    return label;
}

QSpinBox* NewSpin(const char* name, int value)
{
    auto* spin = new QSpinBox;
    spin->setObjectName(name);
    // Room above 255 so that a typed 300 arrives and is set back to 255.
    spin->setRange(0, 999);
    spin->setValue(value);
    return spin;
}

} // namespace

void TPaintBox::paintEvent(QPaintEvent*)
{
    // Qt allows painting on a widget only during its paint event, so the handler borrows this
    // painter and must not keep it.
    QPainter painter(this);
    if (OnPaint)
        OnPaint(painter);
}

TFontColorForm::TFontColorForm(TAssistantFrame& frame, QWidget* parent)
    : QDialog(parent), frame_(frame)
{
    FitToContent(this);
    setObjectName("FontColorForm");
    setWindowTitle("Font Color Assistant");

    MainPanel = new QFrame;
    MainPanel->setObjectName("MainPanel");
    MainPanel->setFrameShape(QFrame::Panel);
    MainPanel->setFrameShadow(QFrame::Sunken);
    // Without this the panel would not paint its Window colour, which is how the colour being
    // chosen is shown.
    MainPanel->setAutoFillBackground(true);

    // Never visible: it only carries the title, which FormShow copies to TitleLabel.
    TitleEdit = new QLineEdit(this);
    TitleEdit->setObjectName("TitleEdit");
    TitleEdit->hide();
    TitleLabel = new QLabel;
    TitleLabel->setObjectName("TitleLabel");
    TitleLabel->setAutoFillBackground(true);
    {
        QPalette p = TitleLabel->palette();
        // Setting a role without naming a group sets it for all groups, so the title keeps its
        // active look when the dialog loses the focus.
        p.setColor(QPalette::Window, p.color(QPalette::Active, QPalette::Highlight));
        p.setColor(QPalette::WindowText, p.color(QPalette::Active, QPalette::HighlightedText));
        TitleLabel->setPalette(p);
        QFont f = TitleLabel->font();
        f.setBold(true);
        TitleLabel->setFont(f);
    }

    PaintBox = new TPaintBox;
    PaintBox->setObjectName("PaintBox");
    PaintBox->setMinimumSize(320, 150);
    PaintBox->OnPaint = [this](QPainter& p) { PaintBoxPaint(p); };
    PaintBox->hide();
    TLabel = NewPreviewLabel("TLabel", "This is the default font color");
    LinkLabel = NewPreviewLabel("LinkLabel", "Just a link");
    ALinkLabel = NewPreviewLabel("ALinkLabel", "An active link");
    VLinkLabel = NewPreviewLabel("VLinkLabel", "A visited link");
    Label4 = NewPreviewLabel("Label4", "And there you have it: another font color!!");
    // Black stays in force for each colour that the body tag does not give in a well-formed way.
    for (QLabel* l : {TLabel, LinkLabel, ALinkLabel, VLinkLabel, Label4})
        SetLabelColor(l, 0);
    {
        QFont u = LinkLabel->font();
        u.setUnderline(true);
        for (QLabel* l : {LinkLabel, ALinkLabel, VLinkLabel})
            l->setFont(u);
    }
    auto* preview = new QVBoxLayout(PaintBox);
    for (QLabel* l : {TLabel, LinkLabel, ALinkLabel, VLinkLabel, Label4})
        preview->addWidget(l);
    preview->addStretch();

    SpinEdit1 = NewSpin("SpinEdit1", 0);
    SpinEdit2 = NewSpin("SpinEdit2", 255);
    SpinEdit3 = NewSpin("SpinEdit3", 0);
    // Connected after the boxes have their first values, so building them does not run
    // SpinEditChange.
    for (QSpinBox* s : {SpinEdit1, SpinEdit2, SpinEdit3})
        connect(s, &QSpinBox::valueChanged, this, [this] { SpinEditChange(); });
    TabSet = new QTabBar;
    TabSet->setObjectName("TabSet");
    // The order must match the tab constants that SetLabel and TabSetClick compare the index with.
    for (const char* t : {"Wall", "Text", "Link", "ALink", "VLink", "Image"})
        TabSet->addTab(t);
    TabSet->setUsesScrollButtons(false);
    TabSet->setDrawBase(false);
    TabSet->hide();
    // Connected only after the tabs are added, because adding the first one already changes the
    // current index and would run TabSetClick on a half-built form.
    connect(TabSet, &QTabBar::currentChanged, this, [this](int i) { TabSetClick(i); });
    // A click on the tab already chosen (Image: choose another) changes nothing in the bar.
    connect(TabSet, &QTabBar::tabBarClicked, this, [this](int i) {
        if (i >= 0 && i == TabSet->currentIndex())
            TabSetClick(i);
    });

    auto* group = new QGroupBox("Who's afraid of...");
    group->setAutoFillBackground(true);
    auto* spins = new QGridLayout(group);
    spins->addWidget(new QLabel("Red:"), 0, 0);
    spins->addWidget(SpinEdit1, 0, 1);
    spins->addWidget(new QLabel("Green:"), 1, 0);
    spins->addWidget(SpinEdit2, 1, 1);
    spins->addWidget(new QLabel("Blue:"), 2, 0);
    spins->addWidget(SpinEdit3, 2, 1);

    Button1 = new QPushButton("C&hart");
    Button1->setObjectName("Button1");
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    BitBtn1 = new QPushButton("OK");
    BitBtn1->setObjectName("BitBtn1");
    BitBtn1->setDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    BitBtn2 = new QPushButton("Cancel");
    BitBtn2->setObjectName("BitBtn2");
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(Button1);
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);

    auto* lower = new QHBoxLayout;
    lower->addWidget(group);
    lower->addLayout(buttons);
    auto* panel = new QVBoxLayout(MainPanel);
    panel->addWidget(TitleLabel);
    panel->addWidget(PaintBox, 1);
    panel->addLayout(lower);
    panel->addWidget(TabSet);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MainPanel);

    // Only the panel around the controls shows the colour being chosen; the
    // controls on it keep the dialog's own colours, so they stay readable on
    // any colour.
    for (QWidget* w : {static_cast<QWidget*>(group), static_cast<QWidget*>(TabSet)}) {
        QPalette p = w->palette();
        // Roles set explicitly on a widget are not replaced by its parent's palette, so later
        // SetPanelColor calls do not reach these two.
        for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            for (QPalette::ColorRole role : {QPalette::Window, QPalette::WindowText})
                p.setColor(g, role, palette().color(g, role));
        w->setPalette(p);
        w->setAutoFillBackground(true);
    }
}

uint32_t TFontColorForm::PanelColor() const
{
    // The palette serves as storage here: SetPanelColor writes the role for all groups, so the
    // colour read back does not depend on whether the dialog is active.
    return FromQColor(MainPanel->palette().color(QPalette::Window));
}

uint32_t TFontColorForm::LabelColor(const QLabel* label)
{
    return FromQColor(label->palette().color(QPalette::WindowText));
}

void TFontColorForm::SetLabelColor(QLabel* label, uint32_t color)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, ToQColor(color));
    label->setPalette(p);
}

void TFontColorForm::SetPanelColor(uint32_t color)
{
    QPalette p = MainPanel->palette();
    p.setColor(QPalette::Window, ToQColor(color));
    MainPanel->setPalette(p);
}

void TFontColorForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only the first showing reads the body tag; hiding and showing the dialog again would
    // otherwise throw away the user's changes.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

// Turns the value of a background attribute into a local file name for the preview; an empty
// result means there is nothing to load, and the wall colour is shown.
std::string TFontColorForm::ImagePath(const std::string& value) const
{
    if (value.rfind("file:", 0) == 0) {
        // The path's bytes as written, escapes undone: the Image tab writes
        // a file's name as it is, and any byte may be escaped.
        std::string path = value.substr(5);
        if (path.rfind("//", 0) == 0) {
            const size_t slash = path.find('/', 2);
            const std::string host = path.substr(2, slash == std::string::npos ? std::string::npos : slash - 2);
            if (slash == std::string::npos || (!host.empty() && LowerCaseAscii(host) != "localhost"))
                return {};
            path.erase(0, slash);
        }
        const QByteArray bytes = QByteArray::fromPercentEncoding(QByteArray(path.data(), qsizetype(path.size())));
        return std::string(bytes.constData(), size_t(bytes.size()));
    }
    if (value.find("://") != std::string::npos)
        return {};   // on a server: no preview
    if (!value.empty() && value.front() == '/')
        return value;
    // Starts as the value itself, so a relative link is returned as written when there is neither
    // a project document nor a document file to resolve it against.
    std::string path = value;
    if (Tag > 0 || !DocumentFile.empty())
        ExpandRelativePath(value, DocumentFile, path);
    return path;
}

bool TFontColorForm::PaintBackGround(const std::string& fileName)
{
    // Stays null for an empty name, which leads to the wall colour below.
    QPixmap tile;
    if (!fileName.empty()) {
        tile = ImageFile(fileName);
        // A .bmp twin stands in for an image the preview cannot read.
        for (const char* ext : {".bmp", ".BMP"}) {
            if (!tile.isNull())
                break;
            // For photo.gif this tries photo.bmp and then photo.BMP, stopping at the first that
            // loads.
            tile = ImageFile(std::filesystem::path(fileName).replace_extension(ext).string());
        }
    }
    // Exactly one of BackgroundLoaded and WallColorMode is set in either branch, and PaintBoxPaint
    // chooses by them. After a failure Bitmap may still hold an earlier image, but the cleared
    // flag keeps it from being drawn.
    if (tile.isNull() || tile.width() <= 0 || tile.height() <= 0) {
        BackgroundLoaded = false;
        WallColorMode = true;
    } else {
        Bitmap = tile;
        BackgroundLoaded = true;
        WallColorMode = false;
    }
    PaintBox->show();
    PaintBox->update();
    return BackgroundLoaded;
}

// Fills the preview from the body tag in both modes, then sets the starting colour. The label
// colours have to be in place before the mode branch, which copies the text colour to Label4.
void TFontColorForm::FormShow()
{
    TitleLabel->setText(TitleEdit->text());
    BackgroundLoaded = false;
    WallColorMode = false;

    Doc = ReadBodyTag(BodyTag);
    // The document's own background colour, also behind an image: OK writes
    // it back, and an image that fails to load in a browser falls back to it.
    WallColor = AttributeColor(Doc.BgColor).value_or(0xFFFFFF);
    if (!Doc.Background.empty()) {
        BackgroundFile = ImagePath(AttributeValue(Doc.Background));
        PaintBackGround(BackgroundFile);
    }
    // Covers a tag without a background attribute, for which PaintBackGround was not called.
    if (!BackgroundLoaded) {
        WallColorMode = true;
        PaintBox->show();
        PaintBox->update();
    }

    const std::pair<QLabel*, const std::string*> colored[] = {
        {TLabel, &Doc.Text}, {LinkLabel, &Doc.Link}, {ALinkLabel, &Doc.ALink}, {VLinkLabel, &Doc.VLink}};
    for (const auto& [label, attribute] : colored)
        if (auto c = AttributeColor(*attribute))
            SetLabelColor(label, *c);

    // In document mode Label4 shows the background attribute and editing starts with the wall
    // colour, matching the first tab. In font colour mode the tabs stay hidden, and Label4 is the
    // sample for the single colour.
    if (DocumentMode) {
        TabSet->show();
        if (!Doc.Background.empty()) {
            SetLabelColor(Label4, LabelColor(TLabel));
            Label4->setText(ToQString(Doc.Background));
            Label4->show();
        } else {
            Label4->hide();
        }
        dialogColor_ = WallColor;
    } else {
        const uint32_t c = FontColorValue(frame_.FontColor);
        SetPanelColor(c);
        SetLabelColor(Label4, c);
        dialogColor_ = c;
    }
    SetSpins();
    SetLabel();
}

void TFontColorForm::PaintBoxPaint(QPainter& painter)
{
    if (BackgroundLoaded && !Bitmap.isNull())
        painter.drawTiledPixmap(PaintBox->rect(), Bitmap);
    else if (WallColorMode)
        painter.fillRect(PaintBox->rect(), ToQColor(WallColor));
}

void TFontColorForm::SetSpins()
{
    const uint32_t c = dialogColor_;
    // Each setValue can emit valueChanged. Without the flag SpinEditChange would run after the
    // first box, mix new and old parts, and overwrite dialogColor_.
    settingSpins_ = true;
    // Blue is the high byte: 0xFF8000 gives blue 255, green 128 and red 0.
    SpinEdit3->setValue(static_cast<int>((c >> 16) & 0xFF));
    SpinEdit2->setValue(static_cast<int>((c >> 8) & 0xFF));
    SpinEdit1->setValue(static_cast<int>(c & 0xFF));
    settingSpins_ = false;
    SetPanelColor(c);
}

void TFontColorForm::SpinEditChange()
{
    if (settingSpins_)
        return;
    // Setting a box back to 255 emits valueChanged again; the flag keeps that from re-entering
    // this method before all three boxes are in range.
    settingSpins_ = true;
    for (QSpinBox* s : {SpinEdit1, SpinEdit2, SpinEdit3})
        if (s->value() > 255)
            s->setValue(255);
    settingSpins_ = false;
    // Red 255, green 128 and blue 0 combine to 0x0080FF. The boxes must be within 0 to 255 here,
    // or one part would spill into the next.
    const uint32_t c = static_cast<uint32_t>(SpinEdit1->value()) |
                       (static_cast<uint32_t>(SpinEdit2->value()) << 8) |
                       (static_cast<uint32_t>(SpinEdit3->value()) << 16);
    SetPanelColor(c);
    dialogColor_ = c;
    SetLabel();
}

// Stores the colour being edited in the item that the current tab stands for. These stored colours
// are what TabSetClick loads again and what OK writes.
void TFontColorForm::SetLabel()
{
    const uint32_t c = dialogColor_;
    if (!DocumentMode) {
        SetLabelColor(Label4, c);
        return;
    }
    switch (TabSet->currentIndex()) {
    case tabWall:
        WallColor = c;
        // Behind an image the wall colour is not visible, so no repaint is needed; the new value
        // is kept all the same.
        if (WallColorMode)
            PaintBox->update();
        break;
    case tabText:
        SetLabelColor(TLabel, c);
        SetLabelColor(Label4, c);
        break;
    case tabLink: SetLabelColor(LinkLabel, c); break;
    case tabALink: SetLabelColor(ALinkLabel, c); break;
    case tabVLink: SetLabelColor(VLinkLabel, c); break;
    // On the Image tab a colour change has no item to go to; choosing a colour tab then loads that
    // tab's own colour.
    default: break;
    }
}

void TFontColorForm::Button1Click()
{
    ColorDialogRequest request;
    request.color = dialogColor_;
    request.customColors = customColors_;
    request.fullOpen = true;
    const std::optional<ColorDialogResult> chosen = prompter().ChooseColor(request);
    // Cancelled: the colour and the custom colours both stay as they were.
    if (!chosen)
        return;
    // Keeps the three colour bytes only. The custom colours are kept too, so the next opening of
    // the chart offers them again.
    dialogColor_ = chosen->color & 0xFFFFFF;
    customColors_ = chosen->customColors;
    SetSpins();
    SetLabel();
}

// Loads the chosen tab's stored colour into dialogColor_ and passes it to the controls; the Image
// tab asks for a file instead and leaves the colour alone.
void TFontColorForm::TabSetClick(int index)
{
    switch (index) {
    case tabImage: {
        // Tag > 0 asks for a link relative to the document, which cannot be formed while the
        // document has no file name.
        if (Tag > 0 && DocumentFile.empty()) {
            prompter().MessageDlg(frame_.SaveFirstMessage, mtError, mbOK);
            return;
        }
        FileDialogRequest request;
        request.filter = "Images (*.gif)|*.GIF|Images (*.jpg)|*.jpg";
        if (frame_.Project)
            request.initialDir = frame_.Project->GetImagesDir();
        const std::vector<std::string> files = prompter().OpenFile(request);
        // An empty list leaves the previous background in place.
        if (!files.empty()) {
            const std::string& file = files.front();
            Doc.Background = BackgroundAttribute(
                BackgroundLink(frame_.Project, Tag > 0, file, DocumentFile), frame_.CaseStyle);
            // The preview uses the chosen file itself, so the new link does not have to be
            // resolved back through ImagePath.
            BackgroundFile = file;
            PaintBackGround(BackgroundFile);
            Label4->setText(ToQString(Doc.Background));
            Label4->show();
            PaintBox->update();
        }
        break;
    }
    case tabWall: dialogColor_ = WallColor; break;
    case tabText: dialogColor_ = LabelColor(TLabel); break;
    case tabLink: dialogColor_ = LabelColor(LinkLabel); break;
    case tabALink: dialogColor_ = LabelColor(ALinkLabel); break;
    case tabVLink: dialogColor_ = LabelColor(VLinkLabel); break;
    default: break;
    }
    // Only the controls are refreshed; SetLabel is not needed, as the colour has just come from
    // the item it would write to.
    SetSpins();
}

void TFontColorForm::BitBtn1Click()
{
    if (DocumentMode) {
        // The values must follow the field order of TBodyColors: wall, text, link, active link,
        // visited link.
        const TBodyColors colors{WallColor, LabelColor(TLabel), LabelColor(LinkLabel),
                                 LabelColor(ALinkLabel), LabelColor(VLinkLabel)};
        frame_.BodyTag = WriteBodyTag(Doc, colors, frame_.CaseStyle);
    } else {
        // SetSpins and SpinEditChange keep the panel at the colour being edited, so it can be read
        // back from there.
        frame_.FontColor = FontColorText(PanelColor());
    }
    // Comes last, so the results are already in the frame when exec returns to the caller.
    accept();
}

} // namespace velanu
