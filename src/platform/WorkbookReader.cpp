#include "platform/WorkbookReader.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QLocale>

#include <expat.h>
#include <freexl.h>
#include <minizip/unzip.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace platform {

namespace {

// ---- Text forms of values ------------------------------------------------

const QLocale& usLocale()
{
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

QString dateText(const QDate& date)
{
    return usLocale().toString(date, QStringLiteral("M/d/yyyy"));
}

QString timeText(const QTime& time)
{
    return usLocale().toString(time, QStringLiteral("h:mm:ss AP"));
}

QString numberText(double value)
{
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', 15);
}

// A spreadsheet serial day number as date and time text.
QString serialText(double serial, bool date1904)
{
    if (!std::isfinite(serial) || serial < 0 || serial > 2958466)
        return numberText(serial);
    double whole = std::floor(serial);
    qint64 seconds = qint64(std::llround((serial - whole) * 86400.0));
    if (seconds >= 86400) {
        whole += 1;
        seconds -= 86400;
    }
    const QTime time = QTime(0, 0).addSecs(int(seconds));
    if (whole == 0 && !date1904)
        return timeText(time);
    QDate date;
    if (date1904)
        date = QDate(1904, 1, 1).addDays(qint64(whole));
    else if (whole < 61) // the 1900 system counts a 29 February 1900 that never was
        date = QDate(1899, 12, 31).addDays(qint64(whole) - 1);
    else
        date = QDate(1899, 12, 30).addDays(qint64(whole));
    return seconds == 0 ? dateText(date) : dateText(date) + QLatin1Char(' ') + timeText(time);
}

// "2014-01-25", "2014-01-25 07:30:00", "07:30:00" or ISO with a T.
QString isoText(const QString& text)
{
    QString t = text;
    t.replace(QLatin1Char('T'), QLatin1Char(' '));
    const QString datePart = t.section(QLatin1Char(' '), 0, 0);
    const QString timePart = t.section(QLatin1Char(' '), 1, 1);
    const QDate date = QDate::fromString(datePart, Qt::ISODate);
    const QTime time = QTime::fromString(timePart.left(8), Qt::ISODate);
    if (date.isValid()) {
        if (!time.isValid() || time == QTime(0, 0))
            return dateText(date);
        return dateText(date) + QLatin1Char(' ') + timeText(time);
    }
    const QTime only = QTime::fromString(datePart.left(8), Qt::ISODate);
    return only.isValid() ? timeText(only) : text;
}

// Strings in the file carry characters XML cannot hold as _xHHHH_.
QString decodeEscapes(const QString& text)
{
    if (!text.contains(QLatin1String("_x")))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('_') && i + 6 < text.size() && text.at(i + 1) == QLatin1Char('x') &&
            text.at(i + 6) == QLatin1Char('_')) {
            bool ok = false;
            const ushort code = text.mid(i + 2, 4).toUShort(&ok, 16);
            if (ok) {
                out += QChar(code);
                i += 6;
                continue;
            }
        }
        out += text.at(i);
    }
    return out;
}

// Built-in number formats that show dates or times.
bool builtInDateFormat(int id)
{
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
}

bool customDateFormat(const QString& code)
{
    // Quoted text, escaped characters and [colour] parts are no date tokens; [h] is.
    bool inQuote = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (c == QLatin1Char('"')) {
            inQuote = !inQuote;
        } else if (inQuote) {
            continue;
        } else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            ++i;
        } else if (c == QLatin1Char('[')) {
            const qsizetype end = code.indexOf(QLatin1Char(']'), i);
            const QString inside = code.mid(i + 1, end - i - 1).toLower();
            if (inside == QLatin1String("h") || inside == QLatin1String("hh") || inside == QLatin1String("m") ||
                inside == QLatin1String("mm") || inside == QLatin1String("s") || inside == QLatin1String("ss"))
                return true;
            if (end < 0)
                return false;
            i = end;
        } else {
            const QChar l = c.toLower();
            if (l == QLatin1Char('d') || l == QLatin1Char('m') || l == QLatin1Char('y') || l == QLatin1Char('h') ||
                l == QLatin1Char('s'))
                return true;
        }
    }
    return false;
}

// ---- Tables from sparse cells ----------------------------------------------

struct SparseRow
{
    int index = 0;
    std::map<int, QString> cells;
};

QString columnName(int column)
{
    return QStringLiteral("F%1").arg(column + 1);
}

void buildTable(std::vector<SparseRow>& rows, WorkbookReader::Table& table)
{
    table = WorkbookReader::Table();
    std::stable_sort(rows.begin(), rows.end(),
                     [](const SparseRow& a, const SparseRow& b) { return a.index < b.index; });
    // Rows without a value are not part of the used range's edges.
    auto used = [](const SparseRow& r) {
        return std::any_of(r.cells.begin(), r.cells.end(), [](const auto& c) { return !c.second.isEmpty(); });
    };
    const auto first = std::find_if(rows.begin(), rows.end(), used);
    if (first == rows.end())
        return;
    const auto lastReverse = std::find_if(rows.rbegin(), rows.rend(), used);
    const auto last = lastReverse.base() - 1;

    int columns = 0;
    for (auto it = first; it <= last; ++it) {
        for (const auto& [c, v] : it->cells) {
            if (!v.isEmpty())
                columns = std::max(columns, c + 1);
        }
    }
    for (int c = 0; c < columns; ++c) {
        const auto found = first->cells.find(c);
        const QString name = found == first->cells.end() ? QString() : found->second;
        table.columns << (name.isEmpty() ? columnName(c) : name);
    }
    int expected = first->index + 1;
    for (auto it = first + 1; it <= last; ++it) {
        if (it->index < expected) // a repeated row number: merge into the row before
            continue;
        for (; expected < it->index; ++expected)
            table.rows.emplace_back(QStringList(QList<QString>(columns)));
        QStringList row(QList<QString>(columns, QString()));
        for (const auto& [c, v] : it->cells) {
            if (c < columns)
                row[c] = v;
        }
        table.rows.push_back(std::move(row));
        expected = it->index + 1;
    }
}

// ---- XML through expat -----------------------------------------------------

QByteArray localName(const XML_Char* name)
{
    const char* colon = std::strrchr(name, ':');
    return QByteArray(colon ? colon + 1 : name);
}

const XML_Char* attribute(const XML_Char** atts, const char* local)
{
    for (int i = 0; atts[i]; i += 2) {
        const char* colon = std::strrchr(atts[i], ':');
        if (std::strcmp(colon ? colon + 1 : atts[i], local) == 0)
            return atts[i + 1];
    }
    return nullptr;
}

class XmlHandler
{
public:
    virtual ~XmlHandler() = default;
    virtual void start(const QByteArray& name, const XML_Char** atts) = 0;
    virtual void end(const QByteArray& name) = 0;
    virtual void text(const XML_Char*, int) {}
};

void XMLCALL onStart(void* data, const XML_Char* name, const XML_Char** atts)
{
    static_cast<XmlHandler*>(data)->start(localName(name), atts);
}

void XMLCALL onEnd(void* data, const XML_Char* name)
{
    static_cast<XmlHandler*>(data)->end(localName(name));
}

void XMLCALL onText(void* data, const XML_Char* s, int len)
{
    static_cast<XmlHandler*>(data)->text(s, len);
}

// Parses one entry of the archive as it is inflated. False when it is missing or broken.
bool parseEntry(unzFile zip, const QString& entry, XmlHandler& handler)
{
    const QByteArray name = entry.toUtf8();
    if (unzLocateFile(zip, name.constData(), 2) != UNZ_OK || unzOpenCurrentFile(zip) != UNZ_OK)
        return false;
    XML_Parser parser = XML_ParserCreate("UTF-8");
    XML_SetUserData(parser, &handler);
    XML_SetElementHandler(parser, onStart, onEnd);
    XML_SetCharacterDataHandler(parser, onText);
    bool ok = true;
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const int n = unzReadCurrentFile(zip, buffer.data(), unsigned(buffer.size()));
        if (n < 0) {
            ok = false;
            break;
        }
        if (XML_Parse(parser, buffer.data(), n, n == 0) != XML_STATUS_OK) {
            ok = false;
            break;
        }
        if (n == 0)
            break;
    }
    XML_ParserFree(parser);
    if (unzCloseCurrentFile(zip) != UNZ_OK)
        ok = false;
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
    void start(const QByteArray& name, const XML_Char** atts) override
    {
        if (name != "Relationship")
            return;
        const char* id = attribute(atts, "Id");
        const char* type = attribute(atts, "Type");
        const char* target = attribute(atts, "Target");
        if (id && target)
            byId.insert(QString::fromUtf8(id), {QString::fromUtf8(type ? type : ""), QString::fromUtf8(target)});
    }
    void end(const QByteArray&) override {}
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
    void start(const QByteArray& name, const XML_Char** atts) override
    {
        if (name == "sheet") {
            const char* n = attribute(atts, "name");
            const char* id = attribute(atts, "id");
            if (n && id)
                sheets.push_back({QString::fromUtf8(n), QString::fromUtf8(id)});
        } else if (name == "workbookPr") {
            const char* v = attribute(atts, "date1904");
            date1904 = v && (std::strcmp(v, "1") == 0 || std::strcmp(v, "true") == 0);
        }
    }
    void end(const QByteArray&) override {}
};

class SharedStringsHandler : public XmlHandler
{
public:
    std::vector<QString> strings;
    void start(const QByteArray& name, const XML_Char**) override
    {
        if (name == "si") {
            m_current.clear();
            m_inItem = true;
        } else if (name == "rPh") {
            m_inPhonetic = true;
        } else if (name == "t" && m_inItem && !m_inPhonetic) {
            m_inText = true;
        }
    }
    void end(const QByteArray& name) override
    {
        if (name == "si") {
            strings.push_back(decodeEscapes(QString::fromUtf8(m_current)));
            m_inItem = false;
        } else if (name == "rPh") {
            m_inPhonetic = false;
        } else if (name == "t") {
            m_inText = false;
        }
    }
    void text(const XML_Char* s, int len) override
    {
        if (m_inText)
            m_current.append(s, len);
    }

private:
    std::string m_current;
    bool m_inItem = false;
    bool m_inPhonetic = false;
    bool m_inText = false;
};

class StylesHandler : public XmlHandler
{
public:
    std::vector<bool> dateStyles; // by cell format index
    void start(const QByteArray& name, const XML_Char** atts) override
    {
        if (name == "numFmt") {
            const char* id = attribute(atts, "numFmtId");
            const char* code = attribute(atts, "formatCode");
            if (id && code)
                m_custom.insert(std::atoi(id), QString::fromUtf8(code));
        } else if (name == "cellXfs") {
            m_inCellXfs = true;
        } else if (name == "xf" && m_inCellXfs) {
            const char* id = attribute(atts, "numFmtId");
            const int format = id ? std::atoi(id) : 0;
            bool isDate = builtInDateFormat(format);
            if (!isDate && m_custom.contains(format))
                isDate = customDateFormat(m_custom.value(format));
            dateStyles.push_back(isDate);
        }
    }
    void end(const QByteArray& name) override
    {
        if (name == "cellXfs")
            m_inCellXfs = false;
    }

private:
    QHash<int, QString> m_custom;
    bool m_inCellXfs = false;
};

// Column and row of a cell reference such as "AB12", both counted from 0; -1 when absent.
void parseReference(const char* ref, int& column, int& row)
{
    column = -1;
    row = -1;
    if (!ref)
        return;
    int c = 0;
    const char* p = ref;
    while (*p >= 'A' && *p <= 'Z') {
        c = c * 26 + (*p - 'A' + 1);
        ++p;
    }
    if (p != ref)
        column = c - 1;
    if (*p >= '0' && *p <= '9')
        row = std::atoi(p) - 1;
}

class SheetHandler : public XmlHandler
{
public:
    SheetHandler(const std::vector<QString>& strings, const std::vector<bool>& dateStyles, bool date1904)
        : m_strings(strings), m_dateStyles(dateStyles), m_date1904(date1904)
    {
    }

    std::vector<SparseRow> rows;

    void start(const QByteArray& name, const XML_Char** atts) override
    {
        if (name == "row") {
            const char* r = attribute(atts, "r");
            const int index = r ? std::atoi(r) - 1 : m_nextRow;
            rows.push_back(SparseRow{index, {}});
            m_nextRow = index + 1;
            m_nextColumn = 0;
        } else if (name == "c" && !rows.empty()) {
            int column, row;
            parseReference(attribute(atts, "r"), column, row);
            m_column = column >= 0 ? column : m_nextColumn;
            m_nextColumn = m_column + 1;
            const char* t = attribute(atts, "t");
            m_type = t ? QByteArray(t) : QByteArray("n");
            const char* s = attribute(atts, "s");
            m_style = s ? std::atoi(s) : 0;
            m_value.clear();
            m_inlineText.clear();
        } else if (name == "v") {
            m_inValue = true;
        } else if (name == "is") {
            m_inInline = true;
        } else if (name == "rPh") {
            m_inPhonetic = true;
        } else if (name == "t" && m_inInline && !m_inPhonetic) {
            m_inText = true;
        }
    }

    void end(const QByteArray& name) override
    {
        if (name == "v") {
            m_inValue = false;
        } else if (name == "t") {
            m_inText = false;
        } else if (name == "rPh") {
            m_inPhonetic = false;
        } else if (name == "is") {
            m_inInline = false;
        } else if (name == "c" && !rows.empty()) {
            const QString text = cellText();
            if (!text.isEmpty())
                rows.back().cells[m_column] = text;
        }
    }

    void text(const XML_Char* s, int len) override
    {
        if (m_inValue)
            m_value.append(s, len);
        else if (m_inText)
            m_inlineText.append(s, len);
    }

private:
    QString cellText() const
    {
        if (m_type == "inlineStr")
            return decodeEscapes(QString::fromUtf8(m_inlineText));
        const QString value = QString::fromUtf8(m_value);
        if (m_type == "s") {
            bool ok = false;
            const qsizetype i = value.toLongLong(&ok);
            return ok && i >= 0 && std::size_t(i) < m_strings.size() ? m_strings[std::size_t(i)] : QString();
        }
        if (m_type == "str")
            return decodeEscapes(value);
        if (m_type == "b")
            return value.isEmpty() ? QString()
                                   : (value == QLatin1String("0") ? QStringLiteral("FALSE") : QStringLiteral("TRUE"));
        if (m_type == "e")
            return QString(); // an error value cannot be read
        if (m_type == "d")
            return isoText(value);
        if (value.isEmpty())
            return QString();
        bool ok = false;
        const double number = value.toDouble(&ok);
        if (!ok)
            return value;
        const bool isDate =
            m_style >= 0 && std::size_t(m_style) < m_dateStyles.size() && m_dateStyles[std::size_t(m_style)];
        return isDate ? serialText(number, m_date1904) : numberText(number);
    }

    const std::vector<QString>& m_strings;
    const std::vector<bool>& m_dateStyles;
    bool m_date1904;
    int m_nextRow = 0;
    int m_nextColumn = 0;
    int m_column = 0;
    int m_style = 0;
    QByteArray m_type;
    std::string m_value;
    std::string m_inlineText;
    bool m_inValue = false;
    bool m_inInline = false;
    bool m_inText = false;
    bool m_inPhonetic = false;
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

} // namespace

// ---- The reader --------------------------------------------------------------

struct WorkbookReader::Impl
{
    enum class Kind { None, Xlsx, Xls };
    Kind kind = Kind::None;
    QString error;

    // .xlsx
    unzFile zip = nullptr;
    std::vector<SheetEntry> sheets;
    QHash<QString, QString> sheetParts; // relationship id -> part
    QString sharedStringsPart;
    QString stylesPart;
    bool date1904 = false;
    bool loadedShared = false;
    std::vector<QString> sharedStrings;
    std::vector<bool> dateStyles;

    // .xls
    const void* xls = nullptr;
    QStringList xlsSheets;

    bool openXlsx(const QString& path)
    {
        zip = unzOpen64(QFile::encodeName(path).constData());
        if (!zip) {
            error = QStringLiteral("The file is not a readable workbook");
            return false;
        }
        RelsHandler root;
        QString workbookPart = QStringLiteral("xl/workbook.xml");
        if (parseEntry(zip, QStringLiteral("_rels/.rels"), root)) {
            const QString target = root.targetOfType("/officeDocument");
            if (!target.isEmpty())
                workbookPart = resolveTarget(QString(), target);
        }
        WorkbookHandler workbook;
        if (!parseEntry(zip, workbookPart, workbook)) {
            error = QStringLiteral("The workbook has no readable sheet list");
            return false;
        }
        sheets = workbook.sheets;
        date1904 = workbook.date1904;
        RelsHandler rels;
        parseEntry(zip, relsOf(workbookPart), rels);
        const QString base = folderOf(workbookPart);
        for (auto it = rels.byId.cbegin(); it != rels.byId.cend(); ++it)
            sheetParts.insert(it.key(), resolveTarget(base, it.value().target));
        const QString shared = rels.targetOfType("/sharedStrings");
        sharedStringsPart =
            shared.isEmpty() ? base + QStringLiteral("/sharedStrings.xml") : resolveTarget(base, shared);
        const QString styles = rels.targetOfType("/styles");
        stylesPart = styles.isEmpty() ? base + QStringLiteral("/styles.xml") : resolveTarget(base, styles);
        return true;
    }

    bool readXlsx(const QString& name, Table& table)
    {
        const auto sheet = findSheet(name);
        if (sheet < 0) {
            error = QStringLiteral("No sheet of that name");
            return false;
        }
        const QString part = sheetParts.value(sheets[std::size_t(sheet)].relId);
        if (!loadedShared) {
            SharedStringsHandler strings;
            if (parseEntry(zip, sharedStringsPart, strings))
                sharedStrings = std::move(strings.strings);
            StylesHandler styles;
            if (parseEntry(zip, stylesPart, styles))
                dateStyles = std::move(styles.dateStyles);
            loadedShared = true;
        }
        SheetHandler handler(sharedStrings, dateStyles, date1904);
        if (part.isEmpty() || !parseEntry(zip, part, handler)) {
            error = QStringLiteral("The sheet cannot be read");
            return false;
        }
        buildTable(handler.rows, table);
        return true;
    }

    long findSheet(const QString& name) const
    {
        const QStringList names = sheetNames();
        qsizetype i = names.indexOf(name);
        if (i < 0) {
            for (qsizetype j = 0; j < names.size(); ++j) {
                if (names.at(j).compare(name, Qt::CaseInsensitive) == 0) {
                    i = j;
                    break;
                }
            }
        }
        return long(i);
    }

    QStringList sheetNames() const
    {
        if (kind == Kind::Xls)
            return xlsSheets;
        QStringList names;
        for (const auto& s : sheets)
            names << s.name;
        return names;
    }

    bool openXls(const QString& path)
    {
        if (freexl_open(QFile::encodeName(path).constData(), &xls) != FREEXL_OK) {
            xls = nullptr;
            error = QStringLiteral("The file is not a readable workbook");
            return false;
        }
        unsigned int count = 0;
        freexl_get_info(xls, FREEXL_BIFF_SHEET_COUNT, &count);
        for (unsigned short i = 0; i < count; ++i) {
            const char* sheetName = nullptr;
            freexl_get_worksheet_name(xls, i, &sheetName);
            xlsSheets << QString::fromUtf8(sheetName ? sheetName : "");
        }
        return true;
    }

    bool readXls(const QString& name, Table& table)
    {
        const auto sheet = findSheet(name);
        if (sheet < 0 || freexl_select_active_worksheet(xls, (unsigned short)sheet) != FREEXL_OK) {
            error = QStringLiteral("No sheet of that name");
            return false;
        }
        unsigned int rowCount = 0;
        unsigned short columnCount = 0;
        if (freexl_worksheet_dimensions(xls, &rowCount, &columnCount) != FREEXL_OK) {
            error = QStringLiteral("The sheet cannot be read");
            return false;
        }
        std::vector<SparseRow> rows;
        for (unsigned int r = 0; r < rowCount; ++r) {
            SparseRow row{int(r), {}};
            for (unsigned short c = 0; c < columnCount; ++c) {
                FreeXL_CellValue cell;
                if (freexl_get_cell_value(xls, r, c, &cell) != FREEXL_OK)
                    continue;
                QString text;
                switch (cell.type) {
                case FREEXL_CELL_INT:
                    text = QString::number(cell.value.int_value);
                    break;
                case FREEXL_CELL_DOUBLE:
                    text = numberText(cell.value.double_value);
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                    text = QString::fromUtf8(cell.value.text_value);
                    break;
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME:
                    text = isoText(QString::fromUtf8(cell.value.text_value));
                    break;
                default:
                    break;
                }
                if (!text.isEmpty())
                    row.cells[int(c)] = text;
            }
            rows.push_back(std::move(row));
        }
        buildTable(rows, table);
        return true;
    }

    void close()
    {
        if (zip)
            unzClose(zip);
        zip = nullptr;
        if (xls)
            freexl_close(xls);
        xls = nullptr;
        *this = Impl();
    }
};

WorkbookReader::WorkbookReader() : d(std::make_unique<Impl>()) {}

WorkbookReader::~WorkbookReader()
{
    d->close();
}

bool WorkbookReader::open(const QString& path)
{
    d->close();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        d->error = QStringLiteral("The file cannot be opened");
        return false;
    }
    const QByteArray magic = file.read(4);
    file.close();
    bool ok = false;
    if (magic == QByteArray("PK\x03\x04", 4)) {
        d->kind = Impl::Kind::Xlsx;
        ok = d->openXlsx(path);
    } else if (magic == QByteArray("\xD0\xCF\x11\xE0", 4)) {
        d->kind = Impl::Kind::Xls;
        ok = d->openXls(path);
    } else {
        d->error = QStringLiteral("The file is not a workbook");
    }
    if (!ok) {
        const QString error = d->error;
        d->close();
        d->error = error;
    }
    return ok;
}

void WorkbookReader::close()
{
    d->close();
}

bool WorkbookReader::isOpen() const
{
    return d->kind != Impl::Kind::None;
}

QStringList WorkbookReader::sheetNames() const
{
    return d->sheetNames();
}

bool WorkbookReader::readSheet(const QString& name, Table& table)
{
    table = Table();
    switch (d->kind) {
    case Impl::Kind::Xlsx:
        return d->readXlsx(name, table);
    case Impl::Kind::Xls:
        return d->readXls(name, table);
    case Impl::Kind::None:
        break;
    }
    d->error = QStringLiteral("No workbook is open");
    return false;
}

QString WorkbookReader::errorString() const
{
    return d->error;
}

} // namespace platform
