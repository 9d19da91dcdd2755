// Arbitrary bytes through ImportString into a layout of every column type,
// then sorted, filtered and saved.
#include "runtime/report/datawindow.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// The sort puts n first while the group breaks on c, so rows with equal c need not be adjacent
// when groupStarts runs.
const char *const kLayout =
    "release 5;\ndatawindow(processing=1)\n"
    "table(column=(type=char(10) name=c) column=(type=number name=n) column=(type=long name=l)\n"
    " column=(type=ulong name=u) column=(type=decimal(2) name=d) column=(type=date name=dt)\n"
    " column=(type=datetime name=ts) column=(type=time name=tm) sort=\"n A c D\" )\n"
    "group(level=1 header.height=10 trailer.height=10 by=(\"c\"))\n";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // One store serves every input and parses kLayout on the first call only, so Reset has to drop
    // the previous input's rows.
    static rt::DataStore *ds = [] {
        auto *d = new rt::DataStore;
        d->Create(kLayout);
        return d;
    }();
    ds->Reset();
    std::string text(reinterpret_cast<const char *>(data), size);
    if (ds->ImportString(text) > 0) {
        ds->Sort();
        // Keeps rows with a positive or null n; zero and negative ones are filtered out before
        // grouping.
        ds->SetFilter("n > 0 or isnull(n)");
        ds->Filter();
        ds->groupStarts(1);
        ds->SaveAsString(rt::SaveAsType::CSV, true);
    }
    return 0;
}
