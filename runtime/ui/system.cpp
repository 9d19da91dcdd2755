/*
 * Provides the system services scripts call: pointer, keys, clipboard, help, environment facts and
 * print jobs. Several of them consult UiScript first, and its answer takes the place of the real
 * system's. SetPointer(), restorePointer() and Yield() share the pointer state, so that a pointer
 * lasts until its script has ended. A print job lives in a table from PrintOpen() to PrintClose(),
 * and its id links the calls between; jobs without a PDF file of their own share systemPrinter().
 */
#include "runtime/ui/system.h"

#include "runtime/files/files.h"
#include "runtime/files/path.h"
#include "runtime/text/codepage.h"
#include "runtime/ui/dialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDesktopServices>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLocale>
#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <QSysInfo>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <map>
#include <memory>

namespace rt {

namespace {
// True while one override cursor of ours is on Qt's stack. Qt nests override cursors, so each must
// be restored exactly once.
bool g_pointerSet = false;
Pointer g_pointer = Pointer::Arrow;
// Yield() runs the message loop inside a script that is still running: the
// pointer that script set is restored only once it has ended.
int g_yielding = 0;
// Set when a queued restore came due inside Yield(); the outermost Yield() queues it again.
bool g_restoreAfterYield = false;

// May run more than once for one pointer, as each SetPointer() call with a busy shape queues it;
// g_pointerSet makes the later runs harmless to Qt's cursor stack.
void restorePointer() {
    if (g_yielding > 0) {
        g_restoreAfterYield = true;
        return;
    }
    if (g_pointerSet) QApplication::restoreOverrideCursor();
    g_pointerSet = false;
    g_pointer = Pointer::Arrow;
}
} // namespace

Pointer SetPointer(Pointer pointer) {
    Pointer before = g_pointer;
    g_pointer = pointer;
    // Without a widget application only the value is remembered, for the next call to return.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) return before;
    Qt::CursorShape shape = Qt::ArrowCursor;
    switch (pointer) {
    case Pointer::Arrow: shape = Qt::ArrowCursor; break;
    case Pointer::HourGlass: shape = Qt::WaitCursor; break;
    case Pointer::IBeam: shape = Qt::IBeamCursor; break;
    case Pointer::Cross: shape = Qt::CrossCursor; break;
    }
    // The old override goes before the new one is pushed, so the stack never holds two. Arrow
    // pushes none and just uncovers the widgets' own cursors.
    if (g_pointerSet) QApplication::restoreOverrideCursor();
    g_pointerSet = pointer != Pointer::Arrow;
    if (g_pointerSet) {
        QApplication::setOverrideCursor(QCursor(shape));
        // The pointer returns to the arrow once the running script has ended.
        QTimer::singleShot(0, restorePointer);
    }
    return before;
}

// Without an active UiScript only Shift, Control and Alt can be asked for; any other key reads as
// not pressed.
bool KeyDown(int keyCode) {
    if (auto *s = UiScript::active()) return s->keyDown(keyCode);
    Qt::KeyboardModifiers m = QGuiApplication::queryKeyboardModifiers();
    switch (keyCode) {
    case KeyShift: return m & Qt::ShiftModifier;
    case KeyControl: return m & Qt::ControlModifier;
    case KeyAlt: return m & Qt::AltModifier;
    default: return false;
    }
}

void Beep(int times) {
    for (int i = 0; i < times; ++i) {
        UiScript::beep();
        if (interactive()) QApplication::beep();
    }
}

bool Yield() {
    if (!QCoreApplication::instance()) return false;
    // Counts nesting, since an event handled here may itself call Yield(). The destructor lowers
    // the count even when an exception leaves the block.
    struct Depth {
        Depth() { ++g_yielding; }
        ~Depth() { --g_yielding; }
    };
    {
        Depth depth;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    // Only the outermost call gets here with a count of 0. The restore is queued rather than run,
    // because the script that called Yield() is still going.
    if (g_yielding == 0 && g_restoreAfterYield) {
        g_restoreAfterYield = false;
        QTimer::singleShot(0, restorePointer);
    }
    return true;
}

std::string Clipboard() {
    if (auto *c = QGuiApplication::clipboard()) return fromQString(c->text());
    return {};
}

// Returns the text that was there before, so it has to be read ahead of the change.
std::string Clipboard(std::string_view text) {
    std::string before = Clipboard();
    if (auto *c = QGuiApplication::clipboard()) c->setText(toQString(text));
    return before;
}

int ShowHelp(std::string_view helpFile, HelpCommand, std::string_view keyword) {
    // A missing file skips both ways of opening it and ends in the message. UiScript is asked
    // before the desktop, so a call it takes opens nothing.
    bool exists = FileExists(helpFile);
    auto found = exists ? resolvePath(helpFile) : std::nullopt;
    if (exists && UiScript::helpCall(helpFile, keyword)) return 1;
    if (exists && QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(found->string())))) return 1;
    MessageBox("Help", "No help file was found: " + std::string(helpFile), Icon::Information);
    return -1;
}

// On failure env is left untouched. Otherwise it is reset first, so whatever the system does not
// tell, such as the screen when there is none, keeps its default.
int GetEnvironment(Environment &env) {
    if (auto *s = UiScript::active(); s && s->environmentFails()) return -1;
    env = Environment{};
    env.CPUType = QSysInfo::currentCpuArchitecture().toStdString();
    env.OSType = QSysInfo::productType().toStdString();
    auto version = QSysInfo::kernelVersion().split('.');
    if (version.size() > 0) env.OSMajorRevision = version[0].toInt();
    if (version.size() > 1) env.OSMinorRevision = version[1].toInt();
    if (auto *screen = QGuiApplication::primaryScreen()) {
        env.ScreenWidth = screen->geometry().width();
        env.ScreenHeight = screen->geometry().height();
        // A depth of 16 gives 1 << 16 = 65536 colours; from 24 bits on the count stays at
        // 16777216, which also keeps the shift in range.
        env.NumberOfColors = screen->depth() >= 24 ? 16777216L : (1L << screen->depth());
    }
    env.Language = QLocale::system().name().toStdString();
    env.CharSet = codePage();
    return 1;
}

// --- print jobs ------------------------------------------------------------

QPrinter &systemPrinter() {
    static QPrinter printer(QPrinter::HighResolution);
    return printer;
}

namespace {

// The order of the members matters: they are destroyed in reverse, so the painter goes before the
// printer it paints on. ownPrinter is set only for jobs to a PDF file; printer points to that one
// or to the shared one.
struct PrintJob {
    std::unique_ptr<QPrinter> ownPrinter;
    QPrinter *printer = nullptr;
    QPainter painter;
    int cursorY = 0;
};

std::map<long, std::unique_ptr<PrintJob>> &jobs() {
    static std::map<long, std::unique_ptr<PrintJob>> j;
    return j;
}
long g_nextJob = 1;

PrintJob *job(long id) {
    auto it = jobs().find(id);
    return it == jobs().end() ? nullptr : it->second.get();
}

} // namespace

long PrintOpen(std::string_view jobName) {
    auto j = std::make_unique<PrintJob>();
    std::string pdf = UiScript::active() ? UiScript::active()->printFile() : std::string();
    if (!pdf.empty()) {
        j->ownPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
        j->ownPrinter->setOutputFormat(QPrinter::PdfFormat);
        j->ownPrinter->setOutputFileName(QString::fromStdString(toUtf8(pdf)));
        j->printer = j->ownPrinter.get();
    } else {
        // With UiScript active but no file named, the job fails rather than reaching a real
        // printer.
        if (UiScript::active() || QPrinterInfo::availablePrinters().isEmpty()) return -1;
        j->printer = &systemPrinter();
    }
    j->printer->setDocName(toQString(jobName));
    // If painting cannot begin, the job is destroyed here and no id is used up.
    if (!j->painter.begin(j->printer)) return -1;
    j->painter.setFont(QFont("Courier New", 10));
    long id = g_nextJob++;
    jobs()[id] = std::move(j);
    return id;
}

int Print(long id, std::string_view text) {
    PrintJob *j = job(id);
    if (!j) return -1;
    // Measured for the printer, not the screen, so that line heights are in the same dots as the
    // page.
    QFontMetrics fm(j->painter.font(), j->printer);
    QRect page = j->painter.viewport();
    QString all = toQString(text);
    all.replace("\r\n", "\n");
    // Empty parts count as lines: "a\n" advances two lines, and an empty text advances one.
    for (const QString &line : all.split('\n')) {
        // cursorY is the top of the next line. With a page of 1000 and lines of 300, the fourth
        // line would end at 1200 and starts a new page. The test for cursorY > 0 keeps a line
        // taller than the page from leaving a blank page before it.
        if (j->cursorY + fm.height() > page.height() && j->cursorY > 0) {
            j->printer->newPage();
            j->cursorY = 0;
        }
        j->painter.drawText(0, j->cursorY + fm.ascent(), line);
        j->cursorY += fm.height();
    }
    return 1;
}

int PrintScreen(long id, long x, long y) {
    PrintJob *j = job(id);
    if (!j) return -1;
    QPixmap shot;
    QString platform = QGuiApplication::platformName();
    bool headless = platform == "offscreen" || platform == "minimal";
    if (auto *screen = QGuiApplication::primaryScreen(); screen && !headless) shot = screen->grabWindow(0);
    if (shot.isNull()) {
        // No window system to ask: the largest visible window stands for the screen.
        QWidget *largest = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && !w->isMinimized() &&
                (!largest || w->width() * w->height() > largest->width() * largest->height()))
                largest = w;
        if (largest) shot = largest->grab();
    }
    if (shot.isNull()) return -1;
    double dpi = j->printer->resolution();
    // x and y are in thousandths of an inch: at 600 dpi, 500 becomes 300 dots.
    QPointF at(x * dpi / 1000.0, y * dpi / 1000.0);
    // At its natural size: a screen pixel is 1/96 inch.
    QSizeF size(shot.width() * dpi / 96.0, shot.height() * dpi / 96.0);
    QRectF page = j->painter.viewport();
    if (at.y() + size.height() > page.height() || at.x() + size.width() > page.width()) {
        // The smaller ratio fits both sides and keeps the proportions. A shot 12000 dots wide
        // placed at 300 on a page 4800 wide gets (4800 - 300) / 12000 = 0.375, if the height
        // allows as much.
        double scale = std::min((page.width() - at.x()) / size.width(), (page.height() - at.y()) / size.height());
        if (scale > 0) size *= scale;
    }
    j->painter.drawPixmap(QRectF(at, size), shot, shot.rect());
    return 1;
}

int PrintClose(long id) {
    auto it = jobs().find(id);
    if (it == jobs().end()) return -1;
    // Ending the painter finishes the document, so it is done while the job and its printer still
    // exist.
    it->second->painter.end();
    jobs().erase(it);
    return 1;
}

} // namespace rt
