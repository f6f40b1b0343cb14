#pragma once

#include "platform/workbook/XlsRecords.h"

#include <QChar>
#include <QString>

#include <cstddef>
#include <vector>

namespace platform::workbook::xls {

// A record's body and the CONTINUE records after it, read as one run of bytes,
// where a string's characters that cross into the next part start it with a
// byte of their own telling their width.
class ContinuedRecord
{
public:
    void add(Bytes b) { m_parts.push_back(b); }
    std::size_t size() const;

    bool bytes(void* out, std::size_t n);
    bool skip(std::size_t n);
    // Read for every shared string: kept inline where the part at hand holds it.
    u16 word(bool& ok)
    {
        if (ok && m_part < m_parts.size() && m_parts[m_part].has(m_at, 2)) {
            m_at += 2;
            return m_parts[m_part].word(m_at - 2);
        }
        return wordAcross(ok);
    }

    // A BIFF8 string whose character count has been read, its option byte next.
    bool string8(std::size_t count, bool extras, QString& out);

    // The same for a shared string, its characters read into out, or passed over without out.
    bool sharedText(std::size_t count, QChar* out);

    // Every byte of every part read.
    bool atEnd() { return !(m_part < m_parts.size() && m_at < m_parts[m_part].size) && !nextIfEmpty(); }

private:
    bool nextIfEmpty();
    u16 wordAcross(bool& ok);

    // A shared string read at once where the part at hand holds it whole, as most
    // are; false, with nothing read, where it does not.
    bool sharedTextInPart(std::size_t count, QChar* out);

    // A string's option byte, and with extras the bytes of its formatting runs
    // and phonetic text that follow its characters.
    bool head(bool extras, u8& flags, std::size_t& tail);

    // The characters, as wide as the option byte said, into o when given; where
    // they go on in the next part, that part says their width anew.
    bool characters(std::size_t count, bool wide, QChar* o);

    // Characters as the stream keeps them: 16-bit little-endian, or 8-bit.
    static void put(const u8* from, std::size_t count, bool wide, QChar* o);

    std::vector<Bytes> m_parts;
    std::size_t m_part = 0;
    std::size_t m_at = 0;
};

} // namespace platform::workbook::xls
