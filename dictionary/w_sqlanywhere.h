#pragma once
// The data dictionary sheet: documents the catalogue of a SQL Anywhere 5.0
// database. It connects a transaction of its own through ODBC, lists the
// owners of the tables registered in dba.pbcattbl, the registered tables of
// the selected owners, and the columns of the selected tables in a grid;
// its Report menu prints the grid and the table definitions through the
// preview and saves the grid.
//
// The transaction names no data source: the database interface's data
// source chooser (w_odbc_select) asks the user for one when the sheet
// connects; cancelling it fails the connect, and the sheet says so and
// closes. setConnectParm gives the transaction a DBParm instead (a test
// connects that way); the program itself never sets one.
#include "core/transaction.h"
#include "shell/w_sheet.h"

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace rt {
class CheckBox;
class DataWindow;
class DataWindowControl;
class ListBox;
class StaticText;
} // namespace rt

namespace vx {

class w_sqlanywhere : public w_sheet {
    Q_OBJECT
public:
    w_sqlanywhere();
    ~w_sqlanywhere() override;

    // The DBParm every data dictionary sheet opened from now on connects
    // with; nullopt (the default) leaves the choice to the ODBC prompt.
    static void setConnectParm(std::optional<std::string> dbparm);

    // Retrieves the grid for the selected tables, or empties it when none is
    // selected, and shows the row count in the status line. Always 1.
    int wf_retrieve(rt::DataWindow &a_dw);
    // The same for a report of the preview, with the transaction it is to
    // use (the sheet's own). Either ends the sheet's transaction afterwards,
    // and a failed retrieval leaves no rows.
    int wf_retrieve(rt::transaction &a_tran, rt::DataWindow &a_dw);

    rt::ListBox *lb_owner = nullptr;
    rt::StaticText *st_1 = nullptr;
    rt::ListBox *lb_table = nullptr;
    rt::DataWindowControl *dw_column = nullptr;
    rt::CheckBox *cbx_showview = nullptr;

    // The sheet's own transaction, created by the open event.
    std::unique_ptr<u_transaction> itran;

private:
    void open();
    void tablelist();
    void printReport(const char *layout);
    // Tells the user, once a sheet, of the catalogue's texts (UTF-8) that the
    // code page cannot hold: left out of the lists, or shown changed in the
    // grid.
    void tellNotShown(const std::vector<std::string> &texts, bool leftOut);
    std::set<std::string> told_;
};

} // namespace vx
