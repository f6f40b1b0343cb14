#pragma once

// The floor of reading an .xls file without the reader: the file's bytes read
// whole into memory of their own, new for each read as for a file opened once
// (in large pages where the system has them, as the reader reads it), the
// workbook stream found through the compound file's allocation table and
// directory (read where it lies when its sectors follow one another, copied
// together when they do not), its records walked one after another, and the
// shared strings decoded, each into one buffer used again for the next; nothing
// is kept. A file of the oldest versions, which is the workbook stream itself,
// is walked as it is. Written here from the formats alone, sharing nothing with
// the reader.

#include "Pasangan.h"

#include <QFile>
#include <QString>

#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace lantai {

struct HasilXls
{
    std::size_t records = 0;
    std::size_t strings = 0;    // shared strings decoded
    std::size_t characters = 0; // in them
};

namespace rinci {

inline std::uint16_t w16(const unsigned char* p)
{
    return std::uint16_t(p[0] | p[1] << 8);
}

inline std::uint32_t w32(const unsigned char* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

// The SST record's body and its CONTINUE records, read as one run where a
// string's characters that cross into the next piece begin it with an option byte.
class Potongan
{
public:
    std::vector<std::pair<const unsigned char*, std::size_t>> bagian;

    bool byte(unsigned char& out)
    {
        if (!lanjut())
            return false;
        out = bagian[m_i].first[m_at++];
        return true;
    }
    bool word(std::uint16_t& out)
    {
        unsigned char a, b;
        if (!byte(a) || !byte(b))
            return false;
        out = std::uint16_t(a | b << 8);
        return true;
    }
    bool lewati(std::size_t n)
    {
        while (n > 0) {
            if (!lanjut())
                return false;
            const std::size_t k = std::min(n, bagian[m_i].second - m_at);
            m_at += k;
            n -= k;
        }
        return true;
    }
    // count characters into out, as wide as the option byte says, each piece
    // they go on into saying their width anew.
    bool teks(std::size_t count, bool wide, char16_t* out)
    {
        while (count > 0) {
            if (m_i < bagian.size() && m_at == bagian[m_i].second) {
                ++m_i;
                m_at = 0;
                unsigned char f;
                if (!byte(f))
                    return false;
                wide = f & 0x01;
            }
            if (m_i >= bagian.size())
                return false;
            const unsigned char* p = bagian[m_i].first;
            const std::size_t width = wide ? 2 : 1;
            const std::size_t n = std::min(count, (bagian[m_i].second - m_at) / width);
            if (n == 0)
                return false;
            for (std::size_t i = 0; i < n; ++i, m_at += width)
                *out++ = wide ? char16_t(p[m_at] | p[m_at + 1] << 8) : char16_t(p[m_at]);
            count -= n;
        }
        return true;
    }

private:
    bool lanjut()
    {
        while (m_i < bagian.size() && m_at == bagian[m_i].second) {
            ++m_i;
            m_at = 0;
        }
        return m_i < bagian.size();
    }
    std::size_t m_i = 0;
    std::size_t m_at = 0;
};

// The records of a workbook stream, one after another; the shared strings decoded.
inline HasilXls walkRecords(const unsigned char* stream, std::size_t length)
{
    using pasangan::Gagal;
    HasilXls hasil;
    std::u16string buffer(65535, u'\0');
    for (std::size_t p = 0; p + 4 <= length;) {
        const std::uint16_t type = w16(stream + p);
        const std::size_t body = w16(stream + p + 2);
        if (p + 4 + body > length)
            throw Gagal("a record runs past the stream");
        ++hasil.records;
        if (type == 0x00FC && body >= 8) {
            Potongan s;
            s.bagian.emplace_back(stream + p + 12, body - 8);
            const std::uint32_t unique = w32(stream + p + 8);
            p += 4 + body;
            while (p + 4 <= length && w16(stream + p) == 0x003C) {
                const std::size_t more = w16(stream + p + 2);
                if (p + 4 + more > length)
                    throw Gagal("a record runs past the stream");
                s.bagian.emplace_back(stream + p + 4, more);
                ++hasil.records;
                p += 4 + more;
            }
            for (std::uint32_t i = 0; i < unique; ++i) {
                std::uint16_t count = 0, runs = 0;
                unsigned char flags = 0;
                unsigned char ext[4] = {0, 0, 0, 0};
                if (!s.word(count) || !s.byte(flags) || ((flags & 0x08) && !s.word(runs)) ||
                    ((flags & 0x04) && !(s.byte(ext[0]) && s.byte(ext[1]) && s.byte(ext[2]) && s.byte(ext[3]))) ||
                    !s.teks(count, flags & 0x01, buffer.data()) || !s.lewati(std::size_t(runs) * 4 + w32(ext)))
                    throw Gagal("the shared strings are damaged");
                ++hasil.strings;
                hasil.characters += count;
            }
            continue;
        }
        p += 4 + body;
    }
    benchmark::DoNotOptimize(buffer.data());
    return hasil;
}

} // namespace rinci

// The workbook stream found in the bytes of a whole .xls file, and walked.
inline HasilXls lantaiXls(const unsigned char* f, std::size_t size);

inline HasilXls lantaiXls(const QString& path)
{
    using namespace rinci;
    using pasangan::Gagal;
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        if (fd >= 0)
            ::close(fd);
        throw Gagal("the .xls file cannot be opened");
    }
    const std::size_t size = std::size_t(st.st_size);
    void* memory =
        size > 0 ? ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0) : MAP_FAILED;
    if (memory == MAP_FAILED) {
        ::close(fd);
        throw Gagal("no memory for the .xls file");
    }
    ::madvise(memory, size, MADV_HUGEPAGE);
    const std::unique_ptr<void, std::function<void(void*)>> file(memory, [size](void* m) { ::munmap(m, size); });
    auto* bytes = static_cast<unsigned char*>(memory);
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, bytes + got, size - got);
        if (n <= 0)
            break;
        got += std::size_t(n);
    }
    ::close(fd);
    if (got != size)
        throw Gagal("the .xls file cannot be read");
    return lantaiXls(bytes, size);
}

inline HasilXls lantaiXls(const unsigned char* f, std::size_t size)
{
    using namespace rinci;
    using pasangan::Gagal;
    if (size < 4)
        throw Gagal("the .xls file cannot be read");
    // The oldest versions' files are the workbook stream itself, with no compound file around it.
    static const unsigned char kCompound[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    if (size < 512 || std::memcmp(f, kCompound, sizeof kCompound) != 0)
        return walkRecords(f, size);

    const std::size_t sector = std::size_t(1) << w16(f + 0x1E);
    const std::size_t perSector = sector / 4;
    const std::size_t sectors = (size + sector - 1) / sector - 1;
    auto at = [&](std::uint32_t id) -> const unsigned char* {
        if (id >= sectors)
            throw Gagal("a sector lies beyond the .xls file");
        return f + (std::size_t(id) + 1) * sector;
    };
    auto whole = [&](std::uint32_t id) { return std::min(sector, size - (std::size_t(id) + 1) * sector); };
    // The allocation table: its first 109 sectors named in the header, the rest in a chain of their own.
    std::vector<std::uint32_t> fatSectors;
    for (std::size_t i = 0; i < 109; ++i)
        if (const std::uint32_t id = w32(f + 0x4C + i * 4); id < sectors)
            fatSectors.push_back(id);
    for (std::uint32_t d = w32(f + 0x44); d < sectors; d = w32(at(d) + (perSector - 1) * 4)) {
        for (std::size_t i = 0; i + 1 < perSector; ++i)
            if (const std::uint32_t id = w32(at(d) + i * 4); id < sectors)
                fatSectors.push_back(id);
        if (fatSectors.size() > sectors)
            throw Gagal("the allocation table loops");
    }
    std::vector<std::uint32_t> fat;
    fat.reserve(fatSectors.size() * perSector);
    for (std::uint32_t id : fatSectors)
        for (std::size_t i = 0; i < perSector; ++i)
            fat.push_back(w32(at(id) + i * 4));
    auto nextOf = [&](std::uint32_t id) {
        if (id >= fat.size())
            throw Gagal("a chain leaves the allocation table");
        return fat[id];
    };

    // The workbook stream's entry in the directory.
    std::uint32_t start = 0;
    std::size_t length = 0;
    bool found = false;
    std::size_t steps = 0;
    for (std::uint32_t d = w32(f + 0x30); d < sectors && !found; d = nextOf(d)) {
        if (++steps > sectors)
            throw Gagal("the directory loops");
        for (std::size_t e = 0; e + 128 <= whole(d) && !found; e += 128) {
            const unsigned char* entry = at(d) + e;
            static const char16_t* const names[] = {u"Workbook", u"Book"};
            for (const char16_t* wanted : names) {
                const std::size_t n = std::char_traits<char16_t>::length(wanted);
                bool same = entry[0x42] == 2 && w16(entry + 0x40) == (n + 1) * 2;
                for (std::size_t i = 0; same && i < n; ++i)
                    same = w16(entry + i * 2) == wanted[i];
                if (same) {
                    start = w32(entry + 0x74);
                    length = w32(entry + 0x78);
                    found = true;
                    break;
                }
            }
        }
    }
    if (!found || length < w32(f + 0x38))
        throw Gagal("the .xls file holds no workbook stream of its size");

    // The stream where it lies, or copied together.
    const unsigned char* stream = at(start);
    std::unique_ptr<unsigned char[]> copy;
    {
        bool inOnePiece = true;
        std::size_t sectorsOf = 0;
        steps = 0;
        for (std::uint32_t id = start, last = start; sectorsOf * sector < length; last = id, id = nextOf(id)) {
            if (++steps > sectors || id >= sectors)
                throw Gagal("the workbook stream's chain is broken");
            inOnePiece = inOnePiece && (sectorsOf == 0 || id == last + 1);
            ++sectorsOf;
        }
        if (!inOnePiece) {
            copy.reset(new unsigned char[sectorsOf * sector]);
            std::size_t put = 0;
            for (std::uint32_t id = start; put < length; id = nextOf(id)) {
                std::memcpy(copy.get() + put, at(id), whole(id));
                put += whole(id);
            }
            stream = copy.get();
        } else if ((std::size_t(start) + 1) * sector + length > size) {
            throw Gagal("the workbook stream runs past the file");
        }
    }

    return walkRecords(stream, length);
}

} // namespace lantai
