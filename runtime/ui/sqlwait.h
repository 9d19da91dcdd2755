#pragma once
// The program's wait for the database, installed as the SQL waiter (see
// runtime/sql/wait.h) while the application object lives.
//
// A statement that ends within a moment is waited for with nothing shown.
// One that takes longer gets the busy pointer and the wait window
// "w_sqlwait" (the text st_text and the button cb_cancel, which cancels the
// statement; Esc and closing the window do the same), application-modal,
// while the event loop keeps every window repainted and holds every script
// (ScriptHold), so that nothing acts on the transaction or its window
// before the statement has ended.
#include <chrono>

class QWidget;

namespace rt {

class SqlRun;

inline constexpr std::chrono::milliseconds kSqlMoment{300};

void waitForStatement(SqlRun &run);

// The wait window while it is shown, or null.
QWidget *SqlWaitWindow();

} // namespace rt
