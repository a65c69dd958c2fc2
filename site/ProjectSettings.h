#pragma once
// The project manager's data, apart from its controls: the body colours of
// a project's style text, sub-folders named below the root, and the store
// of the dialog's values into the project object.
//
// Colours are Windows colour values (0x00BBGGRR), as the colour dialog and
// the palette hold them; the style text writes them as #RRGGBB.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velanu {

class TBasicProject;
class TProjectManager;

// The body attributes of a style, in the order they are written.
enum TBodyColor { bcBackground, bcText, bcLink, bcALink, bcVLink };
inline constexpr const char* BodyColorNames[5] = {"BGCOLOR", "TEXT", "LINK", "ALINK", "VLINK"};

// The colour of attribute Name in Style; none when the attribute is absent
// (as a whole name: LINK is not found inside ALINK) or its six digits are
// not hexadecimal.
std::optional<uint32_t> ParseColor(const std::string& style, const std::string& name);
// Name="#RRGGBB" and one blank.
std::string ColorAttribute(const std::string& name, uint32_t color);

struct TStyleColors {
    bool set[5] = {};
    uint32_t color[5] = {};
};
TStyleColors ParseBodyStyle(const std::string& style);
std::string BuildBodyStyle(const TStyleColors& colors);

// The edit text of a folder chosen for a sub-folder or a file chosen as the
// background image: "Project_Root:\" and its path below Root with
// backslashes. None, after the error message, when it is not Root itself
// or below it (or no root is chosen yet).
std::optional<std::string> RootRelativeEdit(const std::string& root, const std::string& chosen);

// The values of the dialog's edits.
struct TProjectSettings {
    std::string Name;
    std::string Root;
    std::string Email;
    std::string LoginName;
    std::string Password;
    std::string FTPAddress;
    std::string FTPDirectory;
    std::string HTMLEdit = "Project_Root:\\";
    std::string ImagesEdit = "Project_Root:\\";
    std::string WWW;
    std::string StyleText;
    std::string ImageText;
};

TProjectSettings SettingsOf(const TBasicProject& project);

// Writes the settings into the project and saves it (for a new root, as
// SaveProjectWithNewRoot). False, saving nothing, after "No Project Root
// Directory was given." when Root is empty, and after the failure is told
// when the file cannot be written; the project then keeps its settings.
bool StoreSettings(TProjectManager& project, TProjectSettings settings, bool newRoot = false);

// The names of the projects 1 to ProjectCount in the configuration file.
std::vector<std::string> ReadProjectNames(const std::string& iniFile, int count);

} // namespace velanu
