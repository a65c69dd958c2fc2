#pragma once
// TImageTag builds one <IMG> tag for an image file, sized from the file's
// header when it is a GIF, optionally through the image dialog.
#include <cstdint>
#include <optional>
#include <string>

namespace velanu {

class TTagDialogs;

// What the image dialog shows and returns.
struct TImageFields {
    std::string Src;
    std::string Alt;
    std::string Width;
    std::string Height;
    std::string Align;
    int32_t Border = -1;      // -1 = no attribute (box unchecked)
    int32_t HSpace = -1;
    int32_t VSpace = -1;
};

struct TGifSize {
    uint16_t Width = 0;
    uint16_t Height = 0;
};

// The logical screen size of a GIF file. None for a name whose extension is
// not ".gif" (in any case), a file that cannot be read, one shorter than its
// header, or one without a GIF87a/GIF89a signature.
std::optional<TGifSize> ReadGifHeader(const std::string& fileName);

class TImageTag {
public:
    std::string FileName;
    std::string Src;
    std::string Align;
    std::string Height;
    std::string Width;
    int32_t Border = -1;
    int32_t HSpace = -1;
    int32_t VSpace = -1;
    std::string Alt;

    // Runs the image dialog; without one the dialog counts as cancelled.
    TTagDialogs* Dialogs = nullptr;

    TImageTag() { Clear(); }

    // True when a tag was built into OpenTag; CloseTag is always emptied.
    bool Execute(const std::string& fileName, const std::string& src, uint8_t caseStyle,
                 std::string& openTag, std::string& closeTag, bool showDialog);
    void Clear();
    // Fills Width and Height from the file; true when it gave a size.
    bool ReadGifSize();
    bool ShowDialog();
    void BuildTag(uint8_t caseStyle, std::string& result) const;
};

} // namespace velanu
