// The data dictionary while the database keeps it waiting: a table that
// another connection holds locked stops the grid's retrieval; the query
// timeout ends it, or the user cancels it in the wait window, while the
// windows stay alive and nothing else acts on the sheet.
#include "runtime/sql/transaction.h"
#include "runtime/ui/sqlwait.h"
#include "tests/dictionary/dictionary_fixture.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <chrono>

namespace {

using namespace std::chrono;
using ddtest::click;
using ddtest::settle;

// Counts the paint events of a window and the widgets in it.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget *window) : window_(window) { qApp->installEventFilter(this); }
    ~PaintCounter() override { qApp->removeEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *o, QEvent *e) override {
        auto *w = qobject_cast<QWidget *>(o);
        if (e->type() == QEvent::Paint && w && (w == window_ || window_->isAncestorOf(w))) ++count;
        return false;
    }

private:
    QWidget *window_;
};

class DictionaryWait : public ddtest::Dictionary {
protected:
    // Another connection holds the column catalogue locked until release().
    void lockColumns() {
        locker = std::make_unique<rt::transaction>();
        locker->DBMS = "ODBC";
        locker->DBParm = ddtest::catalogueDBParm(server(), "dict");
        ASSERT_EQ(locker->Connect(), 0) << locker->SQLErrText;
        ASSERT_EQ(locker->ExecuteImmediate("LOCK TABLE sys.syscolumn IN ACCESS EXCLUSIVE MODE"), 0)
            << locker->SQLErrText;
    }
    void release() { ASSERT_EQ(locker->Rollback(), 0) << locker->SQLErrText; }
    void TearDown() override {
        locker.reset();
        ddtest::Dictionary::TearDown();
    }
    // The retrieval failed as any does: the database's text in the one box
    // shown, an empty grid and its count.
    void expectFailedRetrieval(vx::w_sqlanywhere *sheet, const char *says) {
        auto shown = boxes();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].title, "DataWindow Error");
        EXPECT_NE(shown[0].text.find(says), std::string::npos) << shown[0].text;
        EXPECT_EQ(sheet->dw_column->RowCount(), 0);
        EXPECT_EQ(status(), "0 rows retrieved.");
    }
    // The sheet retrieves again once the lock has gone.
    void expectUsable(vx::w_sqlanywhere *sheet) {
        release();
        click(*sheet->lb_table, "dba.orders");
        EXPECT_EQ(sheet->dw_column->RowCount(), 7) << sheet->dw_column->lastError();
        EXPECT_EQ(status(), "7 rows retrieved.");
        EXPECT_EQ(boxes().size(), 1u);
    }
    std::unique_ptr<rt::transaction> locker;
};

TEST_F(DictionaryWait, ALockedTableEndsAtTheQueryTimeoutAsAFailedRetrieval) {
    vx::w_sqlanywhere::setConnectParm(ddtest::catalogueDBParm(server(), "dict") + ",QueryTimeout=1");
    vx::w_sqlanywhere *sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    lockColumns();
    const auto start = steady_clock::now();
    click(*sheet->lb_table, "dba.customer");
    const auto took = steady_clock::now() - start;
    EXPECT_GE(took, milliseconds(900));
    EXPECT_LT(took, seconds(4));
    expectFailedRetrieval(sheet, "statement timeout");
    expectUsable(sheet);
}

TEST_F(DictionaryWait, TheWindowStaysAliveAndTheRetrievalCanBeCancelled) {
    vx::w_sqlanywhere *sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    lockColumns();
    bool probed = false;
    sheet->on("ue_probe", [&] { probed = true; });
    PaintCounter paints(sheet->host());

    struct Seen {
        bool window = false, modal = false, busyPointer = false, busy = false;
        int paints = 0;
        long menuCommand = 0;
        bool closeRefused = false, sheetOpen = false, frameOpen = false, sheetActive = false, probedEarly = true;
    } seen;
    int paintsBefore = 0;
    QTimer::singleShot(rt::kSqlMoment + milliseconds(100), [&] {
        QWidget *w = rt::SqlWaitWindow();
        seen.window = w && w->isVisible();
        seen.modal = w && w->windowModality() == Qt::ApplicationModal;
        seen.busyPointer = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::BusyCursor;
        seen.busy = sheet->itran->Busy();
        paintsBefore = paints.count;
        for (QWidget *c : sheet->host()->findChildren<QWidget *>()) c->update();
        QTimer::singleShot(milliseconds(200), [&, w] {
            seen.paints = paints.count - paintsBefore;
            // Nothing reaches the sheet, its menu or the frame meanwhile.
            seen.menuCommand = sheet->MenuID()->item("ms_print")->click();
            sheet->PostEvent("ue_probe");
            sheet->host()->close();
            frame()->host()->close();
            seen.closeRefused = rt::Close(sheet) == -1;
            seen.sheetOpen = rt::IsValid(sheet);
            seen.frameOpen = rt::IsValid(frame());
            seen.sheetActive = frame()->GetActiveSheet() == sheet;
            seen.probedEarly = probed;
            if (w) w->findChild<QPushButton *>("cb_cancel")->click();
        });
    });
    const auto start = steady_clock::now();
    click(*sheet->lb_table, "dba.customer");
    const auto took = steady_clock::now() - start;

    EXPECT_TRUE(seen.window);
    EXPECT_TRUE(seen.modal);
    EXPECT_TRUE(seen.busyPointer);
    EXPECT_TRUE(seen.busy);
    EXPECT_GT(seen.paints, 0) << "the event loop repaints while the statement runs";
    EXPECT_EQ(seen.menuCommand, -1);
    EXPECT_TRUE(seen.closeRefused);
    EXPECT_TRUE(seen.sheetOpen);
    EXPECT_TRUE(seen.frameOpen);
    EXPECT_TRUE(seen.sheetActive) << "no preview opened";
    EXPECT_FALSE(seen.probedEarly);
    EXPECT_LT(took, seconds(5));

    expectFailedRetrieval(sheet, "canceling statement due to user request");
    EXPECT_EQ(rt::SqlWaitWindow(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(sheet->itran->Busy());
    // The event posted meanwhile runs once the wait is over.
    EXPECT_FALSE(probed);
    settle();
    EXPECT_TRUE(probed);
    expectUsable(sheet);
}

} // namespace
