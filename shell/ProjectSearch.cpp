/*
 * Runs search, replace and go to line over the active editor, the open editors or the project's
 * files, for SearchScope 0, 1 and 2. A dialog command stores its input in the host's search state,
 * StartSearch moves to the first place, and SearchAgain searches there and walks on until a hit.
 * SearchFileIndex keeps the place in either walk, so Find Next and the replace panel resume where
 * the last command stopped. Project files without an editor go through the host's replacer, and a
 * hit found there is searched again in a newly opened child.
 */
#include "shell/ProjectSearch.h"

#include "shell/Replace.h"
#include "shell/Search.h"

#include "editor/FastFind/FastReplacer.h"
#include "editor/FileView/SearchReplace.h"
#include "editor/HtmlView/HTMLEditor.h"
#include "platform/Prompter.h"

#include <QCheckBox>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>

namespace velanu {

namespace {

// The replace dialog's options word: search down, match case, replace.
constexpr uint16_t ReplaceOptions = frDown | frMatchCase | frReplace;

void message(const std::string& text, TMsgDlgType type)
{
    prompter().MessageDlg(text, type, mbOK);
}

// A whole decimal number, signs and surrounding blanks allowed.
std::optional<int64_t> wholeNumber(const std::string& text)
{
    size_t b = text.find_first_not_of(" \t");
    size_t e = text.find_last_not_of(" \t");
    if (b == std::string::npos) return std::nullopt;
    const char* first = text.data() + b;
    const char* last = text.data() + e + 1;
    // std::from_chars accepts a minus sign but no plus, so a plus is stepped over first.
    if (*first == '+') ++first;
    int64_t n = 0;
    auto [end, ec] = std::from_chars(first, last, n);
    // Both tests are needed: "12a" parses as 12 but leaves end at the letter, while a number too
    // large for 64 bits is reported in ec.
    if (ec != std::errc() || end != last) return std::nullopt;
    return n;
}

} // namespace

// s_ refers to the host's own state, so text, scope and options outlast a command, and the host
// must outlive this object.
TProjectSearch::TProjectSearch(TSearchHost& host) : host_(host), s_(host.SearchState()) {}

// Calls can nest, since Replace1Click runs ReplaceSectionClick inside its own guarded call. The
// inner call clears aborted_ and list_ again, and the hook it saves and puts back is the outer
// one.
template <class F> void TProjectSearch::guarded(F&& f)
{
    aborted_ = false;
    list_ = nullptr;
    // While a command runs, the disk engine asks for the abort key as it
    // reads; the hook is the command's only.
    TFastReplacer& replacer = host_.Replacer();
    TFastSearchStatus previous = std::move(replacer.OnSearchStatus);
    replacer.OnSearchStatus = [this](TFastFinder*, int32_t, bool& cancelled) {
        cancelled = cancelled || StopRequested();
    };
    try {
        f();
    } catch (const std::exception& e) {
        message(e.what(), mtError);
    }
    host_.Replacer().OnSearchStatus = std::move(previous);
}

std::string TProjectSearch::Pattern() const
{
    std::string parsed;
    ParseSearchText(s_.SearchText, parsed);
    return parsed;
}

void TProjectSearch::DropToStart(THTMLEditor* editor)
{
    editor->ResetSelection(TPoint{0, 0});
    editor->GotoLine(0);
    editor->GotoColumn(0);
}

// ---- The child's commands ----

void TProjectSearch::Find1Click()
{
    guarded([&] {
        THTMLEditor* editor = host_.ActiveEditor();
        if (!editor) return;
        bool fromTop = false;
        {
            // The inner block destroys the dialog before the search activates editors or shows
            // messages.
            TFindForm form(host_.DialogParent());
            form.Prepare(s_.SearchText, s_.SearchScope);
            form.CheckBox1->setChecked(s_.SearchCaseSensitive);
            if (form.exec() != QDialog::Accepted) return;
            s_.SearchText = form.FindText();
            s_.SearchCaseSensitive = form.CheckBox1->isChecked();
            s_.SearchScope = form.Tag;
            fromTop = form.CheckBox2->isChecked();
        }
        // Only scope 0 needs this, because both walks drop each child they enter to its start
        // themselves.
        if (s_.SearchScope == 0 && fromTop) DropToStart(editor);
        s_.SearchOptions = (s_.SearchCaseSensitive ? frMatchCase : 0) | frDown;
        // Zero makes NextOpenChild take a new list of children and NextProjectFile begin at the
        // first entry.
        s_.SearchFileIndex = 0;
        if (StartSearch())
            SearchAgain();
        else if (!aborted_)
            message("Unexpected error at start Search function", mtError);
    });
}

void TProjectSearch::FindNext1Click()
{
    // SearchFileIndex is left alone here, so a walk goes on from the current file instead of
    // starting over.
    guarded([&] { SearchAgain(); });
}

void TProjectSearch::Replace1Click()
{
    guarded([&] {
        THTMLEditor* editor = host_.ActiveEditor();
        if (!editor) return;
        bool fromTop = false;
        {
            TReplaceForm form(host_.DialogParent());
            form.Prepare(s_.SearchText, s_.SearchScope);
            if (form.exec() != QDialog::Accepted) return;
            s_.SearchScope = form.Tag;
            s_.SearchText = form.FindText();
            s_.ReplaceText = form.ReplaceText();
            fromTop = form.CheckBox2->isChecked();
            s_.PromptOnReplace = form.CheckBox3->isChecked();
        }
        if (s_.SearchScope == 0 && fromTop) DropToStart(editor);
        s_.SearchFileIndex = 0;
        s_.SearchOptions = ReplaceOptions;
        // A bad escape in either text is reported before anything changes.
        std::string parsed;
        // The parsed result is not used; the calls are made for the exception a bad escape raises,
        // which ends the command.
        ParseSearchText(s_.SearchText, parsed);
        ParseSearchText(s_.ReplaceText, parsed);
        if (s_.PromptOnReplace) {
            if (StartSearch() && SearchAgain()) host_.ShowReplaceSection(true);
        } else if (s_.SearchScope == 2) {
            // StartSearch is not called first, because ReplaceAllInProject advances the walk
            // itself and the first file would be skipped.
            ReplaceAllInProject();
        } else if (s_.SearchScope == 0 || NextOpenChild()) {
            // For scope 1 the condition above has already activated the first child, which is the
            // one the All button replaces in first.
            ReplaceSectionClick(AllButton);
        }
    });
}

void TProjectSearch::GotoLine1Click()
{
    guarded([&] {
        THTMLEditor* editor = host_.ActiveEditor();
        if (!editor) return;
        std::string value = std::to_string(int64_t(editor->CaretLine) + 1);
        std::optional<int64_t> n;
        // Asks again until the text is a whole number or the user cancels.
        for (;;) {
            if (!prompter().InputQuery("Goto Line Number", "Enter Line Number", value)) return;
            n = wholeNumber(value);
            if (n) break;
            message("A number must be entered here", mtInformation);
        }
        // Lines are counted from 1 here and from 0 in the editor; any number
        // outside the text lands on its first or last line.
        const int64_t line = *n <= 0 ? 0 : *n - 1;
        // Entering 12 goes to index 11, and 0 or -3 to index 0. The value is capped before the
        // cast, as 5000000000 would not fit in 32 bits.
        editor->GotoLine(int32_t(std::min<int64_t>(line, std::numeric_limits<int32_t>::max())));
    });
}

bool TProjectSearch::StartSearch()
{
    switch (s_.SearchScope) {
    case 1: return NextOpenChild();
    case 2: return NextProjectFile();
    default: return true;
    }
}

bool TProjectSearch::SearchAgain()
{
    bool found = false;
    switch (s_.SearchScope) {
    case 1: found = FindInOpenChildren(); break;
    case 2: found = FindInProjectFiles(); break;
    default: found = FindInDocument(); break;
    }
    if (!found) {
        // After an abort the panel is closed without a message, since the rest was not searched
        // and "not found" would be untrue.
        if (aborted_)
            host_.ShowReplaceSection(false);
        else
            ShowNotFound();
    }
    return found;
}

bool TProjectSearch::FindInDocument()
{
    THTMLEditor* editor = host_.ActiveEditor();
    if (!editor) return false;
    // Finding never replaces: with either replace bit the editor would put a
    // replacement over a selected hit nobody has confirmed.
    const uint16_t options = s_.SearchOptions & ~uint16_t(uint16_t(frReplace) | uint16_t(frReplaceAll));
    return editor->FindText(nullptr, s_.SearchText, options);
}

bool TProjectSearch::ReplaceInDocument()
{
    THTMLEditor* editor = host_.ActiveEditor();
    if (!editor) return false;
    return editor->FindReplace(nullptr, s_.SearchText, s_.ReplaceText, s_.SearchOptions);
}

void TProjectSearch::ReplaceSectionClick(TReplaceButton button)
{
    guarded([&] {
        switch (button) {
        case ReplaceButton:
            // A false result in scope 1 or 2 sends the walk on to the next child or file.
            if (!ReplaceInDocument()) {
                if (s_.SearchScope == 0)
                    ShowNotFound();
                else
                    SearchAgain();
            }
            break;
        case AllButton:
            s_.SearchOptions |= frReplaceAll;
            ReplaceInDocument();
            if (s_.SearchScope == 1) {
                bool r = false;
                // The active child was replaced above; each round finds the next child with a hit
                // and replaces there, until the walk runs out of children.
                do {
                    s_.SearchOptions &= ~uint16_t(frReplaceAll);
                    r = FindInOpenChildren();
                    s_.SearchOptions |= frReplaceAll;
                    if (r) ReplaceInDocument();
                } while (r);
            }
            if (s_.SearchScope == 2)
                ReplaceAllInProject();
            else
                ShowNotFound();
            break;
        case SkipButton:
            // The replace bit is off for the search alone and set again afterwards, because the
            // Replace button passes these options to the editor.
            s_.SearchOptions &= ~uint16_t(frReplace);
            SearchAgain();
            s_.SearchOptions |= frReplace;
            break;
        case AbortButton:
            host_.ShowReplaceSection(false);
            break;
        }
    });
}

// ---- The walk over the open children ----

bool TProjectSearch::NextOpenChild()
{
    if (s_.SearchFileIndex <= 0 || children_.empty()) {
        s_.SearchFileIndex = 0;
        children_.clear();
        for (THTMLEditor* e : host_.Editors()) children_.emplace_back(e);
    }
    // A child closed since the walk began is passed over.
    while (s_.SearchFileIndex < int(children_.size()) && !children_[s_.SearchFileIndex])
        ++s_.SearchFileIndex;
    if (s_.SearchFileIndex >= int(children_.size())) return false;
    // The index names the child to visit next, not the current one. With three children and the
    // second closed, the first call leaves 1, the next skips to the third and leaves 3, and a
    // further call returns false.
    THTMLEditor* editor = children_[s_.SearchFileIndex++];
    host_.ActivateEditor(editor);
    DropToStart(editor);
    return true;
}

bool TProjectSearch::FindInOpenChildren()
{
    bool found = FindInDocument();
    // The index is tested before the call because NextOpenChild with an empty list would take a
    // new one and start a walk of its own.
    while (!found && s_.SearchFileIndex < int(children_.size()) && NextOpenChild())
        found = FindInDocument();
    return found;
}

// ---- The walk over the project's files ----

bool TProjectSearch::NextProjectFile()
{
    // The list file is looked at once per command: within one, the walk
    // itself is all that changes the list.
    if (!list_) list_ = &host_.ProjectFiles();
    for (;;) {
        const std::vector<TProjectFile>& files = *list_;
        if (s_.SearchFileIndex < 0 || s_.SearchFileIndex >= int(files.size())) {
            s_.SearchFile.clear();
            s_.SearchOnDisk = false;
            host_.Replacer().Close();
            return false;
        }
        // Held until the list is read again below.
        const TProjectFile& file = files[s_.SearchFileIndex++];
        s_.SearchFile = file.FileName;
        // A copy is kept because the reference into the list does not outlast reading the list
        // again.
        current_ = file;
        // A file not open in a child is opened on disk at once; whether it
        // still exists is asked only when that fails or a child has it.
        THTMLEditor* editor = host_.EditorOf(file.FileName);
        std::string openError;
        if (!editor) {
            try {
                host_.Replacer().Open(file.FileName);
            } catch (const std::exception& e) {
                host_.Replacer().Close();
                openError = e.what();
                // An empty openError means success below, so an exception without text needs words
                // of its own.
                if (openError.empty()) openError = "Cannot open " + file.FileName;
            }
        }
        if ((editor || !openError.empty()) && !host_.CheckFile(file.FileName)) {
            message(file.FileName + " does not exist anymore and has been" +
                        " removed from the projectlist.",
                    mtInformation);
            // The list lost the entry: the next file now stands at its place.
            const size_t before = files.size();
            list_ = &host_.ProjectFiles();
            // Example: with files A, B and C the index is 2 once B is taken; when B is dropped it
            // goes back to 1, where C now stands. If the list did not shrink, the index stays, so
            // the same entry is not tried forever.
            if (list_->size() < before) --s_.SearchFileIndex;
            continue;
        }
        if (editor) {
            host_.Replacer().Close();
            host_.ActivateEditor(editor);
            DropToStart(editor);
            s_.SearchOnDisk = false;
            return true;
        }
        if (!openError.empty()) {
            message(openError, mtError);
            // The file exists but cannot be opened, so it is reported and the walk passes on.
            continue;
        }
        s_.SearchOnDisk = true;
        return true;
    }
}

bool TProjectSearch::StopRequested()
{
    // The flag sticks: after one abort the host is not asked again until guarded() clears it for
    // the next command.
    if (!aborted_ && host_.AbortRequested()) aborted_ = true;
    return aborted_;
}

bool TProjectSearch::FindOnDisk()
{
    try {
        TFastReplacer& replacer = host_.Replacer();
        // A save in a child releases the engine's file.
        if (replacer.FileName() != s_.SearchFile) replacer.Open(s_.SearchFile);
        int32_t pos = 0;
        // A search cut short by the abort key does not count as a hit, whatever Find returned.
        return replacer.Find(pos, Pattern(), s_.SearchOptions) && !aborted_;
    } catch (const EUserError&) {
        // This error ends the whole walk; the errors caught below concern one file, which is
        // reported and passed over.
        throw;
    } catch (const std::exception& e) {
        host_.Replacer().Close();
        message(e.what(), mtError);
        return false;
    }
}

bool TProjectSearch::OpenHit()
{
    // The engine lets go of the file before a child opens it. The hit's position on disk is not
    // carried over, so the editor searches again to select it, and with SearchOnDisk off the next
    // search continues in that child.
    host_.Replacer().Close();
    s_.SearchOnDisk = false;
    if (!host_.OpenFileInChild(s_.SearchFile)) return false;
    return FindInDocument();
}

bool TProjectSearch::FindInProjectFiles()
{
    auto visit = [&] {
        if (!s_.SearchOnDisk) return FindInDocument();
        return FindOnDisk() && OpenHit();
    };
    // The current file comes first. After a hit in the third file the index is 3, so the next call
    // searches the rest of that child and then moves to the fourth.
    bool found = visit();
    while (!found && !aborted_ && NextProjectFile() && !StopRequested()) found = visit();
    return found;
}

void TProjectSearch::ReplaceAllInProject()
{
    // Both texts as a child takes them, so that a file on disk gets the same
    // bytes as an open one; a bad escape stops before anything changes.
    const std::string pattern = Pattern();
    std::string replacement;
    ParseSearchText(s_.ReplaceText, replacement);

    TFastReplacer& replacer = host_.Replacer();
    std::vector<TProjectFile> written;
    std::vector<std::pair<std::string, std::string>> failed;
    // Saves made in the loop are gathered and take effect in commit(), which also collects the
    // names and reasons of those that failed.
    replacer.BeginSaveBatch();
    // Files replaced in full are written even when the walk stops early, as
    // each would have been saved on its own.
    auto commit = [&] {
        for (auto& f : replacer.CommitSaveBatch()) failed.push_back(std::move(f));
    };
    try {
        while (!aborted_ && NextProjectFile() && !StopRequested()) {
            if (!s_.SearchOnDisk) {
                s_.SearchOptions &= ~uint16_t(frReplaceAll);
                const bool found = FindInDocument();
                s_.SearchOptions |= frReplaceAll;
                // Replacements in an open child stay in its editor; this walk does not save them.
                if (found) ReplaceInDocument();
                continue;
            }
            try {
                int32_t pos = 0;
                const uint16_t options = s_.SearchOptions & ~uint16_t(frReplaceAll);
                // Searching first keeps a file without a hit from being rewritten. After an abort,
                // continue reaches the loop condition, which ends the walk.
                if (!replacer.Find(pos, pattern, options) || aborted_) continue;
                replacer.ReplaceAll(pos, pattern, replacement, options | frReplaceAll);
                s_.SearchOptions |= frReplaceAll;
                // A file the user stopped halfway is left as it was.
                if (aborted_) {
                    replacer.Close();
                    break;
                }
                replacer.Save();
                written.push_back(current_);
            } catch (const EUserError&) {
                throw;
            } catch (const std::exception& e) {
                replacer.Close();
                failed.emplace_back(s_.SearchFile, e.what());
            }
        }
    } catch (...) {
        // Files already replaced are still written before the error is passed on.
        commit();
        throw;
    }
    commit();
    s_.SearchOptions |= frReplaceAll;

    std::string report;
    std::vector<TProjectFile> replaced;
    for (const TProjectFile& f : written) {
        bool kept = false;
        // A file can pass Save() and still fail in the commit, so it may be in both lists. If A
        // and B were written and B failed, the host is told of A alone.
        for (const auto& [name, why] : failed) kept = kept || name == f.FileName;
        if (!kept) replaced.push_back(f);
    }
    host_.FilesReplacedOnDisk(replaced);
    for (const auto& [name, why] : failed)
        report += (report.empty() ? "" : "\n") + name + ": " + why;
    if (!report.empty()) message("These files were not changed:\n" + report, mtError);

    if (aborted_)
        host_.ShowReplaceSection(false);
    else
        ShowNotFound();
}

void TProjectSearch::ShowNotFound()
{
    // This also closes a finished replace-all run, so it can appear after successful replacements.
    // The text is shown as typed, with its escapes unparsed.
    message("The searchstring \"" + s_.SearchText + "\" was not found.", mtInformation);
    if (host_.ReplaceSectionVisible()) host_.ShowReplaceSection(false);
}

} // namespace velanu
