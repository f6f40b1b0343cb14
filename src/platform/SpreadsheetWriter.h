#pragma once

#include <QString>
#include <QStringView>

#include <memory>

namespace platform {

// Writes a new .xlsx workbook of one worksheet, "Sheet1", where the spreadsheet
// application used to be driven. Cells are strings unless written as numbers:
// texts keep their leading zeros and nothing becomes a formula. The file is new, readable by its
// owner only (0600), with an unpredictable name, in a private folder (0700).
// Column widths are estimated from the contents when the workbook is finished.
class SpreadsheetWriter
{
public:
    enum class Style { Plain, Header }; // Header: bold, blue (0,0,255)

    struct Options
    {
        // Rows go to disk as they are written: rows must come in ascending order,
        // and the memory used stays small whatever the size of the sheet.
        bool constantMemory = false;
    };

    // Starts the workbook; isOpen() tells whether that worked.
    SpreadsheetWriter(const QString& baseName, const Options& options);
    explicit SpreadsheetWriter(const QString& baseName) : SpreadsheetWriter(baseName, Options{false}) {}
    ~SpreadsheetWriter(); // a workbook not finished is thrown away
    SpreadsheetWriter(const SpreadsheetWriter&) = delete;
    SpreadsheetWriter& operator=(const SpreadsheetWriter&) = delete;

    bool isOpen() const;

    // The most characters a cell holds; a longer text is written cut to this length.
    static constexpr qsizetype maxCellLength = 32767;
    // The part of a text a cell holds: all of it, or its first maxCellLength
    // characters, never half of a surrogate pair.
    static QStringView fitCell(QStringView text);

    // Row and column count from 0. An empty text leaves the cell empty.
    void write(int row, int column, QStringView text, Style style = Style::Plain);
    // The same for text already in UTF-8 (ending in a NUL), with the length of its
    // longest line in characters for the column width; for callers that convert
    // their values elsewhere.
    void writeUtf8(int row, int column, const char* text, qsizetype longestLine, Style style = Style::Plain);
    // A number cell, for values the database gives as numbers.
    void writeNumber(int row, int column, double value, Style style = Style::Plain);
    // Gives an empty cell the style (a styled header range wider than its texts).
    void writeBlank(int row, int column, Style style);
    // The length write() measures a text by.
    static qsizetype longestLine(QStringView text);

    // Sets the widths and writes the file. True when the file is complete; on
    // failure nothing is left behind.
    bool finish();
    QString path() const; // the finished file; empty before finish() succeeded

    // Where workbooks are written; by default a folder in the user's cache.
    static QString outputFolder();
    static void setOutputFolder(const QString& folder); // empty restores the default

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace platform
