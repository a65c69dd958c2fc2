#include "platform/Thesaurus.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sys/stat.h>

namespace velanu {

namespace {

std::string lowerAscii(std::string s)
{
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

void chop(std::string& line)
{
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
}

std::vector<std::string> split(const std::string& line)
{
    std::vector<std::string> out;
    size_t from = 0;
    for (;;) {
        const size_t bar = line.find('|', from);
        out.push_back(line.substr(from, bar == std::string::npos ? std::string::npos : bar - from));
        if (bar == std::string::npos) return out;
        from = bar + 1;
    }
}

} // namespace

std::string ThesaurusEncoding(const std::string& dataFile)
{
    std::ifstream in(dataFile, std::ios::binary);
    std::string line;
    if (!std::getline(in, line)) return {};
    chop(line);
    return line;
}

std::vector<TThesaurusMeaning> ThesaurusLookup(const std::string& dataFile, const std::string& word)
{
    std::vector<TThesaurusMeaning> meanings;
    std::ifstream in(dataFile, std::ios::binary);
    std::string line;
    if (word.empty() || !std::getline(in, line)) return meanings;   // the encoding line
    const std::string wanted = lowerAscii(word);
    while (std::getline(in, line)) {
        chop(line);
        const size_t bar = line.rfind('|');
        if (bar == std::string::npos) continue;
        const long count = std::strtol(line.c_str() + bar + 1, nullptr, 10);
        const bool hit = lowerAscii(line.substr(0, bar)) == wanted;
        for (long i = 0; i < count && std::getline(in, line); ++i) {
            if (!hit) continue;
            chop(line);
            std::vector<std::string> parts = split(line);
            TThesaurusMeaning m;
            m.PartOfSpeech = parts.front();
            m.Synonyms.assign(parts.begin() + 1, parts.end());
            meanings.push_back(std::move(m));
        }
        if (hit) break;
    }
    return meanings;
}

std::string InstalledThesaurus()
{
    for (const char* name : {"/usr/share/mythes/th_en_US_v2.dat", "/usr/share/mythes/th_en_US.dat"}) {
        struct stat st {};
        if (::stat(name, &st) == 0 && S_ISREG(st.st_mode)) return name;
    }
    return {};
}

} // namespace velanu
