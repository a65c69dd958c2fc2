#pragma once
// What the search commands need of the frame and its children. The frame
// implements it over its windows; the walk itself knows only this.
#include <cstdint>
#include <string>
#include <vector>

class QWidget;

namespace velanu {

class THTMLEditor;
class TFastReplacer;

// The search state that lives in the frame between commands.
struct TSearchState {
    std::string SearchText, ReplaceText;
    int SearchScope = 0;             // 0 this file, 1 all open files, 2 all project files
    int SearchFileIndex = 0;         // next child (scope 1) or list entry (scope 2)
    bool SearchCaseSensitive = false;
    bool PromptOnReplace = true;
    uint16_t SearchOptions = 0;
    std::string SearchFile;          // project file being visited; empty once the walk ended
    bool SearchOnDisk = false;       // SearchFile is searched through the Replacer
};

// One entry of the project's file list: its stored key and its full name.
struct TProjectFile {
    std::string Key;
    std::string FileName;
};

class TSearchHost {
public:
    virtual ~TSearchHost() = default;

    virtual TSearchState& SearchState() = 0;
    // The open children's editors: the active one first, then the others in
    // window order.
    virtual std::vector<THTMLEditor*> Editors() = 0;
    virtual THTMLEditor* ActiveEditor() = 0;
    virtual void ActivateEditor(THTMLEditor* editor) = 0;
    // The editor of the child that edits fileName, if any.
    virtual THTMLEditor* EditorOf(const std::string& fileName) = 0;

    // The project's files in list order, as the list file holds them now.
    // The reference stays valid until the next call.
    virtual const std::vector<TProjectFile>& ProjectFiles() = 0;
    // False when the file is gone; it has then left the project's lists.
    virtual bool CheckFile(const std::string& fileName) = 0;
    // Opens fileName in a new, active child; null (the user told why) when
    // it cannot be read.
    virtual THTMLEditor* OpenFileInChild(const std::string& fileName) = 0;
    // Project files were rewritten on disk without a window.
    virtual void FilesReplacedOnDisk(const std::vector<TProjectFile>& files) = 0;

    virtual TFastReplacer& Replacer() = 0;

    virtual bool ReplaceSectionVisible() = 0;
    virtual void ShowReplaceSection(bool show) = 0;

    // True when the user asked to stop a long walk (polled while the disk
    // engine searches).
    virtual bool AbortRequested() = 0;
    // The parent of the search dialogs.
    virtual QWidget* DialogParent() = 0;
};

} // namespace velanu
