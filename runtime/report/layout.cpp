/*
 * Turns parsed DataWindow syntax into the layout model and applies later changes to it.
 * fromSyntax() parses the text and build() sorts each statement into properties, bands, columns,
 * groups, objects or kept statements; only then are the objects indexed and the unnamed ones
 * named. A column id is a position in columns_ counted from 1, so removing a column means
 * renumbering the objects behind it. byName_ holds plain pointers to objects that objects_ owns,
 * and must be rebuilt after objects are erased. Each successful change takes a new version number.
 */
#include "runtime/report/layout.h"

#include "runtime/report/rows.h"
#include "runtime/text/strings.h"

#include <algorithm>
#include <unordered_set>

namespace rt {

namespace {

std::string valueText(const syntax::Value &v) { return v.toSource(); }

bool isBandStatement(std::string_view name) {
    return name == "header" || name == "detail" || name == "summary" || name == "footer";
}

// Gives the place of a band from the top of the page down: header, group headers, detail, group
// trailers, summary, footer. `level` orders the bands within one rank.
int bandRank(const std::string &name, int &level) {
    level = 0;
    if (name == "header") return 0;
    if (name == "detail") return 2;
    if (name == "summary") return 4;
    if (name == "footer") return 5;
    if (name.rfind("header.", 0) == 0) {
        level = static_cast<int>(propertyNumber(std::string_view(name).substr(7)));
        return 1;
    }
    if (name.rfind("trailer.", 0) == 0) {
        // Negated so that trailers close in the reverse order of the headers: trailer.2 gets -2
        // and sorts before trailer.1 with -1.
        level = -static_cast<int>(propertyNumber(std::string_view(name).substr(8)));
        return 3;
    }
    return 6;
}

} // namespace

bool ArgumentDef::isList() const {
    std::string t = Lower(type);
    // The size test asks for something before the ending: "numberlist" is a list type, the bare
    // word "list" is not.
    return t.size() > 4 && t.compare(t.size() - 4, 4, "list") == 0;
}

bool DataWindowObject::isObjectKind(std::string_view kind) {
    static const char *const kinds[] = {"text",    "column",  "compute", "report",    "line",
                                        "rectangle", "roundrectangle", "ellipse", "bitmap", "graph",
                                        "ole",     "button",  "groupbox", "tableblob", "inkpicture",
                                        "ink",     "animation", "picture"};
    for (const char *k : kinds)
        if (EqualsNoCase(kind, k)) return true;
    return false;
}

// On failure answers null with the reason in `error`; on success `error` is cleared, so a text
// left from an earlier call does not remain. Syntax that parses but holds no statement counts as a
// failure too.
std::unique_ptr<DataWindowObject> DataWindowObject::fromSyntax(std::string_view text, std::string &error) {
    syntax::ParseResult r = syntax::parse(text);
    if (!r.ok()) {
        error = std::move(r.error);
        return nullptr;
    }
    if (r.tree.statements.empty()) {
        error = "line 1: datawindow statement expected near end of syntax";
        return nullptr;
    }
    auto obj = std::unique_ptr<DataWindowObject>(new DataWindowObject);
    obj->build(std::move(r.tree));
    error.clear();
    return obj;
}

void DataWindowObject::touch() { version_ = nextChangeNumber(); }

void DataWindowObject::setSparse(std::vector<std::string> names) {
    sparse_ = std::move(names);
    touch();
}

// Takes the tree over and may move statements out of it, so the caller must not read it
// afterwards. Names of statements are matched in lower case.
void DataWindowObject::build(syntax::Tree &&tree) {
    version_ = nextChangeNumber();
    release_ = tree.release;
    int nextLevel = 1;
    for (auto &st : tree.statements) {
        std::string kind = Lower(st.name);
        if (kind == "datawindow") {
            for (auto &p : st.props) datawindow_.set(p.name, valueText(p.value));
        } else if (isBandStatement(kind)) {
            // A band statement that appears twice adds to the same band, and a property set again
            // goes through the same set() call.
            Band *b = findBand(kind);
            if (!b) {
                bands_.push_back(Band{kind, {}});
                b = &bands_.back();
            }
            for (auto &p : st.props) b->props.set(p.name, valueText(p.value));
        } else if (kind == "table") {
            for (auto &p : st.props) {
                // Column blocks become entries of columns_ and are not stored in table_. Their
                // order here fixes the column ids: the first block is id 1.
                if (EqualsNoCase(p.name, "column") && p.value.kind == syntax::Value::Kind::Block) {
                    TableColumn c;
                    for (auto &cp : p.value.props) c.props.set(cp.name, valueText(cp.value));
                    c.name = c.props.get("name");
                    // A column without a type is read as char(0).
                    c.type = ColumnType::parse(c.props.get("type", "char(0)"));
                    if (const std::string *v = c.props.find("values")) c.codeTable = parseCodeTable(*v);
                    columns_.push_back(std::move(c));
                } else if (EqualsNoCase(p.name, "arguments") && p.value.kind == syntax::Value::Kind::List) {
                    for (auto &a : p.value.items) {
                        ArgumentDef def;
                        // An argument written as a list gives its name and then its type; a bare
                        // item gives a name only and leaves the type empty. The whole property is
                        // also stored in table_ below.
                        if (a.kind == syntax::Value::Kind::List) {
                            if (!a.items.empty()) def.name = a.items[0].text;
                            if (a.items.size() > 1) def.type = a.items[1].text;
                        } else {
                            def.name = a.text;
                        }
                        arguments_.push_back(std::move(def));
                    }
                    table_.set(p.name, valueText(p.value));
                } else if (!p.name.empty()) {
                    table_.set(p.name, valueText(p.value));
                }
            }
        } else if (kind == "group") {
            Group g;
            const syntax::Property *lv = syntax::findProperty(st.props, "level");
            // A group without a level, or with one below 1, takes the level after the previous
            // group's. Groups written with no level, level 4 and no level get 1, 4 and 5.
            g.level = lv ? static_cast<int>(propertyNumber(lv->value.text, nextLevel)) : nextLevel;
            if (g.level < 1) g.level = nextLevel;
            nextLevel = g.level + 1;
            Band header{"header." + std::to_string(g.level), {}};
            Band trailer{"trailer." + std::to_string(g.level), {}};
            for (auto &p : st.props) {
                std::string n = Lower(p.name);
                if (n == "by") {
                    if (p.value.kind == syntax::Value::Kind::List)
                        for (auto &i : p.value.items) g.by.push_back(i.text);
                    else
                        g.by.push_back(p.value.text);
                } else if (n.rfind("header.", 0) == 0) {
                    // Strips the 7 characters of "header.", so header.height on the group becomes
                    // height on its header band. The 8 characters of "trailer." go the same way
                    // below.
                    header.props.set(n.substr(7), valueText(p.value));
                } else if (n.rfind("trailer.", 0) == 0) {
                    trailer.props.set(n.substr(8), valueText(p.value));
                }
                // The band properties also stay in the group's own set under their full names;
                // only "by" is left out, as its columns are in g.by.
                if (n != "by" && !p.name.empty()) g.props.set(p.name, valueText(p.value));
            }
            groups_.push_back(std::move(g));
            bands_.push_back(std::move(header));
            bands_.push_back(std::move(trailer));
        } else if (kind == "sparse") {
            const syntax::Property *names = syntax::findProperty(st.props, "names");
            if (names) {
                std::string_view all = names->value.text;
                size_t start = 0;
                // Splits at tabs and drops blank pieces, so doubled or trailing tabs add no empty
                // name. `start` may equal the size after a trailing tab, which gives one last
                // empty piece.
                while (start <= all.size()) {
                    size_t tab = all.find('\t', start);
                    std::string_view one = all.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start);
                    if (!TrimView(one).empty()) sparse_.push_back(std::string(TrimView(one)));
                    if (tab == std::string_view::npos) break;
                    start = tab + 1;
                }
            }
        } else if (isObjectKind(kind) || syntax::findProperty(st.props, "band")) {
            addObjectFrom(st, false);
        } else {
            // Moves the whole statement away, which is possible because `kind` is a separate copy
            // and nothing reads `st` after this.
            kept_.push_back(std::move(st));
        }
    }
    // Adds the four standard bands that the syntax left out, so that findBand() finds each of them
    // after a build.
    for (const char *b : {"header", "detail", "summary", "footer"})
        if (!findBand(b)) bands_.push_back(Band{b, {}});
    // Statements may come in any order, so the bands are put in page order here. The sort is
    // stable: bands with equal rank and level keep their syntax order. It moves the elements, so a
    // Band pointer taken earlier would no longer point to the same band.
    std::stable_sort(bands_.begin(), bands_.end(), [](const Band &a, const Band &b) {
        int la = 0, lb = 0;
        int ra = bandRank(a.name, la), rb = bandRank(b.name, lb);
        if (ra != rb) return ra < rb;
        return la < lb;
    });
    std::stable_sort(groups_.begin(), groups_.end(), [](const Group &a, const Group &b) { return a.level < b.level; });
    // Naming comes last because it must know every written object name and every column name, and
    // the table statement may follow the objects.
    indexObjects();
    nameUnnamed(0);
}

// Relies on byName_ holding the names given so far. With a column "text_1" in the table, the first
// unnamed text object becomes "text_2".
void DataWindowObject::nameUnnamed(size_t from) {
    std::unordered_set<std::string> columns;
    for (const auto &c : columns_) columns.insert(Lower(c.name));
    auto taken = [&](const std::string &lower) { return byName_.count(lower) || columns.count(lower); };
    std::unordered_map<std::string, long> next;  // per kind: the first number not tried yet
    for (size_t i = from; i < objects_.size(); ++i) {
        ReportObject &o = *objects_[i];
        if (!o.name.empty()) continue;
        const long id = o.columnId();
        // The id is checked against the table before it is used as an index. A second unnamed
        // object for the same column finds the name taken and falls to the else branch, for
        // example "column_1".
        if (id >= 1 && id <= static_cast<long>(columns_.size()) &&
            !byName_.count(Lower(columns_[static_cast<size_t>(id - 1)].name))) {
            o.name = columns_[static_cast<size_t>(id - 1)].name;
        } else {
            // The counter lives for one call, so naming many objects does not try the low numbers
            // again for each. A later call starts at 1 again and so finds numbers that have become
            // free.
            long &n = next.try_emplace(o.kind, 1).first->second;
            while (taken(Lower(o.kind + "_" + std::to_string(n)))) ++n;
            o.name = o.kind + "_" + std::to_string(n++);
        }
        // Registered at once, so that the next unnamed object in this loop sees the name as taken.
        byName_.emplace(Lower(o.name), &o);
    }
}

// `checkKind` is true for an object added to a finished layout and false while the syntax is read.
// Only the first case tests kind, duplicate name and column id. All tests come before the object
// is stored, so a refused one leaves the layout as it was.
std::string DataWindowObject::addObjectFrom(const syntax::Statement &st, bool checkKind) {
    std::string kind = Lower(st.name);
    if (checkKind && !isObjectKind(kind)) return "unknown object kind '" + st.name + "'";
    auto o = std::make_unique<ReportObject>();
    o->kind = kind;
    o->line = st.line;
    for (auto &p : st.props)
        if (!p.name.empty()) o->props.set(p.name, valueText(p.value));
    o->name = o->props.get("name");
    if (checkKind) {
        if (!o->name.empty() && findObject(o->name)) return "object '" + o->name + "' exists already";
        if (kind == "column") {
            long id = o->columnId();
            if (id < 1 || id > static_cast<long>(columns_.size())) return "column id out of range";
        }
    }
    // emplace() keeps an existing entry, so the first of several objects with one name is the one
    // found. The pointer stays valid when the unique_ptr moves into objects_ or the vector grows.
    if (!o->name.empty()) byName_.emplace(Lower(o->name), o.get());
    objects_.push_back(std::move(o));
    // While the syntax is read, the objects are named once all are in.
    if (checkKind) nameUnnamed(objects_.size() - 1);
    version_ = nextChangeNumber();
    return {};
}

std::string DataWindowObject::addObject(const syntax::Statement &st) { return addObjectFrom(st, true); }

// Walks in syntax order, so the first object of a name wins again. When that one is destroyed, a
// later object with the same name becomes the one found.
void DataWindowObject::indexObjects() {
    byName_.clear();
    for (auto &o : objects_)
        if (!o->name.empty()) byName_.emplace(Lower(o->name), o.get());
}

int DataWindowObject::findColumn(std::string_view name) const {
    name = TrimView(name);
    // "#3" answers index 2. A number outside the table, or text that is no number and so gives 0,
    // answers -1.
    if (!name.empty() && name.front() == '#') {
        long n = propertyNumber(name.substr(1), 0);
        return n >= 1 && n <= static_cast<long>(columns_.size()) ? static_cast<int>(n - 1) : -1;
    }
    for (size_t i = 0; i < columns_.size(); ++i)
        if (EqualsNoCase(columns_[i].name, name)) return static_cast<int>(i);
    return -1;
}

Band *DataWindowObject::findBand(std::string_view name) {
    for (auto &b : bands_)
        if (EqualsNoCase(b.name, name)) return &b;
    return nullptr;
}

const Band *DataWindowObject::findBand(std::string_view name) const {
    return const_cast<DataWindowObject *>(this)->findBand(name);
}

ReportObject *DataWindowObject::findObject(std::string_view name) {
    auto it = byName_.find(Lower(name));
    return it == byName_.end() ? nullptr : it->second;
}

const ReportObject *DataWindowObject::findObject(std::string_view name) const {
    return const_cast<DataWindowObject *>(this)->findObject(name);
}

const ReportObject *DataWindowObject::columnObject(size_t index) const {
    // Objects that are not columns have column id 0, while the id sought is at least 1, so they
    // cannot match.
    for (auto &o : objects_)
        if (o->columnId() == static_cast<long>(index) + 1) return o.get();
    return nullptr;
}

bool DataWindowObject::destroyObject(std::string_view name) {
    auto it = std::find_if(objects_.begin(), objects_.end(),
                           [&](const auto &o) { return EqualsNoCase(o->name, name); });
    if (it == objects_.end()) return false;
    objects_.erase(it);
    // The index still points to the object just freed, so it must be rebuilt before the next
    // lookup by name.
    indexObjects();
    version_ = nextChangeNumber();
    return true;
}

// Removing the second of four columns deletes the objects with id 2 and turns ids 3 and 4 into 2
// and 3. An unknown name answers false and changes nothing.
bool DataWindowObject::destroyColumn(std::string_view name) {
    int index = findColumn(name);
    if (index < 0) return false;
    long id = index + 1;
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(), [&](const auto &o) { return o->columnId() == id; }),
                   objects_.end());
    // Must run after the objects of the removed column are gone, or those behind it would take
    // over its id and be erased with them.
    for (auto &o : objects_) {
        long oid = o->columnId();
        if (oid > id) o->props.set("id", std::to_string(oid - 1));
    }
    columns_.erase(columns_.begin() + index);
    indexObjects();
    version_ = nextChangeNumber();
    return true;
}

} // namespace rt

namespace rt {

std::unique_ptr<DataWindowObject> DataWindowObject::clone() const {
    auto c = std::unique_ptr<DataWindowObject>(new DataWindowObject);
    c->release_ = release_;
    c->datawindow_ = datawindow_;
    c->table_ = table_;
    c->columns_ = columns_;
    c->bands_ = bands_;
    c->groups_ = groups_;
    // The objects are held by unique_ptr, so each is copied into one of its own; changes to the
    // clone do not reach the source.
    for (const auto &o : objects_) c->objects_.push_back(std::make_unique<ReportObject>(*o));
    c->sparse_ = sparse_;
    c->kept_ = kept_;
    c->arguments_ = arguments_;
    // byName_ is rebuilt and not copied, because its pointers would lead to the source's objects.
    c->indexObjects();
    c->version_ = nextChangeNumber();
    return c;
}

} // namespace rt
