/*
 * Supplies complete DataWindow sources as strings, so that tests can write them into a library or
 * hand them to the layout loader without files on disk. Two of them are entries to be outlined,
 * and both nest a report of d_dept, whose source is the third. The functions share no state, and
 * each call builds its string anew, so a caller may edit the result. The expected rows in the
 * tests quote names, ids, formats and expressions from here, so a change to one of these has to be
 * made in both places.
 */
#pragma once
// DataWindow sources as a library exports them, for the DataWindow outline.
#include <string>

namespace vxtest {

// d_emp: a grid over employee with two columns (only emp_name has a heading
// text named after it), a computed field, a nested report of d_dept, a
// line and suppressed repeats, retrieving through a PBSELECT.
inline std::string employeeSyntax() {
    // The ids follow the order in table(), so emp_id is 1 and emp_name is 2, while the column
    // objects stand the other way round to test the sorting. Quotes inside the retrieve value are
    // written ~", because a plain one would end the value; nest_arguments stands outside quotes
    // and needs no ~. The sparse names are parted by a real TAB. The ORDER clause is searched for
    // and replaced by the test of unions, so its text must stay exactly as that test spells it.
    // protect="1" on emp_id gives the Protected style.
    return "release 5;\r\n"
           "datawindow(units=0 timer_interval=0 color=16777215 processing=1 print.documentname=\"\" "
           "print.orientation = 1 print.margin.left = 110 print.margin.right = 110 print.margin.top = 97 "
           "print.margin.bottom = 97 print.paper.source = 0 print.paper.size = 9 print.prompt=no grid.lines=0 )\r\n"
           "header(height=77 color=\"536870912\" )\r\n"
           "summary(height=301 color=\"536870912\" )\r\n"
           "footer(height=1 color=\"536870912\" )\r\n"
           "detail(height=81 color=\"536870912\" )\r\n"
           "table(column=(type=long updatewhereclause=yes key=yes name=emp_id dbname=\"employee.emp_id\" )\r\n"
           " column=(type=char(40) update=yes updatewhereclause=yes name=emp_name dbname=\"employee.emp_name\" "
           "validation=\"len(emp_name) > 0\" )\r\n"
           " retrieve=\"PBSELECT( VERSION(400) TABLE(NAME=~\"employee~\" ) COLUMN(NAME=~\"employee.emp_id~\") "
           "COLUMN(NAME=~\"employee.emp_name~\")WHERE(    EXP1 =~\"employee.emp_id~\"   OP =~\">~\"    EXP2 =~\"0~\" ) ) "
           "ORDER(NAME=~\"employee.emp_name~\" ASC=yes ) \" update=\"employee\" updatewhere=1 updatekeyinplace=no "
           " filter=\"emp_id > 0\" sort=\"emp_name A \" )\r\n"
           "text(band=header alignment=\"2\" text=\"Employee Name\" border=\"0\" color=\"0\" x=\"5\" y=\"4\" "
           "height=\"57\" width=\"800\" name=emp_name_t  font.face=\"Arial\" font.height=\"-8\" font.weight=\"400\" "
           " font.family=\"2\" font.pitch=\"2\" font.charset=\"0\" background.mode=\"1\" background.color=\"536870912\" )\r\n"
           "column(band=detail id=2 alignment=\"0\" tabsequence=20 border=\"0\" color=\"0\" x=\"5\" y=\"4\" "
           "height=\"65\" width=\"800\" format=\"[general]\"  name=emp_name edit.limit=40 edit.case=any "
           "edit.autoselect=yes  font.face=\"Arial\" font.height=\"-8\" font.weight=\"400\"  font.family=\"2\" "
           "font.pitch=\"2\" font.charset=\"0\" background.mode=\"1\" background.color=\"536870912\" )\r\n"
           "column(band=detail id=1 alignment=\"1\" tabsequence=10 border=\"0\" color=\"0\" x=\"814\" y=\"4\" "
           "height=\"65\" width=\"300\" format=\"#,##0\"  name=emp_id protect=\"1\" edit.limit=0 edit.case=any "
           "edit.autoselect=yes  font.face=\"Arial\" font.height=\"-8\" font.weight=\"400\"  font.family=\"2\" "
           "font.pitch=\"2\" font.charset=\"0\" background.mode=\"1\" background.color=\"536870912\" )\r\n"
           "compute(band=summary alignment=\"1\" expression=\"count(emp_id for all)\"border=\"0\" color=\"0\" "
           "x=\"814\" y=\"4\" height=\"65\" width=\"300\" format=\"[general]\"  name=c_count  font.face=\"Arial\" "
           "font.height=\"-8\" font.weight=\"400\"  font.family=\"2\" font.pitch=\"2\" font.charset=\"0\" "
           "background.mode=\"1\" background.color=\"536870912\" )\r\n"
           "line(band=summary x1=\"5\" y1=\"2\" x2=\"1110\" y2=\"2\" pen.style=\"0\" pen.width=\"5\" pen.color=\"0\" "
           "background.mode=\"2\" background.color=\"16777215\" name=l_1 )\r\n"
           "report(band=summary dataobject=\"d_dept\" x=\"5\" y=\"80\" height=\"200\" width=\"1100\" border=\"0\" "
           " height.autosize=yes criteria=\"\" nest_arguments=((\" emp_id \")) trail_footer = yes  name=r_dept )\r\n"
           "sparse(names=\"emp_name\temp_id\")\r\n";
}

// d_orders, as release 9 writes it: "export.pdf(method=0distill..." without
// a blank, a computed field and a nested report without names, and the
// expression forms of later releases (a retrieve argument, a relative row,
// cumulative and distinct aggregates, bitmap) next to a function of the
// application's own.
inline std::string ordersSyntax() {
    // Here retrieve is a plain SELECT, not a PBSELECT, and :ad_from is declared in arguments,
    // which lets the expression of c_since refer to it. amount[-1] means the value in the row
    // before. The second compute and the report have no name=, so the engine has to supply one:
    // compute_1 and report_1 in the expected rows. The closing quote of each expression is
    // followed by border= without a blank, which a reader of the syntax has to accept. f_tax is
    // defined nowhere here, so its type cannot be known. Only c_share carries a format.
    return "release 9;\r\n"
           "datawindow(units=0 timer_interval=0 color=1073741824 processing=1 print.orientation = 0 "
           "print.paper.size = 0 )\r\n"
           "header(height=77 )\r\nsummary(height=81 )\r\nfooter(height=0 )\r\ndetail(height=81 )\r\n"
           "table(column=(type=number updatewhereclause=yes name=amount dbname=\"orders.amount\" )\r\n"
           " column=(type=char(10) updatewhereclause=yes name=cust dbname=\"orders.cust\" )\r\n"
           " retrieve=\"SELECT amount, cust FROM orders WHERE since >= :ad_from\" "
           "arguments=((\"ad_from\", date)) )\r\n"
           "compute(band=header alignment=\"0\" expression=\"'Since ' + string(ad_from, 'yyyy-mm-dd')\"border=\"0\" "
           "x=\"5\" y=\"4\" height=\"64\" width=\"600\" name=c_since )\r\n"
           "compute(band=detail alignment=\"1\" expression=\"amount - amount[-1]\"border=\"0\" x=\"5\" y=\"4\" "
           "height=\"64\" width=\"300\" )\r\n"
           "compute(band=detail alignment=\"1\" expression=\"cumulativeSum(amount for all)\"border=\"0\" x=\"310\" "
           "y=\"4\" height=\"64\" width=\"300\" name=c_running )\r\n"
           "compute(band=detail alignment=\"1\" expression=\"cumulativePercent(amount for all)\"border=\"0\" "
           "x=\"615\" y=\"4\" height=\"64\" width=\"300\" format=\"0.00%\" name=c_share )\r\n"
           "compute(band=summary alignment=\"1\" expression=\"count(cust for all distinct cust)\"border=\"0\" "
           "x=\"5\" y=\"4\" height=\"64\" width=\"300\" name=c_customers )\r\n"
           "compute(band=detail alignment=\"0\" expression=\"bitmap(if(amount > 100, 'big.bmp', 'small.bmp'))\""
           "border=\"0\" x=\"920\" y=\"4\" height=\"64\" width=\"64\" name=c_flag )\r\n"
           "compute(band=detail alignment=\"1\" expression=\"f_tax(amount)\"border=\"0\" x=\"990\" y=\"4\" "
           "height=\"64\" width=\"300\" name=c_tax )\r\n"
           "report(band=summary dataobject=\"d_dept\" x=\"5\" y=\"80\" height=\"200\" width=\"1100\" border=\"0\" "
           "criteria=\"\" nest_arguments=((\" cust \")) trail_footer = yes )\r\n"
           "htmltable(border=\"1\" )\r\n"
           "export.pdf(method=0distill.customPostScript=\"0\" xslfop.print=\"0\" )\r\n";
}

// The report that d_emp and d_orders nest. It declares one retrieve argument, a_emp, to match the
// single nest argument each of them passes, and needs no more than one column, since the outline
// lists a nested report by name, DataWindow and arguments and not by its contents.
inline std::string deptSyntax() {
    return "release 5;\r\n"
           "datawindow(units=0 processing=0 )\r\n"
           "detail(height=81 )\r\n"
           "table(column=(type=long name=dept_id dbname=\"dept.dept_id\" )\r\n"
           " retrieve=\"SELECT dept_id FROM dept WHERE emp = :a_emp\" arguments=((\"a_emp\", number)) )\r\n";
}

} // namespace vxtest
