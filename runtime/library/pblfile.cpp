#include "runtime/library/pblfile.h"

#include "runtime/text/datetime.h"
#include "runtime/text/format.h"

#include <algorithm>
#include <set>
#include <utility>

namespace rt::pbl {
namespace {

constexpr std::string_view kExtensions[] = {"sra", "srd", "srf", "srm", "srp",
                                            "srj", "srq", "srs", "sru", "srw"};
constexpr std::string_view kSignature = "PowerBuilder";
// "PowerBuilder" in UTF-16LE, as the Unicode format writes it.
constexpr char kWideSignatureBytes[] = "P\0o\0w\0e\0r\0B\0u\0i\0l\0d\0e\0r\0";
constexpr std::string_view kWideSignature(kWideSignatureBytes, sizeof kWideSignatureBytes - 1);

// The checked reads: each answers false when the bytes asked for are not all
// inside the view.
bool has(std::string_view b, std::size_t offset, std::size_t n) {
    return offset <= b.size() && n <= b.size() - offset;
}

bool le16(std::string_view b, std::size_t offset, std::uint16_t &v) {
    if (!has(b, offset, 2)) return false;
    v = static_cast<std::uint16_t>(static_cast<unsigned char>(b[offset]) |
                                   static_cast<unsigned char>(b[offset + 1]) << 8);
    return true;
}

bool le32(std::string_view b, std::size_t offset, std::uint32_t &v) {
    if (!has(b, offset, 4)) return false;
    v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(b[offset + static_cast<std::size_t>(i)]);
    return true;
}

bool tagAt(std::string_view b, std::size_t offset, std::string_view tag) {
    return has(b, offset, tag.size()) &&
           std::equal(tag.begin(), tag.end(), b.begin() + static_cast<std::ptrdiff_t>(offset));
}

// A block offset that may hold a node or a data block: on a block boundary,
// past the header and free-space blocks.
bool blockOffset(std::uint32_t offset) { return offset >= kRootNode && offset % kBlockSize == 0; }

bool lowerAsciiEquals(std::string_view a, std::string_view lower) {
    if (a.size() != lower.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char c = a[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != lower[i]) return false;
    }
    return true;
}

bool byTypeAndName(const Entry &a, const Entry &b) {
    return a.type != b.type ? a.type < b.type : a.name < b.name;
}

} // namespace

// The blocks one chain has passed, to tell a cycle: an open-addressing set
// that grows with the chain and is emptied by a new mark, not by clearing.
class Library::BlockSet {
public:
    void start() {
        if (++mark_ == 0) {  // the marks have gone round: start them afresh
            std::fill(marks_.begin(), marks_.end(), 0);
            mark_ = 1;
        }
        size_ = 0;
    }
    // False when the block was already in the set.
    bool insert(std::uint32_t block) {
        if ((size_ + 1) * 2 > blocks_.size()) grow();
        for (std::size_t i = slot(block);; i = (i + 1) & (blocks_.size() - 1)) {
            if (marks_[i] != mark_) {
                marks_[i] = mark_;
                blocks_[i] = block;
                ++size_;
                return true;
            }
            if (blocks_[i] == block) return false;
        }
    }

private:
    std::size_t slot(std::uint32_t block) const {
        return static_cast<std::uint32_t>(block / kBlockSize * 0x9E3779B1u) >> (32 - bits_);
    }
    void grow() {
        std::vector<std::uint32_t> blocks = std::move(blocks_), marks = std::move(marks_);
        bits_ = blocks.empty() ? 6 : bits_ + 1;
        blocks_.assign(std::size_t{1} << bits_, 0);
        marks_.assign(std::size_t{1} << bits_, 0);
        const std::size_t size = size_;
        size_ = 0;
        for (std::size_t i = 0; i < blocks.size(); ++i)
            if (marks[i] == mark_) insert(blocks[i]);
        size_ = size;
    }

    std::vector<std::uint32_t> blocks_, marks_;
    std::uint32_t mark_ = 0;
    std::size_t size_ = 0;
    int bits_ = 0;
};

int sourceType(std::string_view extension) {
    for (int i = 0; i < 10; ++i)
        if (lowerAsciiEquals(extension, kExtensions[i])) return i + 1;
    return 0;
}

std::string notALibrary() { return "not a PowerBuilder library"; }
std::string notSupported() { return "library format not supported"; }
std::string entryNotFound() { return "entry not found"; }
std::string damagedAt(std::size_t offset) { return "library damaged at offset " + std::to_string(offset); }

std::string_view MemoryBytes::at(std::uint64_t offset, std::size_t n) {
    if (offset >= bytes_.size()) return {};
    return bytes_.substr(static_cast<std::size_t>(offset), n);
}

Library::Library(Bytes &bytes) {
    if (!read(bytes)) {
        entries_ = {};
        nodes_ = {};
    }
}

// The one way out for damage in the header or the directory tree.
bool Library::fail(std::size_t offset) {
    error_ = damagedAt(offset);
    return false;
}

bool Library::read(Bytes &bytes) {
    const std::string_view head = bytes.at(0, kBlockSize);
    if (!tagAt(head, 0, "HDR*")) {
        error_ = notALibrary();
        return false;
    }
    if (tagAt(head, 4, kWideSignature)) {
        error_ = notSupported();
        return false;
    }
    if (!tagAt(head, 4, kSignature)) {
        error_ = notALibrary();
        return false;
    }

    // The tree is walked in order (left, node, right), which lists the
    // entries of a sound library in name order. Each node is checked and its
    // records read when first reached; its entries (or the damage in its
    // records) are taken when its left side is done.
    struct Step {
        std::uint32_t offset;
        std::size_t foundAt;  // the link that named it
        std::size_t node;     // its records in `nodes`, once reached
        bool leftDone;
    };
    std::vector<NodeEntries> nodes;
    std::set<std::uint32_t> claimed;  // the offsets of the nodes reached
    std::vector<Step> steps{{static_cast<std::uint32_t>(kRootNode), kRootNode, 0, false}};
    std::vector<Entry> found;
    while (!steps.empty()) {
        Step step = steps.back();
        steps.pop_back();
        if (step.leftDone) {
            NodeEntries &records = nodes[step.node];
            if (records.damage != 0) return fail(records.damage);
            for (auto &e : records.entries) found.push_back(std::move(e));
            records = {};
            continue;
        }
        // The whole node lies inside the file, on blocks no other node holds:
        // a node reached a second time (a cycle) or overlapping another is
        // damage at the link that named it.
        const std::uint32_t offset = step.offset;
        if (!blockOffset(offset)) return fail(step.foundAt);
        const std::string_view node = bytes.at(offset, kNodeSize);
        if (node.size() < kNodeSize) return fail(step.foundAt);
        auto next = claimed.lower_bound(offset);
        if (next != claimed.end() && *next - offset < kNodeSize) return fail(step.foundAt);
        if (next != claimed.begin() && offset - *std::prev(next) < kNodeSize) return fail(step.foundAt);
        claimed.insert(next, offset);
        if (!tagAt(node, 0, "NOD*")) return fail(offset);
        std::uint32_t left = 0, right = 0;
        le32(node, 4, left);
        le32(node, 12, right);
        nodes.emplace_back();
        readEntries(node, offset, nodes.back());

        if (right != 0) steps.push_back({right, offset + 12u, 0, false});
        steps.push_back({offset, step.foundAt, nodes.size() - 1, true});
        if (left != 0) steps.push_back({left, offset + 4u, 0, false});
    }
    nodes_.assign(claimed.begin(), claimed.end());

    // Entries by type, in the order found; each type then in name order.
    std::size_t start[11] = {};
    for (const auto &e : found) ++start[e.type];
    for (int t = 1; t <= 10; ++t) start[t] += start[t - 1];
    std::size_t next[10];
    std::copy(start, start + 10, next);
    entries_.resize(start[10]);
    for (auto &e : found) entries_[next[e.type - 1]++] = std::move(e);
    for (int t = 0; t < 10; ++t) {
        auto first = entries_.begin() + static_cast<std::ptrdiff_t>(start[t]);
        auto last = entries_.begin() + static_cast<std::ptrdiff_t>(start[t + 1]);
        if (!std::is_sorted(first, last, byTypeAndName)) std::stable_sort(first, last, byTypeAndName);
    }

    // Comments are read once every node is known, so that a data link into
    // a node is the entry's damage, not the tree's.
    BlockSet passed;
    for (auto &e : entries_) {
        if (e.commentLength > e.dataSize) e.damage = e.offset + 20u;
        else if (e.commentLength > 0) e.damage = readData(bytes, passed, e, 0, e.commentLength, e.comment);
        if (e.damage != 0) e.comment.clear();
    }
    return true;
}

// Reads the entry records of a node (its 3072 bytes at `offset`) and keeps
// the source entries, or where the records are damaged.
void Library::readEntries(std::string_view node, std::uint32_t offset, NodeEntries &records) {
    std::uint16_t count = 0;
    le16(node, 20, count);
    std::size_t pos = kNodeEntries;
    for (std::uint16_t i = 0; i < count; ++i) {
        // Each record, name included, lies inside its node.
        if (node.size() - pos < kEntryHeader || !tagAt(node, pos, "ENT*")) {
            records.damage = offset + pos;
            return;
        }
        std::uint16_t nameLength = 0;
        le16(node, pos + 22, nameLength);
        if (nameLength < 2 || nameLength > node.size() - pos - kEntryHeader) {
            records.damage = offset + pos + 22;
            return;
        }
        std::string_view name = node.substr(pos + kEntryHeader, nameLength);
        // The name ends at its NUL and holds nothing that could split a listing.
        bool clean = name.back() == '\0';
        name.remove_suffix(1);
        for (char c : name) clean = clean && c != '\0' && c != '\t' && c != '\r' && c != '\n';
        if (!clean) {
            records.damage = offset + pos + kEntryHeader;
            return;
        }

        auto dot = name.rfind('.');
        int type = dot == std::string_view::npos || dot == 0 ? 0 : sourceType(name.substr(dot + 1));
        if (type != 0) {
            Entry &e = records.entries.emplace_back();
            e.name.assign(name.substr(0, dot));
            e.type = type;
            e.offset = offset + static_cast<std::uint32_t>(pos);
            le32(node, pos + 8, e.firstBlock);
            le32(node, pos + 12, e.dataSize);
            le32(node, pos + 16, e.modified);
            le16(node, pos + 20, e.commentLength);
        }
        pos += kEntryHeader + nameLength;
    }
}

bool Library::inNode(std::uint32_t block) const {
    auto it = std::upper_bound(nodes_.begin(), nodes_.end(), block);
    return it != nodes_.begin() && block - *std::prev(it) < kNodeSize;
}

// Follows an entry's data chain and appends its data bytes from `skip` up to
// `upTo` to `out`; when `upTo` is the data size the chain must end there too.
// Answers where the chain is damaged, or 0.
std::size_t Library::readData(Bytes &bytes, BlockSet &passed, const Entry &entry, std::size_t skip,
                              std::size_t upTo, std::string &out) const {
    passed.start();
    std::uint32_t block = entry.firstBlock;
    std::size_t linkAt = entry.offset + 8u;
    std::size_t got = 0;
    // The blocks from the first one up to `inOrderTo` were each right behind
    // the one before: a chain in that order cannot come back on itself, so
    // its blocks are noted only once it leaves that order.
    std::uint64_t inOrderTo = entry.firstBlock;
    bool inOrder = true;
    while (got < upTo) {
        // A chain that ends early, leaves the file, runs into a node or comes
        // back on itself is damage at the link that led there.
        if (!blockOffset(block)) return linkAt;
        const std::string_view b = bytes.at(block, kBlockSize);
        if (b.size() < kBlockHeader || inNode(block)) return linkAt;
        if (inOrder && block != inOrderTo) {
            inOrder = false;
            for (std::uint64_t at = entry.firstBlock; at < inOrderTo; at += kBlockSize)
                passed.insert(static_cast<std::uint32_t>(at));
        }
        if (inOrder) inOrderTo = std::uint64_t{block} + kBlockSize;
        else if (!passed.insert(block)) return linkAt;
        if (!tagAt(b, 0, "DAT*")) return block;
        std::uint32_t next = 0;
        std::uint16_t count = 0;
        le32(b, 4, next);
        le16(b, 8, count);
        if (count > kBlockData || count > b.size() - kBlockHeader || count > entry.dataSize - got) return block + 8u;
        std::string_view data = b.substr(kBlockHeader, std::min<std::size_t>(count, upTo - got));
        if (got < skip) data.remove_prefix(std::min(skip - got, data.size()));
        out.append(data);
        got += count;
        linkAt = block + 4u;
        block = next;
    }
    // The chain holds the data size exactly: it ends where the data does.
    if (upTo == entry.dataSize && upTo > 0 && block != 0) return linkAt;
    return 0;
}

std::string Library::directory(int type, std::string &reason) const {
    auto first = std::partition_point(entries_.begin(), entries_.end(), [&](const Entry &e) { return e.type < type; });
    auto last = std::partition_point(first, entries_.end(), [&](const Entry &e) { return e.type == type; });
    std::string out;
    out.reserve(static_cast<std::size_t>(last - first) * 48);
    for (auto it = first; it != last; ++it) {
        const Entry &e = *it;
        out += e.name;
        out += '\t';
        out += formatDateTime(DateTime::fromUnixLocal(e.modified), kDateTimeMask);
        out += '\t';
        const std::size_t start = out.size();
        out += e.comment;
        // A comment never splits or shifts a row.
        for (std::size_t i = start; i < out.size(); ++i)
            if (out[i] == '\t' || out[i] == '\r' || out[i] == '\n') out[i] = ' ';
        out += "\t\n";
        if (e.damage != 0 && reason.empty()) reason = damagedAt(e.damage);
    }
    return out;
}

const Entry *Library::find(std::string_view name, int type) const {
    auto it = std::lower_bound(entries_.begin(), entries_.end(), std::pair(type, name),
                               [](const Entry &e, const std::pair<int, std::string_view> &key) {
                                   return e.type != key.first ? e.type < key.first
                                                              : std::string_view(e.name) < key.second;
                               });
    if (it == entries_.end() || it->type != type || it->name != name) return nullptr;
    return &*it;
}

bool Library::source(Bytes &bytes, std::string_view name, int type, std::string &out, std::string &reason) const {
    out.clear();
    const Entry *e = find(name, type);
    if (!e) {
        reason = error_.empty() ? entryNotFound() : error_;
        return false;
    }
    std::size_t damage = e->damage;
    if (damage == 0) {
        // No more than the file itself holds, whatever the entry claims.
        out.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(e->dataSize - e->commentLength, bytes.size())));
        BlockSet passed;
        damage = readData(bytes, passed, *e, e->commentLength, e->dataSize, out);
    }
    if (damage != 0) {
        out.clear();
        reason = damagedAt(damage);
        return false;
    }
    reason.clear();
    return true;
}

} // namespace rt::pbl
