#pragma once
// The reader of PowerBuilder library files (PBL) on the bytes of one file.
//
// All numbers are little-endian. The file is a sequence of 512-byte blocks.
//
// Header block, offset 0:
//   OFFSET  SIZE  DESCRIPTION
//        0     4  "HDR*"
//        4    14  "PowerBuilder", NUL-padded (in UTF-16 in the later Unicode
//                 format, which is not read)
//       18     4  format version ("0400", "0600"); entries carry their own
//       22     4  creation time, seconds since 1970
//       26     2  (not used)
//       28     -  library comment, NUL-terminated
//
// Free-space bitmap block, offset 512: "FRE*" ... (not needed for reading).
//
// Directory node, 3072 bytes (six blocks); the root is at offset 1024:
//   OFFSET  SIZE  DESCRIPTION
//        0     4  "NOD*"
//        4     4  offset of the left node, 0 for none
//        8     4  offset of the parent node, 0 for none
//       12     4  offset of the right node, 0 for none
//       16     2  space left in the node
//       18     2  position of the alphabetically first entry in the node
//       20     2  number of entries
//       22     2  position of the alphabetically last entry in the node
//       32     -  the entries, one after the other
//
// Entry, inside a node:
//   OFFSET  SIZE  DESCRIPTION
//        0     4  "ENT*"
//        4     4  format version of the entry
//        8     4  offset of the first data block
//       12     4  data size: the comment and the object together
//       16     4  modification time, seconds since 1970
//       20     2  comment length
//       22     2  name length, its closing NUL included
//       24     -  name with its extension ("w_main.srw"), NUL-terminated
//
// Data block, 512 bytes:
//   OFFSET  SIZE  DESCRIPTION
//        0     4  "DAT*"
//        4     4  offset of the next block, 0 at the end of the chain
//        8     2  number of data bytes in this block (at most 502)
//       10   502  data
//
// An entry's chain holds exactly data-size bytes: its comment first, then the
// object. Source entries carry the extensions .sra .srd .srf .srm .srp .srj
// .srq .srs .sru .srw for the entry types 1 to 10; compiled entries carry
// others and are never listed. A stored source is the text itself, lines
// ended by CR LF, in the library's ANSI code page.
//
// Every offset, size and count is checked against the bytes actually there
// before it is used; a node or a block reached twice (a cycle) is damage.
// Damage in the header or the directory tree makes the library unreadable;
// damage in an entry's data chain makes only that entry unreadable. The
// directory reads the header, the nodes and of each chain only the comment;
// the export reads and checks the entry's own chain. Nothing else of the file
// is read, so neither time nor memory grows with the size of the file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rt::pbl {

inline constexpr std::size_t kBlockSize = 512;
inline constexpr std::size_t kNodeSize = 3072;
inline constexpr std::size_t kRootNode = 1024;
inline constexpr std::size_t kBlockData = 502;
inline constexpr std::size_t kNodeEntries = 32;
inline constexpr std::size_t kEntryHeader = 24;
inline constexpr std::size_t kBlockHeader = 10;

// The entry type of a source extension ("srw" -> 10), or 0.
int sourceType(std::string_view extension);

// The reasons a library or an entry cannot be read.
std::string notALibrary();
std::string notSupported();
std::string entryNotFound();
std::string damagedAt(std::size_t offset);

// Where the reader takes a library's bytes from: a file (see library.cpp) or
// bytes in memory. The file may change or shrink while it is read: every
// answer is checked as if it were the first.
class Bytes {
public:
    virtual ~Bytes() = default;
    // The `n` bytes at `offset` (at most kNodeSize), fewer only where the
    // file ends. The view stays valid until the next call.
    virtual std::string_view at(std::uint64_t offset, std::size_t n) = 0;
    // The size of the file as it was opened; only a hint for reserving memory.
    virtual std::uint64_t size() const = 0;
};

class MemoryBytes final : public Bytes {
public:
    explicit MemoryBytes(std::string_view bytes) : bytes_(bytes) {}
    std::string_view at(std::uint64_t offset, std::size_t n) override;
    std::uint64_t size() const override { return bytes_.size(); }

private:
    std::string_view bytes_;
};

struct Entry {
    std::string name;              // without its extension
    int type = 0;                  // 1 to 10
    std::uint32_t offset = 0;      // of its record in the node
    std::uint32_t firstBlock = 0;
    std::uint32_t dataSize = 0;
    std::uint32_t modified = 0;    // seconds since 1970
    std::uint16_t commentLength = 0;
    std::string comment;           // as stored; empty when unreadable
    std::size_t damage = 0;        // where reading its comment met damage, or 0
};

// The directory of one library, read from its bytes. It keeps no view of the
// bytes: the export is given them again and checks them again. A Bytes is
// not used from two threads at once.
class Library {
public:
    explicit Library(Bytes &bytes);

    // Empty when the directory was read; else why not.
    const std::string &error() const { return error_; }
    // Source entries, ordered by type, then by name.
    const std::vector<Entry> &entries() const { return entries_; }

    // One line per source entry of the type: "name\tyyyy-mm-dd hh:mm:ss\tcomment\t\n",
    // in name order. `reason` receives the damage met in a listed entry, if any.
    std::string directory(int type, std::string &reason) const;
    // The stored object of an entry, byte for byte; false with the reason
    // when it is not there or cannot be read whole.
    bool source(Bytes &bytes, std::string_view name, int type, std::string &out, std::string &reason) const;

private:
    // The entry records of a node, or where they are damaged; taken when the
    // walk of the tree reaches the node in name order.
    struct NodeEntries {
        std::vector<Entry> entries;
        std::size_t damage = 0;
    };
    bool read(Bytes &bytes);
    static void readEntries(std::string_view node, std::uint32_t offset, NodeEntries &records);
    class BlockSet;
    std::size_t readData(Bytes &bytes, BlockSet &passed, const Entry &entry, std::size_t skip, std::size_t upTo,
                         std::string &out) const;
    bool inNode(std::uint32_t block) const;
    const Entry *find(std::string_view name, int type) const;
    bool fail(std::size_t offset);

    std::string error_;
    std::vector<Entry> entries_;
    std::vector<std::uint32_t> nodes_;  // the offsets of the directory nodes, in order
};

} // namespace rt::pbl
