#pragma once

#include <QByteArray>

#include <cstddef>
#include <cstring>

namespace platform::workbook {

// Where a child process writes its result, and where the parent reads it from:
// the bytes go straight from one side's own storage into the other's, with no
// whole copy of the result in between.
class ByteSink
{
public:
    virtual ~ByteSink() = default;
    virtual bool write(const void* data, std::size_t size) = 0;
};

class ByteSource
{
public:
    virtual ~ByteSource() = default;
    // Exactly size bytes, or false.
    virtual bool read(void* data, std::size_t size) = 0;
};

// A source in memory.
class ByteArraySource : public ByteSource
{
public:
    explicit ByteArraySource(const QByteArray& bytes) : m_bytes(bytes) {}
    bool read(void* data, std::size_t size) override
    {
        if (size > std::size_t(m_bytes.size() - m_at))
            return false;
        if (size > 0)
            std::memcpy(data, m_bytes.constData() + m_at, size);
        m_at += qsizetype(size);
        return true;
    }
    bool atEnd() const { return m_at == m_bytes.size(); }

private:
    const QByteArray& m_bytes;
    qsizetype m_at = 0;
};

} // namespace platform::workbook
