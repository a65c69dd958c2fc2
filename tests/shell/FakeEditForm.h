#pragma once
// An editing child whose text is a plain string read from and written to
// real files, so the window's file logic runs without the editor control.
#include "shell/MDIEdit.h"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace velanu::test {

class FakeEditForm : public TEditForm {
public:
    explicit FakeEditForm(TFrameForm& frame) : TEditForm(frame) { ownState_ = true; }

    std::string text;
    std::vector<std::string> saves;   // every name the text was written to
    bool failSave = false;

    void type(const std::string& s)
    {
        text += s;
        editorState_ = uint16_t((editorState_ | esModified) & ~esEmpty);
        Memo1StateChange(editorState_);   // as a focused editor reports it
    }
    bool modified() const { return editorState_ & esModified; }

    void EditorOpen(const std::string& name) override
    {
        std::ifstream in(name, std::ios::binary);
        // Runs as root in CI, so permissions cannot make a file unreadable.
        if (!in || name.find("unreadable") != std::string::npos) throw std::runtime_error("Cannot open file \"" + name + "\".");
        std::stringstream ss;
        ss << in.rdbuf();
        text = ss.str();
        editorState_ = text.empty() ? esEmpty : 0;
    }
    void EditorSave(const std::string& name) override
    {
        if (failSave) throw std::runtime_error("Unable to replace current file");
        std::ofstream(name, std::ios::binary) << text;
        saves.push_back(name);
        editorState_ = uint16_t(editorState_ & ~esModified);
        Memo1StateChange(editorState_);
    }
};

} // namespace velanu::test
