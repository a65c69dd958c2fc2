/*
 * Turns an image's file name and source text into one IMG tag. Execute resets the object, stores
 * the two names, takes a size from the GIF header, lets the dialog change the fields when asked
 * to, and then has BuildTag write the text. The steps share the object's public members, so their
 * order matters: Clear would wipe anything set before it.
 */
#include "tags/ImageTag.h"

#include "tags/CaseText.h"
#include "tags/TagDialogs.h"

#include "platform/RegularFile.h"

#include <filesystem>

namespace velanu {

std::optional<TGifSize> ReadGifHeader(const std::string& fileName)
{
    // Only the name's own extension counts, so "x.gifx" and a folder "a.gif/x" do not.
    const std::string ext =
        LowerCaseAscii(std::filesystem::path(fileName).filename().extension().string());
    if (ext != ".gif")
        return std::nullopt;
    // Read as a regular file or not at all: a FIFO would make the read wait.
    std::string head;
    // Ten bytes are enough: six for the signature, then two each for width and height.
    if (ReadRegularFile(fileName, head, 10) != FileReadStatus::Ok || head.size() < 10)
        return std::nullopt;
    const auto* h = reinterpret_cast<const unsigned char*>(head.data());
    const std::string signature = head.substr(0, 6);
    if (signature != "GIF87a" && signature != "GIF89a")
        return std::nullopt;
    // Both sizes are stored low byte first: bytes 0x40 0x01 give 64 | 1 << 8 = 320.
    return TGifSize{static_cast<uint16_t>(h[6] | h[7] << 8),
                    static_cast<uint16_t>(h[8] | h[9] << 8)};
}

void TImageTag::Clear()
{
    FileName.clear();
    Src.clear();
    Align.clear();
    Height.clear();
    Width.clear();
    Alt.clear();
    Border = HSpace = VSpace = -1;
}

bool TImageTag::ReadGifSize()
{
    // Emptied first, so a failed read leaves no size from an earlier file.
    Height.clear();
    Width.clear();
    const auto size = ReadGifHeader(FileName);
    if (!size)
        return false;
    Width = std::to_string(size->Width);
    Height = std::to_string(size->Height);
    return true;
}

bool TImageTag::ShowDialog()
{
    TImageFields f;
    f.Src = Src;
    if (ReadGifSize()) {
        f.Width = Width;
        f.Height = Height;
    }
    // Without a dialog object, or after a cancel, the remaining members keep their values and
    // Execute builds no tag.
    if (!Dialogs || !Dialogs->ShowImageForm(f))
        return false;
    Src = f.Src;
    Height = f.Height;
    Width = f.Width;
    Align = f.Align;
    Border = f.Border;
    HSpace = f.HSpace;
    VSpace = f.VSpace;
    Alt = f.Alt;
    return true;
}

void TImageTag::BuildTag(uint8_t caseStyle, std::string& result) const
{
    // This quote closes the SRC value, which the switch below opens.
    std::string attrs = "\"";
    if (!Height.empty())
        attrs += " height=\"" + Height + "\"";
    if (!Width.empty())
        attrs += " width=\"" + Width + "\"";
    if (!Align.empty())
        attrs += " align=" + Align;
    if (Border > -1)
        attrs += " border=" + std::to_string(Border);
    if (HSpace > -1)
        attrs += " hspace=" + std::to_string(HSpace);
    if (VSpace > -1)
        attrs += " vspace=" + std::to_string(VSpace);
    // The ALT value is left open and added last, so that style 0 puts the attributes in upper case
    // but leaves Src and Alt as given.
    attrs += " ALT=\"";
    switch (caseStyle) {
    case 0: result = "<IMG SRC=\"" + Src + UpperCaseAscii(attrs); break;
    case 1: result = "<img src=\"" + Src + attrs; break;
    default: result = "<IMG src=\"" + Src + attrs; break;
    }
    result += Alt + "\">";
}

bool TImageTag::Execute(const std::string& fileName, const std::string& src, uint8_t caseStyle,
                        std::string& openTag, std::string& closeTag, bool showDialog)
{
    Clear();
    FileName = fileName;
    Src = src;
    openTag.clear();
    closeTag.clear();
    if (showDialog && !ShowDialog())
        return false;
    if (!showDialog)
        ReadGifSize();   // a file that is no GIF simply gets no size
    BuildTag(caseStyle, openTag);
    return true;
}

} // namespace velanu
