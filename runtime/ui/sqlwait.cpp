/*
 * Waits for a database call in stages: a short blocking wait, then, on the window thread, a dialog
 * over a running event loop. The dialog never ends the wait itself; its buttons act on the SqlRun,
 * and the loop in waitForStatement() watches that for the end. Cancel starts a timer, and only
 * when it runs out is dropping the connection offered.
 */
#include "runtime/ui/sqlwait.h"

#include "runtime/sql/wait.h"
#include "runtime/ui/object.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace rt {

namespace {

// Holds the run by reference, so the run must outlive the window; waitForStatement() deletes the
// window before it returns.
class WaitWindow : public QDialog {
public:
    WaitWindow(QWidget *parent, SqlRun &run) : QDialog(parent), run_(run) {
        setObjectName("w_sqlwait");
        setWindowTitle("Database");
        setWindowModality(Qt::ApplicationModal);
        text_ = new QLabel("Waiting for the database...");
        text_->setObjectName("st_text");
        cancel_ = new QPushButton("Cancel");
        cancel_->setObjectName("cb_cancel");
        cancel_->setDefault(true);
        drop_ = new QPushButton("&Drop Connection");
        drop_->setObjectName("cb_drop");
        drop_->hide();
        auto *buttons = new QHBoxLayout;
        buttons->addStretch(1);
        buttons->addWidget(cancel_);
        buttons->addWidget(drop_);
        buttons->addStretch(1);
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(text_);
        layout->addLayout(buttons);
        connect(cancel_, &QPushButton::clicked, this, [this] { cancel(); });
        connect(drop_, &QPushButton::clicked, this, [this] { run_.abandon(); });
        grace_.setSingleShot(true);
        connect(&grace_, &QTimer::timeout, this, [this] { offerDrop(); });
    }

    // Esc and the title bar's close button cancel as well; the window stays
    // until the call has ended or its connection was dropped.
    void reject() override { cancel(); }

private:
    // Works once: Esc or the close button pressed again returns early, so the grace timer is not
    // restarted and the text of offerDrop() is not overwritten.
    void cancel() {
        if (run_.cancelRequested()) return;
        run_.cancel();
        if (run_.abandoned()) return; // a connect is given up at once
        text_->setText(run_.kind() == SqlRun::Kind::Statement ? "Cancelling the statement..."
                                                              : "Waiting for the database to answer...");
        cancel_->setEnabled(false);
        grace_.start(kCancelGrace);
    }

    void offerDrop() {
        text_->setText("The database does not answer.\n"
                       "Drop the connection to go on without it: the statement fails,\n"
                       "and the connection must be made again.");
        cancel_->hide();
        drop_->show();
        drop_->setDefault(true);
        drop_->setFocus();
        // The longer text widens the window: centred again over its owner.
        adjustSize();
        // Without an owner the window stays where it is.
        if (QWidget *over = parentWidget() ? parentWidget()->window() : nullptr)
            move(over->geometry().center() - QPoint(width() / 2, height() / 2));
    }

    SqlRun &run_;
    QLabel *text_ = nullptr;
    QPushButton *cancel_ = nullptr;
    QPushButton *drop_ = nullptr;
    QTimer grace_;
};

// Clears itself when the window is deleted, so SqlWaitWindow() then gives null.
QPointer<WaitWindow> g_window;

} // namespace

void waitForStatement(SqlRun &run) {
    using namespace std::chrono_literals;
    if (run.waitFor(kSqlMoment)) return;
    // Off the window thread there is no window to show or repaint, so the thread simply blocks
    // until the call ends.
    if (!OnWindowThread()) {
        run.wait();
        return;
    }
    ScriptHold hold; // also while the window comes and goes
    QPointer<WaitWindow> window = new WaitWindow(QApplication::activeWindow(), run);
    g_window = window;
    window->show();
    // A halt gives the call up.
    pumpUntil([&] { return run.finished() || run.abandoned(); }, 20ms);
    // Deleting through the QPointer does nothing if the window has already gone, for instance
    // together with its owner. A run still unfinished here was dropped, or the loop ended early on
    // a halt.
    delete window.data();
    if (!run.finished()) run.abandon();
}

QWidget *SqlWaitWindow() { return g_window.data(); }

} // namespace rt
