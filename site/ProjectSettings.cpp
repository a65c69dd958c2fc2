/*
 * Moves a project's settings between the project object and the texts of a dialog, and converts
 * the body colours and folder names those texts hold. SettingsOf copies a project out, with its
 * two sub-folders put behind the root prefix; StoreSettings takes the edited copy back, saves it
 * and restores the earlier values if the save fails. The colour functions split a style text into
 * five optional colours and rebuild it from them.
 */
#include "site/ProjectSettings.h"

#include "platform/ColorRef.h"
#include "platform/Prompter.h"
#include "model/ConfigFile.h"
#include "model/Prodata.h"

#include <algorithm>

namespace velanu {

namespace {

const std::string RootPrefix = projectkeys::RootPrefix;

std::string withoutTrailingSlash(std::string path)
{
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

} // namespace

std::optional<uint32_t> ParseColor(const std::string& style, const std::string& name)
{
    // The search text for LINK is LINK="#, which also turns up inside ALINK="#; a hit counts at
    // the start of the style or after a blank, otherwise the search resumes one character on.
    const std::string lead = name + "=\"#";
    size_t at = 0;
    while ((at = style.find(lead, at)) != std::string::npos) {
        if (at == 0 || style[at - 1] == ' ') break;
        ++at;
    }
    if (at == std::string::npos) return std::nullopt;
    size_t digits = at + lead.size();
    // substr would silently return a shorter piece, so fewer than six characters after the # end
    // the search here.
    if (style.size() < digits + 6) return std::nullopt;
    return ColorOfHtmlHex(std::string_view(style).substr(digits, 6));
}

std::string ColorAttribute(const std::string& name, uint32_t color)
{
    return name + "=\"#" + HtmlHexOf(color) + "\" ";
}

TStyleColors ParseBodyStyle(const std::string& style)
{
    TStyleColors c;
    for (int i = 0; i < 5; ++i)
        if (auto v = ParseColor(style, BodyColorNames[i])) {
            c.set[i] = true;
            c.color[i] = *v;
        }
    return c;
}

std::string BuildBodyStyle(const TStyleColors& colors)
{
    std::string style;
    for (int i = 0; i < 5; ++i)
        if (colors.set[i]) style += ColorAttribute(BodyColorNames[i], colors.color[i]);
    return style;
}

std::optional<std::string> RootRelativeEdit(const std::string& root, const std::string& chosen)
{
    const std::string r = root.empty() ? std::string() : withoutTrailingSlash(CleanPath(root));
    const std::string c = withoutTrailingSlash(CleanPath(chosen));
    if (!r.empty()) {
        if (c == r) return RootPrefix;
        // The added slash keeps a neighbour out: with root /home/site, /home/site2/a.gif fails,
        // while /home/site/img/a.gif gives img\a.gif after the prefix.
        const std::string under = r == "/" ? r : r + "/";
        if (c.size() > under.size() && c.compare(0, under.size(), under) == 0) {
            std::string rest = c.substr(under.size());
            std::replace(rest.begin(), rest.end(), '/', '\\');
            return RootPrefix + rest;
        }
    }
    prompter().MessageDlg(chosen + " is not consistent with the Project Root Directory " + root + ".",
                          mtError, mbOK);
    return std::nullopt;
}

TProjectSettings SettingsOf(const TBasicProject& p)
{
    TProjectSettings s;
    s.Name = p.Name;
    s.Root = p.Root;
    s.Email = p.Email;
    s.LoginName = p.LoginName.str();
    s.Password = p.Password.str();
    s.FTPAddress = p.FTPAddress.str();
    s.FTPDirectory = p.FTPDirectory.str();
    s.HTMLEdit = RootPrefix + p.HTML;
    s.ImagesEdit = RootPrefix + p.Images;
    s.WWW = p.WWW.str();
    s.StyleText = p.DocColors.ColorStyle;
    s.ImageText = p.DocColors.ImageStyle;
    return s;
}

namespace {

void applySettings(TBasicProject& p, const TProjectSettings& s)
{
    // Undoes what SettingsOf did by cutting off the prefix's length without comparing it, so the
    // edit must begin with RootPrefix; the bare prefix gives an empty sub-folder.
    auto subFolder = [](const std::string& edit) {
        return edit.size() > RootPrefix.size() ? edit.substr(RootPrefix.size()) : std::string();
    };
    p.Name = s.Name;
    p.Root = s.Root;
    p.Email = s.Email;
    p.LoginName = s.LoginName;
    p.Password = s.Password;
    p.FTPAddress = s.FTPAddress;
    p.FTPDirectory = s.FTPDirectory;
    p.HTML = subFolder(s.HTMLEdit);
    p.Images = subFolder(s.ImagesEdit);
    p.WWW = s.WWW;
    p.DocColors.ColorStyle = s.StyleText;
    p.DocColors.ImageStyle = s.ImageText;
}

} // namespace

bool StoreSettings(TProjectManager& p, TProjectSettings s, bool newRoot)
{
    if (s.Root.empty()) {
        prompter().MessageDlg("No Project Root Directory was given.", mtError, mbOK);
        return false;
    }
    // One trailing separator goes; the file system's top folder stays itself.
    if (s.Root.size() > 1 && (s.Root.back() == '/' || s.Root.back() == '\\')) s.Root.pop_back();
    // Taken before the new values go in, because the saving functions work on the project object
    // itself.
    const TProjectSettings before = SettingsOf(p);
    applySettings(p, s);
    if (ReportWrite(newRoot ? p.SaveProjectWithNewRoot() : p.SaveProject(), p.IniFile)) return true;
    // Not stored: the project stays as it was, and the caller keeps its
    // input for another try.
    applySettings(p, before);
    return false;
}

std::vector<std::string> ReadProjectNames(const std::string& iniFile, int count)
{
    IniFile ini = OpenConfigFile(iniFile);
    std::vector<std::string> names;
    // Project numbers start at 1, so names[n - 1] belongs to project n; a count of zero gives an
    // empty list.
    for (int n = 1; n <= count; ++n)
        names.push_back(ini.ReadString(projectkeys::ProjectSection(n), "Name", "None"));
    return names;
}

} // namespace velanu
