/*
 * Reads an .xlsx package held in memory through minizip. open follows the root relationships to
 * the main part, or to xl/workbook.xml when none is named, takes its sheet list and date system,
 * and maps the main part's relationship ids to parts, finding shared strings and styles among
 * them. readSheet then parses, for one sheet, the shared strings into the builder's text, the
 * styles once per package, and the sheet part through SheetHandler. Every part goes through
 * Impl::parse, which tells a missing part from a broken one. Parsing runs against a deadline set
 * from a size-based budget, less opening's time for each sheet.
 */
#include "platform/workbook/XlsxPackage.h"

#include "platform/workbook/CellText.h"
#include "platform/workbook/Limits.h"
#include "platform/workbook/MemoryFile.h"
#include "platform/workbook/SheetBuilder.h"
#include "platform/workbook/XlsxSheet.h"
#include "platform/workbook/XlsxXml.h"

#include <QDir>
#include <QHash>

#include <minizip/unzip.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace platform::workbook {

using namespace xlsx;

namespace {

struct Relationship
{
    QString type;
    QString target;
};

class RelsHandler : public XmlHandler
{
public:
    // A repeated Id replaces the earlier entry, so the last one wins.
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
    // Matches the end of the type URI; if several entries match, the one returned is whichever the
    // hash yields first, and an empty string means none matched.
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
    // A presentation or a document names its main part as a workbook does.
    bool isWorkbook = false;
    void start(const char* local, const XML_Char** atts) override
    {
        if (!m_rootSeen) {
            m_rootSeen = true;
            isWorkbook = is(local, "workbook");
        }
        if (is(local, "sheet")) {
            const char* n = attribute(atts, "name");
            const char* id = attribute(atts, "id");
            // A sheet without a name is dropped, so it never appears in sheetNames and every later
            // sheet's index shifts down.
            if (!n)
                return;
            if (sheets.size() >= std::size_t(kMaxSheets)) {
                fail(QStringLiteral("The workbook has more sheets than can be read"));
                return;
            }
            // One without a relationship is listed all the same, and reads empty.
            sheets.push_back({QString::fromUtf8(n), QString::fromUtf8(id ? id : "")});
        } else if (is(local, "workbookPr")) {
            const char* v = attribute(atts, "date1904");
            // Only "1" or "true" set the 1904 date system; any other value clears it, and a later
            // workbookPr overrides an earlier one.
            date1904 = v && (is(v, "1") || is(v, "true"));
        }
    }
    void end(const char*) override {}

private:
    bool m_rootSeen = false;
};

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
        // Capacity, not size, counts, as that room is already taken: 1,000 characters add 2,000
        // bytes, plus the whole list's room.
        return m_chars * std::int64_t(sizeof(QChar)) + std::int64_t(items.capacity() * sizeof(SheetBuilder::Kept));
    }

    // m_current is cleared only at si, so every t run of a rich-text item joins one string; a t
    // inside rPh, which holds phonetic text, is left out.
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
            // An empty string takes no room in the text but still takes its place in items, whose
            // position is the index cells give, so later indices stay aligned.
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
        // Bounds the raw bytes at four per allowed character, so the buffer cannot grow without
        // limit before the exact check at the item's end.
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
        // An xf looks up only numFmt entries already seen; a repeated numFmtId replaces the
        // earlier code.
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
            // A custom format wins over a built-in one of the same id, and a missing numFmtId is
            // 0. For example, 14 with no custom code gives builtInFormatKind(14), and 2000 gives
            // General.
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

// A target of a relationship, taken from the folder of the part that names it.
QString resolveTarget(const QString& baseFolder, const QString& target)
{
    // A leading '/' means the package root; otherwise the target joins the folder and cleanPath
    // folds "..": "worksheets/s.xml" from "xl" gives "xl/worksheets/s.xml", and "../x.xml" gives
    // "x.xml".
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
    // "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels", and a part at the root gives "_rels/"
    // plus its name and ".rels".
    const QString folder = folderOf(part);
    const QString file = part.mid(folder.isEmpty() ? 0 : folder.size() + 1);
    return (folder.isEmpty() ? QString() : folder + QLatin1Char('/')) + QStringLiteral("_rels/") + file +
           QStringLiteral(".rels");
}

// Kept apart so each caller decides whether an absent part means a default or an error; only
// Broken sets error.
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
    // Every relationship of the main part lands here, sheets or not.
    QHash<QString, QString> sheetParts; // relationship id -> part
    QString sharedStringsPart;
    // Only a named shared strings part is an error when absent; otherwise the default path is
    // merely tried.
    bool sharedStringsNamed = false;
    QString stylesPart;
    bool date1904 = false;

    // Set by the first sheet read that has a part of its own; its kinds then serve every later
    // sheet.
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

    // Whether the package holds the part, which is then the archive's current entry.
    bool holds(const QString& part)
    {
        // Mode 2 has minizip compare names regardless of case; parse relies on the entry located
        // here being the one parseXml then reads.
        return !part.isEmpty() && unzLocateFile(zip, part.toUtf8().constData(), 2) == UNZ_OK;
    }

    PartStatus parse(const QString& part, XmlHandler& handler)
    {
        if (!holds(part))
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
        // With, say, a 2 s floor and 100 ms per megabyte, a 50 MiB file gets 100 ms × 52,428,800 /
        // 1,048,576 = 5 s; multiplying first keeps fractions of a megabyte.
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
        // Checked before any part is parsed; a failure to read the count is refused with the same
        // message.
        if (unzGetGlobalInfo64(zip, &info) != UNZ_OK || info.number_entry > ZPOS64_T(kMaxParts)) {
            error = QStringLiteral("The package holds more parts than can be read");
            return false;
        }

        RelsHandler root;
        QString workbookPart = QStringLiteral("xl/workbook.xml");
        // Without root relationships the default main part is tried; a root relationships part
        // that is present but unreadable fails the open.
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
        // This comes from the root element, so a presentation's main part parses without error and
        // is refused only here.
        if (!workbook.isWorkbook) {
            error = QStringLiteral("The file is not a workbook");
            return false;
        }
        sheets = std::move(workbook.sheets);
        date1904 = workbook.date1904;

        RelsHandler rels;
        // A main part without relationships is accepted: every sheet then reads empty, and the
        // default shared strings and styles paths are still tried.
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
        stylesPart = !styles.isEmpty() ? resolveTarget(base, styles) : base + QStringLiteral("/styles.xml");
        opening = Clock::now() - start;
        return true;
    }

    // The shared strings, into the builder, and the styles once: none when the
    // package has no such part, an error when it names shared strings that are
    // missing or a part that cannot be read. Styles named but missing are none,
    // as spreadsheet programs read them: the numbers then read as numbers.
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
        // kinds then stays empty, so every cell format reads as General.
        case PartStatus::Missing:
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
    // A fresh Impl, keeping only the allowed time, closes any earlier archive and drops all that
    // was read from it.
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
    // A sheet listed without a part of its own is an empty sheet, as spreadsheet
    // programs show it.
    const QString part = d->sheetParts.value(d->sheets[std::size_t(index)].relId);
    if (!d->holds(part))
        return true;
    // The deadline runs from now, less what opening took: with a 5 s budget and 1 s of opening,
    // each sheet has 4 s, shared strings and styles included.
    d->deadline = Clock::now() + d->budget - d->opening;
    // The table keeps the shared strings in its own text, so they are read anew
    // for each sheet rather than kept here as well.
    SharedStringsHandler strings(builder);
    if (!d->loadShared(strings))
        return false;
    // Byte counting starts from what the shared strings keep, so both fall under one limit.
    SheetHandler handler(strings.items, strings.keptBytes(), d->kinds, d->date1904, builder);
    return d->parse(part, handler) != PartStatus::Broken;
}

const QString& XlsxPackage::error() const
{
    return d->error;
}

} // namespace platform::workbook
