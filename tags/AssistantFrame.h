#pragma once
// The frame's fields that the colour, entity and table assistants read and
// write. The frame fills one of these before an assistant runs and takes the
// results back after OK, so nothing here needs a window of the shell:
//   TAssistantFrame f{Tags->CaseStyle, FontColor, BodyTag, SaveFirstMessage,
//                     Project.get(), [this](const std::string& file) { ... }};
//   TFontColorForm form(f, this);
//   ... set BodyTag, DocumentFile, Tag, TitleEdit ...
//   if (form.exec() == QDialog::Accepted) FontColor = f.FontColor;
#include <cstdint>
#include <functional>
#include <string>

namespace velanu {

class TBasicProject;

struct TAssistantFrame {
    uint8_t CaseStyle = 0;             // the tag generator's: 0 upper, 1 lower, 2 as written
    std::string FontColor = "FFFFFF";  // six hex digits, blue green red
    std::string BodyTag;               // written by the document colours assistant
    std::string SaveFirstMessage =
        "Save this file first. Velanu needs to know the filename in order to determine "
        "the relative pathname of the image you want to link.";
    TBasicProject* Project = nullptr;  // the current project; none: no project links
    // Shows a file in the configured browsers.
    std::function<void(const std::string& fileName)> Test;
};

} // namespace velanu
