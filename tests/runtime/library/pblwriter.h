#pragma once
// Builds PowerBuilder library files (PBL) for tests and benchmarks: source
// and compiled entries with comments, times and versions, spread over as many
// directory nodes and data blocks as a fixture needs. layout() tells where
// every node, entry and block went, so that a test can damage a valid
// library at computed offsets.
//
//   vxtest::PblWriter w;
//   w.addSource("w_main.srw", "forward\r\n...", "Main window", 1'000'000'000);
//   w.addCompiled("w_main.win", std::string(900, 'x'));
//   w.write(scratch.file("app.pbl"));
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vxtest {

class PblWriter {
public:
    // 2001-09-09 01:46:40 UTC.
    static constexpr std::uint32_t kDefaultTime = 1'000'000'000;

    explicit PblWriter(std::string formatVersion = "0600");

    PblWriter &comment(std::string libraryComment);
    PblWriter &created(std::uint32_t time);
    // Writes "PowerBuilder" in UTF-16, as the later Unicode format does.
    PblWriter &unicodeHeader(bool on = true);

    // A source entry; the name carries its extension ("w_main.srw").
    PblWriter &addSource(std::string name, std::string source, std::string comment = {},
                         std::uint32_t modified = kDefaultTime, std::string version = "0600");
    // A compiled entry ("w_main.win"), which a directory never lists.
    PblWriter &addCompiled(std::string name, std::string data, std::uint32_t modified = kDefaultTime,
                           std::string version = "0600");

    // At most this many entries per directory node (they also stop where a
    // node is full), so that a small library spans several nodes.
    PblWriter &entriesPerNode(int n);
    // Data bytes written per block, 1 to 502, so that chains grow long.
    PblWriter &bytesPerBlock(int n);
    // Lays the data blocks out in a shuffled order, so that every chain
    // jumps back and forth through the file.
    PblWriter &scatterBlocks(bool on = true);
    // Leaves this many unused bytes (rounded up to whole blocks) between the
    // directory nodes and the data blocks. write() leaves them as a hole in
    // the file, so that a huge library takes hardly any disk.
    PblWriter &unusedSpace(std::uint32_t bytes);

    // The library's bytes, unused space included.
    std::string build();
    // Builds and writes the library to a file.
    void write(const std::filesystem::path &file);

    struct EntryLayout {
        std::uint32_t offset = 0;           // of its "ENT*" record
        std::uint32_t node = 0;             // offset of the node that holds it
        std::vector<std::uint32_t> blocks;  // its data chain, in order
    };
    struct Layout {
        std::vector<std::uint32_t> nodes;           // the root (1024) first
        std::map<std::string, EntryLayout> entries; // by full name
        // Every node's left and right links, by node offset.
        std::map<std::uint32_t, std::pair<std::uint32_t, std::uint32_t>> links;
    };
    // Where everything went in the last build().
    const Layout &layout() const { return layout_; }

private:
    // The bytes up to the unused space, and those after it.
    std::pair<std::string, std::string> buildParts();

    struct Item {
        std::string name;
        std::string data;  // comment, then the object
        std::uint16_t commentLength = 0;
        std::uint32_t modified = 0;
        std::string version;
    };

    std::string version_;
    std::string comment_;
    std::uint32_t created_ = kDefaultTime;
    bool unicode_ = false;
    int perNode_ = 1 << 16;
    int perBlock_ = 502;
    bool scatter_ = false;
    std::uint32_t unused_ = 0;
    std::vector<Item> items_;
    Layout layout_;
};

// Byte patches for damaging a library.
void put16(std::string &bytes, std::size_t offset, std::uint16_t value);
void put32(std::string &bytes, std::size_t offset, std::uint32_t value);
std::uint32_t get32(std::string_view bytes, std::size_t offset);

} // namespace vxtest
