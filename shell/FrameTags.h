#pragma once
// The frame's tag commands: the Tags menu, the tag and link panels and the
// Assistants items. Most hand the clicked item to the tag
// generator, whose results land in the active child's editor; the rest go to
// the active child's own handlers or insert their texts directly.
#include <QObject>

#include <string>

namespace velanu {

class TEditForm;
class TFrameForm;

class TFrameTags : public QObject {
    Q_OBJECT
public:
    // Parented to the frame, which frees it; binds the generator's file pickers.
    explicit TFrameTags(TFrameForm& frame);

    void StructureTagsClick(QObject* sender);
    void HeaderTags(QObject* sender);
    void StyleTags(QObject* sender);
    void FontSizeRelativeTags(QObject* sender);
    void FontSizeAbsoluteTags(QObject* sender);
    void Characters1Click(QObject* sender);
    void TextBlockTags(QObject* sender);
    void TableTags(QObject* sender);
    void FormTags(QObject* sender);
    void HyperLinkTags(QObject* sender);
    void ListTags(QObject* sender);
    void CommentTags(QObject* sender);
    void AssistantsClick(QObject* sender);

    // The generator's pickers: empty names when cancelled.
    void SelectLinkFile(std::string& fileName);
    void SelectImageFile(std::string& fileName, std::string& src);

    // Body attributes from the project's style; false when an untitled
    // project child that needs its name stays untitled.
    bool GetBodyStyle(std::string& background, std::string& bodyColors);
    static void TrimTrailingBlanks(const std::string& text, std::string& result);

private:
    TEditForm* active() const;
    std::string selectedText() const;

    TFrameForm& frame_;
};

// The frame's tag commands, made on first use.
TFrameTags& FrameTags(TFrameForm& frame);

} // namespace velanu
