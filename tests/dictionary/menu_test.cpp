// The data dictionary's Report menu: its items and buttons, each command
// reaching its sheet event, the grid's pop-up, the reports printed through
// the preview into print files, saving the grid, and Close.
#include "dictionary/m_sqlanywhere.h"
#include "preview/m_preview.h"
#include "preview/w_preview.h"
#include "runtime/report/view/view.h"
#include "tests/dictionary/dictionary_fixture.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QToolBar>

#include <filesystem>

namespace {

using Texts = std::vector<std::string>;
using ddtest::click;
using ddtest::settle;

// The text of a PDF's pages (pdftotext, layout kept), from `first` to `last`.
std::string pdfText(const std::string &path, int first = 0, int last = 0) {
    QStringList args{"-layout"};
    // With first at 0 no page options are passed and pdftotext reads the whole file; last counts
    // only together with a first page.
    if (first > 0) args << "-f" << QString::number(first) << "-l" << QString::number(last);
    // The final "-" makes pdftotext write to standard output, which is read back below.
    args << QString::fromStdString(path) << "-";
    QProcess p;
    p.start("pdftotext", args);
    // A tool that does not start or takes longer than 60 seconds gives an empty text, so the
    // searches in the tests fail instead of hanging.
    return p.waitForFinished(60000) ? p.readAllStandardOutput().toStdString() : std::string();
}

// Reads the "Pages:" line that pdfinfo prints: "Pages:  3" loses its first 6 characters and its
// blanks and becomes 3. The answer is -1 when the tool does not finish or prints no such line.
int pdfPages(const std::string &path) {
    QProcess p;
    p.start("pdfinfo", {QString::fromStdString(path)});
    if (!p.waitForFinished(60000)) return -1;
    for (const QString &line : QString::fromUtf8(p.readAllStandardOutput()).split('\n'))
        if (line.startsWith("Pages:")) return line.mid(6).trimmed().toInt();
    return -1;
}

// The search goes on one character after each hit, so overlapping occurrences count too: "aa" is
// found twice in "aaa".
size_t count(const std::string &text, const std::string &what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

class DictionaryMenu : public ddtest::Dictionary {
protected:
    void SetUp() override {
        ddtest::Dictionary::SetUp();
        // A skip or a failed ASSERT in the base SetUp returns from that function alone. Without
        // this check openSheet would go on to use a frame that may not exist.
        if (IsSkipped() || HasFatalFailure()) return;
        sheet = openSheet();
        ASSERT_NE(sheet, nullptr);
    }
    // Looks in the menu of the dictionary sheet, whichever sheet is active, so a command can be
    // picked here while a preview lies in front.
    rt::MenuItem *item(const char *name) { return sheet->MenuID()->item(name); }
    // The preview sheet a print command opened: the active sheet.
    vx::w_preview *preview() { return dynamic_cast<vx::w_preview *>(frame()->GetActiveSheet()); }
    // The rows are in the child named "report" inside dw_report, not in dw_report itself. A null
    // preview gives a null report.
    rt::DataWindow *report(vx::w_preview *p) { return p ? p->dw_report->GetChild("report") : nullptr; }
    // Prints the active preview with Print and Return into a PDF file.
    std::string printPreview(const std::string &name) {
        vx::w_preview *p = preview();
        if (!p) return {};
        const std::string file = dir.file(name);
        // The print target is given to the script before the click, because the click is what
        // starts the printing. The caller gets the path back, or an empty text when no preview is
        // active.
        script.printTo(file);
        p->MenuID()->item("ms_printandreturn")->click();
        settle();
        return file;
    }
    // Makes a sheet the active one, as a click on it does.
    void activate(rt::Window *w) {
        // The cast relies on the host of a sheet being its QMdiSubWindow, which holds for windows
        // opened in the frame's MDI area.
        frame()->mdiArea()->setActiveSubWindow(static_cast<QMdiSubWindow *>(w->host()));
        settle();
        ASSERT_EQ(frame()->GetActiveSheet(), w);
    }
    // Not owned. A test that closes the sheet must not use this pointer once settle() has run,
    // since settle() delivers deferred deletions.
    vx::w_sqlanywhere *sheet = nullptr;
};

TEST_F(DictionaryMenu, ReportItemStandsBetweenFileAndWindowWithItsButtons) {
    auto *menu = dynamic_cast<vx::m_sqlanywhere *>(sheet->MenuID());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(frame()->shownMenu(), menu);
    Texts bar;
    for (rt::MenuItem *i : menu->barItems()) bar.push_back(i->Text());
    EXPECT_EQ(bar, (Texts{"&File", "&Report", "&Window", "&Help"}));

    // A tab separates the item's text from the shortcut shown beside it, and "-" stands for a
    // separator line.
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
    // Hidden actions and separators are passed over, so the list holds just the buttons a user can
    // see, in their order.
    for (QAction *a : frame()->sheetBar()->actions())
        if (a->isVisible() && !a->isSeparator()) buttons.push_back(a->text().toStdString());
    EXPECT_EQ(buttons, (Texts{"Print", "Save As...", "Definition1", "Definition2", "Close"}));
    // F6 opens another data dictionary sheet from this menu too.
    EXPECT_EQ(item("mm_sqlanywhere")->Shortcut(), "F6");
    EXPECT_FALSE(item("mm_sqlanywhere")->ToolbarItemVisible());
}

TEST_F(DictionaryMenu, PrintCommandsOpenAPreviewRetrievedForTheSelectedTables) {
    click(*sheet->lb_table, "dba.customer");
    click(*sheet->lb_table, "dba.orders");
    struct Case {
        const char *item;
        const char *layout;
    } cases[] = {{"ms_print", "d_sqlanywhere"},
                 {"ms_printtable1", "d_sqlanywhere_table1"},
                 {"ms_printtable2", "d_sqlanywhere_table2"}};
    // A QPointer turns null when its object is deleted, so the loop at the end can tell a preview
    // that went away with the sheet from one that is still there.
    std::vector<QPointer<vx::w_preview>> opened;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.item);
        // The preview opened in the round before is now the active sheet, and preview() reads the
        // active sheet. Going back first ensures that the preview found next is the one this
        // command opened.
        activate(sheet);
        item(c.item)->click();
        vx::w_preview *p = preview();
        ASSERT_NE(p, nullptr);
        opened.emplace_back(p);
        EXPECT_EQ(p->Title(), "Data Dictionary of SqlAnywhere");
        EXPECT_EQ(p->dw_report->Describe("report_name.text"), "Data Dictionary of SqlAnywhere");
        EXPECT_EQ(report(p)->DataObject(), c.layout);
        // Three catalogued columns of Customer and four of Orders make 7.
        EXPECT_EQ(report(p)->RowCount(), 7) << report(p)->lastError();
        EXPECT_EQ(status(), "7 rows retrieved.");
    }
    // The previews' rows are their own: the grid changes, the previews do not,
    // also once the dictionary sheet has closed.
    click(*sheet->lb_table, "dba.orders", false);
    // Taking Orders away leaves Customer's three rows in the grid; the previews opened earlier are
    // expected to keep their 7.
    EXPECT_EQ(sheet->dw_column->RowCount(), 3);
    // With no table selected the preview opens empty.
    click(*sheet->lb_table, "dba.customer", false);
    activate(sheet);
    item("ms_printtable2")->click();
    EXPECT_EQ(report(preview())->RowCount(), 0);
    EXPECT_EQ(status(), "0 rows retrieved.");

    // Closing the sheet ends its connection too, so what the previews show and print from here on
    // has to come from rows they hold themselves.
    rt::Close(sheet);
    settle();
    for (auto &p : opened) {
        ASSERT_TRUE(p && rt::IsValid(p));
        EXPECT_EQ(report(p)->RowCount(), 7);
    }
    // A preview still prints after its dictionary sheet has gone.
    activate(opened[0]);
    EXPECT_NE(pdfText(printPreview("after.pdf")).find("Data Dictionary of SqlAnywhere"), std::string::npos);
}

TEST_F(DictionaryMenu, TheGridAndTheDefinitionsPrintThroughThePreview) {
    // The list holds DBA's tables at first. Choosing sales adds sales.region, but the rebuild is
    // posted, so settle() has to run before the tables are clicked.
    click(*sheet->lb_owner, "sales");
    settle();
    for (const char *t : {"dba.customer", "dba.orders", "sales.region"}) click(*sheet->lb_table, t);
    ASSERT_EQ(sheet->dw_column->RowCount(), 9);

    item("ms_print")->click();
    const std::string grid = pdfText(printPreview("grid.pdf"));
    for (const char *shown : {"Data Dictionary of SqlAnywhere", "Unknown Company", "Vexholmtract", "Table", "DataType",
                              "Comment", "Customer number", "unknown", "Bergen", "numeric", "Page 1 of 1"})
        EXPECT_NE(grid.find(shown), std::string::npos) << shown << "\n" << grid;
    // The Table cell shows on each table's first row only.
    EXPECT_EQ(count(grid, "dba.Customer"), 1u) << grid;
    EXPECT_EQ(count(grid, "sales.Region"), 1u) << grid;

    activate(sheet);
    item("ms_printtable1")->click();
    const std::string file1 = printPreview("table1.pdf");
    // The first definition runs on without breaks and puts the three tables on one page; the
    // second gives each of them its own, hence the 3 pages below.
    EXPECT_EQ(pdfPages(file1), 1);
    const std::string one = pdfText(file1);
    for (const char *shown : {"[BASE] DBA.Customer", "[BASE] DBA.Orders", "[BASE] sales.Region", "Column Name",
                              "Default / Init", "Oslo, Bergen", "autoincrement", "Total:", "74", "98", "22", "Key"})
        EXPECT_NE(one.find(shown), std::string::npos) << shown << "\n" << one;

    activate(sheet);
    item("ms_printtable2")->click();
    const std::string file2 = printPreview("table2.pdf");
    // An ASSERT, because the loop below reads pages 1 to 3 one by one.
    ASSERT_EQ(pdfPages(file2), 3);
    struct Page {
        int page;
        const char *table;
        const char *total;
    } pages[] = {{1, "[BASE] DBA.Customer", "74"}, {2, "[BASE] DBA.Orders", "98"}, {3, "[BASE] sales.Region", "22"}};
    for (const auto &p : pages) {
        const std::string text = pdfText(file2, p.page, p.page);
        // One title on a page shows that no other table has slipped onto it; the total and the
        // page number are then looked up in the same text.
        EXPECT_EQ(count(text, "[BASE]"), 1u) << text;
        EXPECT_NE(text.find(p.table), std::string::npos) << text;
        EXPECT_NE(text.find(p.total), std::string::npos) << text;
        EXPECT_NE(text.find("Page " + std::to_string(p.page) + " of 3"), std::string::npos) << text;
    }
}

TEST_F(DictionaryMenu, TheGridsPopupIsTheReportMenuOfTheSameSheet) {
    click(*sheet->lb_table, "dba.orders");
    sheet->dw_column->SetRow(2);
    // The choice is prepared before the signal is emitted, because the pop-up is answered by the
    // script while the signal is being handled.
    script.choose("ms_printtable1");
    emit sheet->dw_column->view()->rightButtonDown(3, QString());
    auto popups = script.recordsOf("popup");
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].title, "ms_report");
    vx::w_preview *p = preview();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(report(p)->DataObject(), "d_sqlanywhere_table1");
    EXPECT_EQ(report(p)->RowCount(), 4);
    // The grid keeps its rows and its current row.
    EXPECT_EQ(sheet->dw_column->RowCount(), 4);
    // Row 2 was made current before the pop-up; neither the right click nor the report opened from
    // it may move it.
    EXPECT_EQ(sheet->dw_column->GetRow(), 2);
}

TEST_F(DictionaryMenu, SaveAsWritesTheGridThroughTheEnginesDialog) {
    click(*sheet->lb_table, "dba.customer");
    const std::string path = dir.file("columns.txt");
    // The dialog is cancelled first, with the path not yet written, so the file found later must
    // come from the second attempt.
    script.cancelFile();
    item("ms_saveas")->click();
    EXPECT_FALSE(std::filesystem::exists(path));

    script.chooseFile(path);
    item("ms_saveas")->click();
    // The cancelled dialog is recorded as well, which makes two.
    EXPECT_EQ(script.recordsOf("filesave").size(), 2u);
    const std::string saved = dir.read("columns.txt");
    // rfind with position 0 tests whether the text begins with these column headings.
    EXPECT_EQ(saved.rfind("owner\ttable_name\t", 0), 0u) << saved;
    // The file holds the values as stored, not as shown: "Y" and "N" where the grid displays Yes
    // and No, and the owner as "DBA". Fields are parted by tabs and the line ends in CR LF.
    EXPECT_NE(saved.find("DBA\tCustomer\tBASE\t3\tcity\tvarchar\t30\t0\tY\tN\tOslo\tBergen\tWhere they live\r\n"),
              std::string::npos)
        << saved;
}

TEST_F(DictionaryMenu, CloseClosesOnlyThisSheetAndDisconnects) {
    vx::w_sqlanywhere *second = openSheet();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(frame()->GetActiveSheet(), second);
    // Watches the first sheet, so that its deletion along with the second one would show as null
    // after settle().
    QPointer<vx::w_sqlanywhere> first(sheet);
    second->MenuID()->item("ms_close")->click();
    EXPECT_FALSE(rt::IsValid(second));
    // The closed sheet is still read here, before settle() delivers the deferred deletions; moving
    // that call up would leave second pointing at a deleted object. A handle of 0 means not
    // connected.
    EXPECT_EQ(second->itran->DBHandle(), 0);
    settle();
    ASSERT_TRUE(first);
    EXPECT_TRUE(rt::IsValid(first));
    // Each sheet has a transaction of its own, so closing one leaves the other connected.
    EXPECT_NE(first->itran->DBHandle(), 0);
    EXPECT_EQ(frame()->GetActiveSheet(), first.data());
    EXPECT_TRUE(script.recordsOf("messagebox").empty());
}

} // namespace
