/*
 * Turns one sheet part's XML events into cells of a SheetBuilder. start and end keep flags for the
 * row, cell, value, inline string and phonetic run under way, and text gathers characters into the
 * value or the inline buffer. At a cell's end, addCell turns the gathered characters into text by
 * the cell's type and number format. Shared strings become references to text the builder already
 * holds; other values go through a 4,096-slot cache, so a value repeated across rows is made into
 * text once and its cells share it. keep counts the cells' bytes, starting from what the shared
 * strings take, against one limit.
 */
#include "platform/workbook/XlsxSheet.h"

#include "platform/workbook/Limits.h"

#include <charconv>
#include <cstring>

namespace platform::workbook::xlsx {

namespace {

// A cell reference such as "AB12": one to three letters for a column up to XFD,
// in either case (some writers write "ab12"), then a row number from 1 to
// 1,048,576, and nothing else. Both count from 0; false for anything else.
bool parseReference(const char* ref, int& column, int& row)
{
    int c = 0;
    int letters = 0;
    const char* p = ref;
    for (;; ++p) {
        const char letter = *p >= 'a' && *p <= 'z' ? char(*p - 'a' + 'A') : *p;
        if (letter < 'A' || letter > 'Z')
            break;
        if (++letters > 3)
            return false;
        // "AB" gives 1 × 26 + 2 = 28, which is column 27 counted from 0; at most three letters and
        // seven digits keep c and r far from overflowing an int.
        c = c * 26 + (letter - 'A' + 1);
    }
    if (letters == 0 || c > kMaxColumns)
        return false;
    int r = 0;
    int digits = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        if (++digits > 7)
            return false;
        r = r * 10 + (*p - '0');
    }
    // Anything after the digits, such as "A1:B2", fails, as does row 0.
    if (*p != '\0' || r < 1 || r > kMaxRows)
        return false;
    column = c - 1;
    row = r - 1;
    return true;
}

// The elements of a sheet that the reader acts on, told apart by a glance at
// their names: a sheet may hold tens of millions of them.
enum class SheetTag : unsigned char { Other, Row, Cell, Value, Inline, Text, Phonetic };

SheetTag sheetTag(const char* n)
{
    // A mismatch stops the comparison, so no character past a name's end is read: for "r", n[1] is
    // the terminator and fails the 'o' test.
    switch (n[0]) {
    case 'r':
        if (n[1] == 'o' && n[2] == 'w' && n[3] == '\0')
            return SheetTag::Row;
        if (n[1] == 'P' && n[2] == 'h' && n[3] == '\0')
            return SheetTag::Phonetic;
        break;
    case 'c':
        return n[1] == '\0' ? SheetTag::Cell : SheetTag::Other;
    case 'v':
        return n[1] == '\0' ? SheetTag::Value : SheetTag::Other;
    case 'i':
        return n[1] == 's' && n[2] == '\0' ? SheetTag::Inline : SheetTag::Other;
    case 't':
        return n[1] == '\0' ? SheetTag::Text : SheetTag::Other;
    default:
        break;
    }
    return SheetTag::Other;
}

CellType cellType(const char* t)
{
    // No t, or one not listed below such as "n", reads as a number.
    if (!t)
        return CellType::Number;
    if (is(t, "s"))
        return CellType::Shared;
    if (is(t, "inlineStr"))
        return CellType::Inline;
    if (is(t, "str"))
        return CellType::Formula;
    if (is(t, "b"))
        return CellType::Boolean;
    if (is(t, "e"))
        return CellType::Error;
    if (is(t, "d"))
        return CellType::Date;
    return CellType::Number;
}

} // namespace

void SheetHandler::start(const char* local, const XML_Char** atts)
{
    const SheetTag tag = sheetTag(local);
    if (tag == SheetTag::Row) {
        long long r = 0;
        const char* attr = attribute(atts, "r");
        if (attr) {
            // r is 1-based and may skip rows; a row without r follows the one before, the first
            // being row 0.
            if (!parseInt(attr, r) || r < 1 || r > kMaxRows)
                return fail(QStringLiteral("A row number lies beyond what a sheet can hold"));
            m_row = int(r - 1);
        } else {
            m_row = m_nextRow;
            if (m_row >= kMaxRows)
                return fail(QStringLiteral("A row lies beyond what a sheet can hold"));
        }
        m_nextRow = m_row + 1;
        // Columns restart with each row, so a cell without r that opens a row is column 0.
        m_nextColumn = 0;
        m_inRow = true;
    } else if (tag == SheetTag::Cell && m_inRow) {
        const char* ref = attribute(atts, "r");
        int column = m_nextColumn;
        int row = m_row;
        if (ref && !parseReference(ref, column, row))
            return fail(QStringLiteral("A cell reference lies beyond what a sheet can hold"));
        if (column >= kMaxColumns)
            return fail(QStringLiteral("A cell lies beyond the last column a sheet can hold"));
        m_column = column;
        m_nextColumn = column + 1;
        m_type = cellType(attribute(atts, "t"));
        long long style = 0;
        // A missing or unparseable s means format 0.
        m_style = parseInt(attribute(atts, "s"), style) ? style : 0;
        m_value.clear();
        m_inlineText.clear();
        m_inCell = true;
    } else if (m_inCell && tag == SheetTag::Value) {
        m_inValue = true;
    } else if (m_inCell && tag == SheetTag::Inline) {
        m_inInline = true;
    } else if (tag == SheetTag::Phonetic) {
        m_inPhonetic = true;
    } else if (tag == SheetTag::Text && m_inInline && !m_inPhonetic) {
        m_inText = true;
    }
}

void SheetHandler::end(const char* local)
{
    switch (sheetTag(local)) {
    case SheetTag::Value:
        m_inValue = false;
        break;
    case SheetTag::Text:
        m_inText = false;
        break;
    case SheetTag::Phonetic:
        m_inPhonetic = false;
        break;
    case SheetTag::Inline:
        m_inInline = false;
        break;
    case SheetTag::Cell:
        // Only a cell begun inside a row is added.
        if (m_inCell) {
            m_inCell = false;
            addCell();
        }
        break;
    case SheetTag::Row:
        m_inRow = false;
        break;
    case SheetTag::Other:
        break;
    }
}

void SheetHandler::text(const XML_Char* s, int len)
{
    std::string* into = m_inValue ? &m_value : m_inText ? &m_inlineText : nullptr;
    if (!into)
        return;
    // Allowing four bytes per character bounds each buffer before decoding.
    if (into->size() + std::size_t(len) > std::size_t(kMaxCellChars) * 4)
        return fail(QStringLiteral("A cell holds more text than a cell can"));
    into->append(s, std::size_t(len));
}

void SheetHandler::addCell()
{
    const std::string& raw = m_type == CellType::Inline ? m_inlineText : m_value;
    // Errors and empty values add nothing and count nothing; an inline string is added even when
    // empty.
    if (m_type == CellType::Error)
        return; // an error value shows no value
    if (m_type != CellType::Inline && raw.empty())
        return;
    if (m_type == CellType::Shared) {
        long long i = -1;
        // A negative, unparseable or too large index fails the sheet.
        if (!parseInt(raw.c_str(), i) || i < 0 || std::size_t(i) >= m_strings.size())
            return fail(QStringLiteral("A cell refers to a shared string the workbook lacks"));
        // The cell points at the shared string's text, so keep counts only the cell.
        if (!m_builder.addKept(m_row, m_column, m_strings[std::size_t(i)]))
            return fail(m_builder.error());
        keep(0);
        return;
    }
    const bool number = m_type == CellType::Number;
    // Only number cells use the format; a style index outside kinds reads as General, as every
    // index does when styles were missing.
    const FormatKind kind = number && m_style >= 0 && std::size_t(m_style) < m_kinds.size()
                                ? m_kinds[std::size_t(m_style)]
                                : FormatKind::General;
    CachedValue* slot = cacheSlot(raw, kind);
    // Type, kind, size and bytes must all match, so a slot taken by another value is never
    // mistaken for this one.
    if (slot && holds(*slot, raw, m_type, kind)) {
        if (!m_builder.addKept(m_row, m_column, slot->kept))
            return fail(m_builder.error());
        keep(0);
        return;
    }
    SheetBuilder::Kept kept;
    if (!m_builder.add(m_row, m_column, valueText(raw, kind), &kept))
        return fail(m_builder.error());
    if (kept.length > 0 && !keep(kept.length))
        return;
    // The slot is overwritten whatever it held; raw fits, since cacheSlot refuses values over 32
    // bytes.
    if (slot) {
        std::memcpy(slot->raw, raw.data(), raw.size());
        slot->size = static_cast<unsigned char>(raw.size());
        slot->type = m_type;
        slot->kind = kind;
        slot->used = true;
        slot->kept = kept;
    }
}

bool SheetHandler::keep(std::uint32_t chars)
{
    // kCellBytes is 16, plus two bytes per character: a cell with 10 characters of its own adds
    // 36.
    m_keptBytes += kCellBytes + std::int64_t(chars) * std::int64_t(sizeof(QChar));
    if (m_keptBytes <= kMaxKeptBytes)
        return true;
    fail(QStringLiteral("The sheet holds more cells than can be read"));
    return false;
}

QString SheetHandler::valueText(const std::string& raw, FormatKind kind) const
{
    switch (m_type) {
    case CellType::Inline:
    case CellType::Formula:
        return decodeEscapes(QString::fromUtf8(raw));
    case CellType::Boolean:
        // Any value but "0" reads as TRUE.
        return raw == "0" ? QStringLiteral("FALSE") : QStringLiteral("TRUE");
    case CellType::Date:
        return isoText(QString::fromUtf8(raw));
    default:
        break;
    }
    double number = 0;
    const auto [p, ec] = std::from_chars(raw.data(), raw.data() + raw.size(), number);
    // Unless the whole value parses, as "1x" does not, it is shown as written.
    if (ec != std::errc() || p != raw.data() + raw.size())
        return QString::fromUtf8(raw);
    return kind == FormatKind::General ? numberText(number) : serialText(number, kind, m_date1904);
}

SheetHandler::CachedValue* SheetHandler::cacheSlot(const std::string& raw, FormatKind kind)
{
    if (raw.size() > kCachedBytes)
        return nullptr;
    // FNV-1a over the bytes, then type and kind are mixed in, so the same digits of another type
    // or format usually land elsewhere; the high half is folded down before one of the 4,096 slots
    // is chosen.
    std::uint64_t hash = 14695981039346656037ULL;
    for (const char c : raw)
        hash = (hash ^ std::uint8_t(c)) * 1099511628211ULL;
    hash = (hash ^ (std::uint64_t(m_type) << 8 | std::uint64_t(kind))) * 1099511628211ULL;
    return &m_cache[(hash ^ hash >> 32) % m_cache.size()];
}

bool SheetHandler::holds(const CachedValue& slot, const std::string& raw, CellType type, FormatKind kind)
{
    return slot.used && slot.type == type && slot.kind == kind && slot.size == raw.size() &&
           std::memcmp(slot.raw, raw.data(), raw.size()) == 0;
}

} // namespace platform::workbook::xlsx
