#pragma once
// VELANU.INI: the settings that outlive a run, with their keys and defaults
// in one place. The frame reads them into plain structs at start-up and
// writes them back at shut-down; the editor settings and browser dialogs
// write their own sections. The project sections belong to TBasicProject.
//
// The file holds the scrambled FTP password, so it is kept readable by its
// owner only.
#include "platform/IniFile.h"

#include <array>
#include <string>

namespace velanu {

namespace configkeys {
inline constexpr const char* FileName = "VELANU.INI";
inline constexpr const char* Global = "Sitevane";
inline constexpr const char* Editor = "Editor";
inline constexpr const char* UserDefined = "UserDefined";
inline constexpr const char* Browsers = "Browsers";
inline constexpr const char* Version = "Beta 3e";
inline constexpr const char* None = "None";
} // namespace configkeys

// The full name of the configuration file in the settings folder.
std::string ConfigFileName();
// The configuration file, opened as an owner-only file.
IniFile OpenConfigFile(const std::string& fileName);

// Section Sitevane as the frame keeps it.
struct TFrameSettings {
    int Top = 10;                    // OFFSETY
    int Left = 10;                   // OFFSETX
    int Height = 228;
    int Width = 608;
    int ProjectFileDialogWidth = 297;
    std::string FontName = "arial";
    int FontSize = 10;
    bool WordWrap = true;
    bool URLDialog = false;
    bool ImageDialog = false;
    bool ChildMaximized = false;
    int ColorBar = 0;                // colour bar width in pixels; 0 hides it
    bool HTMtoHTML = true;           // set by hand only, never written
};

// Section Editor.
struct TEditorSettings {
    int CaseStyle = 2;
    int ParagraphStyle = 0;
    std::string ParagraphOpen = "^p<P>^p";
    std::string ParagraphClose;      // "None" in the file stands for empty
    bool Strong = false;
    bool Emphasis = false;
    bool FakeWWW = true;
    int UndoLevel = 10;
};

// Section UserDefined: the four user tag buttons.
struct TUserButton {
    std::string Hint;
    std::string OpenTag;
    std::string CloseTag;
};
using TUserButtons = std::array<TUserButton, 4>;
TUserButtons DefaultUserButtons();

// Section Browsers.
struct TBrowserSettings {
    bool RunNetscape = false;
    bool RunExplorer = false;
    bool RunMosaic = false;
    std::string NetscapePath = "None";
    std::string ExplorerPath = "None";
    std::string MosaicPath = "None";
};

// True when no project was ever made: the first-run wizard runs.
bool IsFirstRun(const IniFile& ini);

TFrameSettings ReadFrameSettings(const IniFile& ini);
// The writers return false when the file could not be written.
// The frame's shut-down: Version, placement, font, options and the project
// model's RetainOpenFiles, in the order the file has always had them.
bool WriteFrameSettings(IniFile& ini, const TFrameSettings& s, bool retainOpenFiles);

TEditorSettings ReadEditorSettings(const IniFile& ini);
bool WriteEditorSettings(IniFile& ini, const TEditorSettings& s);

TUserButtons ReadUserButtons(const IniFile& ini);
bool WriteUserButtons(IniFile& ini, const TUserButtons& b);

TBrowserSettings ReadBrowserSettings(const IniFile& ini);
bool WriteBrowserSettings(IniFile& ini, const TBrowserSettings& b);

} // namespace velanu
