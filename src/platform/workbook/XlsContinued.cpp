/*
 * Reads a record body and its CONTINUE parts as one run of bytes, through a cursor made of a
 * part's index and an offset within that part. bytes and skip cross from one part to the next by
 * stepping past spent parts. A string is read in three steps: head reads its option byte and the
 * lengths of its runs and phonetic text, characters reads its characters, then skip passes that
 * tail.
 */
#include "platform/workbook/XlsContinued.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace platform::workbook::xls {

// The total of all parts, however far the cursor has read.
std::size_t ContinuedRecord::size() const
{
    std::size_t n = 0;
    for (const Bytes& p : m_parts)
        n += p.size;
    return n;
}

bool ContinuedRecord::bytes(void* out, std::size_t n)
{
    auto* o = static_cast<u8*>(out);
    while (n > 0) {
        // False once every part is spent; out then keeps what was copied before.
        if (!nextIfEmpty())
            return false;
        const Bytes& p = m_parts[m_part];
        // Takes only what the current part has left: with n of 5 and 3 left, it takes 3 and reads
        // the rest from the next part.
        const std::size_t take = std::min(n, p.size - m_at);
        std::memcpy(o, p.data + m_at, take);
        o += take;
        m_at += take;
        n -= take;
    }
    return true;
}

bool ContinuedRecord::skip(std::size_t n)
{
    while (n > 0) {
        if (!nextIfEmpty())
            return false;
        const std::size_t take = std::min(n, m_parts[m_part].size - m_at);
        m_at += take;
        n -= take;
    }
    return true;
}

u16 ContinuedRecord::wordAcross(bool& ok)
{
    u8 b[2] = {0, 0};
    // Once ok is false nothing is read, and the zeroed bytes give 0.
    ok = ok && bytes(b, 2);
    return u16(b[0] | b[1] << 8);
}

bool ContinuedRecord::string8(std::size_t count, bool extras, QString& out)
{
    u8 flags = 0;
    std::size_t tail = 0;
    if (!head(extras, flags, tail))
        return false;
    out.resize(qsizetype(count));
    return characters(count, flags & 0x01, out.data()) && skip(tail);
}

bool ContinuedRecord::sharedText(std::size_t count, QChar* out)
{
    u8 flags = 0;
    std::size_t tail = 0;
    return head(true, flags, tail) && characters(count, flags & 0x01, out) && skip(tail);
}

bool ContinuedRecord::nextIfEmpty()
{
    while (m_part < m_parts.size() && m_at == m_parts[m_part].size) {
        ++m_part;
        m_at = 0;
    }
    return m_part < m_parts.size();
}

bool ContinuedRecord::head(bool extras, u8& flags, std::size_t& tail)
{
    // The option byte is read in place when the current part holds it; otherwise bytes moves on to
    // the next part.
    if (m_part < m_parts.size() && m_at < m_parts[m_part].size)
        flags = m_parts[m_part].data[m_at++];
    else if (!bytes(&flags, 1))
        return false;
    bool ok = true;
    std::size_t runs = 0;
    u32 ext = 0;
    if (extras && (flags & 0x08))
        runs = word(ok);
    if (extras && (flags & 0x04)) {
        u8 b[4];
        ok = ok && bytes(b, 4);
        ext = u32(b[0]) | u32(b[1]) << 8 | u32(b[2]) << 16 | u32(b[3]) << 24;
    }
    // Each formatting run takes 4 bytes: 3 runs and 10 phonetic bytes make a tail of 22.
    tail = runs * 4 + ext;
    return ok;
}

bool ContinuedRecord::characters(std::size_t count, bool wide, QChar* o)
{
    std::size_t left = count;
    while (left > 0) {
        // A part may hold its option byte alone: the characters go on in the next.
        if (m_part < m_parts.size() && m_at == m_parts[m_part].size) {
            if (++m_part >= m_parts.size())
                return false;
            m_at = 0;
            u8 f = 0;
            if (!bytes(&f, 1))
                return false;
            // Only the low bit of the new part's option byte, the width, is kept.
            wide = f & 0x01;
            continue;
        }
        if (m_part >= m_parts.size())
            return false;
        const Bytes& p = m_parts[m_part];
        // Only whole characters are taken: 5 bytes of wide text give 2. A lone byte gives 0, which
        // is refused below.
        const std::size_t n = std::min(left, (p.size - m_at) >> (wide ? 1 : 0));
        if (n == 0)
            return false;
        if (o)
            put(p.data + m_at, n, wide, o);
        m_at += wide ? 2 * n : n;
        if (o)
            o += n;
        left -= n;
    }
    return true;
}

void ContinuedRecord::put(const u8* from, std::size_t count, bool wide, QChar* o)
{
    if (wide) {
        qFromLittleEndian<char16_t>(from, qsizetype(count), o);
    } else {
        for (std::size_t i = 0; i < count; ++i)
            o[i] = QChar(char16_t(from[i]));
    }
}

} // namespace platform::workbook::xls
