/*
 * Gathers entries through chained setters and lays them out as the bytes of one library: header,
 * free-space block, directory nodes from offset 1024, then 512-byte data blocks. The setters only
 * keep values; buildParts() sorts the entries, builds the node tree and block chains, and records
 * in layout_ where they went. build() and write() both go through it and differ in how they make
 * the unused gap: zeros in memory, or a seek in the file.
 */
#include "tests/runtime/library/pblwriter.h"

#include <algorithm>
#include <fstream>
#include <numeric>
#include <random>
#include <stdexcept>

namespace vxtest {
namespace {

constexpr std::size_t kBlock = 512;
constexpr std::size_t kNode = 3072;
constexpr std::uint32_t kRoot = 1024;

// Copies without a bounds check, unlike put16 and put32, so the string must already reach to the
// end of the copied text. No NUL is added.
void putTag(std::string &b, std::size_t offset, std::string_view text) {
    std::copy(text.begin(), text.end(), b.begin() + static_cast<std::ptrdiff_t>(offset));
}

// Four characters, cut or padded with NUL.
std::string four(std::string_view text) {
    std::string s(text.substr(0, 4));
    s.resize(4, '\0');
    return s;
}

// 24 fixed bytes, the name and its NUL: "w_main.srw" takes 24 + 10 + 1 = 35.
std::size_t recordSize(const std::string &name) { return 24 + name.size() + 1; }

} // namespace

void put16(std::string &b, std::size_t offset, std::uint16_t v) {
    b.at(offset) = static_cast<char>(v & 0xff);
    b.at(offset + 1) = static_cast<char>(v >> 8);
}

void put32(std::string &b, std::size_t offset, std::uint32_t v) {
    for (std::size_t i = 0; i < 4; ++i) b.at(offset + i) = static_cast<char>((v >> (8 * i)) & 0xff);
}

std::uint32_t get32(std::string_view b, std::size_t offset) {
    std::uint32_t v = 0;
    // Without the cast to unsigned char, a byte of 0x80 or more would be sign-extended over the
    // higher bits where char is signed.
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(b.at(offset + static_cast<std::size_t>(i)));
    return v;
}

PblWriter::PblWriter(std::string formatVersion) : version_(std::move(formatVersion)) {}

PblWriter &PblWriter::comment(std::string text) {
    comment_ = std::move(text);
    return *this;
}

PblWriter &PblWriter::created(std::uint32_t time) {
    created_ = time;
    return *this;
}

PblWriter &PblWriter::unicodeHeader(bool on) {
    unicode_ = on;
    return *this;
}

PblWriter &PblWriter::addSource(std::string name, std::string source, std::string comment, std::uint32_t modified,
                                std::string version) {
    if (comment.size() > 0xffff) throw std::invalid_argument("comment longer than 65535 bytes");
    Item item;
    item.name = std::move(name);
    // Must be read before the comment is moved from below. It marks where the comment ends and the
    // object begins in the joined data.
    item.commentLength = static_cast<std::uint16_t>(comment.size());
    item.data = std::move(comment) + source;
    item.modified = modified;
    item.version = std::move(version);
    items_.push_back(std::move(item));
    return *this;
}

PblWriter &PblWriter::addCompiled(std::string name, std::string data, std::uint32_t modified, std::string version) {
    return addSource(std::move(name), std::move(data), {}, modified, std::move(version));
}

PblWriter &PblWriter::entriesPerNode(int n) {
    perNode_ = std::max(1, n);
    return *this;
}

PblWriter &PblWriter::bytesPerBlock(int n) {
    // A block of 512 bytes has a header of 10, which leaves 502 for data. The lower bound matters
    // because buildParts() divides by this value.
    perBlock_ = std::clamp(n, 1, 502);
    return *this;
}

PblWriter &PblWriter::scatterBlocks(bool on) {
    scatter_ = on;
    return *this;
}

PblWriter &PblWriter::unusedSpace(std::uint32_t bytes) {
    // Rounds up to whole blocks: 1 gives 512, 512 stays, 513 gives 1024.
    unused_ = static_cast<std::uint32_t>((std::uint64_t{bytes} + kBlock - 1) / kBlock * kBlock);
    return *this;
}

std::string PblWriter::build() {
    auto [head, tail] = buildParts();
    head.resize(head.size() + unused_, '\0');
    return head + tail;
}

std::pair<std::string, std::string> PblWriter::buildParts() {
    // Starts afresh, so that a second build does not add to the nodes and blocks of the first.
    layout_ = Layout{};
    std::vector<const Item *> sorted;
    for (const auto &item : items_) sorted.push_back(&item);
    std::stable_sort(sorted.begin(), sorted.end(), [](const Item *a, const Item *b) { return a->name < b->name; });

    // Consecutive runs of names fill the nodes.
    std::vector<std::vector<const Item *>> chunks(1);
    // A node begins with a header of 32 bytes, which leaves 3040 for records: 86 entries of 35
    // bytes take 3010, and an 87th opens a new node. One run exists from the start, so a library
    // without entries still gets an empty root.
    std::size_t used = 32;
    for (const Item *item : sorted) {
        if (recordSize(item->name) > kNode - 32) throw std::invalid_argument("entry name too long for a node");
        if (static_cast<int>(chunks.back().size()) == perNode_ || used + recordSize(item->name) > kNode) {
            chunks.emplace_back();
            used = 32;
        }
        chunks.back().push_back(item);
        used += recordSize(item->name);
    }

    // A balanced tree over the runs, its nodes numbered in pre-order so that
    // the root comes first, at offset 1024.
    struct TreeNode {
        std::size_t chunk;
        int left = -1, right = -1, parent = -1;
    };
    std::vector<TreeNode> tree;
    auto place = [&](auto &&self, int lo, int hi, int parent) -> int {
        if (lo > hi) return -1;
        // With four runs, run 1 becomes node 0, run 0 its left child as node 1, run 2 its right
        // child as node 2, and run 3 the right child of node 2.
        int mid = lo + (hi - lo) / 2;
        int index = static_cast<int>(tree.size());
        tree.push_back(TreeNode{static_cast<std::size_t>(mid), -1, -1, parent});
        int left = self(self, lo, mid - 1, index);
        int right = self(self, mid + 1, hi, index);
        // Set by index after both calls, because the recursion appends to the tree and may move
        // its elements.
        tree[static_cast<std::size_t>(index)].left = left;
        tree[static_cast<std::size_t>(index)].right = right;
        return index;
    };
    place(place, 0, static_cast<int>(chunks.size()) - 1, -1);
    auto nodeOffset = [](int index) -> std::uint32_t {
        // An index of -1 means no node and gives link 0; node 1 lies at 1024 + 3072 = 4096.
        return index < 0 ? 0 : kRoot + static_cast<std::uint32_t>(index) * static_cast<std::uint32_t>(kNode);
    };

    // Data blocks follow the nodes and the unused space, in order or
    // shuffled. They are written `unused_` bytes early into `b`, which
    // holds no unused space; the offsets in the library are the real ones.
    const std::uint32_t dataStart = nodeOffset(static_cast<int>(tree.size())) + unused_;
    std::size_t totalBlocks = 0;
    for (const Item *item : sorted)
        totalBlocks += (item->data.size() + static_cast<std::size_t>(perBlock_) - 1) / static_cast<std::size_t>(perBlock_);
    std::vector<std::uint32_t> slots(totalBlocks);
    std::iota(slots.begin(), slots.end(), 0u);
    // The fixed seed repeats the same shuffle from run to run, so computed offsets stay put.
    if (scatter_) std::shuffle(slots.begin(), slots.end(), std::mt19937(20240601));

    std::string b(dataStart - unused_ + totalBlocks * kBlock, '\0');
    // Turns the real offset of a data block into an index into b. Node offsets need no such step,
    // as they lie before the unused space.
    const auto at = [&](std::uint32_t block) -> std::size_t { return block - unused_; };

    // Header and free-space blocks.
    putTag(b, 0, "HDR*");
    if (unicode_) {
        // The explicit length keeps the view from ending at the first NUL. This header carries
        // neither the creation time nor the library comment.
        std::string_view wide("P\0o\0w\0e\0r\0B\0u\0i\0l\0d\0e\0r\0", 24);
        putTag(b, 4, wide);
        putTag(b, 28, four(version_) + std::string(4, '\0'));
    } else {
        putTag(b, 4, "PowerBuilder");
        putTag(b, 18, four(version_));
        put32(b, 22, created_);
        // At most 483 bytes, at 28 to 510, so the last byte of the block stays NUL.
        putTag(b, 28, comment_.substr(0, kBlock - 29));
    }
    putTag(b, kBlock, "FRE*");

    std::size_t nextSlot = 0;
    for (std::size_t t = 0; t < tree.size(); ++t) {
        const std::uint32_t offset = nodeOffset(static_cast<int>(t));
        const auto &chunk = chunks[tree[t].chunk];
        layout_.nodes.push_back(offset);
        layout_.links[offset] = {nodeOffset(tree[t].left), nodeOffset(tree[t].right)};
        putTag(b, offset, "NOD*");
        put32(b, offset + 4, nodeOffset(tree[t].left));
        put32(b, offset + 8, nodeOffset(tree[t].parent));
        put32(b, offset + 12, nodeOffset(tree[t].right));
        put16(b, offset + 20, static_cast<std::uint16_t>(chunk.size()));

        std::size_t pos = offset + 32;
        std::size_t last = 0;
        for (const Item *item : chunk) {
            EntryLayout &where = layout_.entries[item->name];
            where.offset = static_cast<std::uint32_t>(pos);
            where.node = offset;
            // Rounds up: 900 bytes at 502 per block take two blocks, of 502 and 398 bytes. Empty
            // data takes none, and the entry's first block is then 0.
            const std::size_t blocks =
                (item->data.size() + static_cast<std::size_t>(perBlock_) - 1) / static_cast<std::size_t>(perBlock_);
            for (std::size_t k = 0; k < blocks; ++k) where.blocks.push_back(dataStart + slots[nextSlot++] * kBlock);

            putTag(b, pos, "ENT*");
            putTag(b, pos + 4, four(item->version));
            put32(b, pos + 8, where.blocks.empty() ? 0 : where.blocks.front());
            put32(b, pos + 12, static_cast<std::uint32_t>(item->data.size()));
            put32(b, pos + 16, item->modified);
            put16(b, pos + 20, item->commentLength);
            put16(b, pos + 22, static_cast<std::uint16_t>(item->name.size() + 1));
            putTag(b, pos + 24, item->name);

            for (std::size_t k = 0; k < where.blocks.size(); ++k) {
                const std::uint32_t block = where.blocks[k];
                const std::size_t from = k * static_cast<std::size_t>(perBlock_);
                const std::string_view data =
                    std::string_view(item->data).substr(from, static_cast<std::size_t>(perBlock_));
                putTag(b, at(block), "DAT*");
                put32(b, at(block) + 4, k + 1 < where.blocks.size() ? where.blocks[k + 1] : 0);
                put16(b, at(block) + 8, static_cast<std::uint16_t>(data.size()));
                putTag(b, at(block) + 10, data);
            }
            last = pos - offset;
            pos += recordSize(item->name);
        }
        // Free bytes at the node's end, then the first and last entry relative to the node. One
        // entry of 35 bytes gives 3005, 32 and 32; an empty node gives 3040, 0 and 0.
        put16(b, offset + 16, static_cast<std::uint16_t>(offset + kNode - pos));
        put16(b, offset + 18, chunk.empty() ? 0 : 32);
        put16(b, offset + 22, static_cast<std::uint16_t>(last));
    }
    const std::size_t split = dataStart - unused_;
    return {b.substr(0, split), b.substr(split)};
}

void PblWriter::write(const std::filesystem::path &file) {
    const auto [head, tail] = buildParts();
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(head.data(), static_cast<std::streamsize>(head.size()));
    out.seekp(static_cast<std::streamoff>(head.size() + unused_));  // past the end: a hole
    out.write(tail.data(), static_cast<std::streamsize>(tail.size()));
    // Closing flushes what is still buffered, so the check after it also sees a write that fails
    // late.
    out.close();
    if (!out) throw std::runtime_error("cannot write " + file.string());
    // Without data blocks the tail is empty, and a seek alone does not lengthen the file, so the
    // size is set here.
    std::filesystem::resize_file(file, head.size() + unused_ + tail.size());  // a hole at the end too
}

} // namespace vxtest
