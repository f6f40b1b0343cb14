#include "platform/workbook/XlsxPackage.h"

#include "platform/workbook/CellText.h"
#include "platform/workbook/Limits.h"
#include "platform/workbook/MemoryFile.h"
#include "platform/workbook/SheetBuilder.h"

#include <QDir>
#include <QHash>

#include <expat.h>
#include <minizip/unzip.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace platform::workbook {

namespace {

// ---- XML through expat -----------------------------------------------------------

const char* localName(const XML_Char* name)
{
    const char* colon = std::strrchr(name, ':');
    return colon ? colon + 1 : name;
}

bool is(const char* local, const char* name)
{
    return std::strcmp(local, name) == 0;
}

const XML_Char* attribute(const XML_Char** atts, const char* local)
{
    for (int i = 0; atts[i]; i += 2) {
        if (is(localName(atts[i]), local))
            return atts[i + 1];
    }
    return nullptr;
}

// A whole number of the XML, nothing before or after it; false for anything else.
bool parseInt(const char* text, long long& value)
{
    if (!text || !*text)
        return false;
    const char* end = text + std::strlen(text);
    const auto [p, ec] = std::from_chars(text, end, value);
    return ec == std::errc() && p == end;
}

using Clock = std::chrono::steady_clock;

class XmlHandler
{
public:
    virtual ~XmlHandler() = default;
    virtual void start(const char* local, const XML_Char** atts) = 0;
    virtual void end(const char* local) = 0;
    virtual void text(const XML_Char*, int) {}

    // Stops the parse; the part is then broken for the reason given.
    void fail(const QString& why)
    {
        if (m_why.isEmpty())
            m_why = why;
        XML_StopParser(m_parser, XML_FALSE);
    }
    bool failed() const { return !m_why.isEmpty(); }
    const QString& why() const { return m_why; }

private:
    friend bool parseXml(unzFile, XmlHandler&, Clock::time_point, QString&);
    friend void XMLCALL onStart(void*, const XML_Char*, const XML_Char**);
    friend void XMLCALL onEnd(void*, const XML_Char*);
    friend void XMLCALL onText(void*, const XML_Char*, int);
    friend void XMLCALL onDoctype(void*, const XML_Char*, const XML_Char*, const XML_Char*, int);
    void seen() { m_lastEvent = XML_GetCurrentByteIndex(m_parser); }

    XML_Parser m_parser = nullptr;
    QString m_why;
    int m_depth = 0;
    XML_Index m_lastEvent = 0;
};

void XMLCALL onStart(void* data, const XML_Char* name, const XML_Char** atts)
{
    auto* h = static_cast<XmlHandler*>(data);
    if (h->failed())
        return;
    h->seen();
    if (++h->m_depth > kMaxXmlDepth) {
        h->fail(QStringLiteral("The XML nests too deep"));
        return;
    }
    h->start(localName(name), atts);
}

void XMLCALL onEnd(void* data, const XML_Char* name)
{
    auto* h = static_cast<XmlHandler*>(data);
    if (h->failed())
        return;
    h->seen();
    --h->m_depth;
    h->end(localName(name));
}

void XMLCALL onText(void* data, const XML_Char* s, int len)
{
    auto* h = static_cast<XmlHandler*>(data);
    if (h->failed())
        return;
    h->seen();
    h->text(s, len);
}

// A document type may declare entities; no part of a workbook has one.
void XMLCALL onDoctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int)
{
    static_cast<XmlHandler*>(data)->fail(QStringLiteral("The XML declares a document type"));
}

// Parses the entry that is current in the archive as it is inflated, within the
// bounds on its size, its depth and its longest run without an event, and until
// the deadline: XML made to inflate costs time with every byte, whatever it
// yields, and the clock is looked at once for each block inflated.
bool parseXml(unzFile zip, XmlHandler& handler, Clock::time_point deadline, QString& why)
{
    if (unzOpenCurrentFile(zip) != UNZ_OK) {
        why = QStringLiteral("A part of the package cannot be opened");
        return false;
    }
    XML_Parser parser = XML_ParserCreate("UTF-8");
    handler.m_parser = parser;
    XML_SetUserData(parser, &handler);
    XML_SetElementHandler(parser, onStart, onEnd);
    XML_SetCharacterDataHandler(parser, onText);
    XML_SetStartDoctypeDeclHandler(parser, onDoctype);
    XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_NEVER);

    bool ok = true;
    std::int64_t fed = 0;
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const int n = unzReadCurrentFile(zip, buffer.data(), unsigned(buffer.size()));
        if (n < 0) {
            why = QStringLiteral("A part of the package is damaged");
            ok = false;
            break;
        }
        fed += n;
        if (fed > kMaxPartBytes) {
            why = QStringLiteral("A part of the package is larger than can be read");
            ok = false;
            break;
        }
        if (XML_Parse(parser, buffer.data(), n, n == 0) != XML_STATUS_OK) {
            why = handler.failed() ? handler.why()
                                   : QStringLiteral("A part of the package is no well-formed XML: %1")
                                         .arg(QString::fromUtf8(XML_ErrorString(XML_GetErrorCode(parser))));
            ok = false;
            break;
        }
        if (fed - std::int64_t(handler.m_lastEvent) > kMaxXmlStall) {
            why = QStringLiteral("A part of the package holds a tag too long to read");
            ok = false;
            break;
        }
        if (n == 0)
            break;
        if (Clock::now() > deadline) {
            why = QStringLiteral("Reading the package takes longer than a file of its size may");
            ok = false;
            break;
        }
    }
    XML_ParserFree(parser);
    handler.m_parser = nullptr;
    if (unzCloseCurrentFile(zip) != UNZ_OK && ok) {
        why = QStringLiteral("A part of the package is damaged");
        ok = false;
    }
    return ok;
}

struct Relationship
{
    QString type;
    QString target;
};

class RelsHandler : public XmlHandler
{
public:
    QHash<QString, Relationship> byId;
    void start(const char* local, const XML_Char** atts) override
    {
        if (!is(local, "Relationship"))
            return;
        const char* id = attribute(atts, "Id");
        const char* type = attribute(atts, "Type");
        const char* target = attribute(atts, "Target");
        if (!id || !target)
            return;
        if (byId.size() >= kMaxParts) {
            fail(QStringLiteral("The package names more parts than can be read"));
            return;
        }
        byId.insert(QString::fromUtf8(id), {QString::fromUtf8(type ? type : ""), QString::fromUtf8(target)});
    }
    void end(const char*) override {}
    QString targetOfType(const char* suffix) const
    {
        for (const auto& r : byId) {
            if (r.type.endsWith(QLatin1String(suffix)))
                return r.target;
        }
        return QString();
    }
};

struct SheetEntry
{
    QString name;
    QString relId;
};

class WorkbookHandler : public XmlHandler
{
public:
    std::vector<SheetEntry> sheets;
    bool date1904 = false;
    void start(const char* local, const XML_Char** atts) override
    {
        if (is(local, "sheet")) {
            const char* n = attribute(atts, "name");
            const char* id = attribute(atts, "id");
            if (!n || !id)
                return;
            if (sheets.size() >= std::size_t(kMaxSheets)) {
                fail(QStringLiteral("The workbook has more sheets than can be read"));
                return;
            }
            sheets.push_back({QString::fromUtf8(n), QString::fromUtf8(id)});
        } else if (is(local, "workbookPr")) {
            const char* v = attribute(atts, "date1904");
            date1904 = v && (is(v, "1") || is(v, "true"));
        }
    }
    void end(const char*) override {}
};

// What a sheet's table keeps of a cell beside its text: its row, its column and
// where its text lies.
constexpr std::int64_t kCellBytes = 4 * sizeof(std::uint32_t);

// The shared strings, put at the start of the sheet's text as they come, as the
// builder keeps a cell's text; items tells where each lies.
class SharedStringsHandler : public XmlHandler
{
public:
    explicit SharedStringsHandler(SheetBuilder& builder) : m_builder(builder) {}
    std::vector<SheetBuilder::Kept> items;
    // What they take, in bytes: their text, and the room of the list of where
    // each lies, which grows ahead of it.
    std::int64_t keptBytes() const
    {
        return m_chars * std::int64_t(sizeof(QChar)) + std::int64_t(items.capacity() * sizeof(SheetBuilder::Kept));
    }

    void start(const char* local, const XML_Char**) override
    {
        if (is(local, "si")) {
            m_current.clear();
            m_inItem = true;
        } else if (is(local, "rPh")) {
            m_inPhonetic = true;
        } else if (is(local, "t") && m_inItem && !m_inPhonetic) {
            m_inText = true;
        }
    }
    void end(const char* local) override
    {
        if (is(local, "si")) {
            m_inItem = false;
            const QString s = decodeEscapes(QString::fromUtf8(m_current));
            if (s.size() > kMaxCellChars) {
                fail(QStringLiteral("A shared string is longer than a cell can hold"));
                return;
            }
            if (std::int64_t(items.size()) >= kMaxSharedStrings) {
                fail(QStringLiteral("The workbook has more shared strings than can be read"));
                return;
            }
            SheetBuilder::Kept kept;
            if (!s.isEmpty()) {
                QChar* room = m_builder.textRoom(std::size_t(s.size()), kept);
                if (!room)
                    return fail(m_builder.error());
                std::memcpy(room, s.constData(), std::size_t(s.size()) * sizeof(QChar));
            }
            items.push_back(kept);
            m_chars += s.size();
            if (keptBytes() > kMaxKeptBytes)
                fail(QStringLiteral("The workbook has more shared strings than can be read"));
        } else if (is(local, "rPh")) {
            m_inPhonetic = false;
        } else if (is(local, "t")) {
            m_inText = false;
        }
    }
    void text(const XML_Char* s, int len) override
    {
        if (!m_inText)
            return;
        if (m_current.size() + std::size_t(len) > std::size_t(kMaxCellChars) * 4) {
            fail(QStringLiteral("A shared string is longer than a cell can hold"));
            return;
        }
        m_current.append(s, std::size_t(len));
    }

private:
    SheetBuilder& m_builder;
    std::int64_t m_chars = 0;
    std::string m_current;
    bool m_inItem = false;
    bool m_inPhonetic = false;
    bool m_inText = false;
};

class StylesHandler : public XmlHandler
{
public:
    std::vector<FormatKind> kinds; // by cell format index
    void start(const char* local, const XML_Char** atts) override
    {
        if (is(local, "numFmt")) {
            long long id = 0;
            const char* code = attribute(atts, "formatCode");
            if (!parseInt(attribute(atts, "numFmtId"), id) || !code)
                return;
            if (m_custom.size() >= kMaxStyles) {
                fail(QStringLiteral("The workbook has more number formats than can be read"));
                return;
            }
            m_custom.insert(id, customFormatKind(QString::fromUtf8(code)));
        } else if (is(local, "cellXfs")) {
            m_inCellXfs = true;
        } else if (is(local, "xf") && m_inCellXfs) {
            if (kinds.size() >= std::size_t(kMaxStyles)) {
                fail(QStringLiteral("The workbook has more cell formats than can be read"));
                return;
            }
            long long id = 0;
            if (!parseInt(attribute(atts, "numFmtId"), id))
                id = 0;
            const auto custom = m_custom.constFind(id);
            kinds.push_back(custom != m_custom.cend() ? custom.value()
                            : id >= 0 && id < 1000    ? builtInFormatKind(int(id))
                                                      : FormatKind::General);
        }
    }
    void end(const char* local) override
    {
        if (is(local, "cellXfs"))
            m_inCellXfs = false;
    }

private:
    QHash<long long, FormatKind> m_custom;
    bool m_inCellXfs = false;
};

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

// A cell's type; any other reads as a number.
enum class CellType : unsigned char { Number, Shared, Inline, Formula, Boolean, Error, Date };

CellType cellType(const char* t)
{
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

    void start(const char* local, const XML_Char** atts) override
    {
        const SheetTag tag = sheetTag(local);
        if (tag == SheetTag::Row) {
            long long r = 0;
            const char* attr = attribute(atts, "r");
            if (attr) {
                if (!parseInt(attr, r) || r < 1 || r > kMaxRows)
                    return fail(QStringLiteral("A row number lies beyond what a sheet can hold"));
                m_row = int(r - 1);
            } else {
                m_row = m_nextRow;
                if (m_row >= kMaxRows)
                    return fail(QStringLiteral("A row lies beyond what a sheet can hold"));
            }
            m_nextRow = m_row + 1;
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

    void end(const char* local) override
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

    void text(const XML_Char* s, int len) override
    {
        std::string* into = m_inValue ? &m_value : m_inText ? &m_inlineText : nullptr;
        if (!into)
            return;
        if (into->size() + std::size_t(len) > std::size_t(kMaxCellChars) * 4)
            return fail(QStringLiteral("A cell holds more text than a cell can"));
        into->append(s, std::size_t(len));
    }

private:
    void addCell()
    {
        const std::string& raw = m_type == CellType::Inline ? m_inlineText : m_value;
        if (m_type == CellType::Error)
            return; // an error value shows no value
        if (m_type != CellType::Inline && raw.empty())
            return;
        if (m_type == CellType::Shared) {
            long long i = -1;
            if (!parseInt(raw.c_str(), i) || i < 0 || std::size_t(i) >= m_strings.size())
                return fail(QStringLiteral("A cell refers to a shared string the workbook lacks"));
            if (!m_builder.addKept(m_row, m_column, m_strings[std::size_t(i)]))
                return fail(m_builder.error());
            keep(0);
            return;
        }
        const bool number = m_type == CellType::Number;
        const FormatKind kind = number && m_style >= 0 && std::size_t(m_style) < m_kinds.size()
                                    ? m_kinds[std::size_t(m_style)]
                                    : FormatKind::General;
        CachedValue* slot = cacheSlot(raw, kind);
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
        if (slot) {
            std::memcpy(slot->raw, raw.data(), raw.size());
            slot->size = static_cast<unsigned char>(raw.size());
            slot->type = m_type;
            slot->kind = kind;
            slot->used = true;
            slot->kept = kept;
        }
    }

    // A cell placed, with the characters of a text of its own.
    bool keep(std::uint32_t chars)
    {
        m_keptBytes += kCellBytes + std::int64_t(chars) * std::int64_t(sizeof(QChar));
        if (m_keptBytes <= kMaxKeptBytes)
            return true;
        fail(QStringLiteral("The sheet holds more cells than can be read"));
        return false;
    }

    // The text of a value that is no shared string.
    QString valueText(const std::string& raw, FormatKind kind) const
    {
        switch (m_type) {
        case CellType::Inline:
        case CellType::Formula:
            return decodeEscapes(QString::fromUtf8(raw));
        case CellType::Boolean:
            return raw == "0" ? QStringLiteral("FALSE") : QStringLiteral("TRUE");
        case CellType::Date:
            return isoText(QString::fromUtf8(raw));
        default:
            break;
        }
        double number = 0;
        const auto [p, ec] = std::from_chars(raw.data(), raw.data() + raw.size(), number);
        if (ec != std::errc() || p != raw.data() + raw.size())
            return QString::fromUtf8(raw);
        return kind == FormatKind::General ? numberText(number) : serialText(number, kind, m_date1904);
    }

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

    CachedValue* cacheSlot(const std::string& raw, FormatKind kind)
    {
        if (raw.size() > kCachedBytes)
            return nullptr;
        std::uint64_t hash = 14695981039346656037ULL;
        for (const char c : raw)
            hash = (hash ^ std::uint8_t(c)) * 1099511628211ULL;
        hash = (hash ^ (std::uint64_t(m_type) << 8 | std::uint64_t(kind))) * 1099511628211ULL;
        return &m_cache[(hash ^ hash >> 32) % m_cache.size()];
    }

    static bool holds(const CachedValue& slot, const std::string& raw, CellType type, FormatKind kind)
    {
        return slot.used && slot.type == type && slot.kind == kind && slot.size == raw.size() &&
               std::memcmp(slot.raw, raw.data(), raw.size()) == 0;
    }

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

// A target of a relationship, taken from the folder of the part that names it.
QString resolveTarget(const QString& baseFolder, const QString& target)
{
    if (target.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(target.mid(1));
    return QDir::cleanPath(baseFolder.isEmpty() ? target : baseFolder + QLatin1Char('/') + target);
}

QString folderOf(const QString& part)
{
    const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : part.left(slash);
}

QString relsOf(const QString& part)
{
    const QString folder = folderOf(part);
    const QString file = part.mid(folder.isEmpty() ? 0 : folder.size() + 1);
    return (folder.isEmpty() ? QString() : folder + QLatin1Char('/')) + QStringLiteral("_rels/") + file +
           QStringLiteral(".rels");
}

enum class PartStatus { Read, Missing, Broken };

} // namespace

struct XlsxPackage::Impl
{
    explicit Impl(ReadTime time) : allowed(time) {}

    ReadTime allowed;
    MemoryFile file;
    unzFile zip = nullptr;
    QString error;

    std::vector<SheetEntry> sheets;
    QHash<QString, QString> sheetParts; // relationship id -> part
    QString sharedStringsPart;
    bool sharedStringsNamed = false;
    QString stylesPart;
    bool stylesNamed = false;
    bool date1904 = false;

    bool loadedStyles = false;
    std::vector<FormatKind> kinds;

    // The time opening the package and reading a sheet may take, what opening
    // took of it, and when the read under way must be done.
    Clock::duration budget{};
    Clock::duration opening{};
    Clock::time_point deadline;

    ~Impl()
    {
        if (zip)
            unzClose(zip);
    }

    PartStatus parse(const QString& part, XmlHandler& handler)
    {
        const QByteArray name = part.toUtf8();
        if (part.isEmpty() || unzLocateFile(zip, name.constData(), 2) != UNZ_OK)
            return PartStatus::Missing;
        QString why;
        if (!parseXml(zip, handler, deadline, why)) {
            error = why;
            return PartStatus::Broken;
        }
        return PartStatus::Read;
    }

    bool open(const QByteArray& bytes)
    {
        const Clock::time_point start = Clock::now();
        budget = std::max(allowed.floor, allowed.perMegabyte * std::int64_t(bytes.size()) / (1024 * 1024));
        deadline = start + budget;
        file = MemoryFile{bytes, 0};
        zlib_filefunc64_def io = memoryFileFunctions(file);
        zip = unzOpen2_64("workbook", &io);
        if (!zip) {
            error = QStringLiteral("The file is not a readable workbook");
            return false;
        }
        unz_global_info64 info{};
        if (unzGetGlobalInfo64(zip, &info) != UNZ_OK || info.number_entry > ZPOS64_T(kMaxParts)) {
            error = QStringLiteral("The package holds more parts than can be read");
            return false;
        }

        RelsHandler root;
        QString workbookPart = QStringLiteral("xl/workbook.xml");
        switch (parse(QStringLiteral("_rels/.rels"), root)) {
        case PartStatus::Broken:
            return false;
        case PartStatus::Read:
            if (const QString target = root.targetOfType("/officeDocument"); !target.isEmpty())
                workbookPart = resolveTarget(QString(), target);
            break;
        case PartStatus::Missing:
            break;
        }
        WorkbookHandler workbook;
        switch (parse(workbookPart, workbook)) {
        case PartStatus::Missing:
            error = QStringLiteral("The workbook has no sheet list");
            return false;
        case PartStatus::Broken:
            return false;
        case PartStatus::Read:
            break;
        }
        sheets = std::move(workbook.sheets);
        date1904 = workbook.date1904;

        RelsHandler rels;
        if (parse(relsOf(workbookPart), rels) == PartStatus::Broken)
            return false;
        const QString base = folderOf(workbookPart);
        for (auto it = rels.byId.cbegin(); it != rels.byId.cend(); ++it)
            sheetParts.insert(it.key(), resolveTarget(base, it.value().target));
        const QString shared = rels.targetOfType("/sharedStrings");
        sharedStringsNamed = !shared.isEmpty();
        sharedStringsPart =
            sharedStringsNamed ? resolveTarget(base, shared) : base + QStringLiteral("/sharedStrings.xml");
        const QString styles = rels.targetOfType("/styles");
        stylesNamed = !styles.isEmpty();
        stylesPart = stylesNamed ? resolveTarget(base, styles) : base + QStringLiteral("/styles.xml");
        opening = Clock::now() - start;
        return true;
    }

    // The shared strings, into the builder, and the styles once: none when the
    // package has no such part, an error when it names one that is missing or
    // cannot be read.
    bool loadShared(SharedStringsHandler& strings)
    {
        switch (parse(sharedStringsPart, strings)) {
        case PartStatus::Broken:
            return false;
        case PartStatus::Missing:
            if (sharedStringsNamed) {
                error = QStringLiteral("The workbook's shared strings are missing");
                return false;
            }
            break;
        case PartStatus::Read:
            break;
        }
        if (loadedStyles)
            return true;
        StylesHandler styles;
        switch (parse(stylesPart, styles)) {
        case PartStatus::Broken:
            return false;
        case PartStatus::Missing:
            if (stylesNamed) {
                error = QStringLiteral("The workbook's styles are missing");
                return false;
            }
            break;
        case PartStatus::Read:
            kinds = std::move(styles.kinds);
            break;
        }
        loadedStyles = true;
        return true;
    }
};

XlsxPackage::XlsxPackage() : XlsxPackage(ReadTime{kReadFloor, kReadPerMegabyte}) {}

XlsxPackage::XlsxPackage(ReadTime allowed) : d(std::make_unique<Impl>(allowed)) {}

XlsxPackage::~XlsxPackage() = default;

bool XlsxPackage::open(const QByteArray& data)
{
    d = std::make_unique<Impl>(d->allowed);
    return d->open(data);
}

QStringList XlsxPackage::sheetNames() const
{
    QStringList names;
    for (const SheetEntry& s : d->sheets)
        names << s.name;
    return names;
}

bool XlsxPackage::readSheet(int index, SheetBuilder& builder)
{
    if (!d->zip || index < 0 || std::size_t(index) >= d->sheets.size()) {
        d->error = QStringLiteral("No sheet of that name");
        return false;
    }
    d->deadline = Clock::now() + d->budget - d->opening;
    // The table keeps the shared strings in its own text, so they are read anew
    // for each sheet rather than kept here as well.
    SharedStringsHandler strings(builder);
    if (!d->loadShared(strings))
        return false;
    SheetHandler handler(strings.items, strings.keptBytes(), d->kinds, d->date1904, builder);
    switch (d->parse(d->sheetParts.value(d->sheets[std::size_t(index)].relId), handler)) {
    case PartStatus::Missing:
        d->error = QStringLiteral("The sheet cannot be found in the workbook");
        return false;
    case PartStatus::Broken:
        return false;
    case PartStatus::Read:
        break;
    }
    return true;
}

const QString& XlsxPackage::error() const
{
    return d->error;
}

} // namespace platform::workbook
