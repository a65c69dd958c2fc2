#pragma once
// The search commands put on the frame: the Search menu, the replace panel's
// buttons and the walk's view of the frame's children and project.
#include "shell/ProjectSearch.h"
#include "shell/SearchHost.h"

#include <QObject>

#include <chrono>

namespace velanu {

class TFrameForm;

class TFrameSearch : public QObject, public TSearchHost {
    Q_OBJECT
public:
    // Parented to the frame, which frees it.
    explicit TFrameSearch(TFrameForm& frame);

    // The frame's own fields.
    TSearchState& SearchState() override;
    std::vector<THTMLEditor*> Editors() override;
    THTMLEditor* ActiveEditor() override;
    void ActivateEditor(THTMLEditor* editor) override;
    THTMLEditor* EditorOf(const std::string& fileName) override;
    const std::vector<TProjectFile>& ProjectFiles() override;
    bool CheckFile(const std::string& fileName) override;
    THTMLEditor* OpenFileInChild(const std::string& fileName) override;
    void FilesReplacedOnDisk(const std::vector<TProjectFile>& files) override;
    TFastReplacer& Replacer() override;
    bool ReplaceSectionVisible() override;
    void ShowReplaceSection(bool show) override;
    bool AbortRequested() override;
    QWidget* DialogParent() override;

protected:
    // Alt+R in a child while the replace panel waits is its Replace button.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TFrameForm& frame_;
    // The list as last read, and what the list file was then: a walk asks
    // for it at every file, and reading a long list each time made the walk
    // take time in the square of the project's size.
    std::vector<TProjectFile> files_;
    struct {
        std::string ini;   // the settings file and project the list is of
        int32_t project = 0;
        std::string list;  // the list file's name
        std::string root;
        uint64_t dev = 0, ino = 0;
        int64_t size = 0, sec = 0, nsec = 0;
    } filesFrom_;
    std::chrono::steady_clock::time_point lastDrain_{};

public:
    TProjectSearch Search{*this};
};

// The frame's search, made on first use.
TFrameSearch& FrameSearch(TFrameForm& frame);

} // namespace velanu
