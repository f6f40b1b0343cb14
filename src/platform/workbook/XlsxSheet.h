#pragma once

#include "platform/workbook/CellText.h"
#include "platform/workbook/SheetBuilder.h"
#include "platform/workbook/XlsxXml.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform::workbook::xlsx {

// What a sheet's table keeps of a cell beside its text: its row, its column and
// where its text lies.
constexpr std::int64_t kCellBytes = 4 * sizeof(std::uint32_t);

// A cell's type; any other reads as a number.
enum class CellType : unsigned char { Number, Shared, Inline, Formula, Boolean, Error, Date };

// One sheet's part, its cells into the builder as they come.
class SheetHandler : public XmlHandler
{
public:
    // The builder's text begins with the shared strings, where items finds them;
    // they keep so many bytes already.
    SheetHandler(const std::vector<SheetBuilder::Kept>& items, std::int64_t keptBytes,
                 const std::vector<FormatKind>& kinds, bool date1904, SheetBuilder& builder)
        : m_strings(items), m_kinds(kinds), m_date1904(date1904), m_builder(builder), m_keptBytes(keptBytes)
    {
    }

    void start(const char* local, const XML_Char** atts) override;
    void end(const char* local) override;
    void text(const XML_Char* s, int len) override;

private:
    void addCell();

    // A cell placed, with the characters of a text of its own.
    bool keep(std::uint32_t chars);

    // The text of a value that is no shared string.
    QString valueText(const std::string& raw, FormatKind kind) const;

    // Sheets repeat their values, a date or a number in row after row: a value
    // seen lately is made into text once, and its cells share that text.
    static constexpr std::size_t kCachedBytes = 32;
    struct CachedValue
    {
        char raw[kCachedBytes];
        unsigned char size = 0;
        CellType type = CellType::Number;
        FormatKind kind = FormatKind::General;
        bool used = false;
        SheetBuilder::Kept kept;
    };

    CachedValue* cacheSlot(const std::string& raw, FormatKind kind);
    static bool holds(const CachedValue& slot, const std::string& raw, CellType type, FormatKind kind);

    const std::vector<SheetBuilder::Kept>& m_strings;
    const std::vector<FormatKind>& m_kinds;
    bool m_date1904;
    SheetBuilder& m_builder;
    int m_row = 0;
    int m_nextRow = 0;
    int m_column = 0;
    int m_nextColumn = 0;
    long long m_style = 0;
    CellType m_type = CellType::Number;
    std::string m_value;
    std::string m_inlineText;
    bool m_inRow = false;
    bool m_inCell = false;
    bool m_inValue = false;
    bool m_inInline = false;
    bool m_inText = false;
    bool m_inPhonetic = false;
    std::int64_t m_keptBytes;
    std::vector<CachedValue> m_cache = std::vector<CachedValue>(4096);
};

} // namespace platform::workbook::xlsx
