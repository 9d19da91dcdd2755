// Fetching a result the way a report retrieve does: every row as values,
// from a SQLite file through the ODBC driver. The driver speaks UTF-8, so a
// name that is not plain ASCII is converted to the code page as it is
// fetched; one in eight names holds a character the code page lacks. The
// rows are fetched on the connection's thread: the real time counts.
#include "runtime/sql/statement.h"
#include "runtime/sql/transaction.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

struct Database {
    std::filesystem::path file;
    rt::transaction tran;
    Database(int rows, bool accented) {
        file = std::filesystem::temp_directory_path() / ("vxbench-" + std::to_string(::getpid()) + ".db");
        std::filesystem::remove(file);
        tran.DBMS = "ODBC";
        tran.DBParm = "ConnectString='DRIVER=SQLite3;Database=" + file.string() + "'";
        tran.Connect();
        tran.ExecuteImmediate("create table t(id integer, name varchar(40), amount double, born date)");
        rt::SqlStatement ins(tran);
        ins.Prepare("insert into t values(?, ?, ?, ?)");
        // "caf\xe9" in the code page; "?" stands for a character it lacks.
        auto name = [accented](int i) {
            return (!accented ? "name " : i % 8 ? "caf\xe9 " : "caf? ") + std::to_string(i);
        };
        for (int i = 0; i < rows; ++i)
            ins.Execute({rt::Value(i), rt::Value(name(i)), rt::Value(i * 1.5),
                         rt::Value(rt::Date{2000 + i % 20, 1 + i % 12, 1 + i % 28})});
        if (accented) tran.ExecuteImmediate("update t set name = replace(name, '?', char(20013))");
        tran.Commit();
    }
    ~Database() {
        tran.Disconnect();
        std::filesystem::remove(file);
    }
};

void fetchRows(benchmark::State &state, bool accented) {
    Database db(static_cast<int>(state.range(0)), accented);
    rt::SqlStatement st(db.tran);
    st.Prepare("select id, name, amount, born from t where id >= ?");
    std::vector<rt::Value> row;
    for (auto _ : state) {
        st.Execute({rt::Value(0)});
        long n = 0;
        while (st.Fetch(row) == 0) ++n;
        benchmark::DoNotOptimize(n);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_FetchRows(benchmark::State &state) { fetchRows(state, false); }
BENCHMARK(BM_FetchRows)->Arg(1000)->Arg(10000)->UseRealTime();

void BM_FetchAccentedRows(benchmark::State &state) { fetchRows(state, true); }
BENCHMARK(BM_FetchAccentedRows)->Arg(1000)->Arg(10000)->UseRealTime();

} // namespace
