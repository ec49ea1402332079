// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "report/keyword_row.h"

namespace veldane {

// Keyword rows with named numeric columns after the keyword's own cells: keyness, dispersion,
// association and term scores are all written this way, in every format, by one writer
// (AppendMeasureTable, AppendMeasureJsonLines, BuildMeasureJson).

// A named numeric column.
struct CMeasureColumn {
    std::string name;      // the header's word and the JSON key: ASCII letters, digits, "_"
    bool integer = false;  // written as a whole number (a count, a sign); else as the shortest
                           // decimal that reads back as the same double
    // A column of texts (such as a keyword's parts), written as a text cell or a JSON string:
    // its cells are in CMeasureTable::texts, its values NaN.
    bool text = false;
    // A text column written before the keyword's own cells rather than after them (such as the
    // group that a row of a comparison by groups belongs to). Such columns come first in
    // CMeasureTable::columns.
    bool leading = false;
};

struct CMeasureTable;

// The rows of a table too long to hold its rows' texts all at once (n-grams), made part by part
// as they are written.
struct CMeasureRowSource {
    std::size_t rows = 0;  // the number of rows of the whole table
    // Fills `part` (whose columns are the table's) with the rows `rows` of the table (indices
    // into it), in that order, with their values and text cells; the rows view `storage`, which
    // must outlive them unchanged. May be called on several threads at once, each with its own
    // part and storage. Throws std::bad_alloc.
    std::function<void(std::span<const std::uint32_t> rows, CMeasureTable& part,
                       std::u16string& storage)>
        make;
};

// The rows and their values, row after row: values[row * columns.size() + column]. NaN (or an
// infinity) stands for an empty measure: an empty cell, null in JSON.
struct CMeasureTable {
    std::vector<CKeywordRow> rows;
    std::vector<CMeasureColumn> columns;
    std::vector<double> values;
    // The cells of the text columns, row after row, each row's in the order of its columns:
    // texts[row * TextColumns() + k] for the k-th text column.
    std::vector<std::u16string> texts;
    // When set, rows, values and texts are empty and the rows are made by the source as they
    // are written (WriteMeasureOutput and MeasureOutput only); else null.
    std::shared_ptr<const CMeasureRowSource> rowSource;

    // The number of text columns.
    std::size_t TextColumns() const noexcept
    {
        std::size_t count = 0;
        for (const CMeasureColumn& column : columns) count += column.text ? 1 : 0;
        return count;
    }
    // The texts of row `row`, one per text column.
    std::span<const std::u16string> RowTexts(std::size_t row) const noexcept
    {
        const std::size_t count = TextColumns();
        return std::span<const std::u16string>(texts).subspan(row * count, count);
    }

    // The values of row `row`, one per column.
    std::span<const double> RowValues(std::size_t row) const noexcept
    {
        return std::span<const double>(values).subspan(row * columns.size(), columns.size());
    }
    double Value(std::size_t row, std::size_t column) const noexcept
    {
        return values[row * columns.size() + column];
    }
    // The index of the column named `name`, nullopt when there is none.
    std::optional<std::size_t> ColumnIndex(std::string_view name) const noexcept
    {
        for (std::size_t i = 0; i < columns.size(); ++i)
            if (columns[i].name == name) return i;
        return std::nullopt;
    }
};

}  // namespace veldane
