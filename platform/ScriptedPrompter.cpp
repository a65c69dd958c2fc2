/*
 * Plays the user's part for dialogs by handing out queued answers and keeping a record of what was
 * asked. A typical dialog method builds a record, passes it to take, which removes the front
 * answer and stores the record, and then checks that the answer has the type it needs; a wrong
 * type ends like a cancel. Callers reach whichever prompter is installed through one process-wide
 * pointer, which has no locking.
 */
#include "ScriptedPrompter.h"

namespace velanu {

namespace {
// Built on first use, so it does not depend on the order in which static objects are initialized.
ScriptedPrompter& defaultPrompter()
{
    static ScriptedPrompter silent;
    return silent;
}
// Null selects the default prompter. The pointer does not own its object, so an installed prompter
// must outlive its time here.
Prompter* current = nullptr;

PromptRecord record(const char* kind, std::string text, TMsgDlgType type,
                    TMsgDlgButtons buttons, std::string caption)
{
    PromptRecord r;
    r.kind = kind;
    r.text = std::move(text);
    r.type = type;
    r.buttons = buttons;
    r.caption = std::move(caption);
    return r;
}
} // namespace

Prompter& prompter() { return current ? *current : defaultPrompter(); }

// Passes the result straight through, so a caller can wrap a write in this call and still branch
// on its success.
bool ReportWrite(bool written, const std::string& fileName)
{
    if (!written) prompter().MessageDlg("Could not write " + fileName + ".", mtError, mbOK);
    return written;
}

// The returned pointer may be null, meaning the default was in use; passing it back restores that
// state as well.
Prompter* setPrompter(Prompter* p)
{
    Prompter* previous = current;
    current = p;
    return previous;
}

// The argument's type selects the variant alternative that the dialog methods test for later.
// Returning the object lets calls be chained in the order the prompts will come.
ScriptedPrompter& ScriptedPrompter::answer(TModalResult r) { script_.emplace_back(r); return *this; }
ScriptedPrompter& ScriptedPrompter::answerInput(std::string value) { script_.emplace_back(std::move(value)); return *this; }
ScriptedPrompter& ScriptedPrompter::answerFiles(std::vector<std::string> paths) { script_.emplace_back(std::move(paths)); return *this; }
ScriptedPrompter& ScriptedPrompter::answerColor(ColorDialogResult color) { script_.emplace_back(std::move(color)); return *this; }
ScriptedPrompter& ScriptedPrompter::answerFont(FontChoice font) { script_.emplace_back(std::move(font)); return *this; }
ScriptedPrompter& ScriptedPrompter::cancel() { script_.emplace_back(Cancel{}); return *this; }

std::vector<std::string> ScriptedPrompter::texts() const
{
    std::vector<std::string> out;
    for (const auto& r : shown_) out.push_back(r.text);
    return out;
}

// The record is stored as a copy, so callers must fill in every field beforehand; later changes to
// rec do not reach shown_. An answer is used up even when its type does not suit the prompt: a
// string queued before a MessageDlg is gone afterwards, and that record still counts as answered.
std::optional<ScriptedPrompter::Answer> ScriptedPrompter::take(PromptRecord& rec)
{
    if (script_.empty()) {
        shown_.push_back(rec);
        return std::nullopt;
    }
    // Moved out first, because pop_front destroys the element.
    Answer a = std::move(script_.front());
    script_.pop_front();
    // A queued cancel uses up its place in the script but reads as unanswered, so the caller gets
    // the same nullopt as with an empty script.
    rec.answered = !std::holds_alternative<Cancel>(a);
    shown_.push_back(rec);
    if (!rec.answered) return std::nullopt;
    return a;
}

TModalResult ScriptedPrompter::MessageDlg(const std::string& text, TMsgDlgType type,
                                          TMsgDlgButtons buttons)
{
    PromptRecord rec = record("MessageDlg", text, type, buttons, {});
    auto a = take(rec);
    if (a && std::holds_alternative<TModalResult>(*a)) return std::get<TModalResult>(*a);
    // Reached without a usable result, this picks the mildest button on offer: Yes, No and Cancel
    // together give mrCancel, Yes and No give mrNo, OK alone gives mrOk.
    if (buttons & mbCancel) return mrCancel;
    if (buttons & mbNo) return mrNo;
    return mrOk;
}

void ScriptedPrompter::ShowMessage(const std::string& caption, const std::string& text)
{
    PromptRecord rec = record("ShowMessage", text, mtCustom, mbOK, caption);
    // A plain box needs no answer; take one only if the script has a result queued.
    if (!script_.empty() && std::holds_alternative<TModalResult>(script_.front())) {
        // Does not go through take, which would use up any front answer. A string or a cancel
        // waiting there stays queued for the next prompt.
        script_.pop_front();
        rec.answered = true;
    }
    shown_.push_back(rec);
}

bool ScriptedPrompter::InputQuery(const std::string& caption, const std::string& prompt,
                                  std::string& value)
{
    PromptRecord rec = record("InputQuery", prompt, mtCustom, 0, caption);
    // Saved before the answer arrives, since value is both the starting text and the output.
    rec.value = value;
    auto a = take(rec);
    // On a cancel or an unsuitable answer, the caller's value keeps its text.
    if (!a || !std::holds_alternative<std::string>(*a)) return false;
    value = std::get<std::string>(*a);
    return true;
}

std::optional<std::string> ScriptedPrompter::GetString(const StringRequest& request)
{
    PromptRecord rec = record("GetString", request.caption, mtCustom, 0, request.caption);
    rec.value = request.value;
    rec.string = request;
    auto a = take(rec);
    if (!a || !std::holds_alternative<std::string>(*a)) return std::nullopt;
    const std::string& typed = std::get<std::string>(*a);
    // By now the record is stored as answered, although the caller sees a cancel.
    if (request.requireText && typed.empty()) return std::nullopt;
    return typed;
}

std::vector<std::string> ScriptedPrompter::OpenFile(const FileDialogRequest& request)
{
    PromptRecord rec = record("OpenFile", request.title, mtCustom, 0, request.filter);
    rec.request = request;
    auto a = take(rec);
    // An empty list stands for a cancelled dialog, so queuing no paths gives the caller the same
    // result as cancel().
    if (!a || !std::holds_alternative<std::vector<std::string>>(*a)) return {};
    return std::get<std::vector<std::string>>(*a);
}

std::optional<std::string> ScriptedPrompter::SaveFile(const FileDialogRequest& request)
{
    PromptRecord rec = record("SaveFile", request.title, mtCustom, 0, request.filter);
    rec.request = request;
    auto a = take(rec);
    if (!a || !std::holds_alternative<std::vector<std::string>>(*a)) return std::nullopt;
    // Only the first path counts here; any others queued with it are dropped.
    const auto& v = std::get<std::vector<std::string>>(*a);
    if (v.empty()) return std::nullopt;
    return v.front();
}

std::optional<std::string> ScriptedPrompter::ChooseFolder(const std::string& caption,
                                                          const std::string& initialDir)
{
    PromptRecord rec = record("ChooseFolder", caption, mtCustom, 0, initialDir);
    auto a = take(rec);
    if (!a || !std::holds_alternative<std::vector<std::string>>(*a)) return std::nullopt;
    const auto& v = std::get<std::vector<std::string>>(*a);
    if (v.empty()) return std::nullopt;
    return v.front();
}

std::optional<ColorDialogResult> ScriptedPrompter::ChooseColor(const ColorDialogRequest&)
{
    PromptRecord rec = record("ChooseColor", {}, mtCustom, 0, {});
    auto a = take(rec);
    if (!a || !std::holds_alternative<ColorDialogResult>(*a)) return std::nullopt;
    return std::get<ColorDialogResult>(*a);
}

// Only the name of the initial font goes into the record, as its text.
std::optional<FontChoice> ScriptedPrompter::ChooseFont(const FontChoice& initial)
{
    PromptRecord rec = record("ChooseFont", initial.name, mtCustom, 0, {});
    auto a = take(rec);
    if (!a || !std::holds_alternative<FontChoice>(*a)) return std::nullopt;
    return std::get<FontChoice>(*a);
}

} // namespace velanu
