#pragma once
// TBasicTags builds the HTML of the frame's tag commands. A command is named
// by the Tag number of the menu item or button that was clicked; the result
// goes out through the events and never straight into an editor, so the
// generator works without any window and the frame decides where text lands.
// The frame creates it with the Qt dialogs:
//   TBasicTags tags(std::make_unique<TQtTagDialogs>(frame));
#include "tags/ImageTag.h"
#include "tags/TagDialogs.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace velanu {

class TBasicTags {
public:
    // The sender is always the generator itself.
    using TInsertTextEvent = std::function<void(TBasicTags& Sender, const std::string& Text)>;
    using TInsertTagPairEvent = std::function<void(TBasicTags& Sender, const std::string& OpenTag,
                                                   const std::string& CloseTag, int32_t CaretOffset)>;
    // Answers the link text of a project file, empty when cancelled.
    using TSelectLinkFileEvent = std::function<void(TBasicTags& Sender, std::string& FileName)>;
    // Answers the image's full path and its SRC text, both empty when cancelled.
    using TSelectImageFileEvent =
        std::function<void(TBasicTags& Sender, std::string& FileName, std::string& Src)>;

    // dialogs runs the link, image, form-field and rule dialogs; without it
    // every dialog counts as cancelled.
    explicit TBasicTags(std::unique_ptr<TTagDialogs> dialogs = nullptr);
    TBasicTags(const TBasicTags&) = delete;
    TBasicTags& operator=(const TBasicTags&) = delete;

    int32_t CaretOffset = 0;      // 0, or -2: inside the `">` that ends the open text
    std::string OpenTag;
    std::string CloseTag;
    std::string ParagraphOpen;    // with ^p / ^t escapes
    std::string ParagraphClose;
    uint8_t CaseStyle = 0;        // 0 upper, 1 lower, 2 as written
    uint8_t ParagraphStyle = 0;   // 0 nothing, 1 </P>, 2 the custom texts
    bool UseTarget = false;       // the link dialog's last target choice
    std::string Target = "_top";
    TImageTag ImageTag;

    TInsertTextEvent OnInsertText;
    TInsertTagPairEvent OnInsertTagPair;
    TSelectLinkFileEvent OnSelectLinkFile;
    TSelectImageFileEvent OnSelectImageFile;

    void SetCaseStyle(uint8_t value) { CaseStyle = value; }
    void SetParagraphStyle(uint8_t value) { ParagraphStyle = value; }
    void SetParagraphTags(const std::string& open, const std::string& close)
    {
        ParagraphOpen = open;
        ParagraphClose = close;
    }

    void StructureClick(int tag);                                    // 1-3
    // Background is a whole attribute or empty; BodyColors blank-separated attributes or empty.
    void BodyClick(int tag, const std::string& background, const std::string& bodyColors);  // 4, 5
    void NewDocument(const std::string& title, const std::string& background,
                     const std::string& bodyColors);
    void ParagraphClick(int tag);                                    // 11-15
    // text: the selection (the e-mail address for 24). url prefills the
    // address of a link (21), for links made from a browser's page.
    void LinkClick(int tag, const std::string& text, bool showDialog,
                   const std::string& url = {});                     // 21-26
    void FormClick(int tag, const std::string& eMail);               // 41-45
    void TableClick(int tag);                                        // 51-53

    // ^p gives CR LF, ^t a tab; a caret before anything else is dropped, a final one kept.
    static std::string ExpandEscapes(const std::string& text);
    // The selection without its tags, blanks turned into underscores.
    static std::string MakeAnchorName(const std::string& text);

    // Completes OpenTag from the link dialog; linkText comes back as edited.
    bool ShowURLDialog(std::string& linkText, const std::string& url);

    TTagDialogs* Dialogs() const { return dialogs_.get(); }

private:
    void ApplyCase();
    void UseParagraphTags();
    bool ShowInputForm();
    void DeliverPair();
    void DeliverText(const std::string& text);

    std::unique_ptr<TTagDialogs> dialogs_;
};

} // namespace velanu
