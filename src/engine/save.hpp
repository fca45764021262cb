// A save slot: one Value object kept in one file, <folder>/<localPath>/<name>.sol,
// holding the object in the save text format on one line with no terminator.
//
// One copy of the game owns a slot: binding takes an advisory lock on
// <file>.lock, where <file> is the file the save really is (a symlink's
// target, in its folder's canonical path), so every path to one file shares
// one lock. The lock is kept until the game lets go at exit (releaseLocks),
// the storage folder changes or the process ends; a slot that flushes after
// that takes its lock again first. A second copy that finds the slot locked
// still reads the file, but plays with its saves in memory only: it never
// writes, moves or erases the other copy's file. It says so once, when it
// binds.
//
// Writing never risks the old file: flush() first checks that the reader
// would take the text back (size, budget, depth); a text it would refuse is
// not written, the old file stays and the failure is traced. Otherwise it
// writes a temporary file of its own (<file>.tmp.XXXXXX) beside the file,
// flushes and fsyncs it, then renames it over the old one. A symlinked file
// is written through: the temporary file lies beside the link's target and
// replaces the target. A failed flush is traced and the data stays in memory
// for the next one.
//
// Only a file that cannot be decoded is traced ("Could not unserialize
// SharedObject: " + the error), moved aside to <file>.bad (one kept, the
// latest) and replaced by an empty slot; it is never silently overwritten.
// A file that cannot be opened or read at all (no permission, a directory,
// a pipe, a device) is left alone: binding never blocks on it, and the slot
// keeps its saves in memory only, saying why once.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/serializer.hpp"
#include "engine/value.hpp"

namespace engine {

class Save {
public:
    // Saves larger than this are not read (they are kept aside as unreadable).
    static constexpr std::size_t MAX_FILE_SIZE = 16u << 20;
    // Anything the reader accepts is written back in at most three bytes per
    // byte of its budget (an escaped byte takes three), so whatever was read
    // can always be written and read again.
    static_assert(3 * Unserializer::MAX_COST <= MAX_FILE_SIZE);

    // The folder every slot lives under: the platform's storage folder, set
    // at start-up. With none set, slots live in memory only and every flush
    // fails (traced). Changing it lets go of the slots locked under the old one.
    static void setStorageFolder(std::string folder);
    static const std::string& storageFolder();
    // Lets go of every slot's lock this process holds: at exit, before
    // anything waits, so that a copy started meanwhile owns the slot at once.
    static void releaseLocks();
    // Takes the lock of the slot `name` for this process before anything
    // reads it, as bind would (binding it later keeps the lock). False, with
    // the reason, when another copy of the game holds it.
    static bool claim(std::string_view name, std::string_view localPath, std::string& why);

    // Binds the slot and reads its file when it exists and is not empty;
    // otherwise data() is a new empty object. False when the file was there
    // but could not be read or decoded (the slot then starts empty).
    bool bind(std::string_view name, std::string_view localPath = "");
    bool isBound() const { return bound_; }
    // Saves stay in memory only: another copy of the game owns the slot, or
    // its file could not be read. Flushes then write nothing.
    bool memoryOnly() const { return !memoryOnlyReason_.empty(); }
    const std::string& memoryOnlyReason() const { return memoryOnlyReason_; }

    // The slot's object; its members are the save keys.
    Value& data() { return data_; }
    const Value& data() const { return data_; }

    // Writes the whole object to the file. False (traced, except in memory-only
    // play, which was reported at bind) when it could not.
    bool flush();
    // Deletes the file (the target of a symlinked one); data() becomes a new
    // empty object. A kept .bad file stays; a file the slot does not own is
    // left alone.
    bool erase();

    const std::string& name() const { return name_; }
    // The file, "" while unbound or without a storage folder.
    const std::string& path() const { return path_; }

private:
    bool moveAside();
    void keepInMemory(std::string why);
    // Whether this slot may write: it holds its lock, or takes it again
    // after letting go, or was bound where no lock could be had.
    bool stillOwned();

    std::string name_;
    std::string folder_;
    std::string path_;
    bool bound_ = false;
    // The lock was taken at bind, on this lock file.
    bool locked_ = false;
    std::string lockPath_;
    // An unreadable file could not be moved aside: do not write over it.
    bool keepOff_ = false;
    std::string memoryOnlyReason_;
    Value data_ = Value::object();
};

}  // namespace engine
