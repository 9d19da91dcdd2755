// Save As of a composite report: the nested reports with rows, in object
// order, into a new file, over an existing one, or after its text.
#include "tests/preview/preview_fixture.h"

#include <gtest/gtest.h>

namespace {

using previewtest::Preview;

const std::string kSep = std::string(30, '-');

// The rows come in without a final line end and get one here, so blocks can be joined directly:
// for "details" the result is 30 dashes, the name, 30 dashes, CR LF, the column line, the one row
// and CR LF.
std::string block(const std::string &name, const std::string &rows) { return kSep + name + kSep + "\r\n" + rows + "\r\n"; }

TEST(CompositeSaveAs, WritesEachNestedReportWithRowsToANewOrExistingFile) {
    Preview p;
    rt::DataWindowControl *dw = p.app().previewreport("x", "d_three");
    vx::m_preview *m = Preview::menuOf(dw);
    m->mf_setsaveas(true);
    EXPECT_TRUE(m->item("ms_saveas")->Visible());
    dw->GetChild("first")->ImportString("a\t1\nb\t2\n");
    dw->GetChild("details")->ImportString("c\t3\n");   // "second" stays empty
    // The rows were imported with bare LF but are saved with CR LF, under a line of column names
    // for each report. "second" gets no block, not even a heading.
    const std::string expected =
        block("first", "entry\tsize\r\na\t1\r\nb\t2") + block("details", "entry\tsize\r\nc\t3");

    vxtest::Scratch dir;
    const std::string path = dir.file("report.txt");
    p.script.chooseFile(path);
    m->item("ms_saveas")->click();
    EXPECT_EQ(dir.read("report.txt"), expected);
    auto boxes = p.script.recordsOf("messagebox");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "DONE!");
    EXPECT_EQ(boxes[0].text, "Data has been saved to " + path);
    auto saves = p.script.recordsOf("filesave");
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0].title, "Save to File");
    EXPECT_EQ(saves[0].text, "Text Files (*.TXT),*.TXT, Doc Files (*.DOC), *.DOC");
    EXPECT_FALSE(saves[0].asksOverwrite) << "the command asks its own question, with Append among the answers";

    // The file exists: Yes replaces, No appends, Cancel leaves it.
    dir.write("report.txt", "old text");
    p.script.clear();
    // Answers are button positions: 3 is Cancel, 2 No, 1 Yes. The order of the rounds matters, as
    // each starts from the file the one before left.
    p.script.chooseFile(path).answer(3);
    m->item("ms_saveas")->click();
    EXPECT_EQ(dir.read("report.txt"), "old text");
    p.script.chooseFile(path).answer(2);
    m->item("ms_saveas")->click();
    // Nothing is put between the old text and the first heading, not even a line end.
    EXPECT_EQ(dir.read("report.txt"), "old text" + expected);
    p.script.chooseFile(path).answer(1);
    m->item("ms_saveas")->click();
    EXPECT_EQ(dir.read("report.txt"), expected);
    boxes = p.script.recordsOf("messagebox");
    ASSERT_GE(boxes.size(), 1u);
    // The first record belongs to the Cancel round, because the script was cleared just before it.
    EXPECT_EQ(boxes[0].title, "File " + path + " Existed! Overwrite it?");
    EXPECT_EQ(boxes[0].text, "Yes\t- Overwrite\r\nNo\t- Append");

    // A file that cannot be opened.
    p.script.clear();
    // The parent folders do not exist. The single box below also shows that neither the overwrite
    // question nor the success message appears.
    p.script.chooseFile(dir.file("no/such/folder/x.txt"));
    m->item("ms_saveas")->click();
    boxes = p.script.recordsOf("messagebox");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "ERROR");
    EXPECT_EQ(boxes[0].text, "Fail in open file.");
}

TEST(CompositeSaveAs, PlainLayoutUsesTheEnginesOwnSaveAs) {
    Preview p;
    vxtest::Scratch dir;
    rt::DataWindowControl *dw = p.app().previewreport("x", "d_list");
    dw->ImportString("a\t1\nb\t2\n");
    // The chosen name has no extension; with 2 passed beside it, the rows end up comma separated
    // in rows.csv.
    p.script.chooseFile(dir.file("rows"), 2);
    Preview::menuOf(dw)->saveAs();
    EXPECT_EQ(dir.read("rows.csv"), "entry,size\r\na,1\r\nb,2\r\n");
    auto saves = p.script.recordsOf("filesave");
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0].title, "Save Rows As");
    EXPECT_TRUE(saves[0].asksOverwrite) << "the engine writes over a chosen file: the dialog asks first";
}

} // namespace
