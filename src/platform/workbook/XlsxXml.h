#pragma once

#include <QByteArrayView>
#include <QString>

#include <expat.h>
#include <minizip/unzip.h>

#include <chrono>
#include <cstring>

// The XML of an .xlsx package's parts, read through expat as each part is
// inflated, within bounds on its size, its depth and the time it may take.
namespace platform::workbook::xlsx {

inline const char* localName(const XML_Char* name)
{
    const char* colon = std::strrchr(name, ':');
    return colon ? colon + 1 : name;
}

inline bool is(const char* local, const char* name)
{
    return std::strcmp(local, name) == 0;
}

inline const XML_Char* attribute(const XML_Char** atts, const char* local)
{
    for (int i = 0; atts[i]; i += 2) {
        if (is(localName(atts[i]), local))
            return atts[i + 1];
    }
    return nullptr;
}

// A whole number of the XML, nothing before or after it; false for anything else.
bool parseInt(const char* text, long long& value);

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
    friend bool parseXml(QByteArrayView, XmlHandler&, QString&);
    XML_Parser makeParser();
    static void XMLCALL onStart(void*, const XML_Char*, const XML_Char**);
    static void XMLCALL onEnd(void*, const XML_Char*);
    static void XMLCALL onText(void*, const XML_Char*, int);
    static void XMLCALL onDoctype(void*, const XML_Char*, const XML_Char*, const XML_Char*, int);
    void seen() { m_lastEvent = XML_GetCurrentByteIndex(m_parser); }

    XML_Parser m_parser = nullptr;
    QString m_why;
    int m_depth = 0;
    XML_Index m_lastEvent = 0;
};

// Parses the entry that is current in the archive as it is inflated, within the
// bounds on its size, its depth and its longest run without an event, and until
// the deadline: XML made to inflate costs time with every byte, whatever it
// yields, and the clock is looked at once for each block inflated.
bool parseXml(unzFile zip, XmlHandler& handler, Clock::time_point deadline, QString& why);

// Parses a small document held whole, within the bound on its depth.
bool parseXml(QByteArrayView xml, XmlHandler& handler, QString& why);

} // namespace platform::workbook::xlsx
