// Fetching a result the way a report retrieve does: every row as values,
// from a SQLite file through the ODBC driver.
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
    explicit Database(int rows) {
        file = std::filesystem::temp_directory_path() / ("vxbench-" + std::to_string(::getpid()) + ".db");
        std::filesystem::remove(file);
        tran.DBMS = "ODBC";
        tran.DBParm = "ConnectString='DRIVER=SQLite3;Database=" + file.string() + "'";
        tran.Connect();
        tran.ExecuteImmediate("create table t(id integer, name varchar(40), amount double, born date)");
        rt::SqlStatement ins(tran);
        ins.Prepare("insert into t values(?, ?, ?, ?)");
        for (int i = 0; i < rows; ++i)
            ins.Execute({rt::Value(i), rt::Value("name " + std::to_string(i)), rt::Value(i * 1.5),
                         rt::Value(rt::Date{2000 + i % 20, 1 + i % 12, 1 + i % 28})});
        tran.Commit();
    }
    ~Database() {
        tran.Disconnect();
        std::filesystem::remove(file);
    }
};

void BM_FetchRows(benchmark::State &state) {
    Database db(static_cast<int>(state.range(0)));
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
BENCHMARK(BM_FetchRows)->Arg(1000)->Arg(10000);

} // namespace
