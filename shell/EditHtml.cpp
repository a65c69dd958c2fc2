// The editing child's own HTML commands: heading, style and font size pairs
// built here, and the colour, entity and table assistants whose results go
// into this child's editor.
#include "shell/MDIEdit.h"

#include "shell/BrowserPreview.h"
#include "shell/MDIFrame.h"
#include "model/Prodata.h"

#include "editor/HtmlView/HTMLEditor.h"
#include "platform/CodePage.h"
#include "platform/Prompter.h"
#include "platform/qt/DdeClientConv.h"
#include "tags/AssistantFrame.h"
#include "tags/Extended.h"
#include "tags/ExtendedForm.h"
#include "tags/FontColorForm.h"
#include "tags/TableForm.h"
#include "tags/Tags.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>
#include <QAction>
#include <QLineEdit>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace velanu {

namespace {

// The cast matters for bytes above 127: as a plain char they can be negative, which tolower does
// not accept.
std::string lowerCase(std::string s)
{
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string upperCase(std::string s)
{
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Editor text is Windows-1252 bytes, so it is decoded before Qt sees it; byte 0x80, for example,
// becomes the euro sign.
QString fromBytes(const std::string& bytes)
{
    const std::u32string u = cp1252Decode(bytes);
    return QString::fromUcs4(u.data(), qsizetype(u.size()));
}

// Without a Tags object the style counts as 0, upper case.
uint8_t caseStyleOf(const TFrameForm& frame) { return frame.Tags ? frame.Tags->CaseStyle : 0; }

// What the assistants read from and write back to the frame.
TAssistantFrame assistantFrame(TFrameForm& frame)
{
    // The assistants work on these copies. A changed colour or body tag reaches the frame only
    // when the caller copies it back after the form was accepted. Project is a borrowed pointer
    // and Test refers to the frame, so the result must not outlive the frame.
    TAssistantFrame f;
    f.CaseStyle = caseStyleOf(frame);
    f.FontColor = frame.FontColor;
    f.BodyTag = frame.BodyTag;
    f.SaveFirstMessage = frame.SaveFirstMessage;
    f.Project = frame.Project.get();
    f.Test = [&frame](const std::string& fileName) { Test(frame.BrowserSettings(), fileName); };
    return f;
}

} // namespace

// The pairs are built in upper case, so style 1 alone needs work; styles 0 and 2 both want
// upper-case tag names. Call it before adding attributes or values, since it lowers the whole
// text.
void TEditForm::ApplyTagCase()
{
    if (caseStyleOf(frame_) == 1) {
        OpenTag = lowerCase(OpenTag);
        CloseTag = lowerCase(CloseTag);
    }
}

void TEditForm::HeaderTags(const QObject* sender)
{
    OpenTag = "<H" + std::to_string(TagOf(sender)) + ">";
    // For level 2 the opening tag is "<H2>" and the three characters from position 1 are "H2>",
    // giving "</H2>". This fits one-digit levels only.
    CloseTag = "</" + OpenTag.substr(1, 3);
    ApplyTagCase();
    Editor->InsertTags(OpenTag, CloseTag, 0);
}

void TEditForm::FontStyleClick(const QObject* sender)
{
    // The numbers come from the sender's Tag. Any other number leaves the opening tag of the
    // previous command in place.
    switch (TagOf(sender)) {
    case 1: OpenTag = frame_.Strong ? "<STRONG>" : "<B>"; break;
    case 2: OpenTag = frame_.Emphasis ? "<EM>" : "<I>"; break;
    case 3: OpenTag = "<U>"; break;
    case 4: OpenTag = "<CENTER>"; break;
    default: break;
    }
    // A child that never built a pair has nothing to close.
    if (OpenTag.empty()) return;
    // Everything after the first bracket is reused, so "<B>" gives "</B>". It is done before the
    // case change so that both halves go through it together.
    CloseTag = "</" + OpenTag.substr(1);
    ApplyTagCase();
    Editor->InsertTags(OpenTag, CloseTag, 0);
}

// Leaves the opening tag unfinished after the quote; the callers add the number and close it.
// Style 0 gives <FONT SIZE=", style 1 gives <font size=", and style 2 keeps the literal as it is
// written, with the tag in upper and the attribute in lower case.
void TEditForm::InitFontSizeTags()
{
    OpenTag = "<FONT size=\"";
    CloseTag = "</FONT>";
    switch (caseStyleOf(frame_)) {
    case 1:
        OpenTag = lowerCase(OpenTag);
        CloseTag = lowerCase(CloseTag);
        break;
    case 0: OpenTag = upperCase(OpenTag); break;
    default: break;
    }
}

void TEditForm::FontSizeRelativeTags(const QObject* sender)
{
    InitFontSizeTags();
    const int n = TagOf(sender);
    // A negative number brings its own sign, so a plus is added only above zero: 2 gives "+2", -1
    // gives "-1" and 0 gives "0".
    OpenTag += (n > 0 ? "+" : "") + std::to_string(n) + "\">";
    Editor->InsertTags(OpenTag, CloseTag, 0);
}

void TEditForm::FontSizeAbsoluteTags(const QObject* sender)
{
    InitFontSizeTags();
    OpenTag += std::to_string(TagOf(sender)) + "\">";
    Editor->InsertTags(OpenTag, CloseTag, 0);
}

void TEditForm::TextBlockTags(const QObject* sender)
{
    if (frame_.Tags) frame_.Tags->ParagraphClick(TagOf(sender));
}

// True when the attribute is absent or well formed. The attribute is passed with its opening
// quote, so the value starts right after the match, and both texts are lowered to make the search
// ignore case.
bool TEditForm::CheckBodyAttribute(const std::string& attribute, const std::string& tag,
                                   bool colorTest)
{
    const std::string a = lowerCase(attribute);
    const std::string t = lowerCase(tag);
    const size_t at = t.find(a);
    if (at == std::string::npos) return true;
    const size_t from = at + a.size();
    // Takes the rest of the tag without its final bracket: <body text="#000000"> leaves #000000"
    // with the closing quote. The length test keeps the unsigned subtraction from wrapping round
    // when the tag ends right after the match.
    std::string value = from + 1 <= t.size() ? t.substr(from, t.size() - 1 - from) : std::string();
    const size_t blank = value.find(' ');
    // Cut after the first blank, so a quote belonging to a later attribute cannot stand in for a
    // missing one here.
    if (blank != std::string::npos) value.resize(blank + 1);
    if (value.find('"') == std::string::npos) {
        prompter().MessageDlg("Missing end quote", mtError, mbOK);
        return false;
    }
    if (colorTest) {
        // Skips the first character, the number sign, and takes up to six more. A short value such
        // as #fff" yields fff" and is refused for its length.
        const std::string digits = value.size() > 1 ? value.substr(1, 6) : std::string();
        bool hex = digits.size() == 6;
        for (char c : digits) hex = hex && std::isxdigit(static_cast<unsigned char>(c));
        if (!hex) {
            prompter().MessageDlg("#" + digits + " is not a correct hex value.", mtError, mbOK);
            return false;
        }
    }
    return true;
}

// A document without a body tag passes. The first bad attribute ends the checks, so the user sees
// one detailed message and then the general one.
bool TEditForm::CheckBodyTag()
{
    const std::string tag = Editor->GetBodyTag();
    if (tag.empty()) return true;
    bool ok = CheckBodyAttribute("background=\"", tag, false);
    // The blank before link keeps the search from stopping inside vlink or alink.
    for (const char* a : {"bgcolor=\"", "text=\"", " link=\"", "vlink=\"", "alink=\""})
        ok = ok && CheckBodyAttribute(a, tag, true);
    if (!ok) prompter().MessageDlg("Found an error in the syntax of the body tag", mtError, mbOK);
    return ok;
}

void TEditForm::FontColor1Click()
{
    // Checked first because the form is given the body tag to work from; a broken one stops the
    // command before the form is built.
    if (!CheckBodyTag()) return;
    TAssistantFrame f = assistantFrame(frame_);
    TFontColorForm form(f, &frame_);
    form.BodyTag = Editor->GetBodyTag();
    form.DocumentFile = FileName;
    form.TitleEdit->setText(fromBytes(Editor->GetTitle()));
    form.DocumentMode = false;
    form.Tag = Tag;
    if (form.exec() != QDialog::Accepted) return;
    frame_.FontColor = f.FontColor;
    OpenTag = "<FONT ";
    CloseTag = "</FONT>";
    // Comes before the attribute is added, whose case follows another rule: style 2 gives <FONT
    // color=, with the tag name still in upper case.
    ApplyTagCase();
    // Stored blue, green, red; written red, green, blue.
    std::string bgr = frame_.FontColor;
    // Padding to six digits keeps the substr calls in range, as substr throws when it starts past
    // the end. A stored FF8000 is written as #0080FF.
    bgr.resize(6, '0');
    OpenTag += caseStyleOf(frame_) == 0 ? "COLOR=" : "color=";
    OpenTag += "\"#" + bgr.substr(4, 2) + bgr.substr(2, 2) + bgr.substr(0, 2) + "\">";
    Editor->InsertTags(OpenTag, CloseTag, 0);
}

// Uses the same form as FontColor1Click in document mode. The result replaces the body tag instead
// of wrapping the marked text, and cancelling leaves frame and editor alone.
void TEditForm::DocumentColors1Click()
{
    if (!CheckBodyTag()) return;
    TAssistantFrame f = assistantFrame(frame_);
    TFontColorForm form(f, &frame_);
    form.setWindowTitle("Document Colors Assistant");
    form.BodyTag = Editor->GetBodyTag();
    form.TitleEdit->setText(fromBytes(Editor->GetTitle()));
    form.DocumentFile = FileName;
    form.DocumentMode = true;
    form.Tag = Tag;
    if (form.exec() != QDialog::Accepted) return;
    frame_.BodyTag = f.BodyTag;
    Editor->SetBodyTag(frame_.BodyTag);
}

void TEditForm::Characters1Click()
{
    TExtendedForm palette(&frame_);
    if (palette.exec() != QDialog::Accepted) return;
    Editor->SetSelText(EntityToInsert(palette.Entity, palette.RightButton));
}

void TEditForm::Table3Click()
{
    TAssistantFrame f = assistantFrame(frame_);
    TTableForm form(f, &frame_);
    // The main window is out of sight while the table form runs. The guard below is declared after
    // the form, so on leaving the frame is shown before the form is destroyed.
    frame_.hide();
    // Shown again whatever the result, also when the insertion is refused.
    struct ShowAgain {
        TFrameForm& frame;
        ~ShowAgain() { frame.show(); }
    } showAgain{frame_};
    const int result = form.exec();
    if (result == QDialog::Accepted) {
        // The block stays in the text; only its marking goes.
        Editor->SetSelLength(0);
        Editor->CancelSelection();
        // As one text: the table goes in whole or, when it would make the
        // text too large, not at all.
        std::string table;
        // Each line is followed by two line ends, so "a" and "b" become a, an empty line, b and
        // another empty line.
        for (const std::string& line : form.TableLines) table += line + "\r\n\r\n";
        Editor->InsertText(table);
    }
    form.TableLines.clear();
}

// Empty means the default search in WordWeb1Click; any other value is used as the library name
// unchanged.
std::string TEditForm::ThesaurusLibrary;

void TEditForm::WordWeb1Click()
{
    // Marked word in, chosen word out, each in a 256-byte C string; the
    // third argument is always 1; the window is the look-up's owner.
    using ShowModalWordWeb = uint16_t (*)(char* word, char* answer, uint16_t flags, uintptr_t window);
    const char* const notInstalled = "WordWeb is not properly installed.";
    QString name = QString::fromStdString(ThesaurusLibrary);
    if (name.isEmpty()) {
        // The one built beside the program, else the loader's search.
        const QString beside = QCoreApplication::applicationDirPath() + "/libwweb32.so";
        name = QFileInfo::exists(beside) ? beside : QString("wweb32");
    }
    QLibrary library(name);
    if (!library.load()) {
        prompter().MessageDlg(notInstalled, mtError, mbOK);
        return;
    }
    // Nothing checks the resolved symbol against the alias above, so the alias has to match the
    // library's real signature exactly.
    auto lookUp = reinterpret_cast<ShowModalWordWeb>(library.resolve("ShowModalWordWeb"));
    if (!lookUp) {
        prompter().MessageDlg(notInstalled, mtError, mbOK);
        library.unload();
        return;
    }
    char word[256] = {};
    char answer[256] = {};
    const std::string marked = Editor->GetSelectionText();
    // At most 255 bytes are copied into a zeroed buffer, so the last byte stays zero and ends the
    // string; a longer selection is cut.
    std::memcpy(word, marked.data(), std::min<size_t>(marked.size(), 255));
    const uint16_t result = lookUp(word, answer, 1, uintptr_t(winId()));
    // Ends the string whatever the library wrote, before it is read as text.
    answer[255] = 0;
    // A zero result leaves the marked text as it was.
    if (result != 0) Editor->SetSelText(answer);
    // lookUp must not be called after this. The answer is already in a local buffer and in the
    // editor.
    library.unload();
}

// Opens a link only to learn whether a server answers, and closes it at once. The child's own
// conversation is used when it has one, else the shared one. The answer can be out of date by the
// time of the click, so GetURLClick opens the link again and gives up if that fails.
void TEditForm::SetPopUpItems()
{
    TDdeClientConv& dde = DdeClientConv1 ? *DdeClientConv1 : DdeClientConv();
    dde.SetLink("Netscape", "WWW_GetWindowInfo");
    const bool open = dde.OpenLink();
    if (open) dde.CloseLink();
    if (GetURL) GetURL->setEnabled(open);
}

void TEditForm::GetURLClick(QObject* sender)
{
    TDdeClientConv& dde = DdeClientConv1 ? *DdeClientConv1 : DdeClientConv();
    dde.SetLink("Netscape", "WWW_GetWindowInfo");
    if (!dde.OpenLink()) return;
    std::string reply = dde.RequestData("\"0xFFFFFFFF\"");
    dde.CloseLink();
    // Cuts the reply at its first zero byte; without one, find returns npos and the whole reply is
    // kept.
    reply = reply.substr(0, reply.find('\0'));
    // "address","[title]"...: the address after the first character up to
    // the next quote, the title between the next brackets.
    std::string address, title;
    if (reply.size() > 1) {
        const size_t quote = reply.find('"', 1);
        address = reply.substr(1, quote == std::string::npos ? std::string::npos : quote - 1);
        if (quote != std::string::npos) {
            const size_t open = reply.find('[', quote + 1);
            if (open != std::string::npos) {
                const size_t close = reply.find(']', open + 1);
                title = reply.substr(open + 1, close == std::string::npos ? std::string::npos
                                                                          : close - open - 1);
            }
        }
    }
    if (sender) sender->setProperty("Tag", 21);
    // Tested before the editor is touched, so no title is left in the text without its link.
    if (!frame_.Tags) return;
    // The address fills the link; without the link dialog the pair wraps the
    // marked block, and with nothing marked the title is put in and wrapped.
    const bool dialog = frame_.URLDialog1->isChecked();
    if (!dialog && !title.empty() && Editor->GetSelectionText().empty()) {
        // Read before the insertion, while the caret still marks where the title will begin. At
        // offset 100, Home is then selected from 100 to 104.
        const int32_t at = Editor->GetCaretOffset();
        Editor->SetSelText(title);
        TPoint from, to;
        // Offsets are turned into positions after the title is in, since the end position does not
        // exist before that. The selection makes the title the marked block that LinkClick wraps.
        Editor->PosFromOffset(at, from);
        Editor->PosFromOffset(at + int32_t(title.size()), to);
        Editor->SetSelection(from, to, selStream);
    }
    frame_.Tags->LinkClick(21, title, dialog, address);
}

} // namespace velanu
