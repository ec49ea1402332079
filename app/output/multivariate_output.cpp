// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/output/multivariate_output.h"

#include <cmath>
#include <string_view>
#include <vector>

#include "report/decimal.h"
#include "report/json_writer.h"
#include "report/kind_names.h"
#include "text/utf8.h"

namespace veldane {

namespace {

// One table's cells in tsv or csv (RFC 4180: quoted only when it holds a comma, a quote, CR or
// LF, its quotes doubled).
class CTableCells {
public:
    // Holds a reference to the caller's string and appends to whatever it already has, so that
    // string must outlive this object. `csv` decides the separator, the quoting and the line
    // ending together.
    CTableCells(std::string& out, bool csv) : m_out(out), m_csv(csv) {}

    void Text(std::string_view text)
    {
        Separator();
        // In csv the text a,"b" comes out as "a,""b""": the comma forces the outer quotes and each
        // inner quote is doubled. In tsv the text goes out unchanged.
        if (m_csv && text.find_first_of(",\"\r\n") != std::string_view::npos) {
            m_out += '"';
            for (const char c : text) {
                if (c == '"') m_out += '"';
                m_out += c;
            }
            m_out += '"';
        } else {
            m_out += text;
        }
    }
    void Text(std::u16string_view text)
    {
        std::string bytes;
        AppendUtf8(bytes, text);
        // The separator is left to the narrow overload, so it is written once per cell.
        Text(std::string_view(bytes));
    }
    void Number(double value)
    {
        Separator();
        AppendShortestDouble(m_out, value);
    }
    void Integer(long long value)
    {
        Separator();
        AppendDecimal(m_out, value);
    }
    // An empty cell is nothing but its separator. As the first cell of a row it adds no character,
    // yet it clears m_first, so the next cell still lands in the second column.
    void Empty() { Separator(); }
    void End()
    {
        m_out += m_csv ? "\r\n" : "\n";
        // Without this reset the next row would begin with a separator and all its cells would
        // shift by one column.
        m_first = true;
    }

private:
    // Puts the separator before a cell rather than after it, so a row never ends with a stray one.
    // Every cell method must go through here exactly once.
    void Separator()
    {
        if (!m_first) m_out += m_csv ? ',' : '\t';
        m_first = false;
    }

    std::string& m_out;
    bool m_csv;
    bool m_first = true;
};

// Appends the members dim1 to dimK of one item. `coordinates` holds the items one after another,
// `kept` values each: with kept = 2, item 3 reads indexes 6 and 7. Each member starts with a
// comma, so the object must be open and already hold a member. Nothing is added when `kept` is 0.
void AppendDimensionsJson(std::string& out, const std::vector<double>& coordinates,
                          std::size_t item, std::size_t kept)
{
    for (std::size_t k = 0; k < kept; ++k) {
        out += ",\"dim" + std::to_string(k + 1) + "\":";
        const double value = coordinates[item * kept + k];
        // JSON has no way to write NaN or an infinity, so such a value becomes null and the
        // document still parses.
        if (std::isfinite(value)) {
            AppendShortestDouble(out, value);
        } else {
            out += "null";
        }
    }
}

// Appends one member with a leading comma, so it can't be the first of an object. The key is
// written without escaping and must therefore be plain text, as the literals passed here are.
void AppendNumberJson(std::string& out, std::string_view key, double value)
{
    out += ",\"";
    out += key;
    out += "\":";
    if (std::isfinite(value)) {
        AppendShortestDouble(out, value);
    } else {
        out += "null";
    }
}

}  // namespace

std::string CaOutput(OutputFormat format, bool header, const CCaResult& result)
{
    const CCorrespondence& ca = result.analysis;
    // Serves both as the number of dim columns and as the stride of the two coordinate arrays, so
    // the header, the padding and the lookups have to use the same value.
    const std::size_t kept = ca.kept;
    std::string out;
    if (format == OutputFormat::Tsv || format == OutputFormat::Csv) {
        CTableCells cells(out, format == OutputFormat::Csv);
        if (header) {
            for (const char* name : {"type", "name", "kind", "size", "mass", "inertia",
                                     "singular_value", "percent", "cumulative"})
                cells.Text(std::string_view(name));
            // The table has nine fixed columns and then `kept` more. Each of the three row types
            // below fills all of them, with Empty() where it has no value; a column added here
            // needs a cell in all three loops.
            for (std::size_t k = 0; k < kept; ++k) cells.Text("dim" + std::to_string(k + 1));
            cells.End();
        }
        // Runs over all dimensions of the analysis, not just the `kept` ones that have
        // coordinates.
        for (std::size_t d = 0; d < ca.dimensions.size(); ++d) {
            const CCaDimension& dimension = ca.dimensions[d];
            cells.Text(std::string_view("inertia"));
            cells.Integer(static_cast<long long>(d + 1));
            // Kind, size and mass don't apply to a dimension.
            cells.Empty();
            cells.Empty();
            cells.Empty();
            cells.Number(dimension.inertia);
            cells.Number(dimension.singularValue);
            cells.Number(dimension.percent);
            cells.Number(dimension.cumulative);
            for (std::size_t k = 0; k < kept; ++k) cells.Empty();
            cells.End();
        }
        // The masses, inertias and coordinates run parallel to result.rows, so the index i must
        // mean the same row in all of them. The same holds for j and the columns below.
        for (std::size_t i = 0; i < result.rows.size(); ++i) {
            cells.Text(std::string_view("row"));
            cells.Text(result.rows[i].text);
            cells.Text(KindDisplayName(result.rows[i].kind));
            cells.Integer(result.rows[i].frequency);
            cells.Number(ca.rowMasses[i]);
            cells.Number(ca.rowInertias[i]);
            // Singular value, percent and cumulative belong to the inertia rows only.
            cells.Empty();
            cells.Empty();
            cells.Empty();
            for (std::size_t k = 0; k < kept; ++k) cells.Number(ca.rowCoordinates[i * kept + k]);
            cells.End();
        }
        for (std::size_t j = 0; j < result.columnNames.size(); ++j) {
            cells.Text(std::string_view("column"));
            cells.Text(std::string_view(result.columnNames[j]));
            cells.Empty();
            cells.Integer(result.columnSizes[j]);
            cells.Number(ca.columnMasses[j]);
            cells.Number(ca.columnInertias[j]);
            cells.Empty();
            cells.Empty();
            cells.Empty();
            for (std::size_t k = 0; k < kept; ++k) cells.Number(ca.columnCoordinates[j * kept + k]);
            cells.End();
        }
        return out;
    }
    out += "{\"inertia\":[";
    for (std::size_t d = 0; d < ca.dimensions.size(); ++d) {
        const CCaDimension& dimension = ca.dimensions[d];
        out += d == 0 ? "{" : ",{";
        // Written by hand as the first member, because AppendNumberJson starts with a comma.
        out += "\"dimension\":" + std::to_string(d + 1);
        AppendNumberJson(out, "singular_value", dimension.singularValue);
        AppendNumberJson(out, "inertia", dimension.inertia);
        AppendNumberJson(out, "percent", dimension.percent);
        AppendNumberJson(out, "cumulative", dimension.cumulative);
        out += '}';
    }
    out += "],\"rows\":[";
    for (std::size_t i = 0; i < result.rows.size(); ++i) {
        out += i == 0 ? "{\"text\":" : ",{\"text\":";
        AppendJsonString(out, result.rows[i].text);
        out += ",\"kind\":";
        AppendJsonString(out, KindDisplayName(result.rows[i].kind));
        out += ",\"frequency\":" + std::to_string(result.rows[i].frequency);
        AppendNumberJson(out, "mass", ca.rowMasses[i]);
        AppendNumberJson(out, "inertia", ca.rowInertias[i]);
        AppendDimensionsJson(out, ca.rowCoordinates, i, kept);
        out += '}';
    }
    out += "],\"columns\":[";
    for (std::size_t j = 0; j < result.columnNames.size(); ++j) {
        out += j == 0 ? "{\"name\":" : ",{\"name\":";
        AppendJsonPath(out, result.columnNames[j]);
        out += ",\"size\":" + std::to_string(result.columnSizes[j]);
        AppendNumberJson(out, "mass", ca.columnMasses[j]);
        AppendNumberJson(out, "inertia", ca.columnInertias[j]);
        AppendDimensionsJson(out, ca.columnCoordinates, j, kept);
        out += '}';
    }
    out += "],";
    AppendSizesJson(out, result.sizes);
    out += "}\n";
    return out;
}

std::string ClusterOutput(OutputFormat format, bool header, const CClusterResult& result)
{
    std::string out;
    if (format == OutputFormat::Tsv || format == OutputFormat::Csv) {
        CTableCells cells(out, format == OutputFormat::Csv);
        if (header) {
            for (const char* name : {"text", "kind", "frequency", "cluster", "order"})
                cells.Text(std::string_view(name));
            cells.End();
        }
        // Goes through the leaves from one end of the dendrogram to the other. With order {2, 0,
        // 1} the first line is row 2 with order 1, the next row 0 with order 2.
        for (std::size_t place = 0; place < result.tree.order.size(); ++place) {
            const std::uint32_t item = result.tree.order[place];
            const CKeywordRow& row = result.rows[item];
            cells.Text(row.text);
            cells.Text(KindDisplayName(row.kind));
            cells.Integer(row.frequency);
            cells.Integer(result.clusters[item]);
            cells.Integer(static_cast<long long>(place + 1));
            cells.End();
        }
        return out;
    }
    // The inverse of tree.order, since the JSON leaves follow the rows instead: order {2, 0, 1}
    // gives {2, 3, 1}. A row missing from the order would keep 0.
    std::vector<std::size_t> placeOf(result.rows.size(), 0);
    for (std::size_t place = 0; place < result.tree.order.size(); ++place)
        placeOf[result.tree.order[place]] = place + 1;
    out += "{\"leaves\":[";
    for (std::size_t i = 0; i < result.rows.size(); ++i) {
        const CKeywordRow& row = result.rows[i];
        out += i == 0 ? "{\"text\":" : ",{\"text\":";
        AppendJsonString(out, row.text);
        out += ",\"kind\":";
        AppendJsonString(out, KindDisplayName(row.kind));
        out += ",\"frequency\":" + std::to_string(row.frequency);
        out += ",\"cluster\":" + std::to_string(result.clusters[i]);
        out += ",\"order\":" + std::to_string(placeOf[i]) + "}";
    }
    out += "],\"merges\":[";
    for (std::size_t m = 0; m < result.tree.merges.size(); ++m) {
        const CMerge& merge = result.tree.merges[m];
        out += m == 0 ? "{" : ",{";
        // The member numbers go out with their sign: -1 is the first leaf, 1 the first merge.
        out += "\"first\":" + std::to_string(merge.first);
        out += ",\"second\":" + std::to_string(merge.second);
        AppendNumberJson(out, "height", merge.height);
        out += '}';
    }
    out += "],";
    AppendSizesJson(out, result.sizes);
    out += "}\n";
    return out;
}

std::string ClusterNewick(const CClusterResult& result)
{
    std::string out;
    const std::vector<CMerge>& merges = result.tree.merges;
    const auto label = [&](std::size_t item) {
        std::string text;
        AppendUtf8(text, result.rows[item].text);
        out += '\'';
        for (const char c : text) {
            if (c == '\'') out += '\'';
            out += c;
        }
        out += '\'';
    };
    // Without a merge there is no root to start from: a single row gives just its label, with no
    // branch length, and no rows give ";" alone.
    if (merges.empty()) {
        if (!result.rows.empty()) label(0);
        out += ";\n";
        return out;
    }
    // A member and the height of its parent, written depth first without recursion.
    struct CStep {
        // Negative for a leaf, -k being row k - 1; positive for a merge, k being merges[k - 1].
        std::int64_t member;
        double parentHeight;
        int stage;  // 0: open, 1: after the first child, 2: after the second
    };
    const auto heightOf = [&](std::int64_t member) {
        return member < 0 ? 0.0 : merges[static_cast<std::size_t>(member - 1)].height;
    };
    const auto length = [&](double value) {
        out += ':';
        AppendShortestDouble(out, value);
    };
    // The last merge is the root. Its parent height of 0 is a filler, as no length is written for
    // the root.
    std::vector<CStep> stack{{static_cast<std::int64_t>(merges.size()), 0, 0}};
    while (!stack.empty()) {
        // push_back below may move the stack's elements and leave this reference dangling, so the
        // stage is set before each push and `step` isn't used after it. `merge` refers to the tree
        // and stays valid.
        CStep& step = stack.back();
        if (step.member < 0) {
            label(static_cast<std::size_t>(-step.member - 1));
            length(step.parentHeight);
            stack.pop_back();
            continue;
        }
        const CMerge& merge = merges[static_cast<std::size_t>(step.member - 1)];
        if (step.stage == 0) {
            out += '(';
            step.stage = 1;
            stack.push_back({merge.first, merge.height, 0});
        } else if (step.stage == 1) {
            out += ',';
            step.stage = 2;
            stack.push_back({merge.second, merge.height, 0});
        } else {
            out += ')';
            // Must be read before the pop: only the root is alone on the stack.
            const bool root = stack.size() == 1;
            // For rows a, b, c with merges (-1, -2) at height 1 and (-3, 1) at height 3, c gets
            // length 3, a and b get 1, and the inner node gets 3 - 1 = 2.
            const double branch = step.parentHeight - heightOf(step.member);
            stack.pop_back();
            if (!root) length(branch);
        }
    }
    out += ";\n";
    return out;
}

}  // namespace veldane
