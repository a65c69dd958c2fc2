/*
 * Takes a body tag apart into colour attributes, a background attribute and the remaining text,
 * and puts a new tag together from them. ReadBodyTag cuts out what it understands; WriteBodyTag
 * later writes five fresh colours and appends what OtherBodyAttributes still finds in the
 * remainder. Searches run on a lower-cased copy while the cuts are made in the original, which
 * works because ASCII lowering moves no byte. The other functions convert between colour values,
 * attribute texts and image links.
 */
#include "tags/Fcolor.h"

#include "model/Prodata.h"
#include "platform/ColorRef.h"
#include "tags/CaseText.h"

#include <array>

namespace velanu {

namespace {

bool IsNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == '-' || c == '_' || c == ':' || c == '.';
}

// Where key (lower case, ending in `="`) stands as a whole attribute name in
// text, from `from` on.
size_t FindAttribute(const std::string& lower, const std::string& key, size_t from = 0)
{
    // The byte before a hit must not belong to a name, otherwise link=" would be found inside
    // alink=" and vlink=".
    for (size_t p = lower.find(key, from); p != std::string::npos; p = lower.find(key, p + 1))
        if (p == 0 || !IsNameChar(lower[p - 1]))
            return p;
    return std::string::npos;
}

bool WellFormedColor(const std::string& text, size_t pos)
{
    // pos is just after the opening quote. The eight bytes are '#', six digits and the closing
    // quote; the length is tested first so that the indexing stays in range.
    return pos + 8 <= text.size() && text[pos] == '#' &&
           ColorOfHtmlHex(std::string_view(text).substr(pos + 1, 6)) && text[pos + 7] == '"';
}

} // namespace

TDoc ReadBodyTag(const std::string& bodyTag)
{
    TDoc doc;
    doc.BodyText = bodyTag;

    // The background goes first, so that nothing inside its link can be taken for a colour
    // attribute in the loop below.
    const std::string bgKey = "background=\"";
    size_t p = FindAttribute(LowerCaseAscii(doc.BodyText), bgKey);
    if (p != std::string::npos) {
        const size_t close = doc.BodyText.find('"', p + bgKey.size());
        if (close != std::string::npos) {
            doc.Background = doc.BodyText.substr(p, close + 1 - p);
            doc.BodyText.erase(p, close + 1 - p);
        }
    }

    const std::array<std::pair<const char*, std::string*>, 5> colors = {{
        {"bgcolor=\"", &doc.BgColor},
        {"text=\"", &doc.Text},
        {"link=\"", &doc.Link},
        {"alink=\"", &doc.ALink},
        {"vlink=\"", &doc.VLink},
    }};
    for (const auto& [key, field] : colors) {
        const std::string k = key;
        // Lowered again for each key, because the previous cut shifted the positions of everything
        // behind it.
        const std::string lower = LowerCaseAscii(doc.BodyText);
        // A malformed hit is stepped over and the search goes on, so a later well-formed attribute
        // of the same name is still taken. For bgcolor="#FFFFFF" the key has 9 bytes and the cut
        // is 9 + 8 = 17.
        for (p = FindAttribute(lower, k); p != std::string::npos; p = FindAttribute(lower, k, p + 1)) {
            if (WellFormedColor(doc.BodyText, p + k.size())) {
                *field = doc.BodyText.substr(p, k.size() + 8);
                doc.BodyText.erase(p, k.size() + 8);
                break;
            }
        }
    }
    return doc;
}

std::optional<uint32_t> AttributeColor(const std::string& attribute)
{
    // In text="#FF0000" the '=' is at 4, the '#' at 6 and the digits start at 7; the value
    // returned is 0x0000FF, red being the low byte.
    const size_t q = attribute.find("=\"");
    if (q == std::string::npos || !WellFormedColor(attribute, q + 2))
        return std::nullopt;
    return ColorOfHtmlHex(std::string_view(attribute).substr(q + 3, 6));
}

std::string AttributeValue(const std::string& attribute)
{
    const size_t open = attribute.find('"');
    if (open == std::string::npos)
        return {};
    const size_t close = attribute.find('"', open + 1);
    // Without a closing quote the value runs to the end of the text.
    return attribute.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
}

std::string HtmlColor(uint32_t color)
{
    return "#" + HtmlHexOf(color);
}

std::string FontColorText(uint32_t color)
{
    return ValueHexOf(color);
}

uint32_t FontColorValue(const std::string& text)
{
    // The length is checked separately, since a shorter hex text could still be a number.
    if (text.size() != 6)
        return 0xFFFFFF;
    return HexNumber(text).value_or(0xFFFFFF);
}

std::string BackgroundAttribute(const std::string& link, uint8_t caseStyle)
{
    return (caseStyle == 0 ? "BACKGROUND=\"" : "background=\"") + link + "\"";
}

std::string BackgroundLink(TBasicProject* project, bool projectDocument,
                           const std::string& imageFile, const std::string& documentFile)
{
    // File names are not lower-cased: on this file system that would name
    // another file, or none.
    if (projectDocument && project) {
        // Stays empty unless GetImageLink fills it. A project document without a project falls
        // through to the file address.
        std::string link;
        project->GetImageLink(imageFile, documentFile, link);
        return link;
    }
    return LocalFileUrl(imageFile);
}

std::string OtherBodyAttributes(const std::string& bodyText)
{
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; };
    size_t i = 0;
    const size_t n = bodyText.size();
    while (i < n && blank(bodyText[i])) ++i;
    if (i < n && bodyText[i] == '<') {
        ++i;
        while (i < n && IsNameChar(bodyText[i])) ++i;   // the tag's name
    }
    std::string out;
    // Each round takes one attribute, from start up to i. In <BODY bgcolor="red" onload="go()">
    // the first is dropped as one the assistant writes itself, and onload="go()" is kept as
    // written.
    while (i < n) {
        while (i < n && (blank(bodyText[i]) || bodyText[i] == '/')) ++i;
        if (i >= n || bodyText[i] == '>')
            break;
        const size_t start = i;
        while (i < n && !blank(bodyText[i]) && bodyText[i] != '=' && bodyText[i] != '>') ++i;
        const std::string name = LowerCaseAscii(bodyText.substr(start, i - start));
        // j looks ahead over blanks for an '='. Only when there is one does i follow it, so an
        // attribute without a value ends at its name.
        size_t j = i;
        while (j < n && blank(bodyText[j])) ++j;
        if (j < n && bodyText[j] == '=') {
            ++j;
            while (j < n && blank(bodyText[j])) ++j;
            // A quoted value ends at the same kind of quote, so blanks, '>' and the other quote
            // may stand inside it.
            if (j < n && (bodyText[j] == '"' || bodyText[j] == '\'')) {
                const size_t close = bodyText.find(bodyText[j], j + 1);
                j = close == std::string::npos ? n : close + 1;
            } else {
                while (j < n && !blank(bodyText[j]) && bodyText[j] != '>') ++j;
            }
            i = j;
        }
        if (i == start) {   // a stray '=' or the like: keep it, step on
            ++i;
        }
        // The assistant writes these itself; an unreadable older value
        // would only shadow the new one.
        static const char* const own[] = {"background", "bgcolor", "text", "link", "alink", "vlink"};
        bool mine = false;
        for (const char* o : own)
            mine = mine || name == o;
        if (!mine) {
            if (!out.empty()) out += ' ';
            out += bodyText.substr(start, i - start);
        }
    }
    return out;
}

std::string WriteBodyTag(const TDoc& doc, const TBodyColors& c, uint8_t caseStyle)
{
    // Style 0 raises tag and attribute names, style 1 lowers both, and style 2 gives an upper-case
    // tag with lower-case attributes. The colour digits are joined outside word and are not
    // affected.
    auto word = [caseStyle](const char* w) {
        return caseStyle == 0 ? UpperCaseAscii(w) : std::string(w);
    };
    std::string tag = caseStyle == 1 ? "<body " : "<BODY ";
    if (!doc.Background.empty())
        tag += doc.Background + " ";
    tag += word("bgcolor=\"") + HtmlColor(c.Wall) + word("\" text=\"") + HtmlColor(c.Text) +
           word("\" link=\"") + HtmlColor(c.Link) + word("\" alink=\"") + HtmlColor(c.ALink) +
           word("\" vlink=\"") + HtmlColor(c.VLink) + "\"";
    const std::string rest = OtherBodyAttributes(doc.BodyText);
    if (!rest.empty())
        tag += " " + rest;
    tag += ">";
    return tag;
}

} // namespace velanu
