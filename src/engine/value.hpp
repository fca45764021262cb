// A dynamic value, the shape of everything a save slot holds: null, Bool,
// Int (32-bit), Float (64-bit), String, List, Object (named members in
// insertion order) and StringMap (kept apart from Object: the text format
// writes them differently). Values are copied deeply; there is no sharing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class Value {
public:
    enum class Kind { Null, Bool, Int, Float, String, List, Object, StringMap };
    using List = std::vector<Value>;
    // Named entries of an Object or a StringMap, in insertion order.
    using Members = std::vector<std::pair<std::string, Value>>;

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : kind_(Kind::Bool), bool_(b) {}
    Value(int i) : kind_(Kind::Int), int_(i) {}
    Value(double d) : kind_(Kind::Float), float_(d) {}
    Value(const char* s);
    Value(std::string s);
    Value(std::string_view s);
    // Guard against a pointer silently turning into a Bool.
    template <typename T>
    Value(T*) = delete;

    static Value list(List items = {});
    static Value object();
    static Value stringMap();

    Value(const Value& o);
    Value(Value&& o) noexcept;
    Value& operator=(const Value& o);
    Value& operator=(Value&& o) noexcept;
    ~Value();

    Kind kind() const { return kind_; }
    bool isNull() const { return kind_ == Kind::Null; }
    bool isBool() const { return kind_ == Kind::Bool; }
    bool isInt() const { return kind_ == Kind::Int; }
    bool isFloat() const { return kind_ == Kind::Float; }
    bool isNumber() const { return kind_ == Kind::Int || kind_ == Kind::Float; }
    bool isString() const { return kind_ == Kind::String; }
    bool isList() const { return kind_ == Kind::List; }
    bool isObject() const { return kind_ == Kind::Object; }
    bool isStringMap() const { return kind_ == Kind::StringMap; }
    // Object or StringMap.
    bool hasMembers() const { return kind_ == Kind::Object || kind_ == Kind::StringMap; }

    // Read as Int: an Int as it is, a Float truncated toward zero (NaN and
    // infinities give 0, huge values saturate), Bool 1 or 0, anything else 0.
    int asInt() const;
    // Read as a number: Int or Float as they are, Bool 1 or 0, anything else 0.
    double asNumber() const;
    // Truth value: a Bool as it is, a number when not zero (NaN is false),
    // null false, anything else (strings, lists, objects) true.
    bool asBool() const;
    // Read as text: a String as it is; null "null", Bool "true"/"false",
    // Int in decimal, Float in its shortest form ("1", "0.5", "NaN"),
    // containers in the save text format.
    std::string asText() const;
    // The string of a String value, "" for anything else.
    const std::string& str() const;

    // Lists. size() also counts the members of an Object or StringMap.
    std::size_t size() const;
    // Element i, or a null when out of range or not a list.
    const Value& at(std::size_t i) const;
    // Writes element i; an index beyond the end pads with nulls. A value
    // that is not a list becomes an empty list first.
    Value& set(std::size_t i, Value v);
    // Mutable element i, padding the list like set().
    Value& element(std::size_t i);
    Value& push(Value v);
    List* items() { return kind_ == Kind::List ? list_.get() : nullptr; }
    const List* items() const { return kind_ == Kind::List ? list_.get() : nullptr; }

    // Objects and string maps. "Missing" means absent or null.
    bool has(std::string_view name) const;
    // Present, even when null.
    bool contains(std::string_view name) const;
    // The member, or a null when absent or not an Object/StringMap.
    const Value& get(std::string_view name) const;
    // Replaces the member in place or appends it. A value that is neither an
    // Object nor a StringMap becomes an empty Object first.
    Value& set(std::string_view name, Value v);
    // Mutable member, created as null when absent (same rule as set()).
    Value& member(std::string_view name);
    Value* find(std::string_view name);
    bool remove(std::string_view name);
    Members* members() { return hasMembers() ? members_.get() : nullptr; }
    const Members* members() const { return hasMembers() ? members_.get() : nullptr; }

    // Deep equality. Int and Float are different kinds (1 != 1.0); member
    // order does not matter, list order does.
    bool operator==(const Value& o) const;

    // A value that is always null, for references to "nothing".
    static const Value& nullValue();

private:
    Kind kind_ = Kind::Null;
    bool bool_ = false;
    std::int32_t int_ = 0;
    double float_ = 0;
    std::string str_;
    std::unique_ptr<List> list_;
    std::unique_ptr<Members> members_;
};

// Writes the value in the save text format (for diagnostics and test failures).
std::ostream& operator<<(std::ostream& out, const Value& v);

}  // namespace engine
