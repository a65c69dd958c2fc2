/*
 * Turns a command number into open and close texts and hands them out through the insert events. A
 * click method typically fills OpenTag and CloseTag, runs ApplyCase while they hold only fixed
 * markup, appends the user's values afterwards so that their case survives, and ends in
 * DeliverPair or DeliverText. The texts and CaretOffset are members that last from one command to
 * the next, so each path has to set what it delivers. A cancelled dialog or an unknown number
 * returns before anything is delivered.
 */
#include "tags/Tags.h"

#include "tags/CaseText.h"

namespace velanu {

TBasicTags::TBasicTags(std::unique_ptr<TTagDialogs> dialogs) : dialogs_(std::move(dialogs))
{
    // The parameter has been moved from by now, so the pointer is taken from the member. It stays
    // null without dialogs, and ownership remains with the generator.
    ImageTag.Dialogs = dialogs_.get();
}

// Recases the whole texts, attribute values included, so user values must be added after the call.
// Case 0 leaves CloseTag alone because the close texts set before the call are already in
// capitals. A caret offset set earlier is lost.
void TBasicTags::ApplyCase()
{
    switch (CaseStyle) {
    case 0: OpenTag = UpperCaseAscii(OpenTag); break;
    case 1:
        OpenTag = LowerCaseAscii(OpenTag);
        CloseTag = LowerCaseAscii(CloseTag);
        break;
    default: break;
    }
    CaretOffset = 0;
}

// Only p and t use up the character after the caret, so "^^p" loses its first caret and still
// gives a line break, while "^x" gives "x".
std::string TBasicTags::ExpandEscapes(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '^' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        // The caret goes; the next character is either an escape letter or
        // taken as it stands (and may itself start an escape).
        const char next = text[i + 1];
        if (next == 'p' || next == 'P') {
            out += "\r\n";
            ++i;
        } else if (next == 't' || next == 'T') {
            out += '\t';
            ++i;
        }
    }
    return out;
}

// Text from '<' to the next '>' is skipped, so "<B>My Page</B>" gives "My_Page". A '<' that is
// never closed drops the rest of the text.
std::string TBasicTags::MakeAnchorName(const std::string& text)
{
    std::string out;
    bool inTag = false;
    for (char c : text) {
        if (inTag) {
            if (c == '>')
                inTag = false;
        } else if (c == '<') {
            inTag = true;
        } else {
            out += c == ' ' ? '_' : c;
        }
    }
    return out;
}

void TBasicTags::UseParagraphTags()
{
    OpenTag = ExpandEscapes(ParagraphOpen);
    CloseTag = ExpandEscapes(ParagraphClose);
}

void TBasicTags::DeliverPair()
{
    if (OnInsertTagPair)
        OnInsertTagPair(*this, OpenTag, CloseTag, CaretOffset);
}

void TBasicTags::DeliverText(const std::string& text)
{
    if (OnInsertText)
        OnInsertText(*this, text);
}

void TBasicTags::StructureClick(int tag)
{
    switch (tag) {
    case 1: OpenTag = "<HTML>"; CloseTag = "</HTML>"; break;
    case 2: OpenTag = "<HEAD>"; CloseTag = "</HEAD>"; break;
    case 3: OpenTag = "<TITLE>"; CloseTag = "</TITLE>"; break;
    default: return;
    }
    ApplyCase();
    DeliverPair();
}

void TBasicTags::BodyClick(int tag, const std::string& background, const std::string& bodyColors)
{
    if (tag != 4 && tag != 5)
        return;
    OpenTag = "<BODY";
    CloseTag = "</BODY>";
    ApplyCase();
    // Added after ApplyCase, because a file name in an attribute may stop matching once its case
    // changes.
    if (tag == 5) {
        if (!background.empty())
            OpenTag += " " + background;
        if (!bodyColors.empty())
            OpenTag += " " + bodyColors;
    }
    OpenTag += ">";
    DeliverPair();
}

void TBasicTags::NewDocument(const std::string& title, const std::string& background,
                             const std::string& bodyColors)
{
    OpenTag = "<HTML>\r\n<HEAD><TITLE>";
    CloseTag = "</TITLE></HEAD>\r\n";
    ApplyCase();
    std::string attrs;
    if (!background.empty())
        attrs += " " + background;
    if (!bodyColors.empty())
        attrs += " " + bodyColors;
    // ApplyCase has already run, so the body markup is spelled out per style here and the
    // attributes keep their case. Style 2 takes the capitals.
    const bool lower = CaseStyle == 1;
    if (!attrs.empty())
        CloseTag += (lower ? "<body " : "<BODY ") + attrs + ">\r\n\r\n" +
                    (lower ? "</body>\r\n</html>" : "</BODY>\r\n</HTML>");
    else
        CloseTag += lower ? "<body>\r\n\r\n</body>\r\n</html>" : "<BODY>\r\n\r\n</BODY>\r\n</HTML>";
    // The title ends the open text, so the split between the two texts falls right behind it,
    // inside the TITLE element.
    OpenTag += title;
    DeliverPair();
}

void TBasicTags::ParagraphClick(int tag)
{
    // Both must start empty: an empty OpenTag later means nothing to insert, and an empty CloseTag
    // sends the text alone instead of as a pair.
    OpenTag.clear();
    CloseTag.clear();
    switch (tag) {
    case 11: OpenTag = "<BR>"; ApplyCase(); break;
    case 12:
        OpenTag = "<P>";
        if (ParagraphStyle == 2) {
            // The user's own texts go in as written, whatever the case style.
            UseParagraphTags();
            CaretOffset = 0;
        } else {
            if (ParagraphStyle == 1)
                CloseTag = "</P>";
            ApplyCase();
        }
        break;
    case 13: OpenTag = "<HR>"; ApplyCase(); break;
    case 14: OpenTag = "<BLOCKQUOTE>"; CloseTag = "</BLOCKQUOTE>"; ApplyCase(); break;
    case 15: {
        const auto rule = dialogs_ ? dialogs_->ShowHRForm(CaseStyle) : std::nullopt;
        if (rule)
            OpenTag = *rule;
        break;
    }
    default: break;
    }
    if (OpenTag.empty())
        return;
    if (CloseTag.empty())
        DeliverText(OpenTag);
    else
        DeliverPair();
}

// OpenTag must already end in the HREF word and its opening quote, since the dialog's result is
// appended to it. The target choice is remembered for the next link only after OK; on Cancel the
// members and linkText stay as they were.
bool TBasicTags::ShowURLDialog(std::string& linkText, const std::string& url)
{
    TURLFields f;
    f.LinkText = linkText;
    f.URL = url;
    f.UseTarget = UseTarget;
    f.Target = Target;
    if (!dialogs_ || !dialogs_->ShowURLForm(f))
        return false;
    OpenTag += URLAnchorTail(f, CaseStyle);
    UseTarget = f.UseTarget;
    Target = f.Target;
    linkText = f.LinkText;
    return true;
}

void TBasicTags::LinkClick(int tag, const std::string& text, bool showDialog, const std::string& url)
{
    if (tag < 21 || tag > 26)
        return;
    OpenTag = CaseStyle == 1 ? "<a " : "<A ";
    CloseTag = CaseStyle == 1 ? "</a>" : "</A>";
    OpenTag += CaseStyle == 0 ? "HREF=\"" : "href=\"";
    CaretOffset = 0;

    // With the dialog the anchor goes out whole, link text included, so the
    // selection it replaces is kept in full.
    auto completeByDialog = [&](const std::string& address) {
        std::string linkText = text;
        if (ShowURLDialog(linkText, address))
            DeliverText(OpenTag + linkText + CloseTag);
    };

    switch (tag) {
    case 21:
        if (showDialog) {
            completeByDialog(url);
            return;
        }
        OpenTag += url + "\">";
        // With no address the open text ends in an empty pair of quotes, and two characters back
        // from its end lies between them.
        CaretOffset = url.empty() ? -2 : 0;
        break;
    case 22:
        if (text.empty()) {
            OpenTag = "<A NAME=\"\">";
            CaretOffset = -2;
        } else {
            OpenTag = "<A NAME=\"" + MakeAnchorName(text) + "\">";
        }
        CloseTag.clear();
        break;
    case 23: {
        std::string fileName, src;
        if (OnSelectImageFile)
            OnSelectImageFile(*this, fileName, src);
        if (fileName.empty() || src.empty())
            return;
        if (!ImageTag.Execute(fileName, src, CaseStyle, OpenTag, CloseTag, showDialog))
            return;
        // Without the dialog the caret waits inside the empty ALT value.
        CaretOffset = showDialog ? 0 : -2;
        break;
    }
    case 24: OpenTag += "mailto:" + text + "\">"; break;
    case 25:
        OpenTag += "news:\">";
        CaretOffset = -2;
        break;
    case 26: {
        std::string fileName;
        if (OnSelectLinkFile)
            OnSelectLinkFile(*this, fileName);
        if (fileName.empty())
            return;
        if (showDialog) {
            completeByDialog(fileName);
            return;
        }
        OpenTag += fileName + "\">";
        break;
    }
    }
    DeliverPair();
}

bool TBasicTags::ShowInputForm()
{
    const auto field = dialogs_ ? dialogs_->ShowInputForm(CaseStyle) : std::nullopt;
    if (!field)
        return false;
    OpenTag = *field;
    CloseTag.clear();
    // The finished tag does not go through ApplyCase, so the caret is reset here.
    CaretOffset = 0;
    return true;
}

void TBasicTags::FormClick(int tag, const std::string& eMail)
{
    switch (tag) {
    case 41:
        OpenTag = "<FORM method=post action=\"";
        CloseTag = "</FORM>";
        // Runs before the address is added, so the e-mail address keeps its case.
        ApplyCase();
        OpenTag += "mailto:" + eMail + "\">";
        break;
    case 42:
        OpenTag = "<TEXTAREA name=freetext wrap rows=5 cols=45>";
        CloseTag = "</TEXTAREA>";
        ApplyCase();
        break;
    case 43: {
        OpenTag = "<OPTION selected>";
        CloseTag.clear();
        ApplyCase();
        // ApplyCase works on the members alone, so the first option is cased and set aside before
        // they are reused. The name "Whatever" is added after the second pass and keeps its
        // spelling in every style.
        const std::string option = OpenTag;
        OpenTag = "<SELECT size=1 name=\"";
        CloseTag = "<OPTION></SELECT>";
        ApplyCase();
        OpenTag += "Whatever\">" + option;
        break;
    }
    case 44:
        OpenTag = "<OPTION>";
        CloseTag.clear();
        ApplyCase();
        break;
    case 45:
        if (!ShowInputForm())
            return;
        break;
    default: return;
    }
    DeliverPair();
}

// Each open text ends inside a cell and each close text starts there, so the split marks the place
// of the cell's content.
void TBasicTags::TableClick(int tag)
{
    switch (tag) {
    case 51: OpenTag = "<TABLE><TR><TD>"; CloseTag = "</TD></TR></TABLE>"; break;
    case 52: OpenTag = "<TR><TD>"; CloseTag = "</TD></TR>"; break;
    case 53: OpenTag = "<TD>"; CloseTag = "</TD>"; break;
    default: return;
    }
    ApplyCase();
    DeliverPair();
}

} // namespace velanu
