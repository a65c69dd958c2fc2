#pragma once
// A prompter for tests: answers come from a script in the order they are
// queued, and every prompt is recorded. A prompt with no answer queued gets
// the cancelling answer (mrCancel, or mrNo/mrOk when those are the only ways
// out) and is recorded as unanswered. GetString takes an answerInput; an
// empty one where text is required cancels, as OK cannot be pressed then.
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

    VELANU_PROMPTS(override)

private:
    struct Cancel {};
    using Answer = std::variant<Cancel, TModalResult, std::string, std::vector<std::string>,
                                ColorDialogResult, FontChoice>;
    std::optional<Answer> take(PromptRecord& rec);
    std::deque<Answer> script_;
    std::vector<PromptRecord> shown_;
};

} // namespace velanu
