#pragma once
// A prompter for tests: answers come from a script in the order they are
// queued, and every prompt is recorded. A prompt with no answer queued gets
// the cancelling answer (mrCancel, or mrNo/mrOk when those are the only ways
// out) and is recorded as unanswered.
#include "Prompter.h"

#include <deque>
#include <variant>

namespace velanu {

struct PromptRecord {
    std::string kind;      // "MessageDlg", "ShowMessage", "InputQuery", "GetString", "OpenFile", ...
    std::string text;      // the message, prompt or dialog title
    TMsgDlgType type = mtCustom;
    TMsgDlgButtons buttons = 0;
    std::string caption;   // caption; the filter of a file dialog; a folder chooser's start
    bool answered = false;
    FileDialogRequest request;   // OpenFile and SaveFile: the whole request
    std::string value;           // InputQuery, GetString: the text the box started with
    StringRequest string;        // GetString: the whole request
};

class ScriptedPrompter : public Prompter {
public:
    // Queue answers, taken in order by whichever prompt comes next.
    ScriptedPrompter& answer(TModalResult r);
    ScriptedPrompter& answerInput(std::string value);          // InputQuery/GetString OK with value
    ScriptedPrompter& answerFiles(std::vector<std::string> paths);  // OpenFile/SaveFile/ChooseFolder
    ScriptedPrompter& answerColor(ColorDialogResult color);
    ScriptedPrompter& answerFont(FontChoice font);
    ScriptedPrompter& cancel();                                // the next prompt is cancelled

    const std::vector<PromptRecord>& shown() const { return shown_; }
    std::vector<std::string> texts() const;                    // just the texts, in order
    size_t pending() const { return script_.size(); }
    void clear() { shown_.clear(); script_.clear(); }

    TModalResult MessageDlg(const std::string& text, TMsgDlgType type,
                            TMsgDlgButtons buttons) override;
    void ShowMessage(const std::string& caption, const std::string& text) override;
    bool InputQuery(const std::string& caption, const std::string& prompt,
                    std::string& value) override;
    // Takes an answerInput; an empty one where text is required cancels, as
    // OK cannot be pressed then.
    std::optional<std::string> GetString(const StringRequest& request) override;
    std::vector<std::string> OpenFile(const FileDialogRequest& request) override;
    std::optional<std::string> SaveFile(const FileDialogRequest& request) override;
    std::optional<std::string> ChooseFolder(const std::string& caption,
                                            const std::string& initialDir) override;
    std::optional<ColorDialogResult> ChooseColor(const ColorDialogRequest& request) override;
    std::optional<FontChoice> ChooseFont(const FontChoice& initial) override;

private:
    struct Cancel {};
    using Answer = std::variant<Cancel, TModalResult, std::string, std::vector<std::string>,
                                ColorDialogResult, FontChoice>;
    std::optional<Answer> take(PromptRecord& rec);
    std::deque<Answer> script_;
    std::vector<PromptRecord> shown_;
};

} // namespace velanu
