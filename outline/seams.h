#pragma once
// What the outline engine uses of the world around it, each behind one thin
// interface: the report engine (the report DataWindow, its nested reports
// and a datastore), and the host services (app, Yield, the library export,
// sqlca, the message box).
//
// The operations carry the platform's names and meanings; the engine writes
// its rows through them and reads back only what it says here.
#include "runtime/report/value.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace vx {

// A nested report of a composite outline layout.
class OutlineChild {
public:
    virtual ~OutlineChild() = default;
    // One row per line of TAB-separated fields in column order; fields left
    // out at the end stay empty. Answers the number of rows added.
    virtual long ImportString(std::string_view rows) = 0;
    // Adds an empty row before `row` (0: at the end); answers its number.
    virtual long InsertRow(long row) = 0;
    // No effect for a row that does not exist.
    virtual int SetItem(long row, std::string_view column, const rt::Value &value) = 0;
    virtual int SetItem(long row, int column, const rt::Value &value) = 0;
    virtual long RowCount() const = 0;
    // The text of one cell; nullopt for a null value or a row that does not exist.
    virtual std::optional<std::string> GetItemString(long row, std::string_view column) const = 0;
    // By the layout's own sort criteria.
    virtual int Sort() = 0;
    virtual int Reset() = 0;
    virtual std::string Modify(std::string_view command) = 0;
    virtual int SetFilter(std::string_view expression) = 0;
    virtual int Filter() = 0;
    virtual int GroupCalc() = 0;
};

// The report DataWindow that receives a composite outline layout.
class OutlineReport {
public:
    virtual ~OutlineReport() = default;
    // Lays the DataWindow out with the named layout, every nested report empty.
    virtual int SetDataObject(std::string_view layout) = 0;
    // The nested report of that name (without regard to case); nullptr when
    // the layout holds none.
    virtual OutlineChild *GetChild(std::string_view name) = 0;
    virtual int SetRedraw(bool on) = 0;
    virtual std::string Modify(std::string_view command) = 0;
    // False once the DataWindow behind it is gone (its sheet was closed
    // while the message loop ran); the engine then touches it no more.
    virtual bool alive() const { return true; }
};

// A report without a window, laid out from DataWindow syntax.
class OutlineStore {
public:
    virtual ~OutlineStore() = default;
    virtual int Create(std::string_view syntax) = 0;
    // SetTransObject(sqlca): lends it the system's connected transaction.
    virtual int SetTransObject() = 0;
    // Several properties separated by blanks answer in request order,
    // separated by LF; "!" for what the DataWindow lacks, "?" for no value.
    virtual std::string Describe(std::string_view request) = 0;
    virtual std::string GetSQLSelect() = 0;
};

// The services of the running system: `app`, rt::Yield, rt::LibraryExport,
// rt::MessageBox, `sqlca` and the engine's DataStore. Tests and tools put
// their own host in place.
class OutlineHost {
public:
    virtual ~OutlineHost() = default;

    // app: the settings file, the names for the report header, pb.ini, the
    // cancel flag and the status line.
    virtual std::string sys_ini() const;
    virtual std::string company_name() const;
    virtual std::string sys_name() const;
    virtual std::string pb_ini() const;
    virtual bool ib_cancel() const;
    virtual void msg(std::string_view text);

    // Yield(): lets the message loop handle waiting input.
    virtual void Yield();

    // LibraryExport(library, entry, export type): "" when it fails.
    virtual std::string LibraryExport(std::string_view pbl, std::string_view entry, int exportType);
    // Why the last export failed (LibraryError()); empty after an export
    // that worked, also one of an entry whose source is empty.
    virtual std::string ExportError() const;

    // MessageBox(title, text).
    virtual void MessageBox(std::string_view title, std::string_view text);

    // sqlca: of_isconnected() and of_connect(file, section).
    virtual bool sqlca_isconnected();
    virtual void sqlca_connect(std::string_view file, std::string_view section);

    // A new, empty datastore; nullptr when the report engine cannot make one.
    virtual std::unique_ptr<OutlineStore> CreateDatastore();

private:
    std::string exportError_;
};

// The host that engines use unless they are given another.
OutlineHost &defaultOutlineHost();

} // namespace vx
