#pragma once
// The rows of a DataWindow, in the platform's three buffers, shared between
// DataWindows by ShareData.
//
//   primary   the rows shown, in sort order (row numbers count from 1 here)
//   filtered  rows that failed the filter, kept aside
//   deleted   rows taken out by DeleteRow, kept until Reset
//
// Rows are held by pointer, so sorting and filtering move pointers, never
// items. A store lives as long as the last DataWindow that holds it
// (std::shared_ptr): closing one side of a share never frees rows under the
// other.
#include "runtime/report/value.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace rt {

struct Row {
    std::vector<Value> items;
    bool selected = false;
    // The row's status: inserted or imported rows are new, retrieved ones
    // not; importing or setting an item modifies a row.
    bool isNew = false;
    bool modified = false;
};

// A counter shared by every store and DataWindow: each change takes the next
// number, so the largest number a DataWindow sees grows with every change.
std::uint64_t nextChangeNumber();

struct RowStore {
    explicit RowStore(size_t columns) : columnCount(columns) {}

    size_t columnCount;
    std::vector<std::unique_ptr<Row>> primary;
    std::vector<std::unique_ptr<Row>> filtered;
    std::vector<std::unique_ptr<Row>> deleted;
    std::uint64_t version = nextChangeNumber();

    void touch() { version = nextChangeNumber(); }
    std::unique_ptr<Row> newRow() const {
        auto r = std::make_unique<Row>();
        r->items.resize(columnCount);
        return r;
    }
};

} // namespace rt
