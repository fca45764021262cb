// Shared pieces of the content tools: errors that carry a source position,
// line tokenizing and whole-file reading and writing.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace artkit {

// A failure with a message meant for the person who wrote the source
// ("content/art/x.png.txt:12: unknown colour 'bleu'").
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

[[noreturn]] void fail(const std::string& where, int line, const std::string& message);

// Splits a command line into words at blanks; "double quoted" words keep
// their blanks (no escapes: a quote cannot appear inside a quoted word).
// Throws Error on an unterminated quote.
std::vector<std::string> splitWords(const std::string& line, const std::string& where, int lineNo);
// Splits at blanks only; quotes are ordinary characters.
std::vector<std::string> splitPlain(const std::string& line);

// Lines of a text file without their line ends (LF or CR LF).
std::vector<std::string> splitLines(const std::string& text);

std::string readFile(const std::string& path);
// Writes through a temporary file renamed over the target, so a failed run
// never leaves a half-written output behind.
void writeFileAtomic(const std::string& path, const std::vector<std::uint8_t>& bytes);
void writeFileAtomic(const std::string& path, const std::string& text);

// Strict number parsing: the whole word must be a number.
int parseInt(const std::string& word, const std::string& where, int line);
double parseNumber(const std::string& word, const std::string& where, int line);

// Whether the line is blank or a comment ("# ..." after optional blanks).
bool isBlankOrComment(const std::string& line);

}  // namespace artkit
