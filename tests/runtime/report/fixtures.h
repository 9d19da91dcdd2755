/*
 * Holds DataWindow layouts as constant strings, which tests load with DataStore::Create and then
 * query or change. Adjacent C++ literals join into one text, so the line breaks in it are just the
 * written \r\n or \n. Two levels of escaping meet here: C++ resolves \" and \t, while a tilde, as
 * in ~\" or ~t, stays in the text for the DataWindow reader. Tests assert names and numbers from
 * these strings, such as emp_id at x 5 or report_name at x 51, so an edit here can break them. The
 * composite refers to its nested layouts by dataobject name instead of containing them.
 */
#pragma once
// DataWindow syntax fixtures in the forms PowerBuilder writes them, one per
// presentation style, PowerBuilder 5 and later releases.
#include <string>

namespace fixture {

// Grid, PowerBuilder 5 export with its header lines, a PBSELECT with a join,
// a where clause on an argument, an order; code table, key, validation,
// suppression, a computed field, a property expression.
inline const std::string kGridPb5 =
    "$PBExportHeader$d_employee.srd\r\n"
    "$PBExportComments$Employees by department\r\n"
    "release 5;\r\n"
    "datawindow(units=0 timer_interval=0 color=16777215 processing=1 print.documentname=\"\" "
    "print.orientation = 1 print.margin.left = 110 print.margin.right = 110 print.margin.top = 96 "
    "print.margin.bottom = 96 print.paper.source = 0 print.paper.size = 9 print.prompt=no grid.lines=0 )\r\n"
    "header(height=77 color=\"536870912\" )\r\n"
    "summary(height=1 color=\"536870912\" )\r\n"
    "footer(height=1 color=\"536870912\" )\r\n"
    "detail(height=85 color=\"536870912\" )\r\n"
    "table(column=(type=long update=yes updatewhereclause=yes key=yes name=emp_id dbname=\"employee.emp_id\" )\r\n"
    " column=(type=char(20) update=yes updatewhereclause=yes name=emp_lname dbname=\"employee.emp_lname\" "
    "validation=\"len(emp_lname) > 0\" validationmsg=\"Name required\" )\r\n"
    " column=(type=decimal(2) update=yes updatewhereclause=yes name=salary dbname=\"employee.salary\" )\r\n"
    " column=(type=char(1) update=yes updatewhereclause=yes name=status dbname=\"employee.status\" "
    "values=\"Active\tA/On leave\tL/Terminated 1//2\tT/\" )\r\n"
    " column=(type=long updatewhereclause=yes name=dept_id dbname=\"department.dept_id\" )\r\n"
    " column=(type=datetime updatewhereclause=yes name=start_date dbname=\"employee.start_date\" )\r\n"
    " retrieve=\"PBSELECT( VERSION(400) TABLE(NAME=~\"employee~\" ) TABLE(NAME=~\"department~\" ) "
    "COLUMN(NAME=~\"employee.emp_id~\") COLUMN(NAME=~\"employee.emp_lname~\") COLUMN(NAME=~\"employee.salary~\") "
    "COLUMN(NAME=~\"employee.status~\") COLUMN(NAME=~\"department.dept_id~\") COLUMN(NAME=~\"employee.start_date~\")"
    "JOIN (LEFT=~\"employee.dept_id~\" OP =~\"=~\"RIGHT=~\"department.dept_id~\" )"
    "WHERE(    EXP1 =~\"employee.salary~\"   OP =~\">~\"    EXP2 =~\":amin~\"    LOGIC =~\"and~\" ) "
    "WHERE(    EXP1 =~\"employee.status~\"   OP =~\"<>~\"    EXP2 =~\"'T'~\" ) "
    "ORDER(NAME=~\"employee.emp_lname~\" ASC=yes ) ORDER(NAME=~\"employee.salary~\" ASC=no ) ) "
    "ARG(NAME = ~\"amin~\" TYPE = number) \" update=\"employee\" updatewhere=1 updatekeyinplace=no "
    "arguments=((\"amin\", number)) sort=\"dept_id A emp_lname A \" )\r\n"
    "text(band=header alignment=\"2\" text=\"Emp Id\" border=\"0\" color=\"33554432\" x=\"5\" y=\"4\" height=\"64\" "
    "width=\"329\"  name=emp_id_t  font.face=\"MS Sans Serif\" font.height=\"-8\" font.weight=\"400\"  font.family=\"2\" "
    "font.pitch=\"2\" font.charset=\"0\" background.mode=\"1\" background.color=\"536870912\" )\r\n"
    "text(band=header alignment=\"2\" text=\"Last Name\" border=\"0\" color=\"33554432\" x=\"338\" y=\"4\" height=\"64\" "
    "width=\"512\"  name=emp_lname_t  font.face=\"MS Sans Serif\" font.height=\"-8\" font.weight=\"400\" )\r\n"
    "column(band=detail id=1 alignment=\"1\" tabsequence=10 border=\"0\" color=\"33554432\" x=\"5\" y=\"4\" "
    "height=\"76\" width=\"329\" format=\"[general]\"  name=emp_id edit.limit=0 edit.case=any "
    "edit.focusrectangle=no edit.autoselect=yes edit.autohscroll=yes  font.face=\"MS Sans Serif\" "
    "font.height=\"-8\" font.weight=\"400\"  font.family=\"2\" font.pitch=\"2\" font.charset=\"0\" "
    "background.mode=\"1\" background.color=\"536870912\" )\r\n"
    "column(band=detail id=2 alignment=\"0\" tabsequence=20 border=\"0\" color=\"0~tif(salary > 50000, 255, 0)\" "
    "x=\"338\" y=\"4\" height=\"76\" width=\"512\" name=emp_lname edit.limit=20 edit.case=any "
    "font.face=\"MS Sans Serif\" font.height=\"-8\" font.weight=\"400~tif(status='A',700,400)\" )\r\n"
    "column(band=detail id=3 alignment=\"1\" tabsequence=32766 border=\"0\" color=\"0\" x=\"855\" y=\"4\" "
    "height=\"76\" width=\"300\" format=\"#,##0.00\" name=salary visible=\"1~tif(status='T',0,1)\" "
    "edit.limit=0 edit.case=any font.face=\"MS Sans Serif\" font.height=\"-8\" )\r\n"
    "column(band=detail id=4 alignment=\"0\" tabsequence=30 border=\"0\" color=\"0\" x=\"1160\" y=\"4\" "
    "height=\"76\" width=\"200\" name=status ddlb.limit=0 ddlb.allowedit=no ddlb.case=any "
    "font.face=\"MS Sans Serif\" font.height=\"-8\" protect=\"1\" )\r\n"
    "column(band=detail id=5 alignment=\"1\" tabsequence=0 border=\"0\" color=\"0\" x=\"1365\" y=\"4\" "
    "height=\"76\" width=\"150\" name=dept_id visible=\"0\" edit.limit=0 )\r\n"
    "compute(band=summary alignment=\"1\" expression=\"sum(salary for all)\"border=\"0\" color=\"0\" x=\"855\" "
    "y=\"4\" height=\"64\" width=\"300\" format=\"#,##0.00\"  name=total_salary  font.face=\"MS Sans Serif\" "
    "font.height=\"-8\" font.weight=\"700\" )\r\n"
    "compute(band=detail alignment=\"0\" expression=\"emp_lname + ' (' + string(emp_id) + ')'\"border=\"0\" "
    "color=\"0\" x=\"1520\" y=\"4\" height=\"64\" width=\"600\" name=label_text )\r\n"
    "line(band=header x1=\"0\" y1=\"72\" x2=\"2200\" y2=\"72\" pen.style=\"0\" pen.width=\"5\" pen.color=\"0\" "
    "background.mode=\"2\" background.color=\"16777215\" )\r\n"
    "sparse(names=\"dept_id\temp_lname\")\r\n";

// Freeform, PowerBuilder 9: no export header, plain SQL retrieve with two
// arguments, a date column, the HTML and XML blocks of later releases, a
// check box column and an unknown object kind.
inline const std::string kFreeformPb9 =
    "release 9;\n"
    "datawindow(units=0 timer_interval=0 color=1073741824 processing=0 HTMLDW=no print.printername=\"\" "
    "print.documentname=\"\" print.orientation = 0 print.margin.left = 110 print.margin.right = 110 "
    "print.margin.top = 96 print.margin.bottom = 96 print.paper.source = 0 print.paper.size = 0 "
    "print.canusedefaultprinter=yes print.prompt=no print.buttons=no print.preview.buttons=no "
    "print.cliptext=no print.overrideprintjob=no print.collate=yes hidegrayline=no readonly=yes )\n"
    "header(height=0 color=\"536870912\" )\n"
    "summary(height=0 color=\"536870912\" )\n"
    "footer(height=0 color=\"536870912\" )\n"
    "detail(height=400 color=\"536870912\" )\n"
    "table(column=(type=char(40) updatewhereclause=yes name=name dbname=\"customer.name\" )\n"
    " column=(type=date updatewhereclause=yes name=since dbname=\"customer.since\" )\n"
    " column=(type=char(1) updatewhereclause=yes name=active dbname=\"customer.active\" "
    "values=\"Active\tY/Active\tN\" )\n"
    " column=(type=time updatewhereclause=yes name=call_at dbname=\"customer.call_at\" )\n"
    " column=(type=ulong updatewhereclause=yes name=visits dbname=\"customer.visits\" )\n"
    " column=(type=real updatewhereclause=yes name=rating dbname=\"customer.rating\" )\n"
    " column=(type=number updatewhereclause=yes name=balance dbname=\"customer.balance\" )\n"
    " retrieve=\"SELECT name, since, active, call_at, visits, rating, balance FROM customer "
    "WHERE region = :as_region AND since >= :ad_from ORDER BY name\" "
    "arguments=((\"as_region\", string),(\"ad_from\", date)) )\n"
    "text(band=detail alignment=\"1\" text=\"Name:\" border=\"0\" color=\"33554432\" x=\"37\" y=\"4\" "
    "height=\"64\" width=\"265\" html.valueishtml=\"0\"  name=name_t visible=\"1\"  font.face=\"Arial\" "
    "font.height=\"-10\" font.weight=\"400\"  font.family=\"2\" font.pitch=\"2\" font.charset=\"0\" "
    "background.mode=\"1\" background.color=\"536870912\" )\n"
    "column(band=detail id=1 alignment=\"0\" tabsequence=10 border=\"0\" color=\"33554432\" x=\"320\" y=\"4\" "
    "height=\"76\" width=\"1134\" format=\"[general]\" html.valueishtml=\"0\"  name=name visible=\"1\" "
    "edit.limit=40 edit.case=any edit.focusrectangle=no edit.autoselect=yes edit.autohscroll=yes  "
    "font.face=\"Arial\" font.height=\"-10\" font.weight=\"400\" )\n"
    "column(band=detail id=2 alignment=\"0\" tabsequence=20 border=\"0\" color=\"33554432\" x=\"320\" y=\"100\" "
    "height=\"76\" width=\"400\" format=\"yyyy-mm-dd\" name=since visible=\"1\" editmask.mask=\"yyyy-mm-dd\" )\n"
    "column(band=detail id=3 alignment=\"0\" tabsequence=30 border=\"0\" color=\"33554432\" x=\"320\" y=\"200\" "
    "height=\"76\" width=\"400\" name=active visible=\"1\" checkbox.text=\"Active\" checkbox.on=\"Y\" "
    "checkbox.off=\"N\" checkbox.scale=no checkbox.threed=yes )\n"
    "inkpicture(band=detail x=\"800\" y=\"200\" height=\"100\" width=\"100\" name=signature visible=\"1\" )\n"
    "htmltable(border=\"1\" )\n"
    "htmlgen(clientevents=\"1\" clientvalidation=\"1\" clientcomputedfields=\"1\" clientformatting=\"0\" "
    "clientscriptable=\"0\" generatejavascript=\"1\" encodeselflinkargs=\"1\" netscapelayers=\"0\" )\n"
    "xhtmlgen() cssgen(sessionspecific=\"0\" )\n"
    "xmlgen(inline=\"0\" )\n"
    "export.xml(headgroups=\"1\" includewhitespace=\"0\" metadatatype=0 savemetadata=0 )\n"
    "import.xml()\n"
    "export.pdf(method=0 distill.custompostscript=\"0\" xslfop.print=\"0\" )\n";

// Group: the script lines of an outline, grouped by control, type and name,
// with line numbers counted within each group.
inline const std::string kGroup =
    "release 5;\n"
    "datawindow(units=0 timer_interval=0 color=16777215 processing=0 print.orientation = 0 print.paper.size = 0 )\n"
    "header(height=1 color=\"536870912\" )\n"
    "summary(height=1 color=\"536870912\" )\n"
    "footer(height=1 color=\"536870912\" )\n"
    "detail(height=57 color=\"536870912\" )\n"
    "table(column=(type=char(60) updatewhereclause=no name=control dbname=\"control\" )\n"
    " column=(type=char(2) updatewhereclause=no name=type dbname=\"type\" "
    "values=\"Event\tE/UserEvent\tEU/CotrolEvent\tEC/PublicFunc\tF1/PrivateFunc\tF2/ProtectedFunc\tF3/"
    "PublicProc\tS1/PrivateProc\tS2/ProtectedProc\tS3/MenuScript\tM/\" )\n"
    " column=(type=char(500) updatewhereclause=no name=name dbname=\"name\" )\n"
    " column=(type=char(300) updatewhereclause=no name=content dbname=\"content\" )\n"
    " )\n"
    "group(level=1 header.height=133 trailer.height=53 by=(\"control\" \"type\" \"name\" ) "
    "header.color=\"536870912\" trailer.color=\"536870912\" newpage=no resetpagecount=no )\n"
    "column(band=header.1 id=2 alignment=\"0\" tabsequence=32766 border=\"0\" color=\"0\" x=\"10\" y=\"36\" "
    "height=\"61\" width=\"362\" name=type ddlb.limit=0 font.face=\"Arial\" font.height=\"-8\" font.weight=\"700\" )\n"
    "compute(band=header.1 alignment=\"0\" expression=\"if(pos('F1,F2,F3,S1,S2,S3',type)>0, name,  "
    "control +'.'+name)\"border=\"0\" color=\"0\" x=\"384\" y=\"8\" height=\"118\" width=\"2876\" "
    "name=title  font.face=\"Arial\" font.height=\"-8\" font.weight=\"700\" )\n"
    "compute(band=detail alignment=\"1\" expression=\"string( getrow() - first(  getrow()  for group 1 ) + 1 ) + ':'\""
    "border=\"0\" color=\"0\" x=\"10\" y=\"0\" height=\"57\" width=\"87\" format=\"[general]\" name=lineno )\n"
    "compute(band=detail alignment=\"0\" expression=\" content \"border=\"0\" color=\"0\" x=\"110\" y=\"0\" "
    "height=\"57\" width=\"3150\" format=\"[general]\" name=scripttext )\n";

// Composite: three nested reports, one with arguments and criteria.
inline const std::string kComposite =
    "release 6;\n"
    "datawindow(units=0 timer_interval=0 color=1090519039 processing=5 print.orientation = 2 "
    "print.paper.size = 9 print.margin.left = 110 print.margin.right = 110 )\n"
    "header(height=305 color=\"536870912\" )\n"
    "summary(height=1 color=\"536870912\" )\n"
    "footer(height=149 color=\"536870912\" )\n"
    "detail(height=1053 color=\"536870912\" )\n"
    "table(column=(type=char(10) updatewhereclause=yes name=a dbname=\"a\" ) )\n"
    "text(band=header alignment=\"0\" text=\"Report Name\" border=\"0\" color=\"0\" x=\"51\" y=\"24\" height=\"61\" "
    "width=\"1788\" name=report_name font.face=\"Arial\" font.height=\"-9\" font.weight=\"700\" )\n"
    "report(band=detail dataobject=\"d_child\" x=\"46\" y=\"20\" height=\"121\" width=\"3300\" border=\"2\" "
    "criteria=\"\" nest_arguments=((\"a\")) trail_footer = yes  name=summary visible=\"1\" )\n"
    "report(band=detail dataobject=\"d_child\" x=\"46\" y=\"160\" height=\"121\" width=\"3300\" border=\"0\" "
    "criteria=\"\" trail_footer = yes  name=Column1 )\n"
    "report(band=detail dataobject=\"d_missing\" x=\"46\" y=\"300\" height=\"121\" width=\"3300\" border=\"0\" "
    "trail_footer = yes  name=broken )\n"
    "compute(band=footer alignment=\"1\" expression=\"'Page ' + page() + ' of ' + pageCount()\"border=\"0\" "
    "color=\"0\" x=\"2775\" y=\"72\" height=\"57\" width=\"577\" format=\"[general]\" )\n";

// The child layout of the composite: tabular, two columns.
inline const std::string kChild =
    "release 5;\n"
    "datawindow(units=0 processing=0 )\n"
    "header(height=60 )\ndetail(height=60 )\nsummary(height=1 )\nfooter(height=1 )\n"
    "table(column=(type=char(20) name=code dbname=\"code\" ) column=(type=number name=amount dbname=\"amount\" ) "
    "sort=\"code A\" )\n"
    "column(band=detail id=1 x=\"10\" y=\"0\" height=\"60\" width=\"200\" name=code )\n"
    "column(band=detail id=2 x=\"220\" y=\"0\" height=\"60\" width=\"200\" format=\"#,##0\" name=amount )\n";

// N-up (two rows across), label, crosstab and graph presentations.
inline const std::string kNup =
    "release 5;\n"
    "datawindow(units=0 processing=0 rows_per_detail=2 )\n"
    "header(height=0 )\ndetail(height=80 )\nsummary(height=0 )\nfooter(height=0 )\n"
    "table(column=(type=char(20) name=city dbname=\"city\" ) )\n"
    "column(band=detail id=1 x=\"10\" y=\"0\" height=\"60\" width=\"400\" name=city )\n"
    "column(band=detail id=1 x=\"500\" y=\"0\" height=\"60\" width=\"400\" name=city_1 )\n";

// Label sheet measured in thousandths of an inch (units=2), so label.width=2625 is 2.625 inches
// and label.height=1000 is one inch; 10 rows by 3 columns give 30 labels a sheet. The detail band
// is as high as one label and holds its whole content: the address ends at x 10 + 2500 = 2510, and
// the rounded frame, 2600 by 990, also stays inside the label. Keep these sizes in step when one
// changes. Only the detail band is declared, so a reader of this layout has to manage without
// header, summary and footer lines.
inline const std::string kLabel =
    "release 5;\n"
    "datawindow(units=2 processing=2 label.name=\"Avery 5160\" label.width=2625 label.height=1000 "
    "label.rows=10 label.columns=3 label.shape=roundrectangle label.ellipse_height=0 label.ellipse_width=0 )\n"
    "detail(height=1000 )\n"
    "table(column=(type=char(40) name=addr dbname=\"addr\" ) )\n"
    "column(band=detail id=1 x=\"10\" y=\"10\" height=\"160\" width=\"2500\" name=addr )\n"
    "roundrectangle(band=detail x=\"0\" y=\"0\" height=\"990\" width=\"2600\" brush.hatch=\"7\" "
    "brush.color=\"16777215\" pen.style=\"0\" pen.width=\"5\" pen.color=\"0\" ellipseheight=\"36\" "
    "ellipsewidth=\"41\" name=r_1 )\n";

// Crosstab (processing=4) whose PBSELECT holds the parts that the employee grid lacks: a COMPUTE,
// a GROUP and a HAVING, here sum(sales.amount) > 100. The quotes inside retrieve are written ~\"
// because a bare quote would end the retrieve value early. The crosstab line puts spaces around
// its equals signs and leaves rows empty, so both forms have to parse. The column object has id=2,
// which is the second table column, val; state has no column object of its own. The id counts
// table columns from 1, not objects in the layout.
inline const std::string kCrosstab =
    "release 5;\n"
    "datawindow(units=0 processing=4 )\n"
    "header(height=141 )\ndetail(height=73 )\nsummary(height=73 )\nfooter(height=0 )\n"
    "table(column=(type=char(20) name=state dbname=\"state\" ) column=(type=number name=val dbname=\"val\" ) "
    "retrieve=\"PBSELECT( VERSION(400) TABLE(NAME=~\"sales~\" ) COLUMN(NAME=~\"sales.state~\") "
    "COMPUTE(NAME=~\"sum(sales.amount)~\") GROUP(NAME=~\"sales.state~\") "
    "HAVING ( EXP1 =~\"sum(sales.amount)~\" OP =~\">~\" EXP2 =~\"100~\" ) ) \" )\n"
    "crosstab(band = foreground  crosstabonly = yes sourcenames = \"state, amount\" columns = \"state\" "
    "rows = \"\" values = \"sum(amount for crosstab)\" )\n"
    "column(band=detail id=2 x=\"10\" y=\"0\" height=\"60\" width=\"300\" name=val crosstab.repeat=yes )\n"
    "ellipse(band=header x=\"0\" y=\"0\" height=\"20\" width=\"20\" name=dot pen.width=\"1\" )\n";

// Graph (processing=3) with all four bands at height 0: its objects sit on band=background, so
// nothing depends on a detail row having room. The graph line has uneven spacing on purpose of no
// meaning to the syntax: depth=\"100\"x=\"10\" has no blank between two properties and range= 0
// has one after the sign, so a reader cannot split on blanks alone. The ~t in the title is a tab
// written as a DataWindow escape, unlike the real tab characters in the code tables above. The
// objects after it add kinds such as bitmap, button, groupbox and ole.
inline const std::string kGraph =
    "release 7;\n"
    "datawindow(units=0 processing=3 )\n"
    "header(height=0 )\ndetail(height=0 )\nsummary(height=0 )\nfooter(height=0 )\n"
    "table(column=(type=char(10) name=dept dbname=\"dept\" ) column=(type=number name=total dbname=\"total\" ) )\n"
    "graph(band=background height=\"1080\" width=\"2000\" graphtype=\"7\" perspective=\"2\" rotation=\"-20\" "
    "color=\"0\" backcolor=\"16777215\" shadecolor=\"8355711\" range= 0 border=\"0\" overlappercent=\"0\" "
    "spacing=\"100\" elevation=\"20\" depth=\"100\"x=\"10\" y=\"10\" name=gr_1 visible=\"1\" sizetodisplay=1 "
    "series=\"\" category=\"dept\" values=\"sum(total for graph)\" title=\"Totals~tby department\" "
    "title.dispattr.font.face=\"Arial\" category.label=\"Dept\" values.label=\"Sum\" )\n"
    "bitmap(band=background filename=\"logo.bmp\" x=\"0\" y=\"0\" height=\"100\" width=\"100\" border=\"0\" "
    "name=logo originalsize=yes )\n"
    "button(band=background text=\"Go\" x=\"0\" y=\"0\" height=\"100\" width=\"100\" name=b_go action=\"0\" )\n"
    "groupbox(band=background text=\"Box\" x=\"0\" y=\"0\" height=\"100\" width=\"100\" name=gb_1 )\n"
    "ole(band=background x=\"0\" y=\"0\" height=\"100\" width=\"100\" name=ole_1 )\n"
    "rectangle(band=background x=\"0\" y=\"0\" height=\"100\" width=\"100\" name=rect brush.hatch=\"6\" )\n";

} // namespace fixture
