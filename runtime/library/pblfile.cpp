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

int sourceType(std::string_view extension) {
    for (int i = 0; i < 10; ++i)
        if (lowerAsciiEquals(extension, kExtensions[i])) return i + 1;
    return 0;
}

bool readableHeader(std::string_view head) { return tagAt(head, 0, "HDR*") && tagAt(head, 4, kSignature); }

std::string notALibrary() { return "not a PowerBuilder library"; }
std::string notSupported() { return "library format not supported"; }
std::string entryNotFound() { return "entry not found"; }
std::string damagedAt(std::size_t offset) { return "library damaged at offset " + std::to_string(offset); }

Library::Library(std::string_view bytes) {
    if (!read(bytes)) {
        entries_ = {};
        nodeBlocks_ = {};
        visit_ = {};
    }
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

    const std::size_t blocks = (b.size() + kBlockSize - 1) / kBlockSize;
    nodeBlocks_.assign(blocks, false);
    visit_.assign(blocks, 0);

    // The tree is walked in order (left, node, right), which lists the
    // entries of a sound library in name order. Each node is checked when
    // first reached and its entries taken when its left side is done.
    struct Step {
        std::uint32_t offset;
        std::size_t foundAt;  // the link that named it
        bool leftDone;
    };
    std::vector<Step> steps{{static_cast<std::uint32_t>(kRootNode), kRootNode, false}};
    std::vector<Found> found;
    while (!steps.empty()) {
        Step step = steps.back();
        steps.pop_back();
        if (step.leftDone) {
            if (!readEntries(b, step.offset, found)) return false;
            continue;
        }
        std::uint32_t left = 0, right = 0;
        if (!claimNode(b, step.offset, step.foundAt, left, right)) return false;
        if (right != 0) steps.push_back({right, step.offset + 12u, false});
        steps.push_back({step.offset, step.foundAt, true});
        if (left != 0) steps.push_back({left, step.offset + 4u, false});
    }

    // Entries by type, in the order found; each type then in name order.
    std::size_t start[11] = {};
    for (const auto &f : found) ++start[f.type];
    for (int t = 1; t <= 10; ++t) start[t] += start[t - 1];
    const std::size_t total = start[10];
    std::size_t next[10];
    std::copy(start, start + 10, next);
    entries_.resize(total);
    for (const auto &f : found) {
        Entry &e = entries_[next[f.type - 1]++];
        const std::size_t pos = f.offset;
        e.name.assign(b.substr(pos + kEntryHeader, f.nameLength));
        e.type = f.type;
        e.offset = f.offset;
        le32(b, pos + 8, e.firstBlock);
        le32(b, pos + 12, e.dataSize);
        le32(b, pos + 16, e.modified);
        le16(b, pos + 20, e.commentLength);
    }
    for (int t = 0; t < 10; ++t) {
        auto first = entries_.begin() + static_cast<std::ptrdiff_t>(start[t]);
        auto last = entries_.begin() + static_cast<std::ptrdiff_t>(start[t + 1]);
        if (!std::is_sorted(first, last, byTypeAndName)) std::stable_sort(first, last, byTypeAndName);
    }

    // Comments are read once every node has claimed its blocks, so that a
    // data link into a node is the entry's damage, not the tree's.
    for (auto &e : entries_) {
        if (e.commentLength > e.dataSize) e.damage = e.offset + 20u;
        else if (e.commentLength > 0) e.damage = readData(b, e, 0, e.commentLength, e.comment);
        if (e.damage != 0) e.comment.clear();
    }
    return true;
}

// Checks a node where a link leads and claims its blocks.
bool Library::claimNode(std::string_view b, std::size_t offset, std::size_t foundAt, std::uint32_t &left,
                        std::uint32_t &right) {
    // The whole node lies inside the file, on blocks no other node holds: a
    // node reached a second time (a cycle) or overlapping another is damage.
    if (!blockOffset(static_cast<std::uint32_t>(offset)) || !has(b, offset, kNodeSize)) return fail(foundAt);
    const std::size_t firstBlock = offset / kBlockSize;
    for (std::size_t i = 0; i < kNodeSize / kBlockSize; ++i)
        if (nodeBlocks_[firstBlock + i]) return fail(foundAt);
    for (std::size_t i = 0; i < kNodeSize / kBlockSize; ++i) nodeBlocks_[firstBlock + i] = true;
    if (!tagAt(b, offset, "NOD*")) return fail(offset);
    if (!le32(b, offset + 4, left) || !le32(b, offset + 12, right)) return fail(offset);
    return true;
}

// Reads the entry records of a claimed node and notes the source entries.
bool Library::readEntries(std::string_view b, std::size_t offset, std::vector<Found> &found) {
    std::uint16_t count = 0;
    if (!le16(b, offset + 20, count)) return fail(offset);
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
        for (char c : name)
            if (c == '\0' || c == '\t' || c == '\r' || c == '\n') return fail(pos + kEntryHeader);

        auto dot = name.rfind('.');
        int type = dot == std::string_view::npos || dot == 0 ? 0 : sourceType(name.substr(dot + 1));
        if (type != 0)
            found.push_back({static_cast<std::uint32_t>(pos), static_cast<std::uint16_t>(dot), static_cast<std::uint8_t>(type)});
        pos += kEntryHeader + nameLength;
    }
    return true;
}

// Follows an entry's data chain and appends its data bytes from `skip` up to
// `upTo` to `out`; when `upTo` is the data size the chain must end there too.
// Answers where the chain is damaged, or 0.
std::size_t Library::readData(std::string_view b, const Entry &entry, std::size_t skip, std::size_t upTo,
                              std::string &out) {
    if (++walk_ == 0) {  // the marks have gone round: start them afresh
        std::fill(visit_.begin(), visit_.end(), 0);
        walk_ = 1;
    }
    std::uint32_t block = entry.firstBlock;
    std::size_t linkAt = entry.offset + 8u;
    std::size_t got = 0;
    while (got < upTo) {
        // A chain that ends early, leaves the file, runs into a node or comes
        // back on itself is damage at the link that led there.
        if (!blockOffset(block) || !has(b, block, kBlockHeader)) return linkAt;
        const std::size_t index = block / kBlockSize;
        if (index >= visit_.size() || nodeBlocks_[index] || visit_[index] == walk_) return linkAt;
        visit_[index] = walk_;
        if (!tagAt(b, block, "DAT*")) return block;
        std::uint32_t next = 0;
        std::uint16_t count = 0;
        le32(b, block + 4, next);
        le16(b, block + 8, count);
        if (count > kBlockData || !has(b, block + kBlockHeader, count) || count > entry.dataSize - got)
            return block + 8u;
        std::string_view data = b.substr(block + kBlockHeader, std::min<std::size_t>(count, upTo - got));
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

bool Library::source(std::string_view b, std::string_view name, int type, std::string &out, std::string &reason) {
    out.clear();
    const Entry *e = find(name, type);
    if (!e) {
        reason = error_.empty() ? entryNotFound() : error_;
        return false;
    }
    std::size_t damage = e->damage;
    if (damage == 0) {
        // No more than the file itself holds, whatever the entry claims.
        out.reserve(std::min<std::size_t>(e->dataSize - e->commentLength, b.size()));
        damage = readData(b, *e, e->commentLength, e->dataSize, out);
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
