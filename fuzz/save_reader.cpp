// The save text reader on any bytes: it answers without crashing, within its
// budget, and whatever it accepts the writer writes back so that it reads again
// to the same text (and so to the same value).
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/save.hpp"
#include "engine/serializer.hpp"
#include "fuzz_check.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::Unserializer reader(text);
    engine::Value value;
    const bool read = reader.read(value);
    FUZZ_CHECK(reader.cost() <= engine::Unserializer::MAX_COST, "the reader kept to its budget");
    if (!read) {
        FUZZ_CHECK(!reader.error().empty(), "a refusal has a message");
        return 0;
    }
    if (!reader.atEnd()) return 0;

    const std::string written = engine::serialize(value);
    FUZZ_CHECK(written.size() <= engine::Save::MAX_FILE_SIZE, "the writer's text fits the file limit");
    const engine::UnserializeResult again = engine::unserialize(written);
    FUZZ_CHECK(again.ok, "the reader accepts what the writer wrote");
    FUZZ_CHECK(engine::serialize(again.value) == written, "the value read back is the value written");
    return 0;
}
