/*
 * Routes the frame's tag commands, from menu actions and tool buttons, to what does the inserting:
 * the active child, its editor or the frame's Tags object. The constructor finds each control by
 * name and ties it to its group's handler, passing the control itself as the sender. Handlers that
 * serve several commands tell them apart, here or further on, by the sender's tag number or object
 * name, and they do nothing without an active child. Two callbacks set on Tags lead back here for
 * the file pickers.
 */
#include "shell/FrameTags.h"

#include "shell/MDIEdit.h"
#include "shell/MDIFrame.h"
#include "shell/Sfile.h"
#include "model/Prodata.h"

#include "editor/HtmlView/HTMLEditor.h"
#include "platform/Prompter.h"
#include "tags/Tags.h"

#include <QAction>
#include <QToolButton>

#include <algorithm>
#include <cctype>
#include <functional>
#include <initializer_list>

namespace velanu {

namespace {

// Linux names are case-sensitive: each pattern in both spellings.
const char* const kImageFilter = "Images (*.gif)|*.GIF;*.gif|Images (*.jpg)|*.jpg;*.JPG";

std::string lower(std::string s)
{
    // std::tolower is defined only for EOF and values that fit an unsigned char. Without the cast,
    // a byte above 127 could arrive as a negative number.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

// Looks for the object by type and name before making one, so the controls are connected once per
// frame. A new one has the frame as its parent and is freed with it.
TFrameTags& FrameTags(TFrameForm& frame)
{
    if (auto* t = frame.findChild<TFrameTags*>("FrameTags", Qt::FindDirectChildrenOnly)) return *t;
    return *new TFrameTags(frame);
}

TFrameTags::TFrameTags(TFrameForm& frame) : QObject(&frame), frame_(frame)
{
    // Must stay the same as the name FrameTags() searches for.
    setObjectName("FrameTags");
    using Handler = void (TFrameTags::*)(QObject*);
    struct Group { Handler run; std::initializer_list<const char*> names; };
    const Group groups[] = {
        {&TFrameTags::StructureTagsClick, {"HTML1", "Head1", "Title1", "Simple1", "Default1"}},
        {&TFrameTags::HeaderTags, {"N1TopLevel1", "N2SecondLevel1", "N3ThirdLevel1", "N4FourthLevel1",
                                   "N5FifthLevel1", "N6BottomLevel1", "H1Button", "H2Button",
                                   "H3Button", "H4Button"}},
        {&TFrameTags::StyleTags, {"Bold1", "Italic1", "Underline1", "Center1", "StyleButton1",
                                  "StyleButton2", "StyleButton3", "StyleButton4"}},
        {&TFrameTags::FontSizeRelativeTags, {"aSize21", "bSize11", "cSize11", "dSize21", "eSize31",
                                             "fSize41", "F1Button", "F2Button", "F4Button",
                                             "F5Button", "F6Button", "F7Button"}},
        {&TFrameTags::FontSizeAbsoluteTags, {"N1Smallest1", "N2Small1", "N3Normal1", "N4Big1",
                                             "N5Bigger1", "N6Biggest1", "N7Giant1"}},
        {&TFrameTags::TextBlockTags, {"Paragraph2", "LineBreak1", "HorizontalRule2",
                                      "HorizontalRule1", "Blockquote1", "ParagraphButton1",
                                      "ParagraphButton2", "ParagraphButton3"}},
        {&TFrameTags::HyperLinkTags, {"URL1", "RelativeURL1", "Image1", "Anchor1", "Email1",
                                      "Newsgroup1", "LinkButton1", "LinkButton2", "LinkButton3",
                                      "LinkButton4", "LinkButton5", "LinkButton6"}},
        {&TFrameTags::FormTags, {"Form1", "Input1", "TextArea1", "Listbox1", "Option1",
                                 "FormButton1", "FormButton2", "FormButton3", "FormButton4",
                                 "FormButton5"}},
        {&TFrameTags::TableTags, {"Table2", "RowwithCell1", "Cell1", "TableButton1", "TableButton2",
                                  "TableButton3"}},
        {&TFrameTags::ListTags, {"Bulleted1", "Numbered1", "ListItem1", "Definition1", "ListButton1",
                                 "ListButton2", "ListButton3", "ListButton4"}},
        {&TFrameTags::CommentTags, {"Comment1", "Description1", "Keywords1"}},
        {&TFrameTags::Characters1Click, {"Characters1"}},
        {&TFrameTags::AssistantsClick, {"BasicStructure1", "Table3", "DocumentColors1", "FontColor1",
                                        "Thesaurus1"}},
    };
    for (const Group& g : groups) {
        for (const char* name : g.names) {
            // A name is tried as an action first and as a button only if no action has it. One
            // that is neither is passed over silently, so a misspelt name shows up only as a
            // control that does nothing.
            if (QAction* a = frame.action(name)) {
                // The method pointer is copied, as the table of groups ends with the constructor.
                // The control is captured too, since the handler needs it as the sender.
                connect(a, &QAction::triggered, this, [this, a, run = g.run] { (this->*run)(a); });
            } else if (QToolButton* b = frame.button(name)) {
                connect(b, &QToolButton::clicked, this, [this, b, run = g.run] { (this->*run)(b); });
            }
        }
    }
    if (QAction* option = frame.action("Option1")) option->setToolTip("Only as part of a box");

    // Tags must already exist when this object is made, or the callbacks stay unset. Both answer
    // by filling in the strings they are given.
    if (frame.Tags) {
        frame.Tags->OnSelectLinkFile = [this](TBasicTags&, std::string& fileName) {
            SelectLinkFile(fileName);
        };
        frame.Tags->OnSelectImageFile = [this](TBasicTags&, std::string& fileName, std::string& src) {
            SelectImageFile(fileName, src);
        };
    }
}

// Asked afresh for every command, as another window may have become active since the last one.
TEditForm* TFrameTags::active() const { return frame_.ActiveChild(); }

std::string TFrameTags::selectedText() const
{
    TEditForm* c = active();
    return c ? c->Editor->GetSelectionText() : std::string();
}

// ---- Forwarding ---------------------------------------------------------

void TFrameTags::HeaderTags(QObject* sender)
{
    if (TEditForm* c = active()) c->HeaderTags(sender);
}

void TFrameTags::StyleTags(QObject* sender)
{
    if (TEditForm* c = active()) c->FontStyleClick(sender);
}

void TFrameTags::FontSizeRelativeTags(QObject* sender)
{
    if (TEditForm* c = active()) c->FontSizeRelativeTags(sender);
}

void TFrameTags::FontSizeAbsoluteTags(QObject* sender)
{
    if (TEditForm* c = active()) c->FontSizeAbsoluteTags(sender);
}

void TFrameTags::Characters1Click(QObject*)
{
    if (TEditForm* c = active()) c->Characters1Click();
}

void TFrameTags::TextBlockTags(QObject* sender)
{
    // The child serves only as a guard here: Tags is not told which one it is. Tables and forms
    // work the same way.
    if (active()) frame_.Tags->ParagraphClick(TagOf(sender));
}

void TFrameTags::TableTags(QObject* sender)
{
    if (active()) frame_.Tags->TableClick(TagOf(sender));
}

void TFrameTags::FormTags(QObject* sender)
{
    if (active()) frame_.Tags->FormClick(TagOf(sender), frame_.Project ? frame_.Project->Email : "");
}

// ---- Structure, links, lists, comments ----------------------------------

void TFrameTags::StructureTagsClick(QObject* sender)
{
    if (!active()) return;
    const int tag = TagOf(sender);
    // Tag 4 asks for a plain body and tag 5 for one in the project's style. If GetBodyStyle
    // returns false, nothing is inserted.
    if (tag >= 1 && tag <= 3) {
        frame_.Tags->StructureClick(tag);
    } else if (tag == 4) {
        frame_.Tags->BodyClick(tag, {}, {});
    } else if (tag == 5) {
        std::string background, colors;
        if (GetBodyStyle(background, colors)) frame_.Tags->BodyClick(tag, background, colors);
    }
}

void TFrameTags::HyperLinkTags(QObject* sender)
{
    if (!active()) return;
    const int tag = TagOf(sender);
    const bool urlDialog = frame_.URLDialog1->isChecked();
    // The tag decides which text LinkClick starts from and whether a dialog is wanted. With both
    // menu switches on, 21, 23 and 26 pass true, while 22, 24 and 25 pass false whatever the
    // switches say.
    switch (tag) {
    case 21: frame_.Tags->LinkClick(tag, selectedText(), urlDialog); break;
    case 22: frame_.Tags->LinkClick(tag, selectedText(), false); break;
    case 23: frame_.Tags->LinkClick(tag, {}, frame_.ImageDialog1->isChecked()); break;
    case 24: frame_.Tags->LinkClick(tag, frame_.Project ? frame_.Project->Email : "", false); break;
    case 25: frame_.Tags->LinkClick(tag, {}, false); break;
    case 26: frame_.Tags->LinkClick(tag, selectedText(), urlDialog); break;
    default: break;
    }
}

void TFrameTags::ListTags(QObject* sender)
{
    TEditForm* c = active();
    if (!c) return;
    // Lists go straight to the child's editor, not through Tags. A tag outside 31 to 34 does
    // nothing.
    switch (TagOf(sender)) {
    case 31: c->Editor->MakeList(true); break;
    case 32: c->Editor->MakeList(false); break;
    case 33: c->Editor->SetSelText("<LI>"); break;
    case 34: c->Editor->DefinitionList(); break;
    default: break;
    }
}

void TFrameTags::CommentTags(QObject* sender)
{
    TEditForm* c = active();
    if (!c) return;
    // Told apart by object name, not by tag, so renaming one of these controls changes what it
    // inserts.
    const QString name = sender->objectName();
    if (name == "Comment1") {
        c->InsertTags("<!-- ", " -->", 0);
        return;
    }
    std::string p1 = "<META ", p2 = "NAME=\"", p3 = " CONTENT=\"";
    // Style 1 lowers everything, giving meta, name and content. Style 2 keeps META in capitals and
    // lowers only the two attribute names, which is why case 1 falls through into it. Other values
    // leave all three in capitals.
    switch (frame_.Tags->CaseStyle) {
    case 1: p1 = lower(p1); [[fallthrough]];
    case 2:
        p2 = lower(p2);
        p3 = lower(p3);
        break;
    default: break;
    }
    // Any sender other than Keywords1 that gets this far is treated as the description.
    const std::string what = name == "Keywords1" ? "keywords" : "description";
    c->InsertTags(p1 + p2 + what + "\"" + p3, "\">", 0);
}

// ---- Pickers and styles -------------------------------------------------

void TFrameTags::SelectLinkFile(std::string& fileName)
{
    // Cleared first, so a cancelled picker leaves an empty name, not the caller's old one.
    fileName.clear();
    if (!frame_.Project) return;
    TSelectFileForm picker(frame_);
    picker.Fill(frame_.Project->ReadFileList(projectkeys::AllHTML));
    picker.setWindowTitle("Select File for linking");
    picker.SetMultiSelect(false);
    if (picker.exec() != QDialog::Accepted) return;
    std::string entry = picker.CurrentEntry();
    // With the option on, page.htm becomes page.html. The comparison is case-sensitive, so
    // PAGE.HTM stays as it is, and so does an entry that is nothing but the extension.
    if (entry.size() > 4 && entry.compare(entry.size() - 4, 4, ".htm") == 0 && frame_.HTMtoHTML)
        entry += "l";
    // The link leads from the linking page, as an image link does; a page
    // outside the root (or untitled) gets the root-relative name.
    const TRootDir& project = *frame_.Project;
    if (TEditForm* c = active(); c && !entry.empty() && project.PosInRoot(c->FileName)) {
        // The page is named from the root before the two names are compared. With RootDir as /w/,
        // the page /w/a/b.htm is cut to a/b.htm, and its slash is then turned into a backslash.
        std::string page = CleanPath(c->FileName).substr(project.RootDir.size());
        std::replace(page.begin(), page.end(), '/', '\\');
        entry = RelativePath(page, entry);
    }
    // Links are written with forward slashes, so the change is made last, on whichever form of the
    // name was chosen.
    fileName = BackslashToSlash(entry);
}

void TFrameTags::SelectImageFile(std::string& fileName, std::string& src)
{
    TEditForm* c = active();
    if (!c) return;
    // GetImageLink below needs the page's own file name, so an untitled project page is saved
    // first. If that fails, both strings keep the caller's values.
    if (c->Tag > 0 && c->FileName.empty() && !c->SaveAsNewProjectFile()) return;
    // The frame's one open dialog: Open File and Add File start in the
    // images folder from now on.
    if (frame_.Project) frame_.OpenFileDialogInitialDir = frame_.Project->GetImagesDir();
    FileDialogRequest r;
    r.filter = kImageFilter;
    r.initialDir = frame_.OpenFileDialogInitialDir;
    const std::vector<std::string> chosen = prompter().OpenFile(r);
    if (chosen.empty()) return;
    fileName = chosen.front();
    // A project page gets a link worked out from its own location. Any other page gets the
    // picture's full name as a file URL.
    if (c->Tag > 0 && frame_.Project) {
        std::string link;
        frame_.Project->GetImageLink(fileName, c->FileName, link);
        src = link;
    } else {
        // A Linux full name starts with its own slash: no fourth one.
        const std::string path = BackslashToSlash(fileName);
        src = (!path.empty() && path[0] == '/' ? "file://" : "file:///") + path;
    }
}

// False means only that a needed save did not happen, and the caller should then insert nothing.
// True with both strings empty is a normal answer: the page has no project style to apply.
bool TFrameTags::GetBodyStyle(std::string& background, std::string& bodyColors)
{
    background.clear();
    bodyColors.clear();
    TEditForm* c = active();
    if (!c || c->Tag < 1 || !frame_.Project) return true;
    const TDocColors& style = frame_.Project->DocColors;
    if (style.ColorStyle.empty() && style.ImageStyle.empty())
        prompter().MessageDlg("Hint: Go to the Project Manager to change the Style preferences.",
                              mtInformation, mbOK);
    if (!style.ColorStyle.empty()) TrimTrailingBlanks(style.ColorStyle, bodyColors);
    if (!style.ImageStyle.empty()) {
        // The background link is worked out from the page's file name, so an untitled page has to
        // be saved before it can have one.
        if (c->FileName.empty() && !c->SaveAsNewProjectFile()) return false;
        std::string link;
        frame_.Project->GetImageLink(frame_.Project->RootRelativeToFile(style.ImageStyle),
                                     c->FileName, link);
        // Unlike the META tags, this has no part that differs between styles 1 and 2: any style
        // but 0 gives the lower-case attribute.
        background = (frame_.Tags->CaseStyle != 0 ? "background=" : "BACKGROUND=");
        background += "\"" + link + "\"";
    }
    return true;
}

void TFrameTags::TrimTrailingBlanks(const std::string& text, std::string& result)
{
    // Gives npos for text that is empty or all spaces, and the result is then empty. For "red"
    // followed by two spaces it gives 2, so three characters are kept. Tabs are not trimmed.
    const size_t end = text.find_last_not_of(' ');
    result = end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

// ---- Assistants ---------------------------------------------------------

void TFrameTags::AssistantsClick(QObject* sender)
{
    TEditForm* c = active();
    if (!c) return;
    // Each assistant is picked by the control's object name, and a name not listed here does
    // nothing.
    const QString name = sender->objectName();
    if (name == "Table3") {
        c->Table3Click();
    } else if (name == "DocumentColors1") {
        c->DocumentColors1Click();
    } else if (name == "FontColor1") {
        c->FontColor1Click();
    } else if (name == "Thesaurus1") {
        c->WordWeb1Click();
    } else if (name == "BasicStructure1") {
        TRootDir* project = frame_.Project.get();
        const std::string title = project && !project->NoProject ? project->Name : std::string();
        // A project with a background image needs a saved page to link from. A refused save stops
        // here, before the new document is written; once the page has a file name, GetBodyStyle
        // does not ask again.
        if (c->Tag > 0 && c->FileName.empty() && project && !project->DocColors.ImageStyle.empty() &&
            !c->SaveAsNewProjectFile())
            return;
        std::string background, colors;
        if (GetBodyStyle(background, colors)) frame_.Tags->NewDocument(title, background, colors);
    }
}

} // namespace velanu
