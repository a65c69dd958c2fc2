#pragma once
// The current project: its settings in the "Project<n>" sections of the
// configuration file, its file lists in P<n>.INI ("AllHTML": every HTML file
// of the project, "NewHTML": those saved since the last upload), the project
// files open in editing windows, and the colour palette; plus the names of
// project files and the links between them.
//
// Names and links. Full names are native paths. A project file is named by
// its root-relative name, the stored form of the lists: the path below the
// root with backslashes between folders ("news\index.htm"). A file belongs
// to the project when its path begins with the root followed by "/". Paths
// are compared as they are spelled, never lower-cased: Linux file names are
// case-sensitive. Links are relative to the linking document, climb one
// folder per "../", and use forward slashes.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace velanu {

// A text held in at most N characters; longer texts put into it are cut.
template <size_t N>
class TShortString {
public:
    TShortString() = default;
    TShortString(std::string s) : s_(std::move(s)) { cut(); }
    TShortString(const char* s) : s_(s) { cut(); }
    TShortString& operator=(std::string s) { s_ = std::move(s); cut(); return *this; }
    TShortString& operator=(const char* s) { s_ = s; cut(); return *this; }
    operator const std::string&() const { return s_; }
    const std::string& str() const { return s_; }
    bool empty() const { return s_.empty(); }
    size_t size() const { return s_.size(); }
    bool operator==(const std::string& o) const { return s_ == o; }
    bool operator==(const char* o) const { return s_ == o; }
private:
    void cut() { if (s_.size() > N) s_.resize(N); }
    std::string s_;
};

// The project's body style.
struct TDocColors {
    std::string ColorStyle;   // BGCOLOR="#RRGGBB" TEXT="#..." ..., each followed by a blank
    std::string ImageStyle;   // background image, root-relative, backslashes
};

// Section and key names of the stored project data.
namespace projectkeys {
inline constexpr const char* Global = "Sitevane";
inline constexpr const char* CurrentProject = "CurrentProject";
inline constexpr const char* ProjectCount = "ProjectCount";
inline constexpr const char* RetainOpenFiles = "RetainOpenFiles";
inline constexpr const char* AllHTML = "AllHTML";
inline constexpr const char* NewHTML = "NewHTML";
inline constexpr const char* RootPrefix = "Project_Root:\\";
// Projects are numbered 1 to MaxProject; 0 is no project.
inline constexpr int MaxProject = 999;
std::string ProjectSection(int n);     // "Project<n>"
std::string OpenFilesSection(int n);   // "OpenProject<n>Files"
} // namespace projectkeys

class TBasicProject {
public:
    TBasicProject();   // Create
    TBasicProject(const TBasicProject&) = delete;
    TBasicProject& operator=(const TBasicProject&) = delete;

    bool NoProject = true;
    std::string IniFile;            // full name of the configuration file
    std::string RootDir;            // Root with exactly one trailing "/"; empty without a root
    bool RetainOpenFiles = false;
    std::vector<std::string> OpenFiles;   // full names of the project files open in windows
    int32_t CurrentProject = 0;
    int32_t ProjectCount = 0;
    int32_t PreviousProject = 0;    // the project whose files fill OpenFiles
    std::vector<std::string> Palette;
    TDocColors DocColors;
    std::string Name;
    std::string Root;               // the root folder as the user gave it
    std::string HTML;               // sub-folders, root-relative, backslashes; empty: the root
    std::string Images;
    std::string Email;
    TShortString<80> FTPAddress;
    TShortString<80> FTPDirectory;
    TShortString<80> LoginName;
    TShortString<80> Password;      // plain in memory, scrambled in the file
    TShortString<80> WWW;

    void SetIniFile(const std::string& name);
    void LoadGlobal();
    void LoadProject(int32_t n);
    void ReloadPrevious();
    void ClearProject(int32_t n);
    void DeleteProjectFiles();
    std::string GetProjectIniName() const;
    void SetRootDir(const std::string& root);
    std::string GetHTMLDir() const;
    std::string GetImagesDir() const;

    // The lists take root-relative names. False when the list file could not
    // be written or the name cannot be stored as a key.
    bool AddToFileLists(const std::string& name);
    // Many names in one write of the list file.
    bool AddToFileLists(const std::vector<std::string>& names);
    void RemoveFromFileLists(const std::string& name);
    void RemoveFromSection(const std::string& section, const std::string& name);
    // Key names of one section of the list file, in file order.
    std::vector<std::string> ReadFileList(const std::string& section) const;

    bool CheckFile(const std::string& fileName);
    void RemoveOpenFile(const std::string& fileName);
    bool SwitchOpenFiles();
    // Writes OpenFiles as the current project's retained files (the frame's
    // shut-down), when they are to be retained. The writers here return
    // false when the file could not be written.
    bool SaveOpenFiles();

    void SetPaletteText(const std::string& text);
    std::string GetPaletteText() const;
    bool SavePalette();
    bool GetColorCellWidth(int width, int& cellWidth) const;

    static std::string ScramblePassword(const std::string& text, uint16_t startKey);
    static std::string UnscramblePassword(const std::string& text, uint16_t startKey);
    // The one start key, so a stored password always reads back.
    static constexpr uint16_t PasswordKey = 0x4B1D;

    // Paths and links.
    int PosInRoot(const std::string& path) const;
    bool MakeRootRelative(std::string& fileName);
    std::string FileToURL(const std::string& fileName) const;
    std::string GetWWWBase() const;
    bool GetImageLink(const std::string& image, const std::string& document, std::string& link);
    // The full name of a root-relative name.
    std::string RootRelativeToFile(const std::string& name) const;

protected:
    bool WriteOpenFiles(int32_t project);
};

class TProjectManager : public TBasicProject {
public:
    // A save that fails changes nothing, in the file or here.
    bool SaveProject();
    // The same for a project given a new root: its retained open files name
    // files under the old root and are forgotten in the same write.
    bool SaveProjectWithNewRoot();
    std::function<void(TProjectManager* sender)> OnProjectChange;

private:
    bool save(bool newRoot);
};

class TRootDir : public TProjectManager {};

// Plain routines of the same unit.
std::string BackslashToSlash(const std::string& s);
// The link, with backslashes, from the document From to the target To, both
// root-relative.
std::string RelativePath(const std::string& from, const std::string& to);
// The full name that a relative link in the document names. Reads "../"
// steps, and the older form in which n + 1 leading dots climb n folders.
void ExpandRelativePath(const std::string& link, const std::string& document,
                        std::string& fileName);

// Why a root-relative name cannot be kept in the project's lists; empty when
// it can.
std::string UnstorableNameReason(const std::string& name);
// A path with "//", "/./" and "dir/.." folded away (no file-system access).
std::string CleanPath(const std::string& path);
// The address of a local file: "file://" and the path, percent-encoded.
std::string LocalFileUrl(const std::string& path);

} // namespace velanu
