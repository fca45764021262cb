/*
 * Stores a dynamic value as a kind tag plus one field per sort of content, with lists and members
 * held on the heap. Reads do not fail: a wrong kind, index or name gives a default or the one
 * shared null. Writes go through element(), push() or member(), which first turn the value into
 * the container they need. References handed out point into that container and last only until it
 * changes.
 */
#include "engine/value.hpp"

#include <cmath>
#include <ostream>

#include "engine/core.hpp"
#include "engine/serializer.hpp"

namespace engine {

// A null pointer becomes an empty String, not a Null value.
Value::Value(const char* s) : kind_(Kind::String), str_(s ? s : "") {}
Value::Value(std::string s) : kind_(Kind::String), str_(std::move(s)) {}
Value::Value(std::string_view s) : kind_(Kind::String), str_(s) {}

Value Value::list(List items) {
    Value v;
    v.kind_ = Kind::List;
    // The kind and its pointer must be set together: size(), at() and the comparison dereference
    // the pointer on the strength of the kind alone.
    v.list_ = std::make_unique<List>(std::move(items));
    return v;
}

Value Value::object() {
    Value v;
    v.kind_ = Kind::Object;
    v.members_ = std::make_unique<Members>();
    return v;
}

Value Value::stringMap() {
    Value v;
    v.kind_ = Kind::StringMap;
    v.members_ = std::make_unique<Members>();
    return v;
}

Value::Value(const Value& o)
    : kind_(o.kind_), bool_(o.bool_), int_(o.int_), float_(o.float_), str_(o.str_) {
    if (o.list_) list_ = std::make_unique<List>(*o.list_);
    if (o.members_) members_ = std::make_unique<Members>(*o.members_);
}

Value::Value(Value&& o) noexcept
    : kind_(o.kind_),
      bool_(o.bool_),
      int_(o.int_),
      float_(o.float_),
      str_(std::move(o.str_)),
      list_(std::move(o.list_)),
      members_(std::move(o.members_)) {
    // The containers have moved away, so the source must stop claiming to be a List or Object;
    // size() on it would otherwise follow a null pointer.
    o.kind_ = Kind::Null;
}

// If making the copy throws, this value is still unchanged, because the move that follows cannot
// throw.
Value& Value::operator=(const Value& o) {
    if (this != &o) {
        // Copy first: o may live inside this value.
        Value copy(o);
        *this = std::move(copy);
    }
    return *this;
}

Value& Value::operator=(Value&& o) noexcept {
    if (this != &o) {
        // Detach o's parts before dropping ours: o may live inside this value.
        Kind k = o.kind_;
        bool b = o.bool_;
        std::int32_t i = o.int_;
        double d = o.float_;
        std::string s = std::move(o.str_);
        std::unique_ptr<List> l = std::move(o.list_);
        std::unique_ptr<Members> m = std::move(o.members_);
        o.kind_ = Kind::Null;
        kind_ = k;
        bool_ = b;
        int_ = i;
        float_ = d;
        str_ = std::move(s);
        // This frees the old list, and o with it in a case like v = std::move(v.element(0)), so o
        // must not be touched from here on.
        list_ = std::move(l);
        members_ = std::move(m);
    }
    return *this;
}

Value::~Value() = default;

const Value& Value::nullValue() {
    static const Value none;
    return none;
}

int Value::asInt() const {
    switch (kind_) {
        case Kind::Int: return int_;
        case Kind::Float: return toInt(float_);
        case Kind::Bool: return bool_ ? 1 : 0;
        // Strings are not parsed: "12" reads as 0.
        default: return 0;
    }
}

double Value::asNumber() const {
    switch (kind_) {
        case Kind::Int: return int_;
        case Kind::Float: return float_;
        case Kind::Bool: return bool_ ? 1 : 0;
        default: return 0;
    }
}

bool Value::asBool() const {
    switch (kind_) {
        case Kind::Null: return false;
        case Kind::Bool: return bool_;
        case Kind::Int: return int_ != 0;
        // NaN != 0 is true, so NaN needs its own test.
        case Kind::Float: return float_ != 0 && !std::isnan(float_);
        default: return true;
    }
}

std::string Value::asText() const {
    switch (kind_) {
        case Kind::Null: return "null";
        case Kind::Bool: return bool_ ? "true" : "false";
        case Kind::Int: return std::to_string(int_);
        case Kind::Float:
            if (std::isnan(float_)) return "NaN";
            if (std::isinf(float_)) return float_ > 0 ? "Infinity" : "-Infinity";
            return formatFloat(float_);
        case Kind::String: return str_;
        default: return serialize(*this);
    }
}

const std::string& Value::str() const {
    static const std::string empty;
    return kind_ == Kind::String ? str_ : empty;
}

std::size_t Value::size() const {
    if (kind_ == Kind::List) return list_->size();
    if (hasMembers()) return members_->size();
    return 0;
}

const Value& Value::at(std::size_t i) const {
    if (kind_ != Kind::List || i >= list_->size()) return nullValue();
    return (*list_)[i];
}

Value& Value::element(std::size_t i) {
    // Converting discards the old content, an Object's members included.
    if (kind_ != Kind::List) *this = list();
    // Index 3 on a list of one gives length 4, with slots 1 to 3 null. Growing may move the
    // elements and so invalidate references taken earlier.
    if (i >= list_->size()) list_->resize(i + 1);
    return (*list_)[i];
}

Value& Value::set(std::size_t i, Value v) {
    // v is a separate value made before the list can grow, so a copy of an element of this same
    // list may be passed in.
    Value& slot = element(i);
    slot = std::move(v);
    return slot;
}

Value& Value::push(Value v) {
    if (kind_ != Kind::List) *this = list();
    list_->push_back(std::move(v));
    return list_->back();
}

bool Value::has(std::string_view name) const { return !get(name).isNull(); }

bool Value::contains(std::string_view name) const {
    if (!hasMembers()) return false;
    for (auto& m : *members_)
        if (m.first == name) return true;
    return false;
}

// Scans in insertion order, so the cost grows with the number of members.
const Value& Value::get(std::string_view name) const {
    if (!hasMembers()) return nullValue();
    for (auto& m : *members_)
        if (m.first == name) return m.second;
    return nullValue();
}

Value* Value::find(std::string_view name) {
    if (!hasMembers()) return nullptr;
    for (auto& m : *members_)
        if (m.first == name) return &m.second;
    return nullptr;
}

Value& Value::member(std::string_view name) {
    if (!hasMembers()) *this = object();
    if (Value* v = find(name)) return *v;
    // Appending may move the other members, which invalidates references to them.
    members_->emplace_back(std::string(name), Value());
    return members_->back().second;
}

Value& Value::set(std::string_view name, Value v) {
    Value& slot = member(name);
    slot = std::move(v);
    return slot;
}

bool Value::remove(std::string_view name) {
    if (!hasMembers()) return false;
    for (auto it = members_->begin(); it != members_->end(); ++it) {
        if (it->first == name) {
            members_->erase(it);
            return true;
        }
    }
    return false;
}

bool Value::operator==(const Value& o) const {
    if (kind_ != o.kind_) return false;
    switch (kind_) {
        case Kind::Null: return true;
        case Kind::Bool: return bool_ == o.bool_;
        case Kind::Int: return int_ == o.int_;
        // NaN equals nothing, so a value holding NaN differs even from its own copy.
        case Kind::Float: return float_ == o.float_;
        case Kind::String: return str_ == o.str_;
        case Kind::List: return *list_ == *o.list_;
        case Kind::Object:
        case Kind::StringMap:
            if (members_->size() != o.members_->size()) return false;
            for (auto& m : *members_) {
                // get() also returns null for an absent name, so without contains() the objects
                // {a: null} and {b: null} would compare equal. With equal sizes and unique names,
                // checking one direction is enough.
                if (!o.contains(m.first) || !(o.get(m.first) == m.second)) return false;
            }
            return true;
    }
    return false;
}

std::ostream& operator<<(std::ostream& out, const Value& v) { return out << serialize(v); }

}  // namespace engine
