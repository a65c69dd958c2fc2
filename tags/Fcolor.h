#pragma once
// The body tag's colours and background image, read from a document's body
// tag and written back, and the colour texts of the font colour assistant.
//
// Colours are Windows colour values, 0x00BBGGRR. In HTML they are "#RRGGBB";
// the frame keeps the font colour as six hex digits of the value, "BBGGRR".
#include <cstdint>
#include <optional>
#include <string>

namespace velanu {

class TBasicProject;

struct TDoc {
    // Each attribute whole, as written: bgcolor="#FFFFFF"; empty when absent.
    std::string BgColor;
    std::string Text;
    std::string Link;
    std::string ALink;
    std::string VLink;
    std::string Background;   // background="..." as written, any length
    std::string BodyText;     // the body tag with the attributes above cut out
};

// Reads the attributes out of a body tag (names in any case, each matched
// as a whole attribute name). A colour is taken only in the form
// name="#" + six hex digits + quote; anything else is left in BodyText.
TDoc ReadBodyTag(const std::string& bodyTag);

// The colour of an attribute such as text="#FF0000"; none when it holds no
// well-formed colour.
std::optional<uint32_t> AttributeColor(const std::string& attribute);
// The text between an attribute's quotes.
std::string AttributeValue(const std::string& attribute);

std::string HtmlColor(uint32_t color);            // "#RRGGBB"
std::string FontColorText(uint32_t color);        // "BBGGRR"
// The frame's font colour; white when it is not six hex digits.
uint32_t FontColorValue(const std::string& text);

// The background attribute for a link to an image, in the case style.
std::string BackgroundAttribute(const std::string& link, uint8_t caseStyle);
// The link of a chosen background image: relative to the document for a
// project document, else the image's file address.
std::string BackgroundLink(TBasicProject* project, bool projectDocument,
                           const std::string& imageFile, const std::string& documentFile);

// The attributes of BodyText that the assistant does not set itself, blank
// separated, as written; empty when there are none.
std::string OtherBodyAttributes(const std::string& bodyText);

struct TBodyColors {
    uint32_t Wall = 0xFFFFFF;
    uint32_t Text = 0;
    uint32_t Link = 0;
    uint32_t ALink = 0;
    uint32_t VLink = 0;
};

// The new body tag: the background of doc, all five colours, then the
// document's other attributes.
std::string WriteBodyTag(const TDoc& doc, const TBodyColors& colors, uint8_t caseStyle);

} // namespace velanu
