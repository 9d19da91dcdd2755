/*
 * Shows the runtime's error object in a response window and offers to log it, print it, ignore it
 * or quit. The "open" script fills the fields from that object, while the log and print texts are
 * built from it afresh at each click, so they do not depend on what the fields hold. Both texts
 * share the position and error lines and differ in their rules and spacing.
 */
#include "shell/w_system_error.h"

#include "runtime/files/files.h"
#include "runtime/text/datetime.h"
#include "runtime/text/format.h"
#include "runtime/ui/application.h"
#include "runtime/ui/dialogs.h"
#include "runtime/ui/registry.h"
#include "runtime/ui/system.h"
#include "shell/dialog_layout.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace vx {

namespace {

// Returns a copy, or a default Error when the runtime has no error object, so callers need no null
// test.
rt::Error current() { return rt::error ? *rt::error : rt::Error{}; }

std::string positionLine(const rt::Error &e) {
    return "Position: Object " + e.object + ", Event " + e.objectevent + ", Line " + std::to_string(e.line);
}

std::string errorLine(const rt::Error &e) { return "Error (" + std::to_string(e.number) + ") :" + e.text; }

} // namespace

std::string w_system_error::now() { return rt::String(rt::NowDateTime(), "dd-mmm-yyyy hh:mm:ss"); }

std::string w_system_error::logEntry(const std::string &when) {
    rt::Error e = current();
    return std::string(17, '-') + "<<Run-Time Error, " + when + ">>" + std::string(18, '-') + "\r\n" +
           positionLine(e) + "\r\n" + errorLine(e) + "\r\n";
}

// With the 20-character time text of now(), the heading is 20 + 18 + 20 + 2 + 20 = 80 characters
// wide, the same as the closing rule; another length of time text breaks that match.
std::string w_system_error::printText(const std::string &when) {
    rt::Error e = current();
    return "\r\n\r\n" + std::string(20, '-') + "<<Run-Time Error, " + when + ">>" + std::string(20, '-') + "\r\n" +
           positionLine(e) + "\r\n" + errorLine(e) + "\r\n" + std::string(80, '-') + "\r\n";
}

w_system_error::w_system_error() : rt::Window("w_system_error", rt::WindowType::Response) {
    setTitle("PB Applicaiton Run-Time Error");
    useDialogFont(*this);

    auto *st_2 = new rt::StaticText(this, "st_2", "Object");
    sle_object = new rt::SingleLineEdit(this, "sle_object");
    auto *st_3 = new rt::StaticText(this, "st_3", "ObjectEvent");
    sle_objectevent = new rt::SingleLineEdit(this, "sle_objectevent");
    auto *st_4 = new rt::StaticText(this, "st_4", "Line Number");
    sle_line = new rt::SingleLineEdit(this, "sle_line");
    auto *st_5 = new rt::StaticText(this, "st_5", "Error Code");
    sle_code = new rt::SingleLineEdit(this, "sle_code");
    auto *st_6 = new rt::StaticText(this, "st_6", "Description");
    mle_description = new rt::MultiLineEdit(this, "mle_description");
    cb_print = new rt::CommandButton(this, "cb_print", "Print");
    cb_log = new rt::CommandButton(this, "cb_log", "Log to File");
    cb_ignore = new rt::CommandButton(this, "cb_ignore", "&Ignore");
    cb_quit = new rt::CommandButton(this, "cb_quit", "&Quit");
    for (auto *b : {cb_print, cb_log, cb_ignore, cb_quit}) b->setFont("Arial", 9, true);
    mle_description->edit()->setMinimumSize(380, 90);

    auto *form = new QGridLayout;
    int row = 0;
    // The order of the pairs is the order of the grid rows, 0 to 4. Labels are aligned to the top
    // so that "Description" stands beside the first line of its tall field.
    for (auto [label, field] : std::initializer_list<std::pair<rt::StaticText *, rt::Control *>>{
             {st_2, sle_object}, {st_3, sle_objectevent}, {st_4, sle_line}, {st_5, sle_code}, {st_6, mle_description}}) {
        form->addWidget(label->widget(), row, 0, Qt::AlignTop);
        form->addWidget(field->widget(), row, 1);
        ++row;
    }
    auto *layout = new QVBoxLayout(surface());
    layout->setContentsMargins(14, 14, 14, 12);
    layout->setSpacing(10);
    layout->addLayout(form);
    layout->addLayout(buttonRow({cb_print, cb_log, cb_ignore, cb_quit}));

    QWidget *order[] = {cb_log->widget(),   cb_ignore->widget(), cb_quit->widget(),         cb_print->widget(),
                        mle_description->widget(), sle_code->widget(), sle_line->widget(), sle_objectevent->widget(),
                        sle_object->widget()};
    // Each call puts the second widget right after the first, so the pairs must be linked from
    // front to back: nine widgets take eight calls.
    for (size_t i = 0; i + 1 < std::size(order); ++i) QWidget::setTabOrder(order[i], order[i + 1]);

    on("open", [this] {
        fixedSize(*this);
        rt::Error e = current();
        sle_object->setText(e.object);
        sle_objectevent->setText(e.objectevent);
        sle_code->setText(std::to_string(e.number));
        sle_line->setText(std::to_string(e.line));
        mle_description->setText(e.text);
        cb_log->SetFocus();
    });
    cb_log->on("clicked", [this] { log(); });
    cb_print->on("clicked", [this] { print(); });
    cb_ignore->on("clicked", [this] { rt::Close(this); });
    cb_quit->on("clicked", [] { rt::HaltClose(); });
}

void w_system_error::log() {
    // The time logged is that of the click, not that of the error.
    std::string entry = logEntry(now());
    int handle = rt::FileOpen("error.log", rt::FileMode::Write, rt::WriteMode::Append);
    // The button stays enabled when the file cannot be opened, so the user can try again.
    if (handle == -1) return;
    rt::FileWrite(handle, entry);
    rt::FileClose(handle);
    cb_log->setEnabled(false);
}

void w_system_error::print() {
    std::string text = printText(now());
    // The job is opened before the window is hidden, so a failure leaves the window on screen
    // behind the message.
    long job = rt::PrintOpen("Run-Time Error Message");
    if (job == -1) {
        rt::MessageBox("Printing failed", "The run-time error message was not printed: the printer cannot be opened.",
                       rt::Icon::StopSign);
        return;
    }
    // Hidden until the job is closed, so that this window does not cover the screen that
    // PrintScreen captures.
    Hide();
    rt::Print(job, text);
    rt::PrintScreen(job, 0, 1300);
    rt::PrintClose(job);
    rt::Beep(1);
    Show();
}

} // namespace vx

using vx::w_system_error;
VX_REGISTER_WINDOW(w_system_error)
