/*
 * Reads text files, cuts them into lines and words, converts words to numbers, and writes finished
 * files. The parsers report bad input through fail, which throws, so code after a failed check
 * never runs.
 */
#include "common.hpp"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace artkit {

// A line of 0 or less leaves the number out, for faults that belong to the whole source.
void fail(const std::string& where, int line, const std::string& message) {
    if (line > 0) throw Error(where + ":" + std::to_string(line) + ": " + message);
    throw Error(where + ": " + message);
}

std::vector<std::string> splitWords(const std::string& line, const std::string& where, int lineNo) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        if (c == '"') {
            // A quote is special only where a word begins: a"b c" splits into a"b and c". An empty
            // pair of quotes yields an empty word.
            size_t end = line.find('"', i + 1);
            if (end == std::string::npos) fail(where, lineNo, "unterminated quoted text");
            words.push_back(line.substr(i + 1, end - i - 1));
            i = end + 1;
            continue;
        }
        size_t end = i;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r') ++end;
        words.push_back(line.substr(i, end - i));
        i = end;
    }
    return words;
}

std::vector<std::string> splitPlain(const std::string& line) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r') ++end;
        words.push_back(line.substr(i, end - i));
        i = end;
    }
    return words;
}

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    // Empty lines are kept, so a line's index plus one is its number in the file. A final line end
    // adds no extra line: "a\n" gives just "a".
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            if (start < text.size()) lines.push_back(text.substr(start));
            break;
        }
        std::string l = text.substr(start, end - start);
        if (!l.empty() && l.back() == '\r') l.pop_back();
        lines.push_back(l);
        start = end + 1;
    }
    return lines;
}

std::string readFile(const std::string& path) {
    // Binary mode hands over the bytes as stored; splitLines deals with CR LF.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw Error(path + ": cannot be read");
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

namespace {
void writeBytes(const std::string& path, const char* data, size_t size) {
    namespace fs = std::filesystem;
    fs::path target(path);
    if (target.has_parent_path()) {
        std::error_code ec;
        // The error code is not examined here, since a directory that could not be made shows up
        // when the file is opened.
        fs::create_directories(target.parent_path(), ec);
    }
    // The temporary file sits beside the target, so the rename stays within one directory.
    std::string tmp = path + ".tmp";
    {
        // The enclosing block closes the stream before the rename.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) throw Error(path + ": cannot be written");
        out.write(data, static_cast<std::streamsize>(size));
        // Flushing pushes buffered bytes out now, so a failed write is seen by the check below and
        // not lost in the destructor.
        out.flush();
        if (!out) throw Error(path + ": write failed");
    }
    std::error_code ec;
    fs::rename(tmp, target, ec);
    if (ec) {
        // The non-throwing form lets the Error below be the one that reaches the caller.
        fs::remove(tmp, ec);
        throw Error(path + ": cannot be replaced");
    }
}
}  // namespace

void writeFileAtomic(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    writeBytes(path, reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

void writeFileAtomic(const std::string& path, const std::string& text) { writeBytes(path, text.data(), text.size()); }

int parseInt(const std::string& word, const std::string& where, int line) {
    if (word.empty()) fail(where, line, "missing number");
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old value would look
    // like a failure.
    errno = 0;
    long v = std::strtol(word.c_str(), &end, 10);
    // For "12px" end stops at 'p', so the word is refused. The range limit also makes the cast to
    // int lossless.
    if (*end != '\0' || errno == ERANGE || v < -1000000 || v > 1000000)
        fail(where, line, "'" + word + "' is not a whole number in range");
    return static_cast<int>(v);
}

double parseNumber(const std::string& word, const std::string& where, int line) {
    if (word.empty()) fail(where, line, "missing number");
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(word.c_str(), &end);
    // strtod accepts "nan" and "inf". NaN would slip past the magnitude test, because comparisons
    // with it are false, so isfinite is needed.
    if (*end != '\0' || errno == ERANGE || !std::isfinite(v) || std::fabs(v) > 1e6)
        fail(where, line, "'" + word + "' is not a number in range");
    return v;
}

// The first character that is not blank decides; a '#' later in the line does not count.
bool isBlankOrComment(const std::string& line) {
    for (char c : line) {
        if (c == ' ' || c == '\t' || c == '\r') continue;
        return c == '#';
    }
    return true;
}

}  // namespace artkit
