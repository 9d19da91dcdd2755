#pragma once
// The program's wait for the database, installed as the SQL waiter (see
// runtime/sql/wait.h) while the application object lives.
//
// A call that ends within a moment is waited for with nothing shown. One
// that takes longer gets the busy pointer and the wait window "w_sqlwait"
// (the text st_text and the button cb_cancel; Esc and closing the window
// cancel as well), application-modal, while the event loop keeps every
// window repainted and holds every script (ScriptHold), so that nothing acts
// on the transaction or its window before the call has ended.
//
// Cancel stops a statement through the driver and gives a connection
// attempt up at once. When the call has not ended a few seconds after
// Cancel (a database that does not answer at all ignores a cancel), the
// window says that the database does not answer and offers cb_drop, which
// drops the connection: the program goes on at once, the call failing, and
// the call ends on its own thread whenever it does.
#include <chrono>

class QWidget;

namespace rt {

class SqlRun;

inline constexpr std::chrono::milliseconds kSqlMoment{300};
// How long a cancelled call may take before the drop is offered.
inline constexpr std::chrono::milliseconds kCancelGrace{3000};

void waitForStatement(SqlRun &run);

// The wait window while it is shown, or null.
QWidget *SqlWaitWindow();

} // namespace rt
