/*
 * Turns plain requests into modal Qt dialogs and their outcome back into plain values. A prompt
 * builds its dialog on the stack under parentWidget(), fills it, runs exec() and reads the answer
 * afterwards; outside the message dialogs, cancelling gives false, an empty optional or an empty
 * list. Text crosses as UTF-8 but paths in the encoding of file names, so the two pairs of
 * converters must not be mixed. Both message methods go through runMessage(), while the open and
 * save dialogs share prepare(), which takes its filters from nameFilters().
 */
#include "platform/qt/QtPrompter.h"
#include "platform/qt/ContentFit.h"

#include "platform/qt/QtColor.h"
#include "platform/qt/Str_dlg.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace velanu {

namespace {

// The length is passed along, so a zero byte inside the string does not cut the text short.
QString fromUtf8(const std::string& s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }
std::string toUtf8(const QString& s) { return s.toUtf8().toStdString(); }
// Paths go through Qt's file-name coding, so that the result names the same file when it is handed
// to the system.
QString fromPath(const std::string& s) { return QFile::decodeName(QByteArray::fromStdString(s)); }
std::string toPath(const QString& s) { return QFile::encodeName(s).toStdString(); }

struct ButtonSpec {
    TMsgDlgBtn button;
    const char* caption;
    TModalResult result;
};

// The class library's order and captions. Help is left out: there is no help
// context to open, and its button would close nothing.
constexpr ButtonSpec Buttons[] = {
    {mbYes, "&Yes", mrYes},       {mbNo, "&No", mrNo},         {mbOK, "OK", mrOk},
    {mbCancel, "Cancel", mrCancel}, {mbAbort, "&Abort", mrAbort}, {mbRetry, "&Retry", mrRetry},
    {mbIgnore, "&Ignore", mrIgnore}, {mbAll, "&All", mrAll},
};

// A message dialog whose Escape and close box give the cancelling button's
// result, and do nothing when there is no such button.
class MessageDialog : public QDialog {
public:
    using QDialog::QDialog;
    // Stays mrNone until a button or an accepted Escape sets it; runMessage() reads it after
    // exec().
    TModalResult result = mrNone;
    TModalResult escapeResult = mrNone;

protected:
    // Qt brings both Escape and the close box here. Returning without calling the base leaves the
    // dialog open.
    void reject() override
    {
        if (escapeResult == mrNone) return;
        result = escapeResult;
        QDialog::reject();
    }
};

// Spells each letter as a set of both cases, since Qt may match name filters with regard to case:
// "*.Txt" becomes "*.[tT][xX][tT]". Digits, signs and letters without a case pair are copied as
// they are.
QString wildcardWithoutCase(const QString& pattern)
{
    if (pattern == "*.*") return "*";
    QString out;
    for (QChar c : pattern) {
        if (c.isLetter() && c.toLower() != c.toUpper())
            out += QString("[%1%2]").arg(c.toLower()).arg(c.toUpper());
        else
            out += c;
    }
    return out;
}

} // namespace

// The parent is held by a QPointer, which turns null when the widget is destroyed; the active
// window then takes its place.
QWidget* QtPrompter::parentWidget() const
{
    if (parent_) return parent_;
    return QApplication::activeWindow();
}

QString QtPrompter::captionOf(TMsgDlgType type)
{
    switch (type) {
    case mtWarning: return "Warning";
    case mtError: return "Error";
    case mtInformation: return "Information";
    case mtConfirmation: return "Confirm";
    case mtCustom: break;
    }
    QString name = QApplication::applicationDisplayName();
    return name.isEmpty() ? QString("Velanu") : name;
}

TModalResult QtPrompter::runMessage(const QString& caption, const std::string& text,
                                    TMsgDlgType type, TMsgDlgButtons buttons)
{
    MessageDialog dlg(parentWidget());
    FitToContent(&dlg);
    dlg.setObjectName("MessageDlg");
    dlg.setWindowTitle(caption);
    dlg.setModal(true);

    auto* textRow = new QHBoxLayout;
    QStyle::StandardPixmap icon = QStyle::SP_CustomBase;
    switch (type) {
    case mtWarning: icon = QStyle::SP_MessageBoxWarning; break;
    case mtError: icon = QStyle::SP_MessageBoxCritical; break;
    case mtInformation: icon = QStyle::SP_MessageBoxInformation; break;
    case mtConfirmation: icon = QStyle::SP_MessageBoxQuestion; break;
    case mtCustom: break;
    }
    // SP_CustomBase serves as the mark for no icon, so a custom message shows its text alone.
    if (icon != QStyle::SP_CustomBase) {
        auto* iconLabel = new QLabel;
        iconLabel->setObjectName("icon");
        iconLabel->setPixmap(dlg.style()->standardIcon(icon).pixmap(32, 32));
        iconLabel->setAlignment(Qt::AlignTop);
        textRow->addWidget(iconLabel);
    }
    auto* label = new QLabel(fromUtf8(text));
    label->setObjectName("text");
    // Plain text keeps Qt from reading a message that holds '<' or '&' as markup.
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    textRow->addWidget(label, 1);

    // At least one button must come out of the loop below, because defaultButton is used without a
    // test. An empty set, or one with Help alone, therefore becomes OK.
    if ((buttons & ~TMsgDlgButtons(mbHelp)) == 0) buttons = mbOK;
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    // OK is the default button, else Yes, else the first.
    QPushButton* defaultButton = nullptr;
    // One more than the worst rank, so the first button made is taken. The strict comparison below
    // keeps the earlier of two equals: Yes, No, Cancel rank 1, 2, 2 and give Yes; Abort, Retry,
    // Ignore rank 2, 2, 2 and give Abort.
    int defaultRank = 3;
    for (const ButtonSpec& b : Buttons) {
        if (!(buttons & b.button)) continue;
        auto* push = new QPushButton(b.caption);
        push->setObjectName(QString::number(int(b.result)));
        // Copied so that the handler keeps its own value after the loop has moved on; dlg can be
        // held by reference because it outlives its buttons.
        const TModalResult r = b.result;
        QObject::connect(push, &QPushButton::clicked, &dlg, [&dlg, r] {
            dlg.result = r;
            dlg.accept();
        });
        buttonRow->addWidget(push);
        int rank = b.button == mbOK ? 0 : b.button == mbYes ? 1 : 2;
        if (rank < defaultRank) {
            defaultButton = push;
            defaultRank = rank;
        }
    }
    buttonRow->addStretch();

    // The order matters when several are present: Yes, No and Cancel escape to Cancel, Yes and No
    // to No. Abort, Retry and Ignore leave mrNone, and Escape then does nothing.
    if (buttons & mbCancel) dlg.escapeResult = mrCancel;
    else if (buttons & mbNo) dlg.escapeResult = mrNo;
    else if (buttons & mbOK) dlg.escapeResult = mrOk;

    auto* layout = new QVBoxLayout(&dlg);
    layout->addLayout(textRow);
    layout->addLayout(buttonRow);
    // Only now are the buttons the dialog's children.
    defaultButton->setDefault(true);
    defaultButton->setFocus();
    dlg.exec();
    // exec() can also end without a button or reject(), for instance when the dialog is hidden
    // from outside. The caller then gets the escape result, or mrCancel where there is none, but
    // never mrNone.
    return dlg.result == mrNone ? (dlg.escapeResult == mrNone ? mrCancel : dlg.escapeResult)
                                : dlg.result;
}

TModalResult QtPrompter::MessageDlg(const std::string& text, TMsgDlgType type,
                                    TMsgDlgButtons buttons)
{
    return runMessage(captionOf(type), text, type, buttons);
}

void QtPrompter::ShowMessage(const std::string& caption, const std::string& text)
{
    runMessage(caption.empty() ? captionOf(mtCustom) : fromUtf8(caption), text, mtCustom, mbOK);
}

bool QtPrompter::InputQuery(const std::string& caption, const std::string& prompt,
                            std::string& value)
{
    QInputDialog dlg(parentWidget());
    FitToContent(&dlg);
    dlg.setObjectName("InputQuery");
    dlg.setWindowTitle(fromUtf8(caption));
    dlg.setLabelText(fromUtf8(prompt));
    dlg.setInputMode(QInputDialog::TextInput);
    dlg.setTextValue(fromUtf8(value));
    dlg.setOkButtonText("OK");
    dlg.setCancelButtonText("Cancel");
    // The caller's value is left untouched on Cancel.
    if (dlg.exec() != QDialog::Accepted) return false;
    value = toUtf8(dlg.textValue());
    return true;
}

std::optional<std::string> QtPrompter::GetString(const StringRequest& request)
{
    TGetStringForm form(parentWidget());
    form.setWindowTitle(fromUtf8(request.caption));
    // Must be set before the text, because changing the text runs Edit1Change(), which reads it.
    form.RequireText = request.requireText;
    form.SetPasswordMode(request.masked);
    form.Edit1->setText(fromUtf8(request.value));
    // Set by hand because the form starts with OK disabled, and Edit1Change() does not help when
    // the initial text is empty or when no text is required.
    form.BitBtn1->setEnabled(!request.requireText || !request.value.empty());
    if (form.exec() != QDialog::Accepted) return std::nullopt;
    return form.Text();
}

QStringList QtPrompter::nameFilters(const std::string& filter)
{
    QStringList out;
    const QStringList parts = fromUtf8(filter).split('|');
    // Descriptions and patterns alternate, so the parts are taken in pairs and a last description
    // without a pattern is dropped: "Text|*.txt|All|*.*" has four parts and gives two filters.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString& p : parts[i + 1].split(';', Qt::SkipEmptyParts)) {
            QString t = p.trimmed();
            if (!t.isEmpty()) patterns << wildcardWithoutCase(t);
        }
        if (patterns.isEmpty()) continue;
        QString description = parts[i].trimmed();
        if (description.isEmpty()) description = parts[i + 1].trimmed();
        // Qt takes the patterns from the parentheses at the end, separated by blanks.
        out << description + " (" + patterns.join(' ') + ")";
    }
    return out;
}

namespace {

void prepare(QFileDialog& dlg, const FileDialogRequest& r)
{
    dlg.setWindowTitle(fromUtf8(r.title));
    // The class library's descriptions already name their patterns.
    dlg.setOption(QFileDialog::HideNameFilterDetails, true);
    const QStringList filters = QtPrompter::nameFilters(r.filter);
    if (!filters.isEmpty()) {
        dlg.setNameFilters(filters);
        // filterIndex counts from 1: with three filters, 2 selects filters[1], while 0 or 4 falls
        // back to the first.
        int index = r.filterIndex >= 1 && r.filterIndex <= filters.size() ? r.filterIndex - 1 : 0;
        dlg.selectNameFilter(filters[index]);
    }
    // The directory goes first, so that a file name with a full path can still move the dialog to
    // its own folder.
    if (!r.initialDir.empty()) dlg.setDirectory(fromPath(r.initialDir));
    if (!r.fileName.empty()) dlg.selectFile(fromPath(r.fileName));
    if (!r.defaultExt.empty()) {
        QString ext = fromUtf8(r.defaultExt);
        if (ext.startsWith('.')) ext.remove(0, 1);
        dlg.setDefaultSuffix(ext);
    }
}

} // namespace

std::vector<std::string> QtPrompter::OpenFile(const FileDialogRequest& request)
{
    QFileDialog dlg(parentWidget());
    dlg.setObjectName("OpenFile");
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setFileMode(request.multiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    prepare(dlg, request);
    if (dlg.exec() != QDialog::Accepted) return {};
    std::vector<std::string> out;
    for (const QString& f : dlg.selectedFiles()) out.push_back(toPath(f));
    return out;
}

std::optional<std::string> QtPrompter::SaveFile(const FileDialogRequest& request)
{
    QFileDialog dlg(parentWidget());
    dlg.setObjectName("SaveFile");
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    // Qt's option is the negative of the request: it switches the question off.
    dlg.setOption(QFileDialog::DontConfirmOverwrite, !request.overwritePrompt);
    prepare(dlg, request);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return std::nullopt;
    return toPath(dlg.selectedFiles().front());
}

std::optional<std::string> QtPrompter::ChooseFolder(const std::string& caption,
                                                    const std::string& initialDir)
{
    QFileDialog dlg(parentWidget());
    dlg.setObjectName("ChooseFolder");
    dlg.setWindowTitle(fromUtf8(caption));
    dlg.setFileMode(QFileDialog::Directory);
    dlg.setOption(QFileDialog::ShowDirsOnly, true);
    if (!initialDir.empty()) dlg.setDirectory(fromPath(initialDir));
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return std::nullopt;
    return toPath(dlg.selectedFiles().front());
}

std::optional<ColorDialogResult> QtPrompter::ChooseColor(const ColorDialogRequest& request)
{
    const int customSlots = QColorDialog::customCount();
    // Qt keeps the custom colours in one table for the whole program. Each slot is written, with
    // white where the request has none, so that colours from an earlier dialog do not show up;
    // entries beyond the table are ignored.
    for (int i = 0; i < customSlots; ++i)
        QColorDialog::setCustomColor(
            i, i < int(request.customColors.size()) ? ToQColor(request.customColors[size_t(i)])
                                                     : QColor(Qt::white));
    QColorDialog dlg(ToQColor(request.color), parentWidget());
    dlg.setObjectName("ChooseColor");
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    ColorDialogResult out;
    out.color = FromQColor(dlg.selectedColor());
    // The full table goes back to the caller, since the user may have changed slots other than the
    // chosen colour.
    for (int i = 0; i < customSlots; ++i) out.customColors.push_back(FromQColor(QColorDialog::customColor(i)));
    return out;
}

std::optional<FontChoice> QtPrompter::ChooseFont(const FontChoice& initial)
{
    // QFont needs a positive point size, so a size of zero or less opens the dialog at 10.
    QFont asked(fromUtf8(initial.name), initial.size > 0 ? initial.size : 10);
    asked.setBold(initial.bold);
    asked.setItalic(initial.italic);
    // The dialog lists families, not the names fontconfig stands in for
    // ("arial"): it opens on the font that is really shown for the name.
    const QFontInfo shown(asked);
    QFont font(shown.family(), asked.pointSize());
    font.setBold(shown.bold());
    font.setItalic(shown.italic());
    QFontDialog dlg(font, parentWidget());
    dlg.setObjectName("ChooseFont");
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    const QFont f = dlg.selectedFont();
    // Left as it opened: the name and size asked for stay as they were.
    if (f.family().compare(font.family(), Qt::CaseInsensitive) == 0 && f.pointSize() == font.pointSize() &&
        f.bold() == font.bold() && f.italic() == font.italic())
        return initial;
    FontChoice out;
    out.name = toUtf8(f.family());
    // pointSize() is -1 for a font sized in pixels; the size asked for is kept then.
    out.size = f.pointSize() > 0 ? f.pointSize() : initial.size;
    out.bold = f.bold();
    out.italic = f.italic();
    return out;
}

} // namespace velanu
