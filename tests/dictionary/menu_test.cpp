// The data dictionary's Report menu: its items and buttons, each command
// reaching its sheet event, the grid's pop-up, printing through the preview
// hand-over, saving the grid, and Close.
#include "dictionary/m_sqlanywhere.h"
#include "dictionary/preview_handover.h"
#include "tests/dictionary/dictionary_fixture.h"

#include <QAction>
#include <QToolBar>

namespace {

using Texts = std::vector<std::string>;
using ddtest::click;
using ddtest::settle;

// A preview hand-over that records what it was asked for and answers a
// report of its own.
struct Previews {
    struct Opened {
        std::string title;
        std::string layout;
        std::unique_ptr<rt::DataStore> report;
    };
    std::vector<Opened> opened;
    Previews() {
        vx::setPreviewHandover([this](std::string_view title, std::string_view layout) -> rt::DataWindow * {
            auto ds = std::make_unique<rt::DataStore>();
            if (ds->DataObject(layout) != 1) return nullptr;
            opened.push_back({std::string(title), std::string(layout), std::move(ds)});
            return opened.back().report.get();
        });
    }
    ~Previews() { vx::setPreviewHandover(nullptr); }
};

class DictionaryMenu : public ddtest::Dictionary {
protected:
    void SetUp() override {
        ddtest::Dictionary::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        sheet = openSheet();
        ASSERT_NE(sheet, nullptr);
    }
    rt::MenuItem *item(const char *name) { return sheet->MenuID()->item(name); }
    vx::w_sqlanywhere *sheet = nullptr;
};

TEST_F(DictionaryMenu, ReportItemStandsBetweenFileAndWindowWithItsButtons) {
    auto *menu = dynamic_cast<vx::m_sqlanywhere *>(sheet->MenuID());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(frame()->shownMenu(), menu);
    Texts bar;
    for (rt::MenuItem *i : menu->barItems()) bar.push_back(i->Text());
    EXPECT_EQ(bar, (Texts{"&File", "&Report", "&Window", "&Help"}));

    Texts texts;
    for (const auto &i : menu->ms_report->items()) texts.push_back(i->Text());
    EXPECT_EQ(texts, (Texts{"&Print\tCtrl+P", "&Save As...\tCtrl+S", "-", "&1. Print Table Definition (Continue)",
                            "&2. Print Table Definition (New Page Per Table)", "-", "&Close"}));
    EXPECT_EQ(item("ms_print")->Shortcut(), "Ctrl+P");
    EXPECT_EQ(item("ms_saveas")->Shortcut(), "Ctrl+S");
    EXPECT_EQ(item("ms_printtable1")->toolbarLabel(), "Definition1");
    EXPECT_EQ(item("ms_printtable1")->toolbarTip(), "Print Table Definition (Continue)");

    // The sheet bar holds the five buttons of the Report item and no frame command.
    Texts buttons;
    for (QAction *a : frame()->sheetBar()->actions())
        if (a->isVisible() && !a->isSeparator()) buttons.push_back(a->text().toStdString());
    EXPECT_EQ(buttons, (Texts{"Print", "Save As...", "Definition1", "Definition2", "Close"}));
    // F6 opens another data dictionary sheet from this menu too.
    EXPECT_EQ(item("mm_sqlanywhere")->Shortcut(), "F6");
    EXPECT_FALSE(item("mm_sqlanywhere")->ToolbarItemVisible());
}

TEST_F(DictionaryMenu, PrintCommandsOpenAPreviewRetrievedForTheSelectedTables) {
    Previews previews;
    click(*sheet->lb_table, "dba.customer");
    click(*sheet->lb_table, "dba.orders");
    struct Case {
        const char *item;
        const char *layout;
    } cases[] = {{"ms_print", "d_sqlanywhere"},
                 {"ms_printtable1", "d_sqlanywhere_table1"},
                 {"ms_printtable2", "d_sqlanywhere_table2"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.item);
        item(c.item)->click();
        ASSERT_FALSE(previews.opened.empty());
        auto &p = previews.opened.back();
        EXPECT_EQ(p.title, "Data Dictionary of SqlAnywhere");
        EXPECT_EQ(p.layout, c.layout);
        EXPECT_EQ(p.report->RowCount(), 7) << p.report->lastError();
        EXPECT_EQ(status(), "7 rows retrieved.");
    }
    ASSERT_EQ(previews.opened.size(), 3u);
    // The preview's rows are its own: the grid changes, the preview does not.
    click(*sheet->lb_table, "dba.orders", false);
    EXPECT_EQ(sheet->dw_column->dw().RowCount(), 3);
    EXPECT_EQ(previews.opened[0].report->RowCount(), 7);

    // With no table selected the preview opens empty.
    click(*sheet->lb_table, "dba.customer", false);
    item("ms_printtable2")->click();
    EXPECT_EQ(previews.opened.back().report->RowCount(), 0);
    EXPECT_EQ(status(), "0 rows retrieved.");
}

TEST_F(DictionaryMenu, TheGridsPopupIsTheReportMenuOfTheSameSheet) {
    Previews previews;
    click(*sheet->lb_table, "dba.orders");
    script.choose("ms_printtable1");
    emit sheet->dw_column->widget()->customContextMenuRequested(QPoint(10, 10));
    auto popups = script.recordsOf("popup");
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].title, "ms_report");
    ASSERT_EQ(previews.opened.size(), 1u);
    EXPECT_EQ(previews.opened[0].layout, "d_sqlanywhere_table1");
    EXPECT_EQ(previews.opened[0].report->RowCount(), 4);
    // The grid keeps its rows and its current row.
    EXPECT_EQ(sheet->dw_column->dw().RowCount(), 4);
}

TEST_F(DictionaryMenu, SaveAsWritesTheGridThroughTheEnginesDialog) {
    click(*sheet->lb_table, "dba.customer");
    const std::string path = dir.file("columns.txt");
    int asked = 0;
    bool cancel = false;
    rt::DataWindow::Dialogs dialogs;
    dialogs.saveAs = [&](rt::DataWindow &dw) -> std::optional<rt::DataWindow::Dialogs::SaveAsChoice> {
        ++asked;
        EXPECT_EQ(&dw, &sheet->dw_column->dw());
        if (cancel) return std::nullopt;
        return rt::DataWindow::Dialogs::SaveAsChoice{path, rt::SaveAsType::Text, true};
    };
    rt::DataWindow::setDialogs(dialogs);

    cancel = true;
    item("ms_saveas")->click();
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(std::filesystem::exists(path));

    cancel = false;
    item("ms_saveas")->click();
    EXPECT_EQ(asked, 2);
    const std::string saved = dir.read("columns.txt");
    EXPECT_NE(saved.find("owner\ttable_name\t"), std::string::npos) << saved;
    EXPECT_NE(saved.find("DBA\tCustomer\tBASE\t3\tcity\tvarchar\t30\t0\tY\tN\tOslo\tBergen\tWhere they live\r\n"),
              std::string::npos)
        << saved;
}

TEST_F(DictionaryMenu, CloseClosesOnlyThisSheetAndDisconnects) {
    vx::w_sqlanywhere *second = openSheet();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(frame()->GetActiveSheet(), second);
    QPointer<vx::w_sqlanywhere> first(sheet);
    second->MenuID()->item("ms_close")->click();
    EXPECT_FALSE(rt::IsValid(second));
    EXPECT_EQ(second->itran->DBHandle(), 0);
    settle();
    ASSERT_TRUE(first);
    EXPECT_TRUE(rt::IsValid(first));
    EXPECT_NE(first->itran->DBHandle(), 0);
    EXPECT_EQ(frame()->GetActiveSheet(), first.data());
    EXPECT_TRUE(script.recordsOf("messagebox").empty());
}

} // namespace
