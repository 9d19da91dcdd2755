/*
 * Asks the user for an ODBC data source in a response window and hands the choice back to the
 * caller. The window is opened by its class name and so gets no reference to the result; instead
 * AskOdbcDataSource points g_answer at a local of its own, and accept writes through it. The local
 * is read right after Open, so the exchange rests on Open returning only once the window has
 * closed. Cancel closes without writing, which leaves the answer empty.
 */
#include "runtime/ui/odbcprompt.h"

#include "runtime/text/codepage.h"
#include "runtime/ui/controls.h"
#include "runtime/ui/dialogs.h"
#include "runtime/ui/registry.h"
#include "runtime/ui/window.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <vector>

namespace rt {

namespace {

std::optional<DataSourceChoice> *g_answer = nullptr;

class DataSourceWindow : public Window {
public:
    DataSourceWindow() : Window("w_odbc_select", WindowType::Response) {
        setTitle("Select Data Source");
        Resize(1600, 1100);
        // Each label before its field: its mnemonic leads there.
        auto *sourcesLabel = new StaticText(this, "st_sources", "&Data source:");
        sources_ = new ListBox(this, "lb_sources");
        sources_->setHScrollBar(true);
        none_ = new StaticText(this, "st_nosources", "");
        none_->label()->setWordWrap(true);
        none_->label()->setTextInteractionFlags(Qt::TextSelectableByMouse);
        none_->setVisible(false);
        auto *useridLabel = new StaticText(this, "st_userid", "&User ID:");
        userid_ = new SingleLineEdit(this, "sle_userid");
        auto *passwordLabel = new StaticText(this, "st_password", "&Password:");
        password_ = new SingleLineEdit(this, "sle_password");
        password_->edit()->setEchoMode(QLineEdit::Password);
        ok_ = new CommandButton(this, "cb_ok", "OK");
        auto *cancel = new CommandButton(this, "cb_cancel", "Cancel");
        ok_->setDefault(true);
        cancel->setCancel(true);

        auto *grid = new QGridLayout(surface());
        grid->addWidget(sourcesLabel->widget(), 0, 0, 1, 2);
        grid->addWidget(sources_->widget(), 1, 0, 1, 2);
        // Shares the list's cell; the open script hides one when it shows the other.
        grid->addWidget(none_->widget(), 1, 0, 1, 2, Qt::AlignTop);
        grid->addWidget(useridLabel->widget(), 2, 0);
        grid->addWidget(userid_->widget(), 2, 1);
        grid->addWidget(passwordLabel->widget(), 3, 0);
        grid->addWidget(password_->widget(), 3, 1);
        auto *buttons = new QHBoxLayout;
        buttons->addStretch(1);
        buttons->addWidget(ok_->widget());
        buttons->addWidget(cancel->widget());
        grid->addLayout(buttons, 4, 0, 1, 2);
        grid->setColumnStretch(1, 1);
        // The row of the list takes the spare height, so the fields and buttons keep theirs.
        grid->setRowStretch(1, 1);

        on("open", [this] {
            for (const auto &[name, description] : OdbcDataSources()) {
                // The bare name is kept apart from the row's text, which may carry a description
                // that must not end up in the answer.
                names_.push_back(name);
                sources_->AddItem(description.empty() ? name : name + " (" + description + ")");
            }
            if (!names_.empty()) {
                sources_->SelectItem(1);
                return;
            }
            const DataSourceFiles files = OdbcDataSourceFiles();
            // Set on the label itself: an "&" in a path is no mnemonic.
            none_->label()->setText(toQString("No ODBC data source is defined. Data sources are defined in " +
                                              files.user + " (user data sources) and in " + files.system +
                                              " (system data sources)."));
            sources_->setVisible(false);
            none_->setVisible(true);
            // Without a row to choose, only Cancel is left to end the window.
            ok_->setEnabled(false);
        });
        sources_->on("doubleclicked", [this] { accept(); });
        ok_->on("clicked", [this] { accept(); });
        cancel->on("clicked", [this] { Close(this); });
    }

private:
    void accept() {
        int index = sources_->SelectedIndex();
        // Rows count from 1: with three names, 1 to 3 pass and row 3 is names_[2]. Any other index
        // counts as no choice, and the window stays open for another try.
        if (index < 1 || index > static_cast<int>(names_.size())) {
            MessageBox(Title(), "Choose a data source from the list.", Icon::Exclamation);
            return;
        }
        if (g_answer)
            *g_answer = DataSourceChoice{names_[static_cast<size_t>(index - 1)], userid_->Text(), password_->Text()};
        // Has to follow the answer, which reads this field; only the field is emptied, the answer
        // keeps the password.
        password_->setText("");
        Close(this);
    }

    ListBox *sources_ = nullptr;
    StaticText *none_ = nullptr;
    CommandButton *ok_ = nullptr;
    SingleLineEdit *userid_ = nullptr;
    SingleLineEdit *password_ = nullptr;
    std::vector<std::string> names_;
};

} // namespace

std::optional<DataSourceChoice> AskOdbcDataSource() {
    // The static's initializer runs on the first call only, so the class is registered once,
    // before the first Open.
    static const bool registered = [] {
        registerWindowClass("w_odbc_select", [] { return std::unique_ptr<Window>(new DataSourceWindow); });
        return true;
    }();
    (void)registered;
    std::optional<DataSourceChoice> answer;
    // A question asked while another is still open gets its own answer; putting the outer pointer
    // back lets the earlier window deliver to its own caller.
    std::optional<DataSourceChoice> *outer = g_answer;
    g_answer = &answer;
    Open("w_odbc_select");
    g_answer = outer;
    return answer;
}

} // namespace rt
