#pragma once
// File assembly: a target file of the project made of a header, the body
// files of one folder whose names fall in a range, and a tail. Each recipe
// is a named definition kept in the project's list file (P<n>.INI):
//
//   [Definitions]            one key per definition, empty values, list order
//   Name1=
//   [Name1]                  the definition's values, in this key order
//   Header=/full/name/of/header.htm     empty: no header
//   Directory=/folder/of/the/bodies
//   From=a01                 first body, without extension
//   Extension=cmp
//   To=a03                   last body, without extension
//   Tail=/full/name/of/tail.htm         empty: no tail
//   Target=Project_Root:\sub\page.htm   below the project root, backslashes
//
// The assembled file replaces the target through the safe-save routine: it
// is written to a temporary beside the target, the old target is kept as
// its ".BAK", and nothing is changed when any part cannot be read or
// written. A target that is one of its own parts is refused.
#include <string>
#include <vector>

namespace velanu {

class TBasicProject;

struct TMakeDefinition {
    std::string Header;
    std::string Directory;
    std::string From;
    std::string Extension = "cmp";
    std::string To;
    std::string Tail;
    std::string Target = "Project_Root:\\";

    bool operator==(const TMakeDefinition&) const = default;
};

namespace makekeys {
inline constexpr const char* Definitions = "Definitions";
}

// The definitions of one list file.
class TDefinitionStore {
public:
    explicit TDefinitionStore(std::string listFile) : listFile_(std::move(listFile)) {}

    std::vector<std::string> Names() const;
    // A missing key reads as "None" ("cmp" for the extension, the bare
    // "Project_Root:\" for the target).
    TMakeDefinition Read(const std::string& name) const;
    bool Write(const std::string& name, const TMakeDefinition& d);
    // Section Definitions written again: one key per name, in this order.
    bool SaveDefinitions(const std::vector<std::string>& names);
    // The stored values move to the new name, so a rename holds even when
    // the dialog is then cancelled.
    bool Rename(const std::string& oldName, const std::string& newName);

private:
    std::string listFile_;
};

// Why Name cannot name a definition among Existing; empty when it can. The
// list file's own sections (and names that differ from them only in case,
// as INI section names do) would mix definition keys into them.
std::string DefinitionNameProblem(const std::string& name,
                                  const std::vector<std::string>& existing);

// The target must be named below the project root.
bool TargetEditCheck(std::string& target);

// The checks before a run, each failure shown with its message. May swap
// From and To (asked first), and resets a target outside the root.
bool FileChecks(TMakeDefinition& d);

struct TAssemblyResult {
    bool done = false;          // the target was written
    std::string target;         // its full name
    std::string backup;         // the old target's backup; empty when it did not exist
    int bodies = 0;             // body files appended
};

// Joins the parts into the target and lists it in the project's lists.
// Every failure is shown and leaves the target and the lists as they were.
TAssemblyResult FileAssemble(const TMakeDefinition& d, TBasicProject& project);

// The body files of the range, in the order they are appended: the names of
// Folder ending in "." Extension, in ascending order, from the first that is
// not smaller than From to the last that is not greater than To. Names are
// compared without regard to ASCII case, so A01.CMP is in the range a01 to
// a03. Regular files only.
std::vector<std::string> BodyFiles(const std::string& folder, const std::string& from,
                                   const std::string& to, const std::string& extension);

} // namespace velanu
