#include "platform/workbook/CodePage.h"

namespace platform::workbook {

namespace {

struct Named
{
    int id;
    const char* name;
};

// Code pages as spreadsheet programs number them, by the names the converter
// knows them under. Excel on the Mac writes 32768 for Mac Roman and 32769 for
// Windows-1252.
constexpr Named kNames[] = {
    {367, "US-ASCII"},        {437, "IBM437"},        {720, "ibm-720"},          {737, "ibm-737"},
    {775, "ibm-775"},         {850, "IBM850"},        {852, "IBM852"},           {855, "IBM855"},
    {857, "IBM857"},          {858, "IBM00858"},      {860, "IBM860"},           {861, "IBM861"},
    {862, "IBM862"},          {863, "IBM863"},        {864, "IBM864"},           {865, "IBM865"},
    {866, "IBM866"},          {869, "IBM869"},        {874, "windows-874"},      {932, "windows-932"},
    {936, "windows-936"},     {949, "windows-949"},   {950, "windows-950"},      {1250, "windows-1250"},
    {1251, "windows-1251"},   {1252, "windows-1252"}, {1253, "windows-1253"},    {1254, "windows-1254"},
    {1255, "windows-1255"},   {1256, "windows-1256"}, {1257, "windows-1257"},    {1258, "windows-1258"},
    {10000, "macintosh"},     {10006, "x-mac-greek"}, {10007, "x-mac-cyrillic"}, {10029, "x-mac-centraleurroman"},
    {10081, "x-mac-turkish"}, {32768, "macintosh"},   {32769, "windows-1252"},
};

// The OEM pages of the old PCs give some bytes below 0x80 signs of their own.
bool asciiBelow128(int id)
{
    return id != 864 && id != 720;
}

} // namespace

void CodePage::select(int id)
{
    if (id == m_id)
        return;
    const char* name = nullptr;
    for (const Named& n : kNames)
        if (n.id == id)
            name = n.name;
    // A page the converter has no name for is read as most of the older workbooks are written.
    if (!name) {
        select(kWindowsLatin);
        return;
    }
    m_id = id;
    m_name = name;
    m_asciiBelow128 = asciiBelow128(id);
    m_decoder = QStringDecoder();
}

// Made when a text first needs more than ASCII: most workbooks have none, and
// making a decoder costs more than reading a small workbook.
QStringDecoder& CodePage::decoder()
{
    if (!m_decoder.isValid()) {
        m_decoder = QStringDecoder(m_name, QStringDecoder::Flag::Stateless);
        // A page the system cannot decode, as one it has no name for.
        if (!m_decoder.isValid()) {
            m_decoder = QStringDecoder("windows-1252", QStringDecoder::Flag::Stateless);
            m_asciiBelow128 = true;
        }
    }
    return m_decoder;
}

QString CodePage::decode(const std::uint8_t* bytes, std::size_t count)
{
    if (m_asciiBelow128) {
        std::size_t i = 0;
        while (i < count && bytes[i] < 0x80)
            ++i;
        if (i == count) {
            QString out(qsizetype(count), Qt::Uninitialized);
            QChar* o = out.data();
            for (std::size_t k = 0; k < count; ++k)
                o[k] = QChar(char16_t(bytes[k]));
            return out;
        }
    }
    QStringDecoder& d = decoder();
    d.resetState();
    return d.decode(QByteArrayView(bytes, qsizetype(count)));
}

} // namespace platform::workbook
