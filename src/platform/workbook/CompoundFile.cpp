#include "platform/workbook/CompoundFile.h"

#include "platform/workbook/LargePages.h"
#include "platform/workbook/Limits.h"

#include <QChar>

#include <algorithm>
#include <cstring>
#include <string>

namespace platform::workbook {

using namespace xls;

namespace {

// Letter case aside for the letters a name or a format is told by: a table of
// every character's case is pages a child process would fault in for them.
char16_t asciiLower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
}

constexpr u32 kEndOfChain = 0xFFFFFFFE;
constexpr u32 kFreeSector = 0xFFFFFFFF;
constexpr u32 kNoEntry = 0xFFFFFFFF;
// A stream under this size lies in the mini stream.
constexpr u32 kMiniCutoff = 4096;

} // namespace

bool CompoundFile::open(const QByteArray& file)
{
    m_file = Bytes{reinterpret_cast<const u8*>(file.constData()), std::size_t(file.size())};
    static const u8 signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    if (!m_file.has(0, 512) || std::memcmp(m_file.data, signature, 8) != 0)
        return fail("The file is no compound document");
    const u16 shift = m_file.word(0x1E);
    if (shift != 9 && shift != 12)
        return fail("The compound document has a sector size it cannot have");
    m_sectorSize = std::size_t(1) << shift;
    m_miniShift = m_file.word(0x20);
    if (m_miniShift != 6)
        return fail("The compound document has a mini sector size it cannot have");
    m_sectors = (m_file.size + m_sectorSize - 1) / m_sectorSize - 1;
    // The format fixes the size under which a stream lies in the mini stream:
    // under another, a stream of any size could lie there, gathered through its
    // 64-byte sectors into a copy beside the file.
    if (m_file.dword(0x38) != kMiniCutoff)
        return fail("The compound document has a mini stream cutoff it cannot have");

    // The sectors of the allocation table: 109 in the header, the rest in a chain
    // of their own. No file needs more of them than its own sectors fill; those
    // listed past that (one sector named again and again) would build a table
    // far larger than the file, and are never followed.
    const std::size_t perSector = m_sectorSize / 4;
    const std::size_t needed = (m_sectors + perSector - 1) / perSector;
    std::vector<u32> fatSectors;
    for (std::size_t i = 0; i < 109 && fatSectors.size() < needed; ++i) {
        const u32 id = m_file.dword(0x4C + i * 4);
        if (id < m_sectors)
            fatSectors.push_back(id);
    }
    u32 difat = m_file.dword(0x44);
    for (std::size_t steps = 0; difat < m_sectors && fatSectors.size() < needed; ++steps) {
        if (steps > m_sectors)
            return fail("The compound document's allocation table loops");
        const Bytes s = sector(difat);
        if (s.size < m_sectorSize)
            return fail("The compound document's allocation table is cut short");
        for (std::size_t i = 0; i + 1 < perSector && fatSectors.size() < needed; ++i) {
            const u32 id = s.dword(i * 4);
            if (id < m_sectors)
                fatSectors.push_back(id);
        }
        difat = s.dword((perSector - 1) * 4);
    }
    m_fat.reserve(fatSectors.size() * perSector);
    // A table sector may be the file's last sector, cut short: the entries it
    // lacks are taken as free, so that a chain that needs one of them breaks.
    for (u32 id : fatSectors) {
        const Bytes s = sector(id);
        for (std::size_t i = 0; i < perSector; ++i)
            m_fat.push_back(s.has(i * 4, 4) ? s.dword(i * 4) : kFreeSector);
    }

    // The directory's sectors, whole, so that a chain that breaks or loops is found here.
    if (!sectorsOf(m_file.dword(0x30), m_file.size, m_directory, m_directoryBytes))
        return false;
    if (m_directoryBytes < 128)
        return fail("The compound document has no directory");
    return true;
}

bool CompoundFile::workbookStream(Bytes& out, QByteArray& storage)
{
    const std::vector<Bytes>* entries = nullptr;
    if (!rootEntries(entries))
        return false;
    // Where both stand in the root, the later version's.
    for (const char16_t* name : {u"Workbook", u"Book"}) {
        if (const Bytes entry = named(*entries, name); entry.data)
            return read(entry, out, storage);
    }
    return fail("The compound document holds no workbook");
}

bool CompoundFile::holds(const char16_t* name)
{
    const std::vector<Bytes>* entries = nullptr;
    return rootEntries(entries) && named(*entries, name).data;
}

bool CompoundFile::stream(const char16_t* name, Bytes& out, QByteArray& storage)
{
    const std::vector<Bytes>* entries = nullptr;
    if (!rootEntries(entries))
        return false;
    const Bytes entry = named(*entries, name);
    return entry.data ? read(entry, out, storage) : fail("The compound document lacks a stream it needs");
}

u64 CompoundFile::streamSize(const char16_t* name)
{
    const std::vector<Bytes>* entries = nullptr;
    if (!rootEntries(entries))
        return 0;
    const Bytes entry = named(*entries, name);
    return entry.data ? claimedSize(entry) : 0;
}

bool CompoundFile::takeStream(const char16_t* name, QByteArray& file)
{
    const std::vector<Bytes>* entries = nullptr;
    if (!rootEntries(entries))
        return false;
    const Bytes found = named(*entries, name);
    if (!found.data)
        return fail("The compound document lacks a stream it needs");
    const u64 size = claimedSize(found);
    if (size > u64(kMaxFileBytes))
        return fail("A stream of the compound document is larger than can be read");
    if (size < kMiniCutoff) {
        QByteArray small;
        if (!miniStream(found.dword(0x74), std::size_t(size), small))
            return false;
        m_file = {};
        file = small;
        return true;
    }
    std::vector<u32> sectors;
    std::size_t held = 0;
    if (!sectorsOf(found.dword(0x74), std::size_t(size), sectors, held))
        return false;
    if (held < size)
        return fail("A stream of the compound document ends before its size");
    m_file = {};

    // The file in slots of a sector each, the header's first: the stream's k-th
    // sector goes to slot k. Each in turn trades places with whatever lies there,
    // which another of its sectors may still need. Only the file's last sector
    // may be cut short, and only the stream's last sector can lie there.
    char* base = file.data();
    const std::size_t places = (std::size_t(file.size()) + m_sectorSize - 1) / m_sectorSize;
    const std::size_t count = sectors.size();
    bool inOrder = true;
    for (std::size_t k = 1; k < count && inOrder; ++k)
        inOrder = sectors[k] == sectors[k - 1] + 1;
    if (inOrder) {
        std::memmove(base, base + (std::size_t(sectors[0]) + 1) * m_sectorSize, std::size_t(size));
    } else {
        constexpr u32 kNone = 0xFFFFFFFF;
        std::vector<u32> at(count);            // where each of the stream's sectors lies now, by slot
        std::vector<u32> lying(places, kNone); // which of them lies in each slot
        for (std::size_t k = 0; k < count; ++k) {
            at[k] = sectors[k] + 1;
            lying[at[k]] = u32(k);
        }
        for (std::size_t k = 0; k < count; ++k) {
            const std::size_t from = at[k];
            if (from == k)
                continue;
            const std::size_t length = std::min(m_sectorSize, std::size_t(file.size()) - from * m_sectorSize);
            std::swap_ranges(base + k * m_sectorSize, base + k * m_sectorSize + length, base + from * m_sectorSize);
            const u32 displaced = lying[k];
            lying[from] = displaced;
            if (displaced != kNone)
                at[displaced] = u32(from);
            lying[k] = u32(k);
            at[k] = u32(k);
        }
    }
    file.truncate(qsizetype(size));
    return true;
}

u64 CompoundFile::claimedSize(const Bytes& entry) const
{
    // A file of 512-byte sectors may leave anything in the size's upper half.
    return m_sectorSize == 512 ? entry.dword(0x78) : entry.qword(0x78);
}

bool CompoundFile::read(const Bytes& entry, Bytes& out, QByteArray& storage)
{
    const u64 size = claimedSize(entry);
    if (size > u64(kMaxFileBytes))
        return fail("A stream of the compound document is larger than can be read");
    if (size < kMiniCutoff) {
        if (!miniStream(entry.dword(0x74), std::size_t(size), storage))
            return false;
        out = Bytes{reinterpret_cast<const u8*>(storage.constData()), std::size_t(storage.size())};
        return true;
    }
    const u8* begin = nullptr;
    const u8* end = nullptr;
    std::size_t got = 0;
    bool inOnePiece = true;
    if (!walk(entry.dword(0x74), m_sectors, false, std::size_t(size), [&](u32, Bytes piece) {
            if (!begin)
                begin = piece.data;
            else if (piece.data != end)
                inOnePiece = false;
            end = piece.data + piece.size;
            got += piece.size;
        }))
        return false;
    if (!inOnePiece) {
        // Its pages taken in one call, ahead of the copy: a fault for each costs many times more.
        storage.reserve(qsizetype(got));
        takePages(storage.data(), got);
        if (!chain(entry.dword(0x74), m_sectors, false, std::size_t(size), storage) ||
            !whole(storage, std::size_t(size)))
            return false;
        out = Bytes{reinterpret_cast<const u8*>(storage.constData()), std::size_t(storage.size())};
        return true;
    }
    if (std::size_t(end - begin) < size)
        return fail("A stream of the compound document ends before its size");
    out = Bytes{begin, std::size_t(size)};
    return true;
}

bool CompoundFile::fail(const char* why)
{
    m_error = QString::fromUtf8(why);
    return false;
}

bool CompoundFile::rootEntries(const std::vector<Bytes>*& out)
{
    out = &m_entries;
    if (m_entriesRead)
        return m_entriesWhole || fail("The compound document's directory is damaged");
    m_entriesRead = true;
    // The directory's last entry may be cut short with the file: it is still linked to.
    const std::size_t count = (m_directoryBytes + 127) / 128;
    std::vector<bool> met(count, false);
    std::vector<u32> next{entry(0).dword(0x4C)}; // the root entry's child
    while (!next.empty()) {
        const u32 id = next.back();
        next.pop_back();
        if (id == kNoEntry)
            continue;
        // A link out of the directory, or back to an entry met, would lead nowhere or round for ever.
        if (id == 0 || id >= count || met[id]) {
            m_entries.clear();
            return fail("The compound document's directory is damaged");
        }
        met[id] = true;
        const Bytes found = entry(id);
        m_entries.push_back(found);
        next.push_back(found.dword(0x44)); // its left and right siblings, never its children
        next.push_back(found.dword(0x48));
    }
    m_entriesWhole = true;
    return true;
}

Bytes CompoundFile::named(const std::vector<Bytes>& entries, const char16_t* name)
{
    const std::size_t wanted = std::char_traits<char16_t>::length(name);
    for (const Bytes& entry : entries) {
        // A stream of that name's length, whole: one cut short lacks its place and size.
        if (entry.size < 128 || entry.byte(0x42) != 2 || entry.word(0x40) != (wanted + 1) * 2)
            continue;
        bool same = true;
        for (std::size_t i = 0; i < wanted && same; ++i)
            same = asciiLower(entry.word(i * 2)) == asciiLower(name[i]);
        if (same)
            return entry;
    }
    return {};
}

Bytes CompoundFile::sector(u32 id) const
{
    const std::size_t at = (std::size_t(id) + 1) * m_sectorSize;
    const Bytes rest = m_file.from(at);
    return Bytes{rest.data, std::min(rest.size, m_sectorSize)};
}

Bytes CompoundFile::entry(u32 id) const
{
    const std::size_t at = std::size_t(id) * 128;
    const std::size_t index = at / m_sectorSize;
    if (index >= m_directory.size())
        return {};
    Bytes found = sector(m_directory[index]).from(at % m_sectorSize);
    found.size = std::min<std::size_t>(found.size, 128);
    return found;
}

bool CompoundFile::whole(QByteArray& out, std::size_t size)
{
    if (std::size_t(out.size()) < size) {
        out.clear();
        return fail("A stream of the compound document ends before its size");
    }
    out.truncate(qsizetype(size));
    return true;
}

u32 CompoundFile::next(bool mini, u32 id) const
{
    if (!mini)
        return m_fat[id];
    const std::size_t at = std::size_t(id) * 4;
    return sector(m_miniFat[at / m_sectorSize]).dword(at % m_sectorSize);
}

template <typename Take>
bool CompoundFile::walk(u32 start, std::size_t count, bool mini, std::size_t wanted, Take take, std::size_t* claimed)
{
    const std::size_t unit = mini ? std::size_t(1) << m_miniShift : m_sectorSize;
    const std::size_t entries = mini ? m_miniFatEntries : m_fat.size();
    std::size_t got = 0; // by the sectors' size, whatever the file holds of the last
    std::size_t steps = 0;
    for (u32 id = start; id != kEndOfChain && got < wanted; id = next(mini, id)) {
        if (id == kFreeSector && got == 0)
            break; // an empty stream
        if (id >= count || id >= entries)
            return fail("A chain of the compound document leaves its table");
        if (++steps > count)
            return fail("A chain of the compound document loops");
        Bytes piece;
        if (mini) {
            // Where the mini stream's own sectors hold it: a mini sector never spans two.
            const std::size_t at = std::size_t(id) * unit;
            if (at >= m_miniBytes)
                return fail("A chain of the compound document leaves its mini stream");
            piece = sector(m_miniSectors[at / m_sectorSize]).from(at % m_sectorSize);
            piece.size = std::min(piece.size, unit);
        } else {
            piece = sector(id);
        }
        take(id, piece);
        got += unit;
        // Only where the file ends is a sector short; whatever came after it would be read out of place.
        if (piece.size < unit) {
            if (got < wanted && next(mini, id) != kEndOfChain)
                return fail("A stream of the compound document ends before its size");
            break;
        }
    }
    if (claimed)
        *claimed = got;
    return true;
}

bool CompoundFile::chain(u32 start, std::size_t count, bool mini, std::size_t wanted, QByteArray& out,
                         std::size_t* claimed)
{
    out.truncate(0);
    return walk(
        start, count, mini, wanted,
        [&out](u32, Bytes piece) { out.append(reinterpret_cast<const char*>(piece.data), qsizetype(piece.size)); },
        claimed);
}

bool CompoundFile::sectorsOf(u32 start, std::size_t wanted, std::vector<u32>& out, std::size_t& held,
                             std::size_t* claimed)
{
    out.clear();
    held = 0;
    return walk(
        start, m_sectors, false, wanted,
        [&](u32 id, Bytes piece) {
            out.push_back(id);
            held += piece.size;
        },
        claimed);
}

bool CompoundFile::miniStream(u32 start, std::size_t size, QByteArray& out)
{
    if (!m_miniLoaded) {
        const Bytes root = entry(0);
        if (root.byte(0x42) != 5)
            return fail("The compound document has no root entry");
        const std::size_t rootSize = std::size_t(std::min<u64>(claimedSize(root), u64(kMaxFileBytes)));
        // A chain that ends before the size is broken; a file that ends inside its last
        // sector may still hold every small stream whole, which each stream's own size tells.
        std::size_t claimed = 0;
        if (!sectorsOf(root.dword(0x74), rootSize, m_miniSectors, m_miniBytes, &claimed))
            return false;
        if (claimed < rootSize)
            return fail("A stream of the compound document ends before its size");
        // The table as far as the mini stream has sectors: an entry past them leads nowhere.
        const std::size_t miniSectors = (m_miniBytes + (std::size_t(1) << m_miniShift) - 1) >> m_miniShift;
        std::size_t held = 0;
        if (!sectorsOf(m_file.dword(0x3C), miniSectors * 4, m_miniFat, held))
            return false;
        m_miniFatEntries = std::min(miniSectors, held / 4);
        m_miniLoaded = true;
    }
    const std::size_t miniSectors = (m_miniBytes + (std::size_t(1) << m_miniShift) - 1) >> m_miniShift;
    return chain(start, miniSectors, true, size, out) && whole(out, size);
}

} // namespace platform::workbook
