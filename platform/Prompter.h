#pragma once
// Every question the program puts to the user goes through one Prompter, so
// that tests can answer from a script and see what was shown. The shapes are
// those of the class library's message dialogs: four kinds, fixed button sets,
// modal results with their usual numbers.
//
// Texts are UTF-8 (file names are the file system's bytes); they are shown as
// plain text, never as rich text, since most of them quote HTML.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velanu {

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

enum TMsgDlgBtn : unsigned {
    mbYes = 1u << 0, mbNo = 1u << 1, mbOK = 1u << 2, mbCancel = 1u << 3,
    mbAbort = 1u << 4, mbRetry = 1u << 5, mbIgnore = 1u << 6, mbAll = 1u << 7,
    mbHelp = 1u << 8
};
using TMsgDlgButtons = unsigned;
constexpr TMsgDlgButtons mbYesNoCancel = mbYes | mbNo | mbCancel;
constexpr TMsgDlgButtons mbOKCancel = mbOK | mbCancel;

enum TModalResult : int {
    mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4,
    mrIgnore = 5, mrYes = 6, mrNo = 7, mrAll = 8
};

// A file dialog's request. Filter is in the class library's form:
// "Description|pattern;pattern|Description|pattern".
struct FileDialogRequest {
    std::string title;
    std::string filter;
    int filterIndex = 1;          // 1-based, as the class library counts
    std::string initialDir;
    std::string fileName;
    std::string defaultExt;
    bool multiSelect = false;
    bool overwritePrompt = true;  // save: ask before a chosen file is replaced
};

// The one-line input: a caption over one edit, which starts with Value; OK
// only while the edit holds text, unless text is not required; masked for
// passwords.
struct StringRequest {
    explicit StringRequest(std::string caption_ = {}) : caption(std::move(caption_)) {}
    std::string caption;
    std::string value;
    bool requireText = true;
    bool masked = false;
};

struct ColorDialogRequest {
    uint32_t color = 0;           // Windows colour value: 0x00BBGGRR
    std::vector<uint32_t> customColors;  // up to 16 slots
    bool fullOpen = false;
};

struct ColorDialogResult {
    uint32_t color = 0;
    std::vector<uint32_t> customColors;
};

struct FontChoice {
    std::string name;
    int size = 10;                // points
    bool bold = false;
    bool italic = false;
};

// Every prompt, declared once for the interface (VELANU_PROMPTS(= 0)) and for
// each prompter that answers them (VELANU_PROMPTS(override)).
//   MessageDlg    a message dialog of one of the four kinds (or mtCustom: a
//                 plain box).
//   ShowMessage   a plain message box with a caption and an OK button.
//   InputQuery    a one-line input box; false when cancelled.
//   GetString     the one-line input of names and passwords: the typed text,
//                 none when cancelled.
//   OpenFile, SaveFile   open and save dialogs: the chosen paths, none when
//                 cancelled.
//   ChooseFolder, ChooseColor, ChooseFont   the choosers; none when cancelled.
//                 ChooseFont opens on the font the name stands for on this
//                 system, and a font left as it opened comes back as given.
#define VELANU_PROMPTS(tail)                                                            \
    virtual TModalResult MessageDlg(const std::string& text, TMsgDlgType type,          \
                                    TMsgDlgButtons buttons) tail;                       \
    virtual void ShowMessage(const std::string& caption, const std::string& text) tail; \
    virtual bool InputQuery(const std::string& caption, const std::string& prompt,      \
                            std::string& value) tail;                                   \
    virtual std::optional<std::string> GetString(const StringRequest& request) tail;    \
    virtual std::vector<std::string> OpenFile(const FileDialogRequest& request) tail;   \
    virtual std::optional<std::string> SaveFile(const FileDialogRequest& request) tail; \
    virtual std::optional<std::string> ChooseFolder(const std::string& caption,         \
                                                    const std::string& initialDir) tail; \
    virtual std::optional<ColorDialogResult> ChooseColor(const ColorDialogRequest& request) tail; \
    virtual std::optional<FontChoice> ChooseFont(const FontChoice& initial) tail;

class Prompter {
public:
    virtual ~Prompter() = default;
    VELANU_PROMPTS(= 0)
};

// The program's prompter. Until one is installed, a scripted prompter with an
// empty script answers (so code without a user never blocks).
Prompter& prompter();
// Installs p (not owned) and returns the previous one; nullptr restores the default.
Prompter* setPrompter(Prompter* p);

// Tells the user, with the file's name, that a settings file could not be
// written (the file keeps what it had); passes Written on.
bool ReportWrite(bool written, const std::string& fileName);

// Installs a prompter for the lifetime of a scope (tests).
class PrompterScope {
public:
    explicit PrompterScope(Prompter& p) : previous_(setPrompter(&p)) {}
    ~PrompterScope() { setPrompter(previous_); }
    PrompterScope(const PrompterScope&) = delete;
    PrompterScope& operator=(const PrompterScope&) = delete;
private:
    Prompter* previous_;
};

} // namespace velanu
