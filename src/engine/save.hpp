// A save slot: one Value object kept in one file, <folder>/<localPath>/<name>.sol,
// holding the object in the save text format on one line with no terminator.
//
// Writing never risks the old file: flush() writes <file>.tmp beside it,
// flushes and fsyncs it, then renames it over the old one. A failed flush is
// traced and the data stays in memory for the next one.
//
// A file that cannot be decoded is traced ("Could not unserialize
// SharedObject: " + the error), moved aside to <file>.bad (one kept, the
// latest) and the slot starts empty; it is never silently overwritten.
#pragma once

#include <string>
#include <string_view>

#include "engine/value.hpp"

namespace engine {

class Save {
public:
    // Saves larger than this are not read (they are kept aside as unreadable).
    static constexpr std::size_t MAX_FILE_SIZE = 16u << 20;

    // The folder every slot lives under: the platform's storage folder, set
    // at start-up. With none set, slots live in memory only and every flush
    // fails (traced).
    static void setStorageFolder(std::string folder);
    static const std::string& storageFolder();

    // Binds the slot and reads its file when it exists and is not empty;
    // otherwise data() is a new empty object. False when the file was there
    // but could not be read (the slot then starts empty).
    bool bind(std::string_view name, std::string_view localPath = "");
    bool isBound() const { return bound_; }

    // The slot's object; its members are the save keys.
    Value& data() { return data_; }
    const Value& data() const { return data_; }

    // Writes the whole object to the file. False (traced) when it could not.
    bool flush();
    // Deletes the file; data() becomes a new empty object. A kept .bad file stays.
    bool erase();

    const std::string& name() const { return name_; }
    // The file, "" while unbound or without a storage folder.
    const std::string& path() const { return path_; }

private:
    bool moveAside();

    std::string name_;
    std::string folder_;
    std::string path_;
    bool bound_ = false;
    // An unreadable file could not be moved aside: do not write over it.
    bool keepOff_ = false;
    Value data_ = Value::object();
};

}  // namespace engine
