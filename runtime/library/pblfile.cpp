#include "runtime/library/pblfile.h"

#include "runtime/text/datetime.h"
#include "runtime/text/format.h"

#include <algorithm>
#include <utility>

namespace rt::pbl {
namespace {

constexpr std::string_view kExtensions[] = {"sra", "srd", "srf", "srm", "srp",
                                            "srj", "srq", "srs", "sru", "srw"};
constexpr std::string_view kSignature = "PowerBuilder";
// "PowerBuilder" in UTF-16LE, as the Unicode format writes it.
constexpr char kWideSignatureBytes[] = "P\0o\0w\0e\0r\0B\0u\0i\0l\0d\0e\0r\0";
constexpr std::string_view kWideSignature(kWideSignatureBytes, sizeof kWideSignatureBytes - 1);

enum Owner : std::uint8_t { kFree = 0, kNodeBlock = 1, kDataBlock = 2 };

// The checked reads: each answers false when the bytes asked for are not all
// inside the file.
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
    return has(b, offset, tag.size()) && b.substr(offset, tag.size()) == tag;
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

std::string_view sourceExtension(int type) {
    return type >= 1 && type <= 10 ? kExtensions[type - 1] : std::string_view{};
}

int sourceType(std::string_view extension) {
    for (int i = 0; i < 10; ++i)
        if (lowerAsciiEquals(extension, kExtensions[i])) return i + 1;
    return 0;
}

std::string notALibrary() { return "not a PowerBuilder library"; }
std::string notSupported() { return "library format not supported"; }
std::string entryNotFound() { return "entry not found"; }
std::string damagedAt(std::size_t offset) { return "library damaged at offset " + std::to_string(offset); }

struct Library::Pending {
    Entry entry;
    std::size_t offset = 0;         // of the entry's record
    std::uint32_t firstBlock = 0;
};

Library::Library(std::string_view bytes) : fileSize_(bytes.size()) {
    if (!read(bytes)) {
        entries_.clear();
        chain_.clear();
    }
    owner_.clear();
    owner_.shrink_to_fit();
}

// The one way out for damage in the header or the directory tree.
bool Library::fail(std::size_t offset) {
    error_ = damagedAt(offset);
    return false;
}

bool Library::read(std::string_view b) {
    if (!tagAt(b, 0, "HDR*")) {
        error_ = notALibrary();
        return false;
    }
    if (tagAt(b, 4, kWideSignature)) {
        error_ = notSupported();
        return false;
    }
    if (!tagAt(b, 4, kSignature)) {
        error_ = notALibrary();
        return false;
    }

    owner_.assign((b.size() + kBlockSize - 1) / kBlockSize, kFree);
    std::vector<Pending> sources;
    // Nodes still to read, each with the offset of the link that named it.
    std::vector<std::pair<std::uint32_t, std::size_t>> nodes{{static_cast<std::uint32_t>(kRootNode), kRootNode}};
    while (!nodes.empty()) {
        auto [offset, foundAt] = nodes.back();
        nodes.pop_back();
        if (!readNode(b, offset, foundAt, nodes, sources)) return false;
    }

    // Chains are followed once every node has claimed its blocks, so a data
    // link into a node is the entry's damage, not the tree's.
    entries_.reserve(sources.size());
    for (auto &p : sources) {
        readChain(b, p.entry, p.offset, p.firstBlock);
        entries_.push_back(std::move(p.entry));
    }
    std::stable_sort(entries_.begin(), entries_.end(), byTypeAndName);
    return true;
}

bool Library::readNode(std::string_view b, std::size_t offset, std::size_t foundAt,
                       std::vector<std::pair<std::uint32_t, std::size_t>> &nodes, std::vector<Pending> &sources) {
    // The whole node lies inside the file, on free blocks: a node reached a
    // second time (a cycle) or overlapping another is damage.
    if (!blockOffset(static_cast<std::uint32_t>(offset)) || !has(b, offset, kNodeSize)) return fail(foundAt);
    const std::size_t firstBlock = offset / kBlockSize;
    for (std::size_t i = 0; i < kNodeSize / kBlockSize; ++i)
        if (owner_[firstBlock + i] != kFree) return fail(foundAt);
    std::fill_n(owner_.begin() + static_cast<std::ptrdiff_t>(firstBlock), kNodeSize / kBlockSize, kNodeBlock);
    if (!tagAt(b, offset, "NOD*")) return fail(offset);

    std::uint32_t left = 0, right = 0;
    std::uint16_t count = 0;
    if (!le32(b, offset + 4, left) || !le32(b, offset + 12, right) || !le16(b, offset + 20, count))
        return fail(offset);

    const std::size_t end = offset + kNodeSize;
    std::size_t pos = offset + kNodeEntries;
    for (std::uint16_t i = 0; i < count; ++i) {
        // Each record, name included, lies inside its node.
        if (end - pos < kEntryHeader) return fail(pos);
        if (!tagAt(b, pos, "ENT*")) return fail(pos);
        std::uint16_t nameLength = 0;
        le16(b, pos + 22, nameLength);
        if (nameLength < 2 || nameLength > end - pos - kEntryHeader) return fail(pos + 22);
        std::string_view name = b.substr(pos + kEntryHeader, nameLength);
        // The name ends at its NUL and holds nothing that could split a listing.
        if (name.back() != '\0') return fail(pos + kEntryHeader);
        name.remove_suffix(1);
        if (name.find_first_of(std::string_view("\0\t\r\n", 4)) != std::string_view::npos)
            return fail(pos + kEntryHeader);

        auto dot = name.rfind('.');
        int type = dot == std::string_view::npos || dot == 0 ? 0 : sourceType(name.substr(dot + 1));
        if (type != 0) {
            Pending p;
            p.offset = pos;
            p.entry.name = std::string(name.substr(0, dot));
            p.entry.type = type;
            le32(b, pos + 8, p.firstBlock);
            le32(b, pos + 12, p.entry.dataSize);
            le32(b, pos + 16, p.entry.modified);
            le16(b, pos + 20, p.entry.commentLength);
            sources.push_back(std::move(p));
        }
        pos += kEntryHeader + nameLength;
    }

    if (right != 0) nodes.emplace_back(right, offset + 12);
    if (left != 0) nodes.emplace_back(left, offset + 4);
    return true;
}

// Follows an entry's data chain, keeping its blocks and its comment; damage
// found on the way is the entry's own and kept with it.
void Library::readChain(std::string_view b, Entry &entry, std::size_t entryOffset, std::uint32_t block) {
    entry.firstChainBlock = static_cast<std::uint32_t>(chain_.size());
    if (entry.commentLength > entry.dataSize) {
        entry.damage = entryOffset + 20;
        return;
    }
    const std::size_t need = entry.dataSize;
    std::size_t got = 0;
    std::size_t linkAt = entryOffset + 8;
    std::string comment;
    while (got < need) {
        // A chain that ends early, or leaves the file, is damage at its link.
        if (!blockOffset(block) || !has(b, block, kBlockHeader)) {
            entry.damage = linkAt;
            break;
        }
        auto &owner = owner_[block / kBlockSize];
        if (owner != kFree) {  // a cycle, or a block another chain or a node holds
            entry.damage = linkAt;
            break;
        }
        owner = kDataBlock;
        if (!tagAt(b, block, "DAT*")) {
            entry.damage = block;
            break;
        }
        std::uint32_t next = 0;
        std::uint16_t count = 0;
        le32(b, block + 4, next);
        le16(b, block + 8, count);
        if (count > kBlockData || !has(b, block + kBlockHeader, count) || count > need - got) {
            entry.damage = block + 8;
            break;
        }
        chain_.push_back(block);
        if (got < entry.commentLength)
            comment.append(b.substr(block + kBlockHeader, std::min<std::size_t>(count, entry.commentLength - got)));
        got += count;
        linkAt = block + 4;
        block = next;
    }
    // The chain holds the data size exactly: it must end where the data does.
    if (entry.damage == 0 && need > 0 && block != 0) entry.damage = linkAt;
    if (comment.size() == entry.commentLength) entry.comment = std::move(comment);
    if (entry.damage != 0) chain_.resize(entry.firstChainBlock);
    entry.chainBlocks = static_cast<std::uint32_t>(chain_.size() - entry.firstChainBlock);
}

std::string Library::directory(int type, std::string &reason) const {
    auto first = std::partition_point(entries_.begin(), entries_.end(), [&](const Entry &e) { return e.type < type; });
    auto last = std::partition_point(first, entries_.end(), [&](const Entry &e) { return e.type == type; });
    std::string out;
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

bool Library::source(std::string_view b, std::string_view name, int type, std::string &out,
                     std::string &reason) const {
    out.clear();
    const Entry *e = find(name, type);
    if (!e) {
        reason = error_.empty() ? entryNotFound() : error_;
        return false;
    }
    if (e->damage != 0) {
        reason = damagedAt(e->damage);
        return false;
    }
    out.reserve(e->dataSize - e->commentLength);
    std::size_t skip = e->commentLength;
    for (std::uint32_t i = 0; i < e->chainBlocks; ++i) {
        const std::uint32_t block = chain_[e->firstChainBlock + i];
        std::uint16_t count = 0;
        // The bytes were checked when the directory was read; they are
        // checked again in case they are not the same bytes.
        if (!tagAt(b, block, "DAT*") || !le16(b, block + 8, count) || !has(b, block + kBlockHeader, count)) {
            out.clear();
            reason = damagedAt(block);
            return false;
        }
        std::string_view data = b.substr(block + kBlockHeader, count);
        const std::size_t drop = std::min(skip, data.size());
        data.remove_prefix(drop);
        skip -= drop;
        out.append(data);
    }
    if (out.size() != e->dataSize - e->commentLength) {
        out.clear();
        reason = damagedAt(e->firstChainBlock < chain_.size() ? chain_[e->firstChainBlock] : b.size());
        return false;
    }
    reason.clear();
    return true;
}

} // namespace rt::pbl
