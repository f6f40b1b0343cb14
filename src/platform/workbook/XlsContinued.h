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

    // Shared strings one after another, up to most, while the part at hand holds
    // each whole, its count included, as it holds nearly all: each handed to
    // take(count, wide, characters) and passed, unless take refuses it. The one
    // it stops at is left to be read as above. How many were taken.
    template <typename Take> std::size_t wholeStrings(std::size_t most, Take&& take);

    // Characters as the stream keeps them: 16-bit little-endian, or 8-bit.
    static void put(const u8* from, std::size_t count, bool wide, QChar* o);

    // Every byte of every part read.
    bool atEnd() { return !(m_part < m_parts.size() && m_at < m_parts[m_part].size) && !nextIfEmpty(); }

private:
    bool nextIfEmpty();
    u16 wordAcross(bool& ok);

    // A string's option byte, and with extras the bytes of its formatting runs
    // and phonetic text that follow its characters.
    bool head(bool extras, u8& flags, std::size_t& tail);

    // The characters, as wide as the option byte said, into o when given; where
    // they go on in the next part, that part says their width anew.
    bool characters(std::size_t count, bool wide, QChar* o);

    std::vector<Bytes> m_parts;
    std::size_t m_part = 0;
    std::size_t m_at = 0;
};

template <typename Take> std::size_t ContinuedRecord::wholeStrings(std::size_t most, Take&& take)
{
    if (m_part >= m_parts.size())
        return 0;
    const u8* const data = m_parts[m_part].data;
    const std::size_t size = m_parts[m_part].size;
    std::size_t at = m_at;
    std::size_t n = 0;
    // Its count and option byte, the counts of its runs and phonetic bytes as
    // the option byte says, its characters, then those runs and bytes.
    while (n < most && size - at >= 3) {
        const u8* s = data + at;
        const std::size_t count = std::size_t(s[0] | s[1] << 8);
        const u8 flags = s[2];
        const std::size_t left = size - at;
        std::size_t head = 3;
        std::size_t tail = 0;
        if (flags & 0x08) {
            if (left < head + 2)
                break;
            tail += 4 * std::size_t(s[head] | s[head + 1] << 8);
            head += 2;
        }
        if (flags & 0x04) {
            if (left < head + 4)
                break;
            tail += std::size_t(s[head]) | std::size_t(s[head + 1]) << 8 | std::size_t(s[head + 2]) << 16 |
                    std::size_t(s[head + 3]) << 24;
            head += 4;
        }
        const bool wide = flags & 0x01;
        const std::size_t chars = wide ? 2 * count : count;
        if (chars > left - head || tail > left - head - chars || !take(count, wide, s + head))
            break;
        at += head + chars + tail;
        ++n;
    }
    m_at = at;
    return n;
}

} // namespace platform::workbook::xls
