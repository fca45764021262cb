// The save text format: a compact one-line text for a Value.
//
//   null n, true t, false f, Int 0 z, other Int i<decimal>,
//   Float d<decimal> (NaN k, -inf m, +inf p; a whole Float is still d),
//   String y<len>:<encoded> the first time, R<index> when repeated,
//   List a...h (one null n, a run of k >= 2 nulls u<k>),
//   Object o(name value)*g, StringMap b(key value)*h.
//
// Encoded strings keep A-Z a-z 0-9 and ! ' ( ) * - . _ and write every other
// byte as %XX (upper-case hex); <len> counts the encoded characters. Every
// distinct string (values, member names and map keys alike) gets the next
// index at its first occurrence; each writer run has its own table.
//
// A Float is written as "%.15g" prints it when that reads back to the same
// double (d1, d0.9, d1e+20), otherwise in the shortest form that does (at
// most 17 digits): what the writer writes always reads back exactly.
//
// The reader is bounded: lengths must lie inside the input, back-references
// inside the table, nesting at most MAX_DEPTH deep, escapes valid hex, and
// everything it produces within a budget of MAX_COST. Every value costs
// VALUE_COST (each null of a run too, each member name as well) and every
// string its bytes, counted again at each back-reference, so a short text of
// repeated references cannot expand without bound. The cost belongs to the
// value, not to its text: what the writer makes of a value the reader
// accepted costs no more than the text it was read from, and reads again.
// Anything else fails with a message; nothing can crash the reader or make it
// allocate without bound.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/value.hpp"

namespace engine {

class Serializer {
public:
    void serialize(const Value& v);
    const std::string& toString() const { return buf_; }

private:
    void serializeString(const std::string& s);
    std::string buf_;
    std::unordered_map<std::string, int> strings_;
};

// One value in the save text format, with a fresh string table.
std::string serialize(const Value& v);

class Unserializer {
public:
    static constexpr int MAX_DEPTH = 64;
    // About what one value takes in memory.
    static constexpr std::size_t VALUE_COST = 64;
    // What one text may produce: some two hundred times a full save of the game.
    static constexpr std::size_t MAX_COST = 1u << 20;

    explicit Unserializer(std::string_view text) : text_(text) {}

    // Reads the next value into out. On malformed input answers false, leaves
    // out null and keeps the message in error(); the reader is then done.
    bool read(Value& out);
    bool atEnd() const { return pos_ >= text_.size(); }
    std::size_t position() const { return pos_; }
    const std::string& error() const { return error_; }
    // What the reader has produced so far, at most MAX_COST.
    std::size_t cost() const { return cost_; }

private:
    Value readValue(int depth);
    std::string readString(char tag);
    long long readDigits(bool allowSign);
    // Counts bytes the reader is about to produce; fails past the budget.
    void charge(std::size_t bytes);
    [[noreturn]] void fail(const std::string& what) const;
    [[noreturn]] void failChar() const;
    char peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }

    std::string_view text_;
    std::size_t pos_ = 0;
    std::vector<std::string> strings_;
    std::size_t cost_ = 0;
    std::string error_;
};

struct UnserializeResult {
    bool ok = false;
    Value value;
    std::string error;
};

// Reads one value that must span the whole text (trailing bytes are an error).
UnserializeResult unserialize(std::string_view text);

// A Float as the format writes it, in the C locale ("1", "0.9", "1e+20",
// "0.30000000000000004"); it reads back to the same double.
std::string formatFloat(double d);

// The string encoding of the format, and its inverse (false on a bad escape).
std::string encodeString(std::string_view s);
bool decodeString(std::string_view s, std::string& out);

}  // namespace engine
