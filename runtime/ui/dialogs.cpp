/*
 * Settles what each modal call answers: a live script's queue comes first, a default on a platform
 * without a screen second, and a real Qt dialog last. MessageBox and fileDialog call a static
 * UiScript function before they build any widget. When it returns true the answer is already in
 * the output arguments; false means a person has to be asked. Queued answers are used up as they
 * are taken, and a scripted call leaves a record, while a headless one only logs to stderr. The
 * filter helpers serve both the scripted and the real file dialog, so extensions and type numbers
 * follow the same rules in both.
 */
#include "runtime/ui/dialogs.h"

#include "runtime/text/codepage.h"
#include "runtime/text/strings.h"
#include "runtime/ui/menu.h"
#include "runtime/ui/system.h"
#include "runtime/ui/window.h"
#include "runtime/ui/wmhints.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPrinterInfo>
#include <QScreen>
#include <QSpacerItem>

#include <algorithm>
#include <cstdio>

namespace rt {

namespace {
// The innermost live script. Each script keeps the one before it in previous_, so the live scripts
// form a stack. No lock guards the pointer, so scripts and dialogs belong on one thread.
UiScript *g_script = nullptr;

// A string_view need not end in a zero byte, so each one is printed with its length as the
// precision, which printf expects as an int.
void logHeadless(std::string_view kind, std::string_view title, std::string_view text) {
    std::fprintf(stderr, "[%.*s] %.*s: %.*s\n", int(kind.size()), kind.data(), int(title.size()), title.data(),
                 int(text.size()), text.data());
}
} // namespace

// A live script makes this false even on a real screen. The answer functions below test g_script
// first, so for them this call only decides on the platform.
bool interactive() {
    if (g_script) return false;
    QString platform = QGuiApplication::platformName();
    return platform != "offscreen" && platform != "minimal";
}

// previous_ is initialised before the body replaces g_script, so it holds the outer script. The
// destructor puts that one back, which requires scripts to be destroyed in the reverse order of
// their creation; scoped local objects do this by themselves.
UiScript::UiScript() : previous_(g_script) { g_script = this; }
UiScript::~UiScript() { g_script = previous_; }
UiScript *UiScript::active() { return g_script; }

// The number is stored unchecked, since the buttons of the coming box are not known yet;
// MessageBox clamps it when it is used.
UiScript &UiScript::answer(int button) {
    answers_.push_back(button);
    return *this;
}
UiScript &UiScript::chooseFile(std::string path, int type) {
    files_.push_back({std::move(path), type});
    return *this;
}
// An empty optional marks the cancel. It takes a place in the queue, so a cancel can stand between
// two chosen files.
UiScript &UiScript::cancelFile() {
    files_.push_back({std::nullopt, 0});
    return *this;
}
UiScript &UiScript::onOpen(std::string className, std::function<void(Window &)> action) {
    windows_.emplace_back(std::move(className), std::move(action));
    return *this;
}
UiScript &UiScript::choose(std::string itemName) {
    popups_.push_back(std::move(itemName));
    return *this;
}
UiScript &UiScript::printSetupAnswer(int rc) {
    printSetups_.push_back(rc);
    return *this;
}
UiScript &UiScript::installPrinters(std::vector<std::string> names) {
    printers_ = std::move(names);
    return *this;
}
void UiScript::setKeyDown(int code, bool down) {
    // Removing the code first keeps it in the list at most once, so a single release undoes
    // repeated presses.
    std::erase(keys_, code);
    if (down) keys_.push_back(code);
}
bool UiScript::keyDown(int code) const { return std::find(keys_.begin(), keys_.end(), code) != keys_.end(); }

// Returns copies, which stay valid after clear() or further calls.
std::vector<UiScript::Record> UiScript::recordsOf(std::string_view kind) const {
    std::vector<Record> out;
    for (auto &r : records_)
        if (r.kind == kind) out.push_back(r);
    return out;
}

bool UiScript::messageAnswer(std::string_view title, std::string_view text, int defaultButton, int &answer) {
    if (auto *s = g_script) {
        // The default is set before the queue is looked at, so an empty queue answers with the
        // default button.
        answer = defaultButton;
        if (!s->answers_.empty()) {
            answer = s->answers_.front();
            s->answers_.erase(s->answers_.begin());
        }
        // The record holds the queued number as given, before MessageBox clamps it: a queued 5 for
        // a Yes/No box is recorded as 5 but returned as 2.
        s->records_.push_back({"messagebox", std::string(title), std::string(text), answer});
        return true;
    }
    if (interactive()) return false;
    answer = defaultButton;
    logHeadless("messagebox", title, text);
    return true;
}

bool UiScript::fileAnswer(std::string_view kind, std::string_view title, std::string_view filter,
                          bool asksOverwrite, std::optional<std::string> &path, int &type) {
    // An empty path means cancelled. It stays so when the queue is empty or no screen exists, so
    // an unanswered file dialog counts as cancelled.
    path.reset();
    if (auto *s = g_script) {
        if (!s->files_.empty()) {
            path = s->files_.front().path;
            // The caller has preset type with the type on offer; only a positive queued number
            // replaces it.
            if (s->files_.front().type > 0) type = s->files_.front().type;
            s->files_.erase(s->files_.begin());
        }
        s->records_.push_back({std::string(kind), std::string(title), std::string(filter), path ? 1 : 0, asksOverwrite});
        return true;
    }
    if (interactive()) return false;
    logHeadless(kind, title, filter);
    return true;
}

bool UiScript::windowAction(Window &w, std::function<void(Window &)> &action) {
    action = nullptr;
    if (auto *s = g_script) {
        // Actions are matched by class name without regard to case, not by their place in the
        // queue. The first match is taken and actions for other classes stay for later windows.
        auto it = std::find_if(s->windows_.begin(), s->windows_.end(),
                               [&](auto &p) { return EqualsNoCase(p.first, w.ClassName()); });
        if (it != s->windows_.end()) {
            // The function is moved out before the erase destroys its entry. It is only handed
            // over here; running it is up to the caller.
            action = std::move(it->second);
            s->windows_.erase(it);
        }
        s->records_.push_back({"window", w.ClassName(), w.Title(), action ? 1 : 0});
        return true;
    }
    if (interactive()) return false;
    logHeadless("window", w.ClassName(), w.Title());
    return true;
}

bool UiScript::popupAnswer(MenuItem *item, std::string &choice) {
    choice.clear();
    if (auto *s = g_script) {
        if (!s->popups_.empty()) {
            choice = s->popups_.front();
            s->popups_.erase(s->popups_.begin());
        }
        // A queued empty name and an empty queue look alike here: both are recorded with answer 0,
        // as a dismissed menu.
        s->records_.push_back({"popup", item->Name(), choice, choice.empty() ? 0 : 1});
        return true;
    }
    if (interactive()) return false;
    logHeadless("popup", item->Name(), "");
    return true;
}

bool UiScript::printSetupResult(int &rc) {
    if (auto *s = g_script) {
        // Unlike the other answer functions, this one returns false under a live script with
        // nothing queued, and then writes no record. The caller goes on with its set-up, whose
        // outcome can be recorded through printSetupDone.
        if (s->printSetups_.empty()) return false;
        rc = s->printSetups_.front();
        s->printSetups_.erase(s->printSetups_.begin());
        s->records_.push_back({"printsetup", "", "", rc});
        return true;
    }
    if (interactive()) return false;
    rc = -1;
    return true;
}

std::vector<std::string> UiScript::installedPrinters() {
    // Under a script only its own list counts, so results do not depend on the printers of the
    // machine.
    if (auto *s = g_script) return s->printers_;
    std::vector<std::string> names;
    for (const QString &name : QPrinterInfo::availablePrinterNames()) names.push_back(fromQString(name));
    return names;
}

void UiScript::printSetupDone(const std::string &printer, int rc) {
    if (auto *s = g_script) s->records_.push_back({"printsetup", "Printer Setup", printer, rc});
}

// Help has no queue: true just tells the caller that the call has been dealt with and no help
// needs to open.
bool UiScript::helpCall(std::string_view file, std::string_view keyword) {
    if (auto *s = g_script) {
        s->records_.push_back({"help", std::string(file), std::string(keyword), 1});
        return true;
    }
    if (interactive()) return false;
    logHeadless("help", file, keyword);
    return true;
}

void UiScript::beep() {
    if (auto *s = g_script) ++s->beeps_;
}

// ---------------------------------------------------------------------------

void keepTitleWhole(QMessageBox &box) {
    // The box sizes itself for its text and its buttons when it is shown; a
    // row that asks for the title's width widens it. Title bars draw their
    // text in bold, in a font at least as large as the dialog's.
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    if (font.pointSizeF() < box.font().pointSizeF()) font.setPointSizeF(box.font().pointSizeF());
    font.setBold(true);
    const QFontMetrics fm(font);
    // Four line heights are added for what stands beside the text: a title 200 pixels wide in a
    // font 16 pixels high asks for 264.
    int need = fm.horizontalAdvance(box.windowTitle()) + 4 * fm.height();
    // The width stops at nine tenths of the usable screen, so 1920 pixels allow at most 1728; a
    // longer title is still cut.
    if (const QScreen *screen = box.screen()) need = std::min(need, screen->availableGeometry().width() * 9 / 10);
    // This relies on QMessageBox laying itself out in a grid; with any other layout the box keeps
    // its own width.
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    if (!grid) return;
    // The spacer goes into a new last row across all columns with no height, so it widens the box
    // without pushing its contents about. The layout takes ownership of it.
    grid->addItem(new QSpacerItem(need, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

int MessageBox(std::string_view title, std::string_view text, Icon icon, Buttons buttons, int defaultButton) {
    // The order in this list defines the answer: a button's number is its position plus one,
    // wherever the platform's style places it in the box.
    std::vector<QMessageBox::StandardButton> set;
    switch (buttons) {
    case Buttons::OK: set = {QMessageBox::Ok}; break;
    case Buttons::OKCancel: set = {QMessageBox::Ok, QMessageBox::Cancel}; break;
    case Buttons::YesNo: set = {QMessageBox::Yes, QMessageBox::No}; break;
    case Buttons::YesNoCancel: set = {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel}; break;
    case Buttons::RetryCancel: set = {QMessageBox::Retry, QMessageBox::Cancel}; break;
    case Buttons::AbortRetryIgnore: set = {QMessageBox::Abort, QMessageBox::Retry, QMessageBox::Ignore}; break;
    }
    // A default outside the set falls back to the first button, which also keeps the index into
    // set below in range.
    if (defaultButton < 1 || defaultButton > static_cast<int>(set.size())) defaultButton = 1;
    int answer = defaultButton;
    if (UiScript::messageAnswer(title, text, defaultButton, answer))
        return std::clamp(answer, 1, static_cast<int>(set.size()));

    QMessageBox box(dialogParent());
    box.setWindowTitle(toQString(title));
    box.setText(toQString(text));
    switch (icon) {
    case Icon::Information: box.setIcon(QMessageBox::Information); break;
    case Icon::StopSign: box.setIcon(QMessageBox::Critical); break;
    case Icon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case Icon::Question: box.setIcon(QMessageBox::Question); break;
    case Icon::None: box.setIcon(QMessageBox::NoIcon); break;
    }
    for (auto b : set) box.addButton(b);
    box.setDefaultButton(set[defaultButton - 1]);
    // Has to come after the title is set, because the width is measured from it, and before exec
    // shows the box.
    keepTitleWhole(box);
    decorateAsDialog(&box);
    SetPointer(Pointer::Arrow);
    box.exec();
    auto clicked = box.standardButton(box.clickedButton());
    for (size_t i = 0; i < set.size(); ++i)
        if (set[i] == clicked) return static_cast<int>(i + 1);
    // Closed through the title bar: the cancelling button, else the last.
    for (size_t i = 0; i < set.size(); ++i)
        if (set[i] == QMessageBox::Cancel || set[i] == QMessageBox::No) return static_cast<int>(i + 1);
    // Reached when the set has neither Cancel nor No: OK alone gives 1, Abort/Retry/Ignore gives
    // 3.
    return static_cast<int>(set.size());
}

namespace {

// The file types of a filter ("Text (*.TXT),*.TXT,CSV (*.CSV),*.CSV"): the
// label each shows, as given, and its patterns ("*.HTM;*.HTML" names two).
struct FileType {
    QString label;
    QStringList patterns;
};

std::vector<FileType> fileTypes(std::string_view filter) {
    const QStringList parts = toQString(filter).split(',');
    std::vector<FileType> out;
    // Parts are taken in pairs, so a label without patterns at the end is dropped and an empty
    // filter gives no types. A comma always separates, so neither labels nor patterns can contain
    // one.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        FileType type{parts[i].trimmed(), {}};
        for (const QString &p : parts[i + 1].split(';', Qt::SkipEmptyParts)) type.patterns << p.trimmed();
        out.push_back(std::move(type));
    }
    return out;
}

// "PBL Files (*.PBL)" with "*.PBL" -> "PBL Files (*.PBL) (*.[pP][bB][lL])":
// patterns that match without regard to case; the shown label stays as given.
QStringList qtFilters(const std::vector<FileType> &types) {
    QStringList out;
    for (const FileType &type : types) {
        QStringList patterns;
        for (const QString &p : type.patterns) {
            QString any;
            for (QChar c : p) {
                // Only characters with two distinct cases become a bracket pair; digits, dots and
                // wildcards pass through, so "*.mp3" turns into "*.[mM][pP]3".
                if (c.isLetter() && c.toLower() != c.toUpper())
                    any += QString("[%1%2]").arg(c.toLower()).arg(c.toUpper());
                else
                    any += c;
            }
            patterns << any;
        }
        // Qt reads the patterns from the last parentheses, separated by spaces, so parentheses
        // already in the label do no harm.
        out << type.label + " (" + patterns.join(' ') + ")";
    }
    return out;
}

// The fixed extension a pattern names ("*.CSV" gives "CSV"); empty for one
// that names none ("*.*", "data*").
QString patternExtension(const QString &pattern) {
    const QString ext = pattern.startsWith("*.") ? pattern.mid(2) : QString();
    // A wildcard left after the "*." means no fixed extension. "*.tar.gz" gives "tar.gz".
    return ext.contains('*') || ext.contains('?') ? QString() : ext;
}

// The extension a name typed without one gets under file type `type` (from
// 1): the first type's is `extension`; another type's comes from its first
// pattern ("*.CSV"), in lower case when `extension` is.
QString typeExtension(const std::vector<FileType> &types, int type, int first, std::string_view extension) {
    const QString given = toQString(extension);
    // A type number outside the filter, such as the 0 for an unknown type, also falls back to the
    // caller's extension.
    if (type == first || type < 1 || type > static_cast<int>(types.size())) return given;
    const QStringList &patterns = types[static_cast<size_t>(type - 1)].patterns;
    const QString ext = patterns.isEmpty() ? QString() : patternExtension(patterns.front());
    if (ext.isEmpty()) return given;
    // With "*.CSV" as the chosen type, "txt" gives "csv", while "TXT" or no extension at all gives
    // "CSV".
    return !given.isEmpty() && given == given.toLower() ? ext.toLower() : ext;
}

// The type a chosen file is saved as: the type chosen; while the type is
// left as offered, a name that ends in a fixed extension of another type,
// any of its patterns ("list.csv"; "list.html" under "*.HTM;*.HTML"), names
// that type.
int typeOfName(const std::vector<FileType> &types, int picked, int first, const QString &name) {
    // A type the user switched to wins over the name: "list.txt" saved under a picked CSV type
    // stays CSV.
    if (picked != first) return picked;
    for (int t = 1; t <= static_cast<int>(types.size()); ++t) {
        if (t == first) continue;
        for (const QString &pattern : types[static_cast<size_t>(t - 1)].patterns) {
            const QString ext = patternExtension(pattern);
            // The dot is part of the comparison, so "mycsv" does not count as a CSV file. The
            // first matching type in filter order wins.
            if (!ext.isEmpty() && name.endsWith("." + ext, Qt::CaseInsensitive)) return t;
        }
    }
    return picked;
}

// Common body of the open and save calls. path, file and type are written only when 1 is returned,
// so a cancel leaves the caller's values alone. A null type means the first type is offered and
// the choice is not reported.
int fileDialog(bool save, std::string_view title, std::string &path, std::string &file, std::string_view extension,
               std::string_view filter, OverwritePrompt prompt, int *type) {
    std::optional<std::string> chosen;
    const bool asksOverwrite = save && prompt == OverwritePrompt::Ask;
    const std::vector<FileType> types = fileTypes(filter);
    const int first = type ? *type : 1;
    int picked = first;
    if (UiScript::fileAnswer(save ? "filesave" : "fileopen", title, filter, asksOverwrite, chosen, picked)) {
        if (!chosen) return 0;
        std::string p = *chosen;
        auto slash = p.find_last_of("/\\");
        std::string name = slash == std::string::npos ? p : p.substr(slash + 1);
        const std::string ext = fromQString(typeExtension(types, picked, first, extension));
        // The dot is looked for in the file name, not the whole path: "c:\v1.2\list" with
        // extension "txt" still becomes "c:\v1.2\list.txt".
        if (!ext.empty() && name.find('.') == std::string::npos) {
            p += "." + ext;
            name += "." + ext;
        }
        path = p;
        file = name;
        if (type) *type = typeOfName(types, picked, first, toQString(name));
        return 1;
    }
    QFileDialog dialog(dialogParent(), toQString(title));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    // Keeps the bracketed patterns added by qtFilters out of the user's sight.
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !asksOverwrite);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!extension.empty()) dialog.setDefaultSuffix(toQString(extension));
    const QStringList filters = qtFilters(types);
    if (!filters.isEmpty()) dialog.setNameFilters(filters);
    // An offered type outside the filter is ignored here, and the dialog starts on its own choice.
    if (first >= 1 && first <= filters.size()) dialog.selectNameFilter(filters[first - 1]);
    // The number of a type as the dialog names it: the whole filter, or the
    // label alone that it shows while it hides the patterns.
    auto typeNumber = [&filters](const QString &chosenType) {
        for (int i = 0; i < filters.size(); ++i)
            if (filters[i] == chosenType || filters[i].startsWith(chosenType.trimmed() + " (")) return i + 1;
        // Zero stands for no match; both users of this function then fall back to what the caller
        // offered.
        return 0;
    };
    // The type chosen gives a name typed without an extension its own.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString &chosenType) {
        // Going back to the first type brings back the caller's extension. The captured references
        // stay valid because the dialog ends with this function.
        dialog.setDefaultSuffix(typeExtension(types, typeNumber(chosenType), first, extension));
    });
    // Qt is given UTF-8, so the path is converted on the way in and the result is converted back
    // below.
    if (!path.empty()) dialog.selectFile(QString::fromStdString(toUtf8(path)));
    SetPointer(Pointer::Arrow);
    decorateAsDialog(&dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return 0;
    QString chosenPath = dialog.selectedFiles().front();
    path = fromUtf8(chosenPath.toStdString());
    file = fromUtf8(QFileInfo(chosenPath).fileName().toStdString());
    if (type) {
        // With type 1 offered and left alone, typing "list.csv" reports the CSV type's number.
        const int chosenType = typeNumber(dialog.selectedNameFilter());
        *type = typeOfName(types, chosenType ? chosenType : first, first, QFileInfo(chosenPath).fileName());
    }
    return 1;
}

} // namespace

int GetFileOpenName(std::string_view title, std::string &path, std::string &file, std::string_view extension,
                    std::string_view filter) {
    // The prompt has no effect here, since the overwrite question is only considered when saving.
    return fileDialog(false, title, path, file, extension, filter, OverwritePrompt::None, nullptr);
}

int GetFileSaveName(std::string_view title, std::string &path, std::string &file, std::string_view extension,
                    std::string_view filter, OverwritePrompt prompt) {
    return fileDialog(true, title, path, file, extension, filter, prompt, nullptr);
}

int GetFileSaveName(std::string_view title, std::string &path, std::string &file, int &type,
                    std::string_view extension, std::string_view filter, OverwritePrompt prompt) {
    // type goes in as the type on offer and comes back as the one chosen; after a cancel it still
    // holds the offer.
    return fileDialog(true, title, path, file, extension, filter, prompt, &type);
}

} // namespace rt
