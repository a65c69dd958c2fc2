#pragma once
// Reads a MyThes thesaurus (Debian's mythes packages). The data file (.dat)
// starts with a line naming its encoding, then entries "word|count", each
// followed by count lines "(part of speech)|synonym|synonym...". Its index
// (.idx, beside it) holds the encoding, the number of entries, then one line
// "word|offset into the data" per entry, sorted by bytes. A look-up searches
// the index and reads the one entry it points to.
#include <string>
#include <vector>

namespace velanu {

struct TThesaurusMeaning {
    std::string PartOfSpeech;          // "(noun)"; may be empty
    std::vector<std::string> Synonyms; // the words alone
    // Beside each synonym, the note the data gives it ("(similar term)",
    // "(antonym)"), empty where it gives none.
    std::vector<std::string> Notes;
};

// The meanings of word. Word and meanings are in the editor's code page
// (Windows-1252), converted from and to the data's encoding; a character the
// code page lacks comes out as "?". The word is tried as given, then in lower
// case. Empty when the data or its index cannot be read or has no such entry.
std::vector<TThesaurusMeaning> ThesaurusLookup(const std::string& dataFile, const std::string& word);

// The data file's encoding line ("UTF-8", "ISO8859-1"), empty when unreadable.
std::string ThesaurusEncoding(const std::string& dataFile);

// The index beside a data file: its name with ".idx" for ".dat".
std::string ThesaurusIndex(const std::string& dataFile);

// The installed English data file, empty when none is.
std::string InstalledThesaurus();

} // namespace velanu
