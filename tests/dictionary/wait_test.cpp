// The data dictionary while the database keeps it waiting: a table that
// another connection holds locked stops the grid's retrieval, the query
// timeout ends it, or the user cancels it in the wait window, while the
// windows stay alive and nothing else acts on the sheet. A server that
// stops answering altogether (its processes stopped) holds the window no
// longer than the wait window's moment: the connect can be cancelled, a
// statement cancelled and then its connection dropped, and the sheet closed
// and the program left at once. An idle sheet holds no locks.
#include "runtime/sql/transaction.h"
#include "runtime/sql/wait.h"
#include "runtime/profile/profile.h"
#include "runtime/ui/sqlwait.h"
#include "tests/dictionary/dictionary_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <chrono>
#include <functional>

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

QWidget *waitWindow() {
    QWidget *w = rt::SqlWaitWindow();
    return w && w->isVisible() ? w : nullptr;
}

QPushButton *waitButton(const char *name) {
    QWidget *w = waitWindow();
    auto *b = w ? w->findChild<QPushButton *>(name) : nullptr;
    return b && b->isVisible() && b->isEnabled() ? b : nullptr;
}

std::string waitText() {
    QWidget *w = waitWindow();
    auto *l = w ? w->findChild<QLabel *>("st_text") : nullptr;
    return l ? l->text().toStdString() : std::string();
}

// Acts from the event loop as a user at the screen does: waits until
// something shows, then acts on it, step after step. Meanwhile it measures
// the longest time the event loop was held, and notes whether the wait
// window ever showed. A step that does not come within a minute is given
// up (the test fails on it): the user then presses whatever the wait
// window offers, so that the test ends.
class User : public QObject {
public:
    User() {
        stepSince_ = steady_clock::now();
        last_ = steady_clock::now();
        connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
        timer_.start(20);
    }
    User &then(std::string what, std::function<bool()> ready, std::function<void()> act) {
        steps_.push_back({std::move(what), std::move(ready), std::move(act)});
        return *this;
    }
    // The first step not taken, or empty when all were.
    std::string pending() const { return next_ < steps_.size() ? steps_[next_].what : std::string(); }
    milliseconds longestHold() {
        tick();
        return duration_cast<milliseconds>(longest_);
    }
    bool sawWaitWindow() const { return sawWaitWindow_; }

private:
    struct Step {
        std::string what;
        std::function<bool()> ready;
        std::function<void()> act;
    };
    void tick() {
        const auto now = steady_clock::now();
        longest_ = std::max(longest_, now - last_);
        last_ = now;
        if (waitWindow()) sawWaitWindow_ = true;
        // An action may wait for the database itself, in a loop that ticks.
        while (next_ < steps_.size() && steps_[next_].ready()) {
            steps_[next_++].act();
            stepSince_ = steady_clock::now();
        }
        if (next_ < steps_.size() && now - stepSince_ > minutes(1)) {
            for (const char *button : {"cb_drop", "cb_cancel"})
                if (QPushButton *b = waitButton(button)) {
                    b->click();
                    break;
                }
        }
    }
    steady_clock::time_point stepSince_;
    QTimer timer_;
    std::vector<Step> steps_;
    size_t next_ = 0;
    steady_clock::time_point last_;
    steady_clock::duration longest_{};
    bool sawWaitWindow_ = false;
};

// Load stretches everything, but nothing like the minutes a call would
// keep the window on a stopped server.
constexpr auto kHeldAtMost = seconds(15);
constexpr auto kTakesAtMost = seconds(40);

class DictionaryWait : public ddtest::Dictionary {
protected:
    void SetUp() override {
        saved = rt::sqlTimeouts();
        // No limit of the driver's ends a call in these tests.
        rt::setSqlTimeouts({300, 300, 300});
        ddtest::Dictionary::SetUp();
    }
    // Another connection locks tables until release(); it fails when a lock
    // is not had within half a minute.
    long lock(const char *tables) {
        if (!locker) {
            locker = std::make_unique<rt::transaction>();
            locker->DBMS = "ODBC";
            locker->DBParm = ddtest::catalogueDBParm(server(), "dict");
            EXPECT_EQ(locker->Connect(), 0) << locker->SQLErrText;
        }
        EXPECT_EQ(locker->ExecuteImmediate("SET lock_timeout = '30s'"), 0) << locker->SQLErrText;
        return locker->ExecuteImmediate(std::string("LOCK TABLE ") + tables + " IN ACCESS EXCLUSIVE MODE");
    }
    void lockColumns() { ASSERT_EQ(lock("sys.syscolumn"), 0) << locker->SQLErrText; }
    void release() { ASSERT_EQ(locker->Rollback(), 0) << locker->SQLErrText; }
    void TearDown() override {
        locker.reset();
        ddtest::Dictionary::TearDown();
        rt::setSqlTimeouts(saved);
        EXPECT_TRUE(rt::WaitForDatabaseThreads(seconds(120))) << "a connection is still closing";
    }
    // The retrieval failed as any does: the database's text in the one box
    // shown, an empty grid and its count.
    void expectFailedRetrieval(vx::w_sqlanywhere *sheet, const char *says) {
        auto shown = boxes();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].title, "DataWindow Error");
        EXPECT_NE(shown[0].text.find(says), std::string::npos) << shown[0].text;
        EXPECT_EQ(sheet->dw_column->RowCount(), 0) << "no rows of another selection";
        EXPECT_EQ(status(), "0 rows retrieved.");
    }
    // The sheet retrieves again once the lock has gone.
    void expectUsable(vx::w_sqlanywhere *sheet, long rows) {
        release();
        click(*sheet->lb_table, "dba.nocols");
        EXPECT_EQ(sheet->dw_column->RowCount(), rows) << sheet->dw_column->lastError();
        EXPECT_EQ(status(), std::to_string(rows) + " rows retrieved.");
        EXPECT_EQ(boxes().size(), 1u);
    }
    // A sheet with the grid of dba.orders retrieved, or null.
    vx::w_sqlanywhere *openWithOrders() {
        vx::w_sqlanywhere *sheet = openSheet();
        if (!sheet) return nullptr;
        click(*sheet->lb_table, "dba.orders");
        return sheet->dw_column->RowCount() == 4 ? sheet : nullptr;
    }
    std::unique_ptr<rt::transaction> locker;
    rt::SqlTimeouts saved;
};

TEST_F(DictionaryWait, ALockedTableEndsAtTheQueryTimeoutAsAFailedRetrieval) {
    vx::w_sqlanywhere::setConnectParm(ddtest::catalogueDBParm(server(), "dict") + ",QueryTimeout=1");
    vx::w_sqlanywhere *sheet = openWithOrders();
    ASSERT_NE(sheet, nullptr);
    lockColumns();
    const auto start = steady_clock::now();
    click(*sheet->lb_table, "dba.customer");
    const auto took = steady_clock::now() - start;
    // Ended by the one-second limit, not by the lock going.
    EXPECT_LT(took, kTakesAtMost);
    expectFailedRetrieval(sheet, "statement timeout");
    expectUsable(sheet, 7);
}

TEST_F(DictionaryWait, TheWindowStaysAliveAndTheRetrievalCanBeCancelled) {
    vx::w_sqlanywhere *sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    lockColumns();
    bool probed = false;
    sheet->on("ue_probe", [&] { probed = true; });
    PaintCounter paints(sheet->host());

    struct Seen {
        bool modal = false, busyPointer = false, busy = false;
        long menuCommand = 0;
        bool closeRefused = false, sheetOpen = false, frameOpen = false, sheetActive = false, probedEarly = true;
        std::string text;
    } seen;
    int paintsBefore = 0;
    User user;
    user.then(
            "the wait window", [] { return waitWindow() != nullptr; },
            [&] {
                QWidget *w = waitWindow();
                seen.modal = w->windowModality() == Qt::ApplicationModal;
                seen.busyPointer =
                    QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::BusyCursor;
                seen.busy = sheet->itran->Busy();
                seen.text = waitText();
                paintsBefore = paints.count;
                for (QWidget *c : sheet->host()->findChildren<QWidget *>()) c->update();
            })
        .then(
            "the sheet repainted", [&] { return paints.count > paintsBefore; },
            [&] {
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
                waitButton("cb_cancel")->click();
            });
    const auto start = steady_clock::now();
    click(*sheet->lb_table, "dba.customer");
    const auto took = steady_clock::now() - start;

    EXPECT_EQ(user.pending(), "");
    EXPECT_EQ(seen.text, "Waiting for the database...");
    EXPECT_TRUE(seen.modal);
    EXPECT_TRUE(seen.busyPointer);
    EXPECT_TRUE(seen.busy);
    EXPECT_EQ(seen.menuCommand, -1);
    EXPECT_TRUE(seen.closeRefused);
    EXPECT_TRUE(seen.sheetOpen);
    EXPECT_TRUE(seen.frameOpen);
    EXPECT_TRUE(seen.sheetActive) << "no preview opened";
    EXPECT_FALSE(seen.probedEarly);
    EXPECT_LT(took, kTakesAtMost);
    EXPECT_LT(user.longestHold(), kHeldAtMost);

    expectFailedRetrieval(sheet, "canceling statement due to user request");
    EXPECT_EQ(rt::SqlWaitWindow(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(sheet->itran->Busy());
    // The event posted meanwhile runs once the wait is over.
    EXPECT_FALSE(probed);
    settle();
    EXPECT_TRUE(probed);
    expectUsable(sheet, 3);
}

// Connecting to a server that does not answer shows the wait window, whose
// Cancel gives the attempt up: the sheet says it cannot connect and closes.
TEST_F(DictionaryWait, AConnectThatGetsNoAnswerCanBeCancelled) {
    vxtest::StoppedServer stopped(server());
    ASSERT_TRUE(stopped.stopped());
    User user;
    user.then("the wait window", [] { return waitButton("cb_cancel") != nullptr; },
              [] { waitButton("cb_cancel")->click(); });
    const auto start = steady_clock::now();
    EXPECT_EQ(openSheet(), nullptr);
    const auto took = steady_clock::now() - start;
    EXPECT_EQ(user.pending(), "");
    EXPECT_LT(took, kTakesAtMost);
    EXPECT_LT(user.longestHold(), kHeldAtMost);
    auto shown = boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Cannot connect to database");
    EXPECT_NE(shown[0].text.find("cancelled"), std::string::npos) << shown[0].text;
    EXPECT_EQ(frame()->GetActiveSheet(), nullptr);
    EXPECT_EQ(status(), "ready");
    EXPECT_FALSE(stopped.watchdogFired());
}

// A statement whose server stopped answering ignores Cancel; a few seconds
// later the wait window says so and offers to drop the connection. Dropped,
// the retrieval fails at once, later ones say why, and the sheet closes at
// once.
TEST_F(DictionaryWait, AStatementThatGetsNoAnswerIsLeftByDroppingTheConnection) {
    vx::w_sqlanywhere *sheet = openWithOrders();
    ASSERT_NE(sheet, nullptr);
    vxtest::StoppedServer stopped(server());
    ASSERT_TRUE(stopped.stopped());
    std::string cancelling, noAnswer;
    steady_clock::time_point cancelled{}, offered{};
    User user;
    user.then("the wait window", [] { return waitButton("cb_cancel") != nullptr; },
              [&] {
                  waitButton("cb_cancel")->click();
                  cancelled = steady_clock::now();
                  cancelling = waitText();
              })
        .then("the drop offered", [] { return waitButton("cb_drop") != nullptr; },
              [&] {
                  offered = steady_clock::now();
                  noAnswer = waitText();
                  waitButton("cb_drop")->click();
              });
    const auto start = steady_clock::now();
    click(*sheet->lb_table, "dba.customer");
    const auto took = steady_clock::now() - start;

    EXPECT_EQ(user.pending(), "");
    EXPECT_EQ(cancelling, "Cancelling the statement...");
    EXPECT_NE(noAnswer.find("The database does not answer."), std::string::npos) << noAnswer;
    EXPECT_GE(offered - cancelled, rt::kCancelGrace / 2) << "Cancel had its chance first";
    EXPECT_LT(took, kTakesAtMost);
    expectFailedRetrieval(sheet, "The database did not answer, and the connection to it was dropped.");
    EXPECT_EQ(sheet->itran->DBHandle(), 0);
    EXPECT_FALSE(sheet->itran->Busy());

    // A later retrieval fails at once and says what to do.
    click(*sheet->lb_table, "dba.nocols");
    auto shown = boxes();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].title, "DataWindow Error");
    EXPECT_NE(shown[1].text.find("did not answer"), std::string::npos) << shown[1].text;
    EXPECT_NE(shown[1].text.find("Close this sheet and open it again to connect."), std::string::npos)
        << shown[1].text;
    EXPECT_EQ(sheet->dw_column->RowCount(), 0);

    // The sheet closes at once.
    const auto closing = steady_clock::now();
    sheet->MenuID()->item("ms_close")->click();
    settle();
    EXPECT_LT(steady_clock::now() - closing, kTakesAtMost);
    EXPECT_EQ(frame()->GetActiveSheet(), nullptr);
    EXPECT_LT(user.longestHold(), kHeldAtMost);
    EXPECT_FALSE(stopped.watchdogFired());
}

// With the server stopped, a sheet closes and the program exits at once,
// the settings saved: no step of either waits on the database.
TEST_F(DictionaryWait, ClosingAndExitingNeverWaitOnAServerThatDoesNotAnswer) {
    vx::w_sqlanywhere *first = openWithOrders();
    ASSERT_NE(first, nullptr);
    vx::w_sqlanywhere *second = openSheet();
    ASSERT_NE(second, nullptr);
    vx::app->settoolbar(frame(), "left");
    vxtest::StoppedServer stopped(server());
    ASSERT_TRUE(stopped.stopped());
    User user;

    auto start = steady_clock::now();
    rt::Close(first);
    settle();
    EXPECT_LT(steady_clock::now() - start, kTakesAtMost);
    EXPECT_EQ(frame()->GetActiveSheet(), second);

    script.answer(1); // Yes, exit
    start = steady_clock::now();
    frame()->shownMenu()->item("mm_exit")->click();
    settle();
    EXPECT_LT(steady_clock::now() - start, kTakesAtMost);
    EXPECT_FALSE(rt::IsValid(frame()));
    const std::string ini = dir.file("vx.ini");
    EXPECT_EQ(rt::ProfileString(ini, "toolbar", "framebar", ""), "left");
    EXPECT_EQ(rt::ProfileString(ini, "toolbar", "showtips", ""), "yes");
    EXPECT_FALSE(user.sawWaitWindow());
    EXPECT_LT(user.longestHold(), kHeldAtMost);
    EXPECT_FALSE(stopped.watchdogFired());
}

// The sheet only reads: it ends its transaction after each read, so that
// another connection can lock every catalogue table it read while the sheet
// stays open.
TEST_F(DictionaryWait, AnIdleSheetHoldsNoLocks) {
    const char *const catalogue = "sys.syscolumn, sys.systable, sys.sysuserperm, sys.sysdomain, dba.pbcattbl, "
                                  "dba.pbcatcol";
    vx::w_sqlanywhere *sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_FALSE(ddtest::items(*sheet->lb_table).empty());
    struct Step {
        const char *what;
        std::function<void()> read;
    } steps[] = {
        {"owners and tables listed", [] {}},
        {"the grid retrieved", [&] { click(*sheet->lb_table, "dba.orders"); }},
        {"a report retrieved", [&] { sheet->TriggerEvent("ue_printtable1"); }},
        {"the tables of another owner listed",
         [&] {
             click(*sheet->lb_owner, "sales");
             settle();
         }},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.what);
        step.read();
        EXPECT_EQ(lock(catalogue), 0) << locker->SQLErrText;
        release();
    }
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(status(), "4 rows retrieved.");
}

} // namespace
