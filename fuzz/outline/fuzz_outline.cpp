// Arbitrary bytes as the exported source of an application, window, user
// object or menu entry, or as the report engine's answers about a
// DataWindow: every outline must finish without fault, whatever it reads.
#include "layouts/layouts.h"
#include "outline/engine_report.h"
#include "outline/entry_outline.h"
#include "runtime/report/datawindow.h"
#include "runtime/text/codepage.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

// Keeps nothing but checks what a report engine would rely on.
class SinkChild final : public vx::OutlineChild {
public:
    long ImportString(std::string_view rows) override {
        rows_ += 1;
        for (char c : rows) rows_ += c == '\n';
        return 1;
    }
    long InsertRow(long) override { return ++rows_; }
    int SetItem(long row, std::string_view, const rt::Value &) override {
        if (row < 1 || row > rows_) __builtin_trap(); // the engine only sets rows it has made
        return 1;
    }
    int SetItem(long row, int column, const rt::Value &value) override { return SetItem(row, "", value); }
    long RowCount() const override { return rows_; }
    std::optional<std::string> GetItemString(long row, std::string_view) const override {
        if (row < 1 || row > rows_) __builtin_trap(); // nor reads any other
        return std::string();
    }
    int Sort() override { return 1; }
    int Reset() override { rows_ = 0; return 1; }
    std::string Modify(std::string_view) override { return {}; }
    int SetFilter(std::string_view) override { return 1; }
    int Filter() override { return 1; }
    int GroupCalc() override { return 1; }

private:
    long rows_ = 0;
};

class SinkReport final : public vx::OutlineReport {
public:
    int SetDataObject(std::string_view) override {
        for (auto &c : children_) c.Reset();
        return 1;
    }
    vx::OutlineChild *GetChild(std::string_view name) override {
        static constexpr std::string_view names[] = {"control", "structure", "variable", "script", "details",
                                                     "summary", "sqlselect", "column1", "column2", "compute"};
        for (size_t i = 0; i < 10; ++i)
            if (names[i] == name) return &children_[i];
        return nullptr; // "report" is missing on purpose
    }
    int SetRedraw(bool) override { return 1; }
    std::string Modify(std::string_view) override { return {}; }

private:
    SinkChild children_[10];
};

// Answers every request with a piece of the input chosen by the request.
class ByteStore final : public vx::OutlineStore {
public:
    explicit ByteStore(std::string_view data) : data_(data) {}
    int Create(std::string_view) override { return 1; }
    int SetTransObject() override { return 1; }
    std::string Describe(std::string_view request) override {
        if (++asked_ > 5000 || data_.empty()) return "!";
        size_t h = 0;
        for (char c : request) h = h * 31 + static_cast<unsigned char>(c);
        if (request.ends_with(".type")) {
            static constexpr std::string_view kinds[] = {"column", "compute", "report", "text", "!"};
            return std::string(kinds[h % 5]);
        }
        size_t from = h % data_.size();
        return std::string(data_.substr(from, 1 + h % 64));
    }
    std::string GetSQLSelect() override { return std::string(data_); }

private:
    std::string_view data_;
    int asked_ = 0;
};

class FuzzHost final : public vx::OutlineHost {
public:
    std::string LibraryExport(std::string_view, std::string_view, int) override { return source; }
    std::unique_ptr<vx::OutlineStore> CreateDatastore() override {
        if (realEngine) return std::make_unique<vx::DataStoreOutline>();
        return std::make_unique<ByteStore>(source);
    }
    std::string source;
    bool realEngine = false;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) return 0;
    static const int kinds[] = {1, 2, 4, 9, 10};
    const uint8_t selector = data[0];
    rt::setCodePage(selector & 0x80 ? "gbk" : "windows-1252");
    FuzzHost host;
    host.source.assign(reinterpret_cast<const char *>(data) + 1, size - 1);
    vx::u_entry_outline engine(host);
    const char *report = selector & 0x20 ? "details report" : "outline report";
    const int kind = kinds[(selector & 0x1f) % 5];
    // Half the inputs go through the report engine itself, rows and all.
    host.realEngine = selector & 0x40;
    if (host.realEngine) {
        static const bool initialised = (vx::init_layouts(), true);
        (void)initialised;
        rt::DataWindow dw;
        engine.of_outline(report, dw, "a.pbl", "w_a", kind, std::nullopt, std::nullopt);
    } else {
        SinkReport sink;
        engine.of_outline(report, sink, "a.pbl", "w_a", kind, std::nullopt, std::nullopt);
    }
    return 0;
}
