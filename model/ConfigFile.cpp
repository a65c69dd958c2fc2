/*
 * Turns sections of the configuration file into plain structs and back. A reader asks for its keys
 * one at a time with a fallback for each, so a missing key does not stop the load, and a writer
 * sets its keys inside one Update callback. The functions share no state but the IniFile they are
 * given, so the two halves of a pair agree only through the spelling of their keys. A new setting
 * needs a default in its struct, a line in the reader and, if it is to be kept, one in the writer.
 */
#include "model/ConfigFile.h"

#include "platform/SettingsDir.h"

namespace velanu {

using namespace configkeys;

std::string ConfigFileName() { return settingsFile(FileName); }

IniFile OpenConfigFile(const std::string& fileName) { return IniFile(fileName, IniFile::Private); }

// Built anew for each call and returned by value, so a caller may change its copy. The order
// counts: ReadUserButtons pairs entry 0 with the keys ending in 1, and so on up to entry 3 with 4.
TUserButtons DefaultUserButtons()
{
    const std::string suffix = ", click right to customize";
    return {{
        {"Preformatted" + suffix, "<PRE>", "</PRE>"},
        {"Definition list" + suffix, "<DL><DT>", "<DD></DL>"},
        {"Bad taste" + suffix, "<BLINK>", "</BLINK>"},
        {"Link attribute: mouse-over event" + suffix,
         "onMouseOver=\"window.status='Velanu says hello!'; return true\"", ""},
    }};
}

// A missing key reads as 0, so a new file and a stored count of 0 both pass for a first run.
bool IsFirstRun(const IniFile& ini) { return ini.ReadInteger(Global, "ProjectCount", 0) == 0; }

TFrameSettings ReadFrameSettings(const IniFile& ini)
{
    // A default-constructed struct supplies the fallbacks, so a default is changed in the struct's
    // initializers and not here.
    const TFrameSettings d;
    TFrameSettings s;
    s.Top = ini.ReadInteger(Global, "OFFSETY", d.Top);
    s.Left = ini.ReadInteger(Global, "OFFSETX", d.Left);
    s.Height = ini.ReadInteger(Global, "Height", d.Height);
    s.Width = ini.ReadInteger(Global, "Width", d.Width);
    s.ProjectFileDialogWidth = ini.ReadInteger(Global, "ProjectFileDialogWidth", d.ProjectFileDialogWidth);
    s.FontName = ini.ReadString(Global, "FontName", d.FontName);
    s.FontSize = ini.ReadInteger(Global, "FontSize", d.FontSize);
    s.WordWrap = ini.ReadBool(Global, "WordWrap", d.WordWrap);
    s.URLDialog = ini.ReadBool(Global, "URLDialog", d.URLDialog);
    s.ImageDialog = ini.ReadBool(Global, "ImageDialog", d.ImageDialog);
    s.HTMtoHTML = ini.ReadBool(Global, "HTMtoHTML", d.HTMtoHTML);
    s.ChildMaximized = ini.ReadBool(Global, "ChildMaximized", d.ChildMaximized);
    s.ColorBar = ini.ReadInteger(Global, "ColorBar", d.ColorBar);
    return s;
}

bool WriteFrameSettings(IniFile& ini, const TFrameSettings& s, bool retainOpenFiles)
{
    // The keys are set on the one document that Update passes in, so the section is written as a
    // whole and not key by key.
    return ini.Update([&](IniDocument& doc) {
        auto num = [&](const char* key, int v) { doc.set(Global, key, std::to_string(v)); };
        auto flag = [&](const char* key, bool v) { doc.set(Global, key, v ? "1" : "0"); };
        doc.set(Global, "Version", configkeys::Version);
        num("OFFSETY", s.Top);
        num("OFFSETX", s.Left);
        num("Height", s.Height);
        num("Width", s.Width);
        num("ProjectFileDialogWidth", s.ProjectFileDialogWidth);
        doc.set(Global, "FontName", s.FontName);
        num("FontSize", s.FontSize);
        flag("WordWrap", s.WordWrap);
        // Passed in separately because TFrameSettings has no field for it; ReadFrameSettings
        // leaves the key out as well.
        flag("RetainOpenFiles", retainOpenFiles);
        flag("URLDialog", s.URLDialog);
        flag("ImageDialog", s.ImageDialog);
        flag("ChildMaximized", s.ChildMaximized);
        num("ColorBar", s.ColorBar);
        return true;
    });
}

TEditorSettings ReadEditorSettings(const IniFile& ini)
{
    const TEditorSettings d;
    TEditorSettings s;
    s.CaseStyle = ini.ReadInteger(Editor, "Case Style", d.CaseStyle);
    s.ParagraphStyle = ini.ReadInteger(Editor, "Paragraph Style", d.ParagraphStyle);
    s.ParagraphOpen = ini.ReadString(Editor, "Paragraph Open", d.ParagraphOpen);
    // The fallback is the word None, unlike for the neighbouring keys, so a missing key and a
    // stored None take the same path and both end up empty on the next line.
    s.ParagraphClose = ini.ReadString(Editor, "Paragraph Close", None);
    if (s.ParagraphClose == None) s.ParagraphClose.clear();
    s.Strong = ini.ReadBool(Editor, "Strong", d.Strong);
    s.Emphasis = ini.ReadBool(Editor, "Emphasis", d.Emphasis);
    s.FakeWWW = ini.ReadBool(Editor, "FakeWWW", d.FakeWWW);
    s.UndoLevel = ini.ReadInteger(Editor, "UndoLevel", d.UndoLevel);
    return s;
}

// The keys must match those in ReadEditorSettings, blanks included: "Case Style" is two words but
// "UndoLevel" is one.
bool WriteEditorSettings(IniFile& ini, const TEditorSettings& s)
{
    return ini.Update([&](IniDocument& doc) {
        doc.set(Editor, "Paragraph Style", std::to_string(s.ParagraphStyle));
        doc.set(Editor, "Paragraph Open", s.ParagraphOpen);
        doc.set(Editor, "Paragraph Close", s.ParagraphClose);
        doc.set(Editor, "Strong", s.Strong ? "1" : "0");
        doc.set(Editor, "Emphasis", s.Emphasis ? "1" : "0");
        doc.set(Editor, "Case Style", std::to_string(s.CaseStyle));
        doc.set(Editor, "FakeWWW", s.FakeWWW ? "1" : "0");
        doc.set(Editor, "UndoLevel", std::to_string(s.UndoLevel));
        return true;
    });
}

TUserButtons ReadUserButtons(const IniFile& ini)
{
    // Starting from the defaults makes each field its own fallback: with only OpenTag2 in the
    // file, the second button takes that tag and keeps its default hint and closing tag.
    TUserButtons b = DefaultUserButtons();
    for (int n = 1; n <= 4; ++n) {
        // Keys count from 1 and the array from 0, so Hint1 belongs to b[0] and Hint4 to b[3]. The
        // loop's bound has to follow the size of TUserButtons.
        TUserButton& u = b[size_t(n - 1)];
        const std::string i = std::to_string(n);
        u.Hint = ini.ReadString(UserDefined, "Hint" + i, u.Hint);
        u.OpenTag = ini.ReadString(UserDefined, "OpenTag" + i, u.OpenTag);
        u.CloseTag = ini.ReadString(UserDefined, "CloseTag" + i, u.CloseTag);
    }
    return b;
}

bool WriteUserButtons(IniFile& ini, const TUserButtons& b)
{
    return ini.Update([&](IniDocument& doc) {
        // All four buttons are written, unchanged ones too, so after the first write the stored
        // texts win over later changes to the defaults.
        for (int n = 1; n <= 4; ++n) {
            const TUserButton& u = b[size_t(n - 1)];
            const std::string i = std::to_string(n);
            doc.set(UserDefined, "Hint" + i, u.Hint);
            doc.set(UserDefined, "OpenTag" + i, u.OpenTag);
            doc.set(UserDefined, "CloseTag" + i, u.CloseTag);
        }
        return true;
    });
}

TBrowserSettings ReadBrowserSettings(const IniFile& ini)
{
    TBrowserSettings b;
    b.RunNetscape = ini.ReadBool(Browsers, "RunNetscape", false);
    b.RunExplorer = ini.ReadBool(Browsers, "RunExplorer", false);
    b.RunMosaic = ini.ReadBool(Browsers, "RunMosaic", false);
    // Unlike the paragraph close text, None stays in the struct here, so code that uses a path has
    // to test for that word.
    b.NetscapePath = ini.ReadString(Browsers, "Netscape", None);
    b.ExplorerPath = ini.ReadString(Browsers, "Explorer", None);
    b.MosaicPath = ini.ReadString(Browsers, "Mosaic", None);
    return b;
}

bool WriteBrowserSettings(IniFile& ini, const TBrowserSettings& b)
{
    return ini.Update([&](IniDocument& doc) {
        doc.set(Browsers, "RunNetscape", b.RunNetscape ? "1" : "0");
        doc.set(Browsers, "RunExplorer", b.RunExplorer ? "1" : "0");
        doc.set(Browsers, "RunMosaic", b.RunMosaic ? "1" : "0");
        // A path is stored under the browser's bare name, and its switch under the same name with
        // Run in front.
        doc.set(Browsers, "Netscape", b.NetscapePath);
        doc.set(Browsers, "Explorer", b.ExplorerPath);
        doc.set(Browsers, "Mosaic", b.MosaicPath);
        return true;
    });
}

} // namespace velanu
