/*
 * Turns a Value into the one-line save text and back. The writer recurses through the value,
 * appending a tag and its payload to one buffer; the reader recurses through the text with one
 * cursor, each helper leaving it just past what it took. Both number strings by first appearance,
 * so the table itself is not written, and reading or writing strings in a different order would
 * shift later references. Reader errors are thrown from whatever depth they occur at and become a
 * message in read(), so the helpers in between need no error checks.
 */
#include "engine/serializer.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>

namespace engine {

namespace {

// Spelled out as ASCII ranges because isalnum follows the locale. '%' has to stay off the list: it
// opens an escape, so a bare one would be misread by decodeString.
bool keptAsIs(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '!' || c == '\'' ||
           c == '(' || c == ')' || c == '*' || c == '-' || c == '.' || c == '_';
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Thrown inside the reader only; read() turns it into a message.
struct ReadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace

// For 0.1 + 0.2 the first attempt prints 0.3, which reads back as a different double, so the
// second prints 0.30000000000000004; 0.9 passes at the first attempt. The writer takes NaN and the
// infinities out before calling this.
std::string formatFloat(double d) {
    // to_chars with a precision prints as printf's %.15g does, but never
    // depends on the locale's decimal point. Fifteen digits do not always
    // name the double (0.1 + 0.2, the largest double, which they even round
    // out of range): those take the shortest form that reads back exactly.
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::general, 15);
    double back = 0;
    auto b = std::from_chars(buf, r.ptr, back);
    if (b.ec == std::errc() && b.ptr == r.ptr && back == d) return std::string(buf, r.ptr);
    r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::general);
    return std::string(buf, r.ptr);
}

std::string encodeString(std::string_view s) {
    static const char* HEX = "0123456789ABCDEF";
    std::size_t size = 0;
    // The exact size is counted first because the loop below writes through a bare pointer; both
    // must use the same test or it would run past the buffer. "a b" needs 1 + 3 + 1 = 5
    // characters, a%20b.
    for (unsigned char c : s) size += keptAsIs(c) ? 1 : 3;
    std::string out(size, '\0');
    char* o = out.data();
    for (unsigned char c : s) {
        if (keptAsIs(c)) {
            *o++ = static_cast<char>(c);
        } else {
            *o++ = '%';
            *o++ = HEX[c >> 4];
            *o++ = HEX[c & 15];
        }
    }
    return out;
}

// Decoding never lengthens the text, so out starts at the input's size and is trimmed at the end.
// A byte other than '%' is taken as it stands, even one the encoder would escape. On false, out
// holds a partial result; s must not be a view of out, which is overwritten first.
bool decodeString(std::string_view s, std::string& out) {
    out.assign(s.size(), '\0');
    char* o = out.data();
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '%') {
            *o++ = s[i];
            continue;
        }
        // An escape needs two more characters: in "%4" the index 0 + 2 reaches the size 2 and
        // fails, while "%41" passes.
        if (i + 2 >= s.size()) return false;
        int hi = hexValue(s[i + 1]), lo = hexValue(s[i + 2]);
        if (hi < 0 || lo < 0) return false;
        *o++ = static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    out.resize(static_cast<std::size_t>(o - out.data()));
    return true;
}

// ---- writer ----

void Serializer::serializeString(const std::string& s) {
    auto it = strings_.find(s);
    if (it != strings_.end()) {
        buf_ += 'R';
        buf_ += std::to_string(it->second);
        return;
    }
    // The size before insertion is the new string's index, matching the reader, which appends to
    // its table in the same order. An object whose member a holds "a" becomes oy1:aR0g.
    int index = static_cast<int>(strings_.size());
    strings_.emplace(s, index);
    std::string enc = encodeString(s);
    buf_ += 'y';
    buf_ += std::to_string(enc.size());
    buf_ += ':';
    buf_ += enc;
}

void Serializer::serialize(const Value& v) {
    switch (v.kind()) {
        case Value::Kind::Null: buf_ += 'n'; break;
        case Value::Kind::Bool: buf_ += v.asBool() ? 't' : 'f'; break;
        case Value::Kind::Int: {
            int i = v.asInt();
            if (i == 0) {
                // Numbers carry no terminator: the next tag ends them, which works because no tag
                // is a digit.
                buf_ += 'z';
            } else {
                buf_ += 'i';
                buf_ += std::to_string(i);
            }
            break;
        }
        case Value::Kind::Float: {
            double d = v.asNumber();
            if (std::isnan(d)) buf_ += 'k';
            else if (std::isinf(d)) buf_ += d < 0 ? 'm' : 'p';
            else {
                buf_ += 'd';
                buf_ += formatFloat(d);
            }
            break;
        }
        case Value::Kind::String: serializeString(v.str()); break;
        case Value::Kind::List: {
            buf_ += 'a';
            // Nulls are held back until a non-null item or the end of the list shows how long the
            // run is. Three nulls and then 1 give au3i1h; a single null and then 1 give ani1h.
            std::size_t nulls = 0;
            auto flushNulls = [&] {
                if (nulls == 1) buf_ += 'n';
                else if (nulls > 1) {
                    buf_ += 'u';
                    buf_ += std::to_string(nulls);
                }
                nulls = 0;
            };
            for (const Value& e : *v.items()) {
                if (e.isNull()) {
                    ++nulls;
                    continue;
                }
                flushNulls();
                serialize(e);
            }
            // Nulls at the end of the list have no later item to flush them, and the list would
            // come back shorter without this.
            flushNulls();
            buf_ += 'h';
            break;
        }
        case Value::Kind::Object:
        case Value::Kind::StringMap: {
            bool map = v.isStringMap();
            buf_ += map ? 'b' : 'o';
            for (const auto& [name, member] : *v.members()) {
                // The name goes before its value, so it takes the lower string index; the reader
                // takes them in the same order.
                serializeString(name);
                serialize(member);
            }
            buf_ += map ? 'h' : 'g';
            break;
        }
    }
}

std::string serialize(const Value& v) {
    Serializer s;
    s.serialize(v);
    return s.toString();
}

// ---- reader ----

void Unserializer::fail(const std::string& what) const {
    throw ReadError(what + " at position " + std::to_string(pos_));
}

// Expects the cursor on the offending character, so callers that have already stepped over it must
// step back. A space or control byte is shown as hex, such as 0x20, to stay visible in the
// message.
void Unserializer::failChar() const {
    if (pos_ >= text_.size()) fail("Unexpected end of data");
    unsigned char c = static_cast<unsigned char>(text_[pos_]);
    char shown[8];
    if (c >= 33 && c <= 126) std::snprintf(shown, sizeof shown, "'%c'", c);
    else std::snprintf(shown, sizeof shown, "0x%02X", c);
    fail(std::string("Invalid char ") + shown);
}

// Requires at least one digit and stops at the first other character, leaving the cursor there. At
// the end of the text peek() gives a zero byte, which is no digit, so the loop ends without a
// bounds check.
long long Unserializer::readDigits(bool allowSign) {
    bool negative = false;
    if (allowSign && peek() == '-') {
        negative = true;
        ++pos_;
    }
    if (!isDigit(peek())) failChar();
    long long v = 0;
    while (isDigit(peek())) {
        v = v * 10 + (text_[pos_] - '0');
        // Past any value the format can hold: stop before it can overflow.
        if (v > (1ll << 40)) fail("Number too large");
        ++pos_;
    }
    return negative ? -v : v;
}

void Unserializer::charge(std::size_t bytes) {
    // Written as a subtraction so that a huge request cannot wrap round; cost_ never passes
    // MAX_COST, so the difference cannot wrap either. A refused charge leaves cost_ as it was.
    if (bytes > MAX_COST - cost_)
        fail("Data expands past the reader's budget of " + std::to_string(MAX_COST) + " bytes");
    cost_ += bytes;
}

std::string Unserializer::readString(char tag) {
    if (tag == 'R') {
        long long index = readDigits(false);
        if (index < 0 || static_cast<std::size_t>(index) >= strings_.size()) fail("Invalid string reference");
        // Every reference is a new copy: it costs its bytes again.
        const std::string& s = strings_[static_cast<std::size_t>(index)];
        charge(s.size());
        return s;
    }
    long long len = readDigits(false);
    if (peek() != ':') failChar();
    ++pos_;
    if (static_cast<unsigned long long>(len) > text_.size() - pos_) fail("Invalid string length");
    std::string out;
    if (!decodeString(text_.substr(pos_, static_cast<std::size_t>(len)), out)) fail("Invalid escape in string");
    // The decoded size is what counts: y3:%20 costs 1 byte, not 3.
    charge(out.size());
    pos_ += static_cast<std::size_t>(len);
    // Stored before the caller reads on, so a member's value can already refer to its own name.
    strings_.push_back(out);
    return out;
}

Value Unserializer::readValue(int depth) {
    if (pos_ >= text_.size()) fail("Unexpected end of data");
    charge(VALUE_COST);
    char tag = text_[pos_++];
    switch (tag) {
        case 'n': return Value();
        case 't': return Value(true);
        case 'f': return Value(false);
        case 'z': return Value(0);
        case 'i': {
            long long v = readDigits(true);
            if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
                fail("Integer out of range");
            return Value(static_cast<int>(v));
        }
        case 'd': {
            std::size_t start = pos_;
            // The scan can be greedy because no tag is among these characters. It may gather
            // nonsense such as 1-2, so from_chars must consume the whole token; an out-of-range
            // number such as 1e999 is refused too.
            while (pos_ < text_.size()) {
                char c = text_[pos_];
                if (isDigit(c) || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-') ++pos_;
                else break;
            }
            std::string_view tok = text_.substr(start, pos_ - start);
            double d = 0;
            auto r = std::from_chars(tok.data(), tok.data() + tok.size(), d);
            if (tok.empty() || r.ec != std::errc() || r.ptr != tok.data() + tok.size()) {
                // Puts the cursor back so that the message gives the position where the number
                // starts.
                pos_ = start;
                fail("Invalid float");
            }
            return Value(d);
        }
        case 'k': return Value(std::numeric_limits<double>::quiet_NaN());
        case 'm': return Value(-std::numeric_limits<double>::infinity());
        case 'p': return Value(std::numeric_limits<double>::infinity());
        case 'y':
        case 'R': return Value(readString(tag));
        case 'a': {
            // The outermost value has depth 0, so 64 containers may be nested and the 65th is
            // refused, which bounds the recursion.
            if (depth >= MAX_DEPTH) fail("Nesting too deep");
            Value list = Value::list();
            Value::List& items = *list.items();
            for (;;) {
                char c = peek();
                if (c == 'h') {
                    ++pos_;
                    return list;
                }
                if (c == 'u') {
                    ++pos_;
                    long long k = readDigits(false);
                    if (k < 1) fail("Invalid null run");
                    // A run too long to multiply out is past the budget anyway.
                    const auto n = static_cast<unsigned long long>(k);
                    // Charged before the resize, so an oversized run fails before it allocates.
                    // The limit is 1048576 / 64 = 16384 nulls; for a longer run, MAX_COST + 1
                    // exceeds whatever budget is left.
                    charge(n > MAX_COST / VALUE_COST ? MAX_COST + 1 : static_cast<std::size_t>(n) * VALUE_COST);
                    items.resize(items.size() + static_cast<std::size_t>(k));
                    continue;
                }
                items.push_back(readValue(depth + 1));
            }
        }
        case 'o':
        case 'b': {
            if (depth >= MAX_DEPTH) fail("Nesting too deep");
            const char end = tag == 'o' ? 'g' : 'h';
            Value obj = tag == 'o' ? Value::object() : Value::stringMap();
            Value::Members& members = *obj.members();
            // A repeated name keeps its first place and takes the last value.
            std::unordered_map<std::string, std::size_t> seen;
            for (;;) {
                char c = peek();
                if (c == end) {
                    ++pos_;
                    return obj;
                }
                if (c != 'y' && c != 'R') {
                    // peek() gives a zero byte at the end of the text, so this tells truncated
                    // data from a wrong key character.
                    if (pos_ >= text_.size()) failChar();
                    fail(tag == 'o' ? "Invalid object key" : "Invalid string map key");
                }
                ++pos_;
                charge(VALUE_COST);
                std::string key = readString(c);
                Value v = readValue(depth + 1);
                // Keys a, b, a with values 1, 2, 3 give a = 3, then b = 2. The map gets a copy of
                // the key, leaving the original free to be moved into the list.
                auto [it, fresh] = seen.emplace(key, members.size());
                if (fresh) members.emplace_back(std::move(key), std::move(v));
                else members[it->second].second = std::move(v);
            }
        }
        default:
            --pos_;
            failChar();
    }
}

// Further calls continue at the cursor with the same string table and budget. After a failure,
// each later call answers false with the first message kept.
bool Unserializer::read(Value& out) {
    out = Value();
    if (!error_.empty()) return false;
    try {
        out = readValue(0);
        return true;
    } catch (const ReadError& e) {
        error_ = e.what();
    } catch (const std::bad_alloc&) {
        error_ = "Out of memory";
    }
    out = Value();
    return false;
}

UnserializeResult unserialize(std::string_view text) {
    UnserializeResult r;
    Unserializer u(text);
    if (!u.read(r.value)) {
        r.error = u.error();
        return r;
    }
    // "zz" holds a complete 0 followed by another, so it fails at position 1 and the value already
    // read is dropped.
    if (!u.atEnd()) {
        r.value = Value();
        r.error = "Unexpected data after the value at position " + std::to_string(u.position());
        return r;
    }
    r.ok = true;
    return r;
}

}  // namespace engine
