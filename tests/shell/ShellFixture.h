#pragma once
// The whole program in a scratch settings folder, with every prompt answered
// from a script.
#include "editor/HtmlView/HTMLEditor.h"
#include "platform/ScriptedPrompter.h"
#include "shell/MDIEdit.h"
#include "shell/MDIFrame.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace velanu::test {

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        home_ = dir_.path().toStdString();
        setenv("VELANU_HOME", home_.c_str(), 1);
    }
    void TearDown() override
    {
        frame_.reset();
        TFrameForm::SetInstallWizard({});
        unsetenv("VELANU_HOME");
        // By the bytes of the names: QTemporaryDir leaves names that are not
        // UTF-8 behind.
        std::error_code ec;
        std::filesystem::remove_all(home_, ec);
    }

    std::string file(const std::string& name) const { return home_ + "/" + name; }
    void put(const std::string& name, const std::string& bytes) const
    {
        std::filesystem::create_directories(std::filesystem::path(file(name)).parent_path());
        std::ofstream(file(name), std::ios::binary) << bytes;
    }
    std::string read(const std::string& name) const
    {
        std::ifstream in(file(name), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(file(name)); }

    // The texts of the message boxes shown, in order.
    std::vector<std::string> messages() const
    {
        std::vector<std::string> out;
        for (const PromptRecord& r : prompts_.shown())
            if (r.kind == "MessageDlg") out.push_back(r.text);
        return out;
    }
    // Creates the frame, shows it and lets the reopen run.
    TFrameForm& start()
    {
        frame_ = std::make_unique<TFrameForm>();
        frame_->show();
        settle();
        return *frame_;
    }
    // Closes the frame as the user would; true when it closed.
    bool quit()
    {
        bool closed = frame_->close();
        settle();
        return closed;
    }
    // The whole text of a child's editor.
    static std::string textOf(TEditForm* c)
    {
        TLinesBuffer* b = c->Editor->GetBuffer();
        std::string all;
        b->GetText(0, b->Size(), all);
        return all;
    }
    static void settle()
    {
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    QTemporaryDir dir_;
    std::string home_;
    ScriptedPrompter prompts_;
    PrompterScope scope_{prompts_};
    std::unique_ptr<TFrameForm> frame_;
};

} // namespace velanu::test
