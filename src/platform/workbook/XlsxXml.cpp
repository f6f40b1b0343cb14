/*
 * Drives expat over the XML of an .xlsx package, either streamed from the archive entry that is
 * current or from bytes held whole. Expat calls the static trampolines in XmlHandler, which find
 * the handler through the user data. Once a handler has failed, they do nothing more. Otherwise
 * they record the byte index of the latest event, track element depth and pass local names on to
 * start, end and text. Each parseXml builds the parser with makeParser, feeds it, then frees it; a
 * reason given through fail outranks expat's own error text.
 */
#include "platform/workbook/XlsxXml.h"

#include "platform/workbook/Limits.h"

#include <QHashSeed>

#include <charconv>
#include <limits>
#include <cstdint>
#include <vector>

namespace platform::workbook::xlsx {

// from_chars takes an optional minus sign but no plus sign or blanks, and p == end rejects
// trailing text: "42" gives true, while "42 " and "4x" give false. A value beyond the range of
// long long fails through its error code.
bool parseInt(const char* text, long long& value)
{
    if (!text || !*text)
        return false;
    const char* end = text + std::strlen(text);
    const auto [p, ec] = std::from_chars(text, end, value);
    return ec == std::errc() && p == end;
}

void XMLCALL XmlHandler::onStart(void* data, const XML_Char* name, const XML_Char** atts)
{
    auto* h = static_cast<XmlHandler*>(data);
    if (h->failed())
        return;
    h->seen();
    // The depth rises before the check, so the first element refused is the one at depth
    // kMaxXmlDepth + 1; onEnd lowers the depth again.
    if (++h->m_depth > kMaxXmlDepth) {
        h->fail(QStringLiteral("The XML nests too deep"));
        return;
    }
    h->start(localName(name), atts);
}

void XMLCALL XmlHandler::onEnd(void* data, const XML_Char* name)
{
    auto* h = static_cast<XmlHandler*>(data);
    if (h->failed())
        return;
    h->seen();
    --h->m_depth;
    h->end(localName(name));
}

void XMLCALL XmlHandler::onText(void* data, const XML_Char* s, int len)
{
    auto* h = static_cast<XmlHandler*>(data);
    if (h->failed())
        return;
    h->seen();
    h->text(s, len);
}

// A document type may declare entities; no part of a workbook has one.
void XMLCALL XmlHandler::onDoctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int)
{
    static_cast<XmlHandler*>(data)->fail(QStringLiteral("The XML declares a document type"));
}

XML_Parser XmlHandler::makeParser()
{
    XML_Parser parser = XML_ParserCreate("UTF-8");
    m_parser = parser;
    XML_SetUserData(parser, this);
    XML_SetElementHandler(parser, onStart, onEnd);
    XML_SetCharacterDataHandler(parser, onText);
    XML_SetStartDoctypeDeclHandler(parser, onDoctype);
    // Parameter entities are never parsed, so no external DTD subset is read.
    XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_NEVER);
    // Its hash tables take the seed this process's own take: left to itself, the
    // parser asks the system for one as it starts, which a child process shut in
    // by its filter may not do.
    XML_SetHashSalt(parser, static_cast<unsigned long>(std::size_t(QHashSeed::globalSeed()) | 1));
    return parser;
}

bool parseXml(unzFile zip, XmlHandler& handler, Clock::time_point deadline, QString& why)
{
    if (unzOpenCurrentFile(zip) != UNZ_OK) {
        why = QStringLiteral("A part of the package cannot be opened");
        return false;
    }
    XML_Parser parser = handler.makeParser();

    bool ok = true;
    std::int64_t fed = 0;
    // Each read inflates at most 65536 bytes. A 200000-byte part takes four reads with data and a
    // fifth read that returns zero bytes.
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const int n = unzReadCurrentFile(zip, buffer.data(), unsigned(buffer.size()));
        if (n < 0) {
            why = QStringLiteral("A part of the package is damaged");
            ok = false;
            break;
        }
        // fed counts inflated bytes rather than compressed ones, so the size bound holds however
        // small the stored entry is.
        fed += n;
        if (fed > kMaxPartBytes) {
            why = QStringLiteral("A part of the package is larger than can be read");
            ok = false;
            break;
        }
        // Only the zero-byte read passes isFinal, so expat reports an element left open only at
        // the true end of the part.
        if (XML_Parse(parser, buffer.data(), n, n == 0) != XML_STATUS_OK) {
            why = handler.failed() ? handler.why()
                                   : QStringLiteral("A part of the package is no well-formed XML: %1")
                                         .arg(QString::fromUtf8(XML_ErrorString(XML_GetErrorCode(parser))));
            ok = false;
            break;
        }
        // m_lastEvent is the byte index of the latest event, so this difference is the number of
        // bytes fed since then. A tag or run of input spanning more than kMaxXmlStall bytes stops
        // the read.
        if (fed - std::int64_t(handler.m_lastEvent) > kMaxXmlStall) {
            why = QStringLiteral("A part of the package holds a tag too long to read");
            ok = false;
            break;
        }
        if (n == 0)
            break;
        // The clock is checked only after a block that carried data, so the final empty read
        // always completes.
        if (Clock::now() > deadline) {
            why = QStringLiteral("Reading the package takes longer than a file of its size may");
            ok = false;
            break;
        }
    }
    XML_ParserFree(parser);
    // Cleared so that the handler holds no pointer to the freed parser.
    handler.m_parser = nullptr;
    // The && ok keeps the earlier reason when the read had already failed.
    if (unzCloseCurrentFile(zip) != UNZ_OK && ok) {
        why = QStringLiteral("A part of the package is damaged");
        ok = false;
    }
    return ok;
}

bool parseXml(QByteArrayView xml, XmlHandler& handler, QString& why)
{
    XML_Parser parser = handler.makeParser();
    // XML_Parse takes an int length, so a longer view is refused before the cast.
    const bool ok = xml.size() <= std::numeric_limits<int>::max() &&
                    XML_Parse(parser, xml.data(), int(xml.size()), XML_TRUE) == XML_STATUS_OK;
    if (!ok)
        why = handler.failed() ? handler.why()
                               : QStringLiteral("A part of the package is no well-formed XML: %1")
                                     .arg(QString::fromUtf8(XML_ErrorString(XML_GetErrorCode(parser))));
    XML_ParserFree(parser);
    handler.m_parser = nullptr;
    return ok;
}

} // namespace platform::workbook::xlsx
