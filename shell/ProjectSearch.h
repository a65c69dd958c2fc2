#pragma once
// Find, replace and go to line, and the search beyond one child: the walk
// over the open children and over every project file, where files that are
// not open are searched and replaced on disk and opened in a window only
// when they hold a hit. It reaches the frame through TSearchHost.
#include "shell/SearchHost.h"

#include <QPointer>

#include <string>
#include <vector>

namespace velanu {

class TProjectSearch {
public:
    explicit TProjectSearch(TSearchHost& host);
    TProjectSearch(const TProjectSearch&) = delete;
    TProjectSearch& operator=(const TProjectSearch&) = delete;

    enum TReplaceButton { ReplaceButton, SkipButton, AllButton, AbortButton };

    // The Search menu's commands, as the active child runs them. None of
    // them raises: failures are shown to the user.
    void Find1Click();
    void FindNext1Click();
    void Replace1Click();
    void GotoLine1Click();
    // The replace panel's buttons (and Alt+R, which is its Replace button).
    void ReplaceSectionClick(TReplaceButton button);

    // The next hit in the current scope; the not-found message when none.
    bool SearchAgain();
    // The next hit in the active child's editor from its caret.
    bool FindInDocument();
    // With the replace bit: the selected hit replaced and the next selected.
    // With the replace-all bit: every hit from the caret on.
    bool ReplaceInDocument();

    bool NextOpenChild();
    bool FindInOpenChildren();
    bool NextProjectFile();
    bool FindInProjectFiles();
    void ReplaceAllInProject();
    void ShowNotFound();

private:
    // Runs a command, showing what it raised instead of passing it on.
    template <class F> void guarded(F&& f);
    bool StartSearch();
    void DropToStart(THTMLEditor* editor);
    // Asks the host between files; the disk engine asks it while it reads.
    bool StopRequested();
    // Searches the current file on disk from its start.
    bool FindOnDisk();
    // Opens the file whose hit was found on disk, with the hit selected.
    bool OpenHit();
    // The search text as the editor takes it (escapes parsed).
    std::string Pattern() const;

    TSearchHost& host_;
    TSearchState& s_;
    // The children of a scope-1 walk, taken when it starts; closed ones
    // drop out.
    std::vector<QPointer<THTMLEditor>> children_;
    TProjectFile current_;   // the list entry of SearchFile
    // The project's list as this command read it; none before it reads.
    const std::vector<TProjectFile>* list_ = nullptr;
    bool aborted_ = false;
};

} // namespace velanu
