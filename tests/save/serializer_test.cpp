// The dynamic value and the save text format: the writer's exact output,
// round trips, and a reader that fails cleanly on anything malformed.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/random.hpp"
#include "engine/save.hpp"
#include "engine/serializer.hpp"
#include "engine/value.hpp"

using engine::Value;

namespace {

// Builds values by hand and runs them through the text format in both directions. The Value tests
// settle reading, padding and equality first, because the serializer tests lean on that equality
// to judge what was read back. Writer tests compare text byte for byte; reader tests look at the
// ok flag, the error and the value, which has to be null after a failure. sampleSave feeds the
// round trip, the budget test and the mutation test, so a kind of value added there reaches all
// three. Helper members go in through set in the order given, and that order shows in the written
// text.
Value obj(std::initializer_list<std::pair<const char*, Value>> members) {
    Value v = Value::object();
    for (auto& [k, m] : members) v.set(k, m);
    return v;
}

// Takes the same steps as obj but starts from a string map, which the writer encloses in b and h
// where an object gets o and g.
Value map(std::initializer_list<std::pair<const char*, Value>> members) {
    Value v = Value::stringMap();
    for (auto& [k, m] : members) v.set(k, m);
    return v;
}

// Gathers the awkward cases in one value. In "mixed", the text "levels" repeats the first member
// name, so it is written as the back-reference R0, and the nulls around it come out as u2, n and
// u3. The \xFF byte in "guid" has to survive percent-escaping.
Value sampleSave() {
    return obj({
        {"levels", Value::list({Value::list(), Value::list({Value(), Value(), Value(), Value(true)})})},
        {"levelsP", Value::list({Value::list({Value(0), Value(55), Value(100)}), Value::list()})},
        {"saved", Value(false)},
        {"volFX", Value(0.7)},
        {"Powerups", Value::list({Value::stringMap(), map({{"3_1_4", Value("spread")}})})},
        {"keys", obj({{"up", Value()}, {"jump", Value(90)}})},
        {"guid", Value("a b/c?d&e=f%g\xFF")},
        {"neg", Value(-123456)},
        {"tiny", Value(1.5e-300)},
        {"inf", Value(-std::numeric_limits<double>::infinity())},
        {"mixed", Value::list({Value(), Value(), Value("levels"), Value(), Value(1.25), Value(), Value(), Value()})},
    });
}

}  // namespace

// Fixes the conversion rules. Fractions are cut towards zero (2.9 gives 2, -2.9 gives -2), 1e12 is
// clamped to the largest int, yet NaN and infinity give 0. Text is not parsed, so "12" reads as 0,
// and even empty text counts as true. A list's text is its serialized form.
TEST(Value, ReadsAsIntNumberBoolAndText) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        Value v;
        int asInt;
        double asNumber;
        bool asBool;
        const char* asText;
    };
    const Case cases[] = {
        {Value(), 0, 0, false, "null"},
        {Value(true), 1, 1, true, "true"},
        {Value(false), 0, 0, false, "false"},
        {Value(-7), -7, -7, true, "-7"},
        {Value(0), 0, 0, false, "0"},
        {Value(2.9), 2, 2.9, true, "2.9"},
        {Value(-2.9), -2, -2.9, true, "-2.9"},
        {Value(1.0), 1, 1, true, "1"},
        {Value(1e12), std::numeric_limits<int>::max(), 1e12, true, "1000000000000"},
        {Value(nan), 0, nan, false, "NaN"},
        {Value(std::numeric_limits<double>::infinity()), 0, std::numeric_limits<double>::infinity(), true,
         "Infinity"},
        {Value("12"), 0, 0, true, "12"},
        {Value(""), 0, 0, true, ""},
        {Value::list({Value(1)}), 0, 0, true, "ai1h"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asText);
        EXPECT_EQ(c.v.asInt(), c.asInt);
        // NaN compares unequal to itself, so this case needs isnan instead of an equality check.
        if (std::isnan(c.asNumber)) {
            EXPECT_TRUE(std::isnan(c.v.asNumber()));
        } else {
            EXPECT_EQ(c.v.asNumber(), c.asNumber);
        }
        EXPECT_EQ(c.v.asBool(), c.asBool);
        EXPECT_EQ(c.v.asText(), c.asText);
    }
}

TEST(Value, ListWritesPadAndObjectsKeepInsertionOrder) {
    Value l = Value::list();
    // Writing index 3 of an empty list has to create indices 0 to 2 as nulls, which gives size 4.
    l.set(3, Value(true));
    ASSERT_EQ(l.size(), 4u);
    EXPECT_TRUE(l.at(0).isNull() && l.at(2).isNull());
    EXPECT_TRUE(l.at(99).isNull());  // reading past the end is a null, not a crash

    // An indexed write to something that is not a list turns it into one: index 1 on the number 5
    // leaves a list of two.
    Value notAList(5);
    notAList.set(1, Value("x"));
    EXPECT_TRUE(notAList.isList());
    EXPECT_EQ(notAList.size(), 2u);

    Value o = Value::object();
    o.set("b", Value(1));
    o.set("a", Value(2));
    o.set("b", Value(3));  // replaced in place
    ASSERT_EQ(o.size(), 2u);
    EXPECT_EQ((*o.members())[0].first, "b");
    EXPECT_EQ(o.get("b"), Value(3));
    // A stored null is still a member, so contains sees it while has does not. Code that must tell
    // "set to null" from "absent" needs contains.
    o.set("n", Value());
    EXPECT_TRUE(o.contains("n"));
    EXPECT_FALSE(o.has("n"));  // null counts as missing
    EXPECT_FALSE(o.has("zz"));

    // Object and StringMap with the same members are different values.
    Value m = Value::stringMap();
    m.set("b", Value(3));
    m.set("a", Value(2));
    EXPECT_NE(m, o);
    // An int and a double of equal size are different values, so the format has to keep them apart
    // as i1 and d1.
    EXPECT_NE(Value(1), Value(1.0));
}

// The source lives inside the value being replaced. An assignment that released the old contents
// before taking the new ones would read freed memory.
TEST(Value, AssigningAPartOfItselfIsSafe) {
    Value v = Value::list({Value::list({Value(1), Value(2)}), Value(3)});
    v = v.at(0);
    EXPECT_EQ(v, Value::list({Value(1), Value(2)}));
    Value w = obj({{"inner", obj({{"x", Value(1)}})}});
    // The move takes from a member that w itself owns, so the member must be detached before the
    // rest of w is destroyed.
    w = std::move(*w.find("inner"));
    EXPECT_EQ(w, obj({{"x", Value(1)}}));
}

TEST(Serializer, WritesTheFormatExactly) {
    struct Case {
        Value v;
        const char* text;
    };
    // Two or more nulls in a row become u and a count, while a single one stays n. Int zero is z
    // but double zero is d0. The number after y is the length of the escaped text: the eight bytes
    // of "a b:c~\xC3\xA9" are written as 18.
    const Case cases[] = {
        {obj({{"volFX", Value(1.0)}}), "oy5:volFXd1g"},
        {Value::list({Value(0), Value(5), Value(-2)}), "azi5i-2h"},
        {Value::list({Value(), Value(), Value(), Value(true)}), "au3th"},
        {Value::list({Value(), Value(1), Value(), Value()}), "ani1u2h"},
        {map({{"7_8_5", Value("range")}}), "by5:7_8_5y5:rangeh"},
        {obj({{"Powerups0", Value("by5|!|7_8_5y5|!|rangeh")}}),
         "oy9:Powerups0y30:by5%7C!%7C7_8_5y5%7C!%7Crangehg"},
        {Value(), "n"},
        {Value(true), "t"},
        {Value(false), "f"},
        {Value(0), "z"},
        {Value(std::numeric_limits<int>::min()), "i-2147483648"},
        {Value(0.9), "d0.9"},
        {Value(-0.5), "d-0.5"},
        {Value(0.0), "d0"},
        {Value(0.3), "d0.3"},
        {Value(0.1 + 0.2), "d0.30000000000000004"},  // fifteen digits would read back as 0.3
        {Value(1e7), "d10000000"},
        {Value(1e20), "d1e+20"},
        {Value(std::numeric_limits<double>::quiet_NaN()), "k"},
        {Value(-std::numeric_limits<double>::infinity()), "m"},
        {Value(std::numeric_limits<double>::infinity()), "p"},
        {Value(""), "y0:"},
        {Value("A-z_0.9!'()*"), "y12:A-z_0.9!'()*"},
        {Value("a b:c~\xC3\xA9"), "y18:a%20b%3Ac%7E%C3%A9"},
        {Value::list(), "ah"},
        {Value::list({Value()}), "anh"},
        {Value::object(), "og"},
        {Value::stringMap(), "bh"},
        // Every distinct string is numbered at its first use: names, values and keys share one table.
        {Value::list({Value("ab"), Value("ab"), obj({{"ab", Value("x")}}), map({{"x", Value("ab")}})}),
         "ay2:abR0oR0y1:xgbR1R0hh"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(engine::serialize(c.v), c.text);
    }
}

TEST(Serializer, RoundTripsEveryKind) {
    Value save = sampleSave();
    std::string text = engine::serialize(save);
    auto r = engine::unserialize(text);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.value, save);
    // Writing the value again must give the same bytes, so loading and saving an unchanged save
    // does not alter its text.
    EXPECT_EQ(engine::serialize(r.value), text);

    auto nan = engine::unserialize("k");
    ASSERT_TRUE(nan.ok);
    EXPECT_TRUE(nan.value.isFloat() && std::isnan(nan.value.asNumber()));
}

TEST(Serializer, ReadsWhatTheFormatAllowsBeyondTheWriter) {
    struct Case {
        const char* text;
        Value v;
    };
    // These texts differ from what the writer would produce for the same values; a lone null, for
    // example, is written n and not u1. In the last case R0 stands for "a", the first string read,
    // so its 1 becomes 3 while "a" stays ahead of "b".
    const Case cases[] = {
        {"i007", Value(7)},
        {"d2", Value(2.0)},
        {"d1e+20", Value(1e20)},
        {"y3:%7c", Value("|")},  // lower-case hex
        {"y1:~", Value("~")},    // a raw byte the writer would escape
        {"au1h", Value::list({Value()})},
        // A repeated name keeps its place and takes the last value.
        {"oy1:ai1y1:bi2R0i3g", obj({{"a", Value(3)}, {"b", Value(2)}})},
    };
    for (const auto& c : cases) {
        auto r = engine::unserialize(c.text);
        ASSERT_TRUE(r.ok) << c.text << ": " << r.error;
        EXPECT_EQ(r.value, c.v) << c.text;
    }
}

TEST(Serializer, WhatTheReaderAcceptsTheWriterWritesSoItReadsBackTheSame) {
    using U = engine::Unserializer;
    // Values as many as the budget allows: the list itself and its elements.
    const std::size_t most = U::MAX_COST / U::VALUE_COST - 1;
    // A string is charged one VALUE_COST plus its decoded bytes, so this length fills the budget
    // exactly.
    const std::size_t longString = U::MAX_COST - U::VALUE_COST;
    const std::string big(1000, 'a');
    std::string refs = "ay1000:" + big;
    // The budget first pays for the list, the first string and its 1000 bytes. Each R0 then costs
    // a value plus a full copy of those bytes, although it takes two characters of text. The
    // division rounds down, so the total stays within the limit.
    const std::size_t refCount = (U::MAX_COST - 2 * U::VALUE_COST - big.size()) / (U::VALUE_COST + big.size());
    for (std::size_t i = 0; i < refCount; ++i) refs += "R0";
    refs += "h";
    struct Case {
        const char* name;
        std::string text;
    };
    // The mixed null case adds up to the maximum: 5000 from the first run, 5000 single ones and
    // most - 10000 from the last. The subtraction is unsigned, so it would wrap if the budget ever
    // allowed fewer than 10000 elements.
    const Case cases[] = {
        {"the largest double", "d1.7976931348623157e+308"},
        {"the lowest double", "d-1.7976931348623157e+308"},
        {"the smallest subnormal", "d5e-324"},
        {"the smallest normal", "d2.2250738585072014e-308"},
        {"a sum that fifteen digits round", "d0.30000000000000004"},
        {"nulls one by one, written as one run", "a" + std::string(most, 'n') + "h"},
        {"single nulls between runs, merged into one",
         "au5000" + std::string(5000, 'n') + "u" + std::to_string(most - 10000) + "h"},
        {"raw bytes that the writer escapes", "y" + std::to_string(longString) + ":" + std::string(longString, '~')},
        {"back-references up to the budget", refs},
        {"a save of every kind", engine::serialize(sampleSave())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto read = engine::unserialize(c.text);
        ASSERT_TRUE(read.ok) << read.error;
        const std::string written = engine::serialize(read.value);
        // Written text can be much longer than what was read: each raw ~ grows from one byte to
        // the three of %7E. Raising MAX_COST therefore also puts pressure on the file size limit.
        EXPECT_LE(written.size(), engine::Save::MAX_FILE_SIZE);
        auto back = engine::unserialize(written);
        ASSERT_TRUE(back.ok) << back.error;
        EXPECT_EQ(back.value, read.value);
        // The comparison is with the first written text, not with c.text, because the input may
        // spell the same value differently.
        EXPECT_EQ(engine::serialize(back.value), written);
    }
}

TEST(Serializer, ExpansionPastTheBudgetIsRefused) {
    using U = engine::Unserializer;
    const std::string big(50000, 'a');
    // Strings are numbered as they appear: "junk" is 0, the long one is 1 and "list" is 2, so R1
    // copies the 50000 bytes.
    std::string refs = "oy4:junky50000:" + big + "y4:lista";
    for (int i = 0; i < 25000; ++i) refs += "R1";  // 1.25 GB of copies from 100 KB
    refs += "hg";
    // Here the copies are spread over 100 small lists, each adding 150000 bytes. No single list is
    // large, so the refusal depends on one total kept across the whole read.
    std::string nested = "ay" + std::to_string(big.size()) + ":" + big;
    for (int i = 0; i < 100; ++i) nested += "aR0R0R0h";
    nested += "h";
    // The null cases hold one element more than the largest list the budget allows, since the list
    // itself costs a value too. The last string uses up the budget with its bytes alone and leaves
    // nothing for its own VALUE_COST.
    const std::string cases[] = {
        refs,
        nested,
        "a" + std::string(U::MAX_COST / U::VALUE_COST, 'n') + "h",
        "au" + std::to_string(U::MAX_COST / U::VALUE_COST) + "h",
        "au99999999999h",
        "y" + std::to_string(U::MAX_COST) + ":" + std::string(U::MAX_COST, 'a'),
    };
    for (const auto& text : cases) {
        // Some of these texts are huge, so a failure shows only the first 40 characters.
        SCOPED_TRACE(text.substr(0, 40));
        U reader(text);
        Value v;
        EXPECT_FALSE(reader.read(v));
        EXPECT_NE(reader.error().find("budget"), std::string::npos) << reader.error();
        // The total must stay within the limit even after a refusal, so a charge has to be tested
        // before it is added.
        EXPECT_LE(reader.cost(), U::MAX_COST);
        EXPECT_TRUE(v.isNull());
    }
}

TEST(Serializer, MalformedInputFailsCleanly) {
    const std::string deep(65, 'a');
    const std::string deepEnd(65, 'h');
    // The whole input must be exactly one value: "nn" starts with a valid null and still fails. In
    // "oy1:ag" the name is followed by the end mark where a value is due, and in "oi1zg" the name
    // is not a string.
    const char* cases[] = {
        "",                   // nothing at all
        "x",                  // unknown tag
        "c",                  // a class instance: not a save value
        "r0",                 // an object reference: never written
        "i", "i-", "i+5",     // no digits
        "i2147483648",        // outside 32 bits
        "i-2147483649",
        "i99999999999999999999999",
        "d", "dabc", "d1.2.3", "d1e999", "d-",
        "y", "y5:abc",        // length beyond the input
        "y3abc",              // no colon
        "y-1:",
        "y2:%4",              // escape cut short
        "y3:%ZZ",             // not hex
        "y99999999999999999999:a",
        "R0",                 // no strings yet
        "ay1:aR1h",           // reference past the table
        "a", "ai1", "an",     // unterminated lists
        "o", "oy1:a", "oy1:ag", "oi1zg", "ozg",
        "b", "bzzh", "by1:a",
        "u3",                 // a null run outside a list
        "au0h", "auh", "au99999999999h",
        "au70000h",           // more nulls than the budget
        "au40000u40000h",     // so is the sum
        "nn", "zz", "ahx", "og ",  // trailing bytes
        "\xFF", "a\x01h",
    };
    for (const char* text : cases) {
        auto r = engine::unserialize(text);
        EXPECT_FALSE(r.ok) << '"' << text << '"';
        EXPECT_FALSE(r.error.empty()) << text;
        EXPECT_TRUE(r.value.isNull()) << text;
    }
    // All 65 lists are properly closed, so depth is the only ground for refusal; the 64 levels
    // below must be accepted.
    auto tooDeep = engine::unserialize(deep + deepEnd);
    EXPECT_FALSE(tooDeep.ok);
    EXPECT_NE(tooDeep.error.find("deep"), std::string::npos) << tooDeep.error;

    std::string deepest = std::string(64, 'a') + std::string(64, 'h');
    EXPECT_TRUE(engine::unserialize(deepest).ok);
    // Objects count towards the same depth limit as lists, so 65 of them around a null are refused
    // as well.
    std::string deepObjects;
    for (int i = 0; i < 65; ++i) deepObjects += "oy1:x";
    deepObjects += "n";
    for (int i = 0; i < 65; ++i) deepObjects += "g";
    EXPECT_FALSE(engine::unserialize(deepObjects).ok);
}

TEST(Serializer, ReaderSurvivesMutatedInput) {
    // Damaged saves come in every shape: flip, cut and splice a valid text
    // many ways; the reader must answer every one without crashing.
    const std::string base = engine::serialize(sampleSave());
    ASSERT_TRUE(engine::unserialize(base).ok);
    // Mostly tags, digits and punctuation of the format, so many edits give text that is nearly
    // valid and gets further into the reader than random bytes would.
    const std::string alphabet = "nftzidkmpyRaohgbuh0123456789:-.%|!xAZ";
    // The fixed seed repeats the same edits on each run, so a failure can be reproduced.
    engine::Random rnd(1234);
    int failures = 0;
    for (int i = 0; i < 3000; ++i) {
        std::string s = base;
        int edits = rnd.intIn(1, 4);
        // A cut at position 0 empties the text. Without the check for that, the next edit would
        // ask for a position between 0 and -1.
        for (int e = 0; e < edits && !s.empty(); ++e) {
            std::size_t at = static_cast<std::size_t>(rnd.intIn(0, static_cast<int>(s.size()) - 1));
            switch (rnd.intIn(0, 3)) {
                case 0: s[at] = alphabet[static_cast<std::size_t>(rnd.intIn(0, int(alphabet.size()) - 1))]; break;
                case 1: s.erase(at, 1); break;
                case 2: s.insert(at, 1, alphabet[static_cast<std::size_t>(rnd.intIn(0, int(alphabet.size()) - 1))]); break;
                case 3: s.resize(at); break;
            }
        }
        auto r = engine::unserialize(s);
        if (!r.ok) {
            ++failures;
            EXPECT_FALSE(r.error.empty());
        } else {
            // Whatever it accepts, it can write back and read again.
            auto again = engine::unserialize(engine::serialize(r.value));
            // Only success is checked. An equality check would need care, because an edit can
            // produce k, a NaN, which as a plain double differs from itself.
            ASSERT_TRUE(again.ok) << s;
        }
    }
    // If no edit had broken the text, the loop would have shown nothing about how the reader
    // fails.
    EXPECT_GT(failures, 0);
}
