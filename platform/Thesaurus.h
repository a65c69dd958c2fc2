#pragma once
// Reads a MyThes thesaurus data file (Debian's mythes packages): a first
// line naming the encoding, then entries "word|count", each followed by
// count lines "(part of speech)|synonym|synonym...". The look-up reads the
// file once and keeps only the entry asked for.
#include <string>
#include <vector>

namespace velanu {

struct TThesaurusMeaning {
    std::string PartOfSpeech;          // "(noun)"; may be empty
    std::vector<std::string> Synonyms;
};

// The meanings of word (compared without regard to ASCII case), in the
// file's encoding; empty when the file cannot be read or has no such entry.
std::vector<TThesaurusMeaning> ThesaurusLookup(const std::string& dataFile, const std::string& word);

// The file's encoding line ("UTF-8", "ISO8859-1"), empty when unreadable.
std::string ThesaurusEncoding(const std::string& dataFile);

// The installed English data file, empty when none is.
std::string InstalledThesaurus();

} // namespace velanu
