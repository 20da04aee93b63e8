// Reading problem files: the TOML document checked for its types and its vocabulary, then its
// values given to the problem as their dialogs give them.
#include "problem/problem_file.h"

#include "base/problem_state.h"
#include "base/shown_text.h"
#include "expr/parser.h"
#include "problem/problem_edits.h"
#include "problem/problem_file_keys.h"
#include "problem/toml_nesting.h"
#include "problem/vocabulary.h"

#include <toml++/toml.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace kivo {

using namespace problem_file;

namespace {

// The names carry their article because they end messages such as "a table is expected, not an
// integer".
const char* typeName(const toml::node& n) {
    switch (n.type()) {
    case toml::node_type::table:
        return "a table";
    case toml::node_type::array:
        return "an array";
    case toml::node_type::string:
        return "a text";
    case toml::node_type::integer:
        return "an integer";
    case toml::node_type::floating_point:
        return "a number";
    case toml::node_type::boolean:
        return "true or false";
    case toml::node_type::date:
        return "a date";
    case toml::node_type::time:
        return "a time";
    case toml::node_type::date_time:
        return "a date and time";
    default:
        return "nothing";
    }
}

/// A number field as the file gives it: a number, or a formula to evaluate.
struct NumberEntry {
    // FieldInput has no default constructor, so a number stands here until Reader::number sets the
    // real input.
    FieldInput input = FieldInput::Number(0);
    // Numbers are printed again from their value, so 0x10 appears as 16.
    std::string text; ///< the value as the file writes it, for messages
    std::string key;
    std::string where; ///< "NAME:LINE"
};

/// A text field as the file gives it.
struct TextEntry {
    std::string text;
    std::string key;
    std::string where;
};

/// What the file gives, checked for its types and its vocabulary; not yet applied.
struct FileProblem {
    char choice = '\0';
    int m = 0;
    // Holds the rows given, which may be fewer than the mode has; the rest keep what the mode
    // starts with.
    std::vector<TextEntry> equations;
    std::vector<NumberEntry> initial;
    // An empty optional means the key is absent, and applyProblem then leaves the field as
    // choosing the mode set it.
    std::optional<NumberEntry> start, end, step, ratio, period, cut, vertLine;
    // In the order min_x, max_x, min_y, max_y, which applyProblem relies on when it picks an
    // element by index.
    std::optional<NumberEntry> axes[4];
    std::optional<NumberEntry> params[6];
    std::optional<TextEntry> y, z1, z2, title, hlabel, vlabel;
    std::optional<int> horizontal, vertical;
    std::string horizontalWhere, verticalWhere;
    std::optional<bool> backward, blinking;
    // Runs parallel to kColors: element i belongs to key i there.
    std::optional<Color> colors[std::size(kColors)];
    std::optional<TextEntry> method;       ///< [method] name
    std::optional<NumberEntry> rtol, atol; ///< [method] tolerances
};

// Takes typed values out of the document and gathers what there is to say about them. The getters
// return nothing both for an absent key and for a wrong type; only the second sets the error, so
// callers that must tell them apart ask failed().
class Reader {
public:
    // The name is held by reference and must outlive the reader.
    explicit Reader(const std::string& name) : m_name(name) {}

    std::string error;
    std::vector<std::string> remarks;
    bool failed() const { return !error.empty(); }

    std::string where(const toml::source_region& r) const {
        return m_name + ":" + std::to_string(r.begin.line);
    }
    void fail(const toml::source_region& r, const std::string& key, const std::string& what) {
        // The first error is kept and later ones are dropped, so checks may go on after a failure
        // without hiding its cause.
        if (error.empty()) error = where(r) + ": " + key + ": " + what;
    }
    // For a key that is absent, which has no place in the file to point at.
    void failNoLine(const std::string& key, const std::string& what) {
        if (error.empty()) error = m_name + ": " + key + ": " + what;
    }

    /// The keys of `table` that its section does not know are said and skipped.
    void checkKeys(const toml::table& table, const Section& section) {
        for (auto&& [key, node] : table) {
            const std::string_view k = key.str();
            const bool known = std::any_of(section.keys.begin(), section.keys.end(),
                                           [&](const char* name) { return k == name; });
            if (!known) {
                // A key in a section is named with it, as "view.zoom"; one at the top level stands
                // alone.
                const std::string full = section.name
                                             ? std::string(section.name) + "." + std::string(k)
                                             : std::string(k);
                remarks.push_back(where(key.source()) + ": unknown key " + full + " skipped");
            }
        }
    }

    const toml::table* table(const toml::table& parent, const char* key) {
        const toml::node* n = parent.get(key);
        // An absent section is no error; the caller simply skips it.
        if (!n) return nullptr;
        if (!n->is_table()) {
            fail(n->source(), key, std::string("a table is expected, not ") + typeName(*n));
            return nullptr;
        }
        return n->as_table();
    }

    std::optional<NumberEntry> number(const toml::node* n, const std::string& key) {
        if (!n) return std::nullopt;
        NumberEntry e;
        e.key = key;
        e.where = where(n->source());
        // Integers, floating-point numbers and texts are told apart by their TOML type. A number
        // is used as it is, while a text is kept as a formula and not evaluated yet, since its
        // value may depend on parameters that are applied later.
        if (const auto* i = n->as_integer()) {
            e.input = FieldInput::Number(static_cast<double>(i->get()));
            e.text = std::to_string(i->get());
        } else if (const auto* f = n->as_floating_point()) {
            e.input = FieldInput::Number(f->get());
            e.text = shown(f->get());
        } else if (const auto* t = n->as_string()) {
            // The entry refers to the text held by the document, which outlives it.
            e.input = FieldInput(std::string_view(t->get()));
            e.text = t->get();
        } else {
            fail(n->source(), key,
                 std::string("a number or a formula in quotes is expected, not ") + typeName(*n));
            return std::nullopt;
        }
        return e;
    }

    /// A formula: a text, or a number written without quotes.
    std::optional<TextEntry> formula(const toml::node* n, const std::string& key) {
        if (!n) return std::nullopt;
        TextEntry e{{}, key, where(n->source())};
        // A number without quotes is turned into formula text, so y = 2 gives "2" and y = 0.5
        // gives "0.5".
        if (const auto* t = n->as_string())
            e.text = t->get();
        else if (const auto* i = n->as_integer())
            e.text = std::to_string(i->get());
        else if (const auto* f = n->as_floating_point())
            e.text = shown(f->get());
        else {
            fail(n->source(), key,
                 std::string("a formula in quotes is expected, not ") + typeName(*n));
            return std::nullopt;
        }
        return e;
    }

    std::optional<TextEntry> text(const toml::node* n, const std::string& key) {
        if (!n) return std::nullopt;
        if (const auto* t = n->as_string()) return TextEntry{t->get(), key, where(n->source())};
        fail(n->source(), key, std::string("a text in quotes is expected, not ") + typeName(*n));
        return std::nullopt;
    }

    std::optional<bool> boolean(const toml::node* n, const std::string& key) {
        if (!n) return std::nullopt;
        if (const auto* b = n->as_boolean()) return b->get();
        fail(n->source(), key, std::string("true or false is expected, not ") + typeName(*n));
        return std::nullopt;
    }

    std::optional<long long> integer(const toml::node* n, const std::string& key) {
        if (!n) return std::nullopt;
        // No conversion is made: M = 3.0 is a floating-point number in TOML and is refused.
        if (const auto* i = n->as_integer()) return i->get();
        fail(n->source(), key, std::string("a whole number is expected, not ") + typeName(*n));
        return std::nullopt;
    }

private:
    const std::string& m_name;
};

/// Checks the document and takes what it gives into `p`.
void readDocument(Reader& r, const toml::table& doc, FileProblem& p) {
    // The order matters from here on: the mode is settled first, then M, because the number of
    // rows and the variables that can be plotted are judged against them. Unknown keys only give
    // remarks.
    r.checkKeys(doc, kSections[0]);

    // The key may be absent. With kProblemFileFormat at 1, kivo = 2 stops the reading at the next
    // failed() check.
    if (const auto version = r.integer(doc.get("kivo"), "kivo")) {
        if (*version < 1 || *version > kProblemFileFormat)
            r.fail(doc.get("kivo")->source(), "kivo",
                   "this Kivo reads format " + std::to_string(kProblemFileFormat) +
                       ", not format " + std::to_string(*version));
    }

    const toml::node* modeNode = doc.get("mode");
    const auto mode = r.text(modeNode, "mode");
    // Stops for a bad format or a mode of the wrong type, so that the test below means only that
    // the key is absent.
    if (r.failed()) return;
    if (!mode) {
        r.failNoLine("mode", "missing: a problem file names its mode (\"one\", \"two\", "
                             "\"three to five\" or \"pursuit\")");
        return;
    }
    p.choice = ModeOfName(mode->text);
    if (!p.choice) {
        r.fail(modeNode->source(), "mode",
               "unknown mode \"" + mode->text +
                   "\" (one of \"one\", \"two\", \"three to five\", \"pursuit\")");
        return;
    }
    // Zero marks the mode whose M the file must give; the other modes give 1, 2 or 4 whatever is
    // passed.
    const int fixedM = p.choice == '3' ? 0 : modeM(p.choice, 0);
    const toml::node* mNode = doc.get("M");
    const auto m = r.integer(mNode, "M");
    if (r.failed()) return;
    if (fixedM) {
        // A file may repeat the M of its mode, but not contradict it.
        if (m && *m != fixedM) {
            r.fail(mNode->source(), "M",
                   std::to_string(*m) + " is out of range: " + ModePhrase(p.choice) +
                       " has M = " + std::to_string(fixedM));
            return;
        }
        p.m = fixedM;
    } else {
        if (!m) {
            // There is no M to point at, so the message takes the line of the mode that requires
            // it.
            r.fail(modeNode->source(), "M", "missing: the three-to-five mode needs M = 3, 4 or 5");
            return;
        }
        if (*m < 3 || *m > 5) {
            r.fail(mNode->source(), "M",
                   std::to_string(*m) +
                       " is out of range: the three-to-five mode has M = 3, 4 or 5");
            return;
        }
        // The cast cannot lose anything, as the value was just found to lie in 3 to 5.
        p.m = static_cast<int>(*m);
    }

    // Arrays of the rows of the mode.
    auto rowsOf = [&](const char* key, int rows, const char* what) -> const toml::array* {
        // Returns null both for an absent key and for an error; the callers skip the rows in
        // either case, and the failed() test after them stops on the error.
        const toml::node* n = doc.get(key);
        if (!n) return nullptr;
        const toml::array* a = n->as_array();
        if (!a) {
            r.fail(n->source(), key,
                   std::string("an array [...] is expected, not ") + typeName(*n));
            return nullptr;
        }
        // Fewer rows than the mode has are accepted, more are not: three equations in the
        // two-equation mode are refused.
        if (a->size() > static_cast<std::size_t>(rows)) {
            r.fail(n->source(), key,
                   std::to_string(a->size()) + " given, but " + ModePhrase(p.choice) + " has " +
                       std::to_string(rows) + " " + what + (rows == 1 ? "" : "s"));
            return nullptr;
        }
        return a;
    };
    if (const toml::array* a = rowsOf("equations", equationRows(p.choice, p.m), "equation")) {
        // Stops at the first bad row, so the entries stay in step with the rows of the file.
        // Messages count from 1, as in "equations[1]".
        for (std::size_t i = 0; i < a->size() && !r.failed(); ++i)
            if (auto e = r.formula(a->get(i), "equations[" + std::to_string(i + 1) + "]"))
                p.equations.push_back(*e);
    }
    if (const toml::array* a = rowsOf("initial", initialRows(p.choice, p.m), "initial value")) {
        for (std::size_t i = 0; i < a->size() && !r.failed(); ++i)
            if (auto e = r.number(a->get(i), "initial[" + std::to_string(i + 1) + "]"))
                p.initial.push_back(*e);
    }
    p.start = r.number(doc.get("start"), "start");
    p.end = r.number(doc.get("end"), "end");
    p.step = r.number(doc.get("step"), "step");
    p.backward = r.boolean(doc.get("backward"), "backward");
    // The sections below are read without such a stop between them: the first error is kept, and
    // openText discards everything read when there is one.
    if (r.failed()) return;

    if (const toml::table* t = r.table(doc, "parameters")) {
        r.checkKeys(*t, kSections[1]);
        // Position i here becomes parameter i + 1 when the values are applied.
        static const char* const names[6] = {"a", "b", "c", "d", "e", "f"};
        for (int i = 0; i < 6; ++i)
            p.params[i] = r.number(t->get(names[i]), std::string("parameters.") + names[i]);
    }
    if (const toml::table* t = r.table(doc, "functions")) {
        r.checkKeys(*t, kSections[2]);
        p.y = r.formula(t->get("y"), "functions.y");
        p.z1 = r.formula(t->get("z1"), "functions.z1");
        p.z2 = r.formula(t->get("z2"), "functions.z2");
        p.period = r.number(t->get("period"), "functions.period");
        p.cut = r.number(t->get("cut"), "functions.cut");
    }
    if (const toml::table* t = r.table(doc, "method")) {
        r.checkKeys(*t, kSections[6]);
        p.method = r.text(t->get("name"), "method.name");
        // Only the name is checked here; the method is looked up again and stored in applyProblem.
        SolveMethod unused;
        if (p.method && !MethodFromKey(p.method->text, unused))
            r.fail(t->get("name")->source(), "method.name",
                   "rk4, dopri5 or rosenbrock4 is expected, not \"" + p.method->text + "\"");
        p.rtol = r.number(t->get("rtol"), "method.rtol");
        p.atol = r.number(t->get("atol"), "method.atol");
    }
    if (const toml::table* t = r.table(doc, "pursuit")) {
        r.checkKeys(*t, kSections[3]);
        p.ratio = r.number(t->get("ratio"), "pursuit.ratio");
        p.blinking = r.boolean(t->get("blinking"), "pursuit.blinking");
    }
    if (const toml::table* t = r.table(doc, "view")) {
        r.checkKeys(*t, kSections[4]);
        static const char* const axisKeys[4] = {"min_x", "max_x", "min_y", "max_y"};
        for (int i = 0; i < 4; ++i)
            p.axes[i] = r.number(t->get(axisKeys[i]), std::string("view.") + axisKeys[i]);
        p.title = r.text(t->get("title"), "view.title");
        p.hlabel = r.text(t->get("horizontal_label"), "view.horizontal_label");
        p.vlabel = r.text(t->get("vertical_label"), "view.vertical_label");
        p.vertLine = r.number(t->get("vertical_line"), "view.vertical_line");

        // The plotted variables, as the settings window offers them: with two to five
        // equations t or any X across and any X up; one equation is always X1 against t,
        // the pursuit mode its own plane of X1 and X2.
        const PlottedVariables plotted = PlottedVariablesOf(p.choice);
        // When free, a range of variables is allowed; otherwise only the fixed one of the mode is,
        // though a file may still name it.
        const bool free = plotted.free;
        const int defaultHor = plotted.fixedHorizontal, defaultVer = plotted.fixedVertical;
        struct Axis {
            const char* key;
            // The references point into `p`, so one loop fills the fields of both axes.
            std::optional<int>& target;
            std::string& where;
            int least, fixed;
        };
        Axis axes[2] = {{"horizontal", p.horizontal, p.horizontalWhere, 0, defaultHor},
                        {"vertical", p.vertical, p.verticalWhere, 1, defaultVer}};
        for (Axis& a : axes) {
            const std::string key = std::string("view.") + a.key;
            const toml::node* n = t->get(a.key);
            const auto given = r.text(n, key);
            if (!given) continue;
            const int v = ParseAxisVariable(given->text);
            // With M = 3 the horizontal axis takes 0 to 3, where 0 is t, and the vertical axis 1
            // to 3.
            const bool ok = free ? v >= a.least && v <= p.m : v == a.fixed;
            if (!ok) {
                const std::string expected =
                    free ? (a.least == 0 ? "t or x1.." : "x1..") + AxisVariableName(p.m)
                         : AxisVariableName(a.fixed) + " in " + ModePhrase(p.choice);
                r.fail(n->source(), key, expected + " is expected, not \"" + given->text + "\"");
                // The loop goes on to the other axis, but the error already set is the one
                // reported.
                continue;
            }
            a.target = v;
            a.where = given->where;
        }
    }
    if (const toml::table* t = r.table(doc, "colors")) {
        r.checkKeys(*t, kSections[5]);
        for (std::size_t i = 0; i < std::size(kColors); ++i) {
            const std::string key = std::string("colors.") + kColors[i].key;
            const toml::node* n = t->get(kColors[i].key);
            const auto given = r.text(n, key);
            if (!given) continue;
            p.colors[i] = ParseHexColor(given->text);
            // A text that is no colour leaves the element empty, which would look like an absent
            // key without this error.
            if (!p.colors[i])
                r.fail(n->source(), key,
                       "a colour \"#rrggbb\" is expected (\"#ff0000\" is red), not \"" +
                           given->text + "\"");
        }
    }
}

/// The value an entry gives in the state as it stands (a formula evaluated now).
double entryValue(ProblemState& s, const NumberEntry& e) {
    // The 0 is what comes back if the formula cannot be read, so callers check the entry with
    // readable() first. Evaluating into a local leaves the field itself alone, and the result can
    // then be compared with what the Apply function made of it.
    double v = 0;
    std::string unused;
    e.input.Read(s, v, unused);
    return v;
}

/// A formula of a number field must evaluate: a dialog keeps the old value of an unreadable
/// field, but a file must not open with a value nobody gave.
bool readable(Reader& r, ProblemState& s, const std::optional<NumberEntry>& e) {
    // An absent entry and a plain number pass at once, as there is nothing to evaluate.
    if (!e || e->input.IsNumber()) return true;
    if (e->input.Text().empty()) {
        // Caught apart because FieldInput::Read would take an empty text as a request to keep the
        // old value.
        r.error = e->where + ": " + e->key + ": an empty formula gives no value";
        return false;
    }
    double v = 0;
    // The flags are cleared first, so that an error left by an earlier formula is not blamed on
    // this one.
    s.MathError = false;
    s.TokenError = false;
    Convert(s, e->input.Text(), v);
    if (s.MathError || s.TokenError) {
        // Set directly rather than through fail(), as the entry already carries its place as text.
        // No error can be lost: openText goes no further than readDocument when there is one.
        r.error = e->where + ": " + e->key + ": the formula \"" + std::string(e->input.Text()) +
                  "\" cannot be evaluated";
        return false;
    }
    return true;
}

/// Gives the problem the values of the file, in the order of the menus, saying each value
/// its dialog corrects or refuses. Returns false (with r.error) for a formula that cannot be
/// evaluated.
bool applyProblem(Reader& r, ProblemState& s, const FileProblem& p, int screenWidth,
                  int screenHeight) {
    // Mode and M are in place before Chosen is called. Whatever the file does not mention keeps
    // what this start leaves.
    s.Choice = p.choice;
    s.M = p.m;
    Chosen(s, screenWidth, screenHeight);
    // Formulas of the file read only what the file gives: the parameters start at 0 (First
    // resets the table, not the working values), t and the functions' values at 0.
    UseParameters(s);
    s.T = 0;
    s.Y1 = 0;
    s.Z1 = 0;

    // EquationText counts rows from 1. The texts are stored as they are, without being evaluated
    // here.
    for (std::size_t i = 0; i < p.equations.size(); ++i)
        s.EquationText(static_cast<int>(i) + 1) = p.equations[i].text;

    for (int i = 0; i < 6; ++i) {
        // Checked just before its use, when the parameters before it are already in force. With a
        // = 2 and b = "a*3", b becomes 6; with a = "b+1" and b = 5, a becomes 1, because b is
        // still 0 at that point.
        if (!readable(r, s, p.params[i])) return false;
        if (p.params[i]) {
            ApplyParameter(s, i + 1, p.params[i]->input);
            // ApplyParameter fills only the table; this makes the value visible to the formulas
            // that follow.
            UseParameters(s);
        }
    }

    // ApplyAxes corrects ranges and caps Step even without input, so it is called only when the
    // file gives an axis.
    const bool anyAxis = p.axes[0] || p.axes[1] || p.axes[2] || p.axes[3];
    if (anyAxis) {
        for (const auto& a : p.axes)
            if (!readable(r, s, a)) return false;
        // What was asked for is worked out before ApplyAxes changes the fields, as a correction
        // can be seen only by comparing the two.
        const double maxX = p.axes[1] ? entryValue(s, *p.axes[1]) : s.MaxX;
        const double maxY = p.axes[3] ? entryValue(s, *p.axes[3]) : s.MaxY;
        auto input = [](const std::optional<NumberEntry>& e) {
            return e ? std::optional<FieldInput>(e->input) : std::nullopt;
        };
        // Must come before the domain and the step: it can set the plotting step that limits the
        // domain, and in the one-equation mode it sets the end of the domain, which would
        // overwrite an end given by the file.
        ApplyAxes(s, input(p.axes[0]), input(p.axes[1]), input(p.axes[2]), input(p.axes[3]));
        // For example, min_x = 5 with max_x = 2 gives 6, which differs from 2, so the remark says
        // the axis runs from 5 to 6.
        if (!sameBits(s.MaxX, maxX))
            r.remarks.push_back((p.axes[1] ? p.axes[1]->where : p.axes[0]->where) +
                                ": view.max_x corrected: the horizontal axis runs from " +
                                shown(s.MinX) + " to " + shown(s.MaxX));
        if (!sameBits(s.MaxY, maxY))
            r.remarks.push_back((p.axes[3] ? p.axes[3]->where : p.axes[2]->where) +
                                ": view.max_y corrected: the vertical axis runs from " +
                                shown(s.MinY) + " to " + shown(s.MaxY));
    }
    // The number was checked against the mode and M in readDocument, so it is stored without
    // another test.
    if (p.horizontal) s.HorAns = *p.horizontal;
    if (p.vertical) s.VerAns = *p.vertical;

    auto sayDomainCut = [&](const NumberEntry* e) {
        r.remarks.push_back(
            (e ? e->where + ": " + e->key + " " + e->text + " corrected: " : std::string()) +
            "the domain ends at " + shown(s.DMaxT) + " (at most 10000 plotting steps of " +
            shown(s.Step) + ")");
    };
    if (p.start || p.end) {
        if (!readable(r, s, p.start) || !readable(r, s, p.end)) return false;
        // If only the start is given, the end is compared with the one in force, since a new start
        // alone can make the domain too long.
        const double end = p.end ? entryValue(s, *p.end) : s.DMaxT;
        ApplyDomain(s, p.start ? std::optional<FieldInput>(p.start->input) : std::nullopt,
                    p.end ? std::optional<FieldInput>(p.end->input) : std::nullopt);
        // At least one of the two is present here, so the start can be taken when there is no end.
        if (!sameBits(s.DMaxT, end)) sayDomainCut(p.end ? &*p.end : &*p.start);
    }
    if (p.step) {
        if (!readable(r, s, p.step)) return false;
        const double step = entryValue(s, *p.step);
        // Saved because ApplyStep checks the length of the domain too and may move its end.
        const double end = s.DMaxT;
        ApplyStep(s, p.step->input);
        // A step of -0.5 becomes 0.5 and a step of 0 becomes 0.1; both give a remark.
        if (!sameBits(s.H, step))
            r.remarks.push_back(p.step->where + ": step " + p.step->text +
                                " corrected: the step size is " + shown(s.H));
        if (!sameBits(s.DMaxT, end)) sayDomainCut(&*p.step);
    }

    for (std::size_t i = 0; i < p.initial.size(); ++i) {
        // Each row is checked and applied before the next one; row i of the file is Init[i + 1].
        if (!readable(r, s, p.initial[i])) return false;
        ApplyInitialValue(s, static_cast<int>(i) + 1, p.initial[i].input);
    }

    // The result, whether the formula changed, is not needed here.
    if (p.y) ApplyYFormula(s, p.y->text);
    if (p.z1 || p.z2 || p.period || p.cut) {
        if (!readable(r, s, p.period) || !readable(r, s, p.cut)) return false;
        // A refused value is put back silently by ApplyZPieces, so the value asked for is noted
        // here to tell a refusal later.
        const double period = p.period ? entryValue(s, *p.period) : s.Period;
        auto text = [](const std::optional<TextEntry>& e) {
            return e ? std::optional<std::string_view>(e->text) : std::nullopt;
        };
        ApplyZPieces(s, text(p.z1), text(p.z2),
                     p.period ? std::optional<FieldInput>(p.period->input) : std::nullopt,
                     std::nullopt);
        // The cut is read against the period just given, as the Z editor reads it.
        const double cut = p.cut ? entryValue(s, *p.cut) : s.Cut;
        // A second call, made after the period is settled: with period = 2 a cut of 1.5 is
        // accepted and a cut of 3 refused. If the period was refused, the old one is the limit.
        if (p.cut) ApplyZPieces(s, std::nullopt, std::nullopt, std::nullopt, p.cut->input);
        // An absent period compares equal to itself, so the entry is present wherever the remark
        // uses it. The same holds for the cut below.
        if (!sameBits(s.Period, period))
            r.remarks.push_back(p.period->where + ": functions.period " + p.period->text +
                                " refused (not above 0): Period stays " + shown(s.Period));
        if (!sameBits(s.Cut, cut))
            r.remarks.push_back(p.cut->where + ": functions.cut " + p.cut->text +
                                " refused (outside 0.." + shown(s.Period) + "): Cut stays " +
                                shown(s.Cut));
    }
    if (p.ratio) {
        if (!readable(r, s, p.ratio)) return false;
        const double ratio = entryValue(s, *p.ratio);
        ApplySpeedRatio(s, p.ratio->input);
        // A ratio of -2 becomes 2 and is reported; bits are compared, so -0.0 turned into 0 is
        // reported too.
        if (!sameBits(s.PurSpeed, ratio))
            r.remarks.push_back(p.ratio->where + ": pursuit.ratio " + p.ratio->text +
                                " corrected: the speed ratio is " + shown(s.PurSpeed));
    }
    if (p.blinking) s.BlinkingOn = *p.blinking;
    if (p.backward) s.Backward = *p.backward;
    // The result can be ignored because readDocument refused unknown names.
    if (p.method) MethodFromKey(p.method->text, s.Method);
    // Each pair joins an optional entry with the state field it sets, so both tolerances go
    // through the same steps. A tolerance brought into its limits gives a remark and does not stop
    // the opening.
    for (const auto& [entry, field] : {std::pair{&p.rtol, &s.RTol}, std::pair{&p.atol, &s.ATol}}) {
        if (!*entry) continue;
        if (!readable(r, s, *entry)) return false;
        const double given = entryValue(s, **entry);
        *field = ClampedTolerance(given, *field);
        if (!sameBits(*field, given))
            r.remarks.push_back((*entry)->where + ": " + (*entry)->key + " " + (*entry)->text +
                                " corrected: " + shown(*field) + " (1e-13 to 0.1)");
    }

    if (p.title) {
        SetTitle(s, p.title->text);
        // A title that came out shorter than its text was cut; this is how the cut is noticed.
        if (s.Title.size() < p.title->text.size())
            r.remarks.push_back(p.title->where + ": view.title cut to its first " +
                                std::to_string(kTitleCapacity) + " characters");
    }
    if (p.hlabel) s.HorStr = p.hlabel->text;
    if (p.vlabel) s.VertStr = p.vlabel->text;
    if (p.vertLine) {
        if (!readable(r, s, p.vertLine)) return false;
        ApplyVerticalLine(s, p.vertLine->input);
        // Giving the position also switches the line on; without the key the switch stays as the
        // mode left it.
        s.VertLine = true;
    }
    for (std::size_t i = 0; i < std::size(kColors); ++i)
        if (p.colors[i]) s.*kColors[i].field = *p.colors[i];
    return true;
}

/// What a message shows of the outcome: the file's own texts can hold control characters.
ProblemFileOutcome shownOutcome(ProblemFileOutcome outcome) {
    // Done once on the way out, so the code that builds messages can use names and texts as they
    // are.
    outcome.error = ShownText(outcome.error);
    for (std::string& remark : outcome.remarks)
        remark = ShownText(remark);
    return outcome;
}

ProblemFileOutcome openText(ProblemState& s, std::string_view text, const std::string& name,
                            int screenWidth, int screenHeight) {
    ProblemFileOutcome outcome;
    // A text of exactly the largest size is still read. Callers may pass a text that never came
    // from a file, so the size is checked here too.
    if (text.size() > kMaxProblemFileBytes) {
        outcome.error = name + ": " + std::to_string(text.size()) +
                        " bytes is too large for a problem file (at most " +
                        std::to_string(kMaxProblemFileBytes) + ")";
        return outcome;
    }
    // The TOML reader recurses once per level: a file nested thousands of levels deep would
    // overflow the stack, so the nesting is judged first, in a single pass.
    if (const int line = LineNestedDeeper(text, kMaxProblemFileNesting); line > 0) {
        outcome.error = name + ":" + std::to_string(line) +
                        ": not a problem file: keys, tables or values nested more than " +
                        std::to_string(kMaxProblemFileNesting) + " levels deep";
        return outcome;
    }
    // Declared outside the try block and before the entries, since the formulas among them are
    // views of its texts and are used until applyProblem is done.
    toml::table doc;
    try {
        // The parser reports bad TOML by throwing; the error is turned into a message here with
        // its line and column.
        doc = toml::parse(text, std::string_view(name));
    } catch (const toml::parse_error& e) {
        outcome.error = name + ":" + std::to_string(e.source().begin.line) + ":" +
                        std::to_string(e.source().begin.column) +
                        ": not a problem file (TOML): " + std::string(e.description());
        return outcome;
    }

    Reader r(name);
    FileProblem p;
    readDocument(r, doc, p);
    // The problem is untouched so far; only the document was examined.
    if (r.failed()) {
        outcome.error = r.error;
        return outcome;
    }

    // The problem is made on a copy and taken only when every value was read.
    auto scratch = std::make_unique<ProblemState>(s);
    MessageSink* const messages = s.Messages;
    // The copy has no message sink while values are tried, so an attempt that fails cannot send
    // anything to the one in use.
    scratch->Messages = nullptr;
    if (!applyProblem(r, *scratch, p, screenWidth, screenHeight)) {
        // Leaving here drops the copy, with all that was applied to it before the bad formula.
        outcome.error = r.error;
        return outcome;
    }
    // The sink goes back before the move, or the problem would lose it together with its old
    // values.
    scratch->Messages = messages;
    s = std::move(*scratch);
    outcome.opened = true;
    outcome.remarks = std::move(r.remarks);
    return outcome;
}

} // namespace

ProblemFileOutcome OpenProblemText(ProblemState& s, std::string_view text, const std::string& name,
                                   int screenWidth, int screenHeight) {
    // Every outcome of openText, good or bad, passes through the escaping here.
    return shownOutcome(openText(s, text, name, screenWidth, screenHeight));
}

ProblemFileOutcome OpenProblemFile(ProblemState& s, const std::string& path, int screenWidth,
                                   int screenHeight) {
    ProblemFileOutcome outcome;
    // Marks the outcome as a file that could not be read and escapes the message itself, since
    // these returns do not go through OpenProblemText.
    auto unreadable = [&](const std::string& why) {
        outcome.unreadable = true;
        outcome.error = ShownText(path + ": " + why);
        return outcome;
    };
    // A FIFO, a device or a folder holds no problem, and opening a FIFO would wait for a
    // writer for ever: only a regular file is opened. Opening does not wait (O_NONBLOCK),
    // and the file opened is checked again, in case the name changed in between.
    auto notRegular = [&](const struct stat& st) -> std::optional<std::string> {
        // A folder gets the system's own wording for it; the other kinds have no single error code
        // that fits.
        if (S_ISDIR(st.st_mode)) return std::strerror(EISDIR);
        if (!S_ISREG(st.st_mode)) return "not a file but a pipe, a socket or a device";
        return std::nullopt;
    };
    struct stat st {};
    // stat follows symbolic links, so a link to a regular file is accepted.
    if (stat(path.c_str(), &st) != 0) return unreadable(std::strerror(errno));
    if (const auto why = notRegular(st)) return unreadable(*why);
    // O_CLOEXEC keeps the descriptor from programs started meanwhile, and O_NOCTTY keeps a
    // terminal from becoming the controlling one.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return unreadable(std::strerror(errno));
    if (fstat(fd, &st) != 0 || notRegular(st)) {
        // The reason is worked out before close, which may change errno.
        const std::string why = notRegular(st).value_or(std::strerror(errno));
        close(fd);
        return unreadable(why);
    }
    // One byte more than a problem file may hold tells a file that is too large.
    std::string bytes;
    char buf[65536];
    // Stops once the limit is passed, so at most 1048576 + 65536 bytes are held, however long the
    // file is or grows while it is read.
    while (bytes.size() <= kMaxProblemFileBytes) {
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0) {
            // A signal interrupted the read before any data came; it is simply tried again.
            if (errno == EINTR) continue;
            // Saved because close may overwrite errno.
            const int err = errno;
            close(fd);
            return unreadable(std::strerror(err));
        }
        // Zero is the end of the file. An empty file goes on as an empty text and is refused later
        // for naming no mode.
        if (n == 0) break;
        bytes.append(buf, static_cast<std::size_t>(n));
    }
    close(fd);
    if (bytes.size() > kMaxProblemFileBytes) {
        // Says only "more than", as the rest was not read and the full size is unknown. The file
        // could be read, so `unreadable` stays false.
        outcome.error = ShownText(path + ": too large for a problem file (more than " +
                                  std::to_string(kMaxProblemFileBytes) + " bytes)");
        return outcome;
    }
    // From here on the file is treated as any other text, with its path as the name in messages.
    return OpenProblemText(s, bytes, path, screenWidth, screenHeight);
}

} // namespace kivo
