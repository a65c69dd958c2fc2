#include "platform/Thesaurus.h"

#include "platform/CodePage.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iconv.h>
#include <sys/stat.h>

namespace velanu {

namespace {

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

// One direction between the data's encoding and UTF-32 (as iconv names it).
class TConverter {
public:
    TConverter(const std::string& to, const std::string& from)
        : cd_(::iconv_open(to.c_str(), from.c_str())) {}
    ~TConverter()
    {
        if (ok()) ::iconv_close(cd_);
    }
    TConverter(const TConverter&) = delete;
    TConverter& operator=(const TConverter&) = delete;
    bool ok() const { return cd_ != iconv_t(-1); }

    // False at a sequence the target cannot hold when skip is off; with skip
    // on, an undecodable byte is passed over and marked with replacement.
    bool run(const std::string& in, std::string& out, bool skip, const std::string& replacement)
    {
        out.clear();
        ::iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char* src = const_cast<char*>(in.data());
        size_t left = in.size();
        char buffer[1024];
        while (left > 0) {
            char* dst = buffer;
            size_t room = sizeof buffer;
            const size_t r = ::iconv(cd_, &src, &left, &dst, &room);
            out.append(buffer, size_t(dst - buffer));
            if (r != size_t(-1) || errno == E2BIG) continue;
            if (!skip) return false;
            out += replacement;
            ++src;          // an invalid or cut-off sequence: one byte at a time
            --left;
        }
        return true;
    }

private:
    iconv_t cd_;
};

// Big-endian, so the bytes read back without knowing the machine's order.
constexpr const char* Ucs4 = "UCS-4BE";

std::string ucs4Bytes(const std::u32string& text)
{
    std::string out;
    for (char32_t c : text)
        for (int shift = 24; shift >= 0; shift -= 8) out += char((c >> shift) & 0xFF);
    return out;
}

std::u32string ucs4Text(const std::string& bytes)
{
    std::u32string out;
    for (size_t i = 0; i + 3 < bytes.size(); i += 4) {
        char32_t c = 0;
        for (size_t k = 0; k < 4; ++k) c = (c << 8) | static_cast<unsigned char>(bytes[i + k]);
        out += c;
    }
    return out;
}

// Between the editor's code page and the data's encoding. A data encoding
// the system does not know is taken byte for byte.
class TDataText {
public:
    explicit TDataText(const std::string& encoding)
        : toData_(encoding, Ucs4), fromData_(Ucs4, encoding) {}

    // False when the data's encoding cannot spell the word.
    bool ToData(const std::string& cp1252, std::string& out)
    {
        if (!toData_.ok()) {
            out = cp1252;
            return true;
        }
        return toData_.run(ucs4Bytes(cp1252Decode(cp1252)), out, false, {});
    }

    std::string FromData(const std::string& bytes)
    {
        if (!fromData_.ok()) return bytes;
        std::string ucs4;
        fromData_.run(bytes, ucs4, true, ucs4Bytes(U"?"));
        return cp1252Encode(ucs4Text(ucs4));
    }

private:
    TConverter toData_;
    TConverter fromData_;
};

// Lower case of a Windows-1252 text: ASCII, the Latin-1 capitals and the
// code page's three others (S and Z with caron, OE, Y with diaeresis).
std::string lowerCp1252(std::string s)
{
    for (char& ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) ch = char(c + 0x20);
        else if (c == 0x8A || c == 0x8C || c == 0x8E) ch = char(c + 0x10);
        else if (c == 0x9F) ch = char(0xFF);
    }
    return s;
}

int compareBytes(const std::string& a, const std::string& b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// The index's lines after its two header lines, searched by halving the byte
// range: each step reads the one line that starts at or after the middle.
class TIndex {
public:
    explicit TIndex(const std::string& name) : in_(name, std::ios::binary)
    {
        std::string line;
        if (!std::getline(in_, line) || !std::getline(in_, line)) return;
        first_ = in_.tellg();
        in_.seekg(0, std::ios::end);
        end_ = in_.tellg();
    }

    // The data offset of word's entry, or -1.
    long long Find(const std::string& word)
    {
        if (first_ < 0 || end_ < first_) return -1;
        std::streamoff lo = first_, hi = end_;   // lo is always a line start
        while (lo < hi) {
            const std::streamoff mid = lo + (hi - lo) / 2;
            std::streamoff at = mid;
            std::string line;
            if (mid > lo) {
                in_.clear();
                in_.seekg(mid - 1);
                std::getline(in_, line);         // the rest of the line mid lies in
                at = in_ && !in_.eof() ? std::streamoff(in_.tellg()) : hi;
            }
            if (at >= hi) return scan(lo, hi, word);
            in_.clear();
            in_.seekg(at);
            if (!std::getline(in_, line)) return -1;
            const std::streamoff next = in_.eof() ? end_ : std::streamoff(in_.tellg());
            chop(line);
            const size_t bar = line.rfind('|');
            if (bar == std::string::npos) return -1;
            const int order = compareBytes(line.substr(0, bar), word);
            if (order == 0) return std::strtoll(line.c_str() + bar + 1, nullptr, 10);
            if (order < 0) lo = next;
            else hi = at;
        }
        return -1;
    }

private:
    // The few lines that start between lo and hi, one after the other.
    long long scan(std::streamoff lo, std::streamoff hi, const std::string& word)
    {
        in_.clear();
        in_.seekg(lo);
        std::string line;
        while (in_.tellg() < hi && std::getline(in_, line)) {
            chop(line);
            const size_t bar = line.rfind('|');
            if (bar != std::string::npos && line.substr(0, bar) == word)
                return std::strtoll(line.c_str() + bar + 1, nullptr, 10);
            if (in_.eof()) break;
        }
        return -1;
    }

    std::ifstream in_;
    std::streamoff first_ = -1;
    std::streamoff end_ = -1;
};

} // namespace

std::string ThesaurusEncoding(const std::string& dataFile)
{
    std::ifstream in(dataFile, std::ios::binary);
    std::string line;
    if (!std::getline(in, line)) return {};
    chop(line);
    return line;
}

std::string ThesaurusIndex(const std::string& dataFile)
{
    const std::string dat = ".dat";
    if (dataFile.size() >= dat.size() && dataFile.compare(dataFile.size() - dat.size(), dat.size(), dat) == 0)
        return dataFile.substr(0, dataFile.size() - dat.size()) + ".idx";
    return dataFile + ".idx";
}

std::vector<TThesaurusMeaning> ThesaurusLookup(const std::string& dataFile, const std::string& word)
{
    std::vector<TThesaurusMeaning> meanings;
    const std::string encoding = ThesaurusEncoding(dataFile);
    if (word.empty() || encoding.empty()) return meanings;
    TDataText text(encoding);
    TIndex index(ThesaurusIndex(dataFile));
    long long offset = -1;
    std::string key;
    for (const std::string& tried : {word, lowerCp1252(word)}) {
        if (text.ToData(tried, key)) offset = index.Find(key);
        if (offset >= 0) break;
    }
    if (offset < 0) return meanings;

    std::ifstream in(dataFile, std::ios::binary);
    in.seekg(offset);
    std::string line;
    if (!std::getline(in, line)) return meanings;
    chop(line);
    const size_t bar = line.rfind('|');
    if (bar == std::string::npos || line.substr(0, bar) != key) return meanings;   // a stale index
    const long count = std::strtol(line.c_str() + bar + 1, nullptr, 10);
    for (long i = 0; i < count && std::getline(in, line); ++i) {
        chop(line);
        std::vector<std::string> parts = split(line);
        TThesaurusMeaning m;
        m.PartOfSpeech = text.FromData(parts.front());
        for (auto it = parts.begin() + 1; it != parts.end(); ++it) {
            // "luminous (similar term)": the word, then the data's note on it.
            std::string synonym = text.FromData(*it), note;
            const size_t open = synonym.rfind(" (");
            if (open != std::string::npos && open > 0 && synonym.back() == ')') {
                note = synonym.substr(open + 1);
                synonym.resize(open);
            }
            m.Synonyms.push_back(std::move(synonym));
            m.Notes.push_back(std::move(note));
        }
        meanings.push_back(std::move(m));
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
