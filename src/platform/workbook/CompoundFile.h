#pragma once

#include "platform/workbook/XlsRecords.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace platform::workbook {

// The compound document an .xls file is: sectors chained through an allocation
// table, a directory of storages and streams, small streams kept in a mini
// stream of their own. Every chain and size in it is a claim, checked as it is
// followed.
class CompoundFile
{
    using Bytes = xls::Bytes;
    using u32 = xls::u32;

public:
    bool open(const QByteArray& file);

    // The workbook stream, by either of its names, among the streams of the root
    // storage: an embedded object keeps a workbook of its own in a storage of its
    // own. A stream whose sectors follow one another in the file is read where it
    // lies; only one spread over the file is copied together, into storage.
    bool workbookStream(Bytes& out, QByteArray& storage);

    // Any other stream of the root storage by its name, read as the workbook's;
    // holds tells whether there is one, stream fails without it.
    bool holds(const char16_t* name);
    bool stream(const char16_t* name, Bytes& out, QByteArray& storage);
    // The size such a stream claims, before any of it is read; 0 without one.
    xls::u64 streamSize(const char16_t* name);

    // Such a stream gathered into the first bytes of the file's own memory, which
    // then holds it alone: a large stream is moved where it lies, never copied
    // beside the file. file is the one opened, given up to this (a copy of it is
    // made where another holds it too); the document reads nothing after.
    bool takeStream(const char16_t* name, QByteArray& file);

    const QString& error() const { return m_error; }

private:
    bool fail(const char* why);

    // The entries that stand in the root storage itself, through the tree of
    // siblings that begins at the root's child; the last may be cut short. Found
    // once, on first asking.
    bool rootEntries(const std::vector<Bytes>*& out);

    static Bytes named(const std::vector<Bytes>& entries, const char16_t* name);
    xls::u64 claimedSize(const Bytes& entry) const;

    // A stream's bytes by its directory entry.
    bool read(const Bytes& entry, Bytes& out, QByteArray& storage);

    Bytes sector(u32 id) const;
    // The directory's entry by its number, where the file holds it; the last may be cut short.
    Bytes entry(u32 id) const;

    // A stream whose chain ends before its size is a file cut short: none of it is read.
    bool whole(QByteArray& out, std::size_t size);

    // Follows a chain of sectors (or of mini sectors within the mini stream),
    // handing each sector's number and bytes to take, up to the bytes wanted;
    // claimed, when given, is what the sectors followed hold by their size. A
    // chain that leaves the table or runs longer than the sectors there are is
    // broken. The file's last sector may be cut short: it ends the chain, and a
    // chain going on past it runs past the file's end.
    template <typename Take>
    bool walk(u32 start, std::size_t count, bool mini, std::size_t wanted, Take take, std::size_t* claimed = nullptr);
    // The sector after id in its chain, by the allocation table or the mini stream's.
    u32 next(bool mini, u32 id) const;

    // The same chain copied out, into whatever room out has reserved.
    bool chain(u32 start, std::size_t count, bool mini, std::size_t wanted, QByteArray& out,
               std::size_t* claimed = nullptr);

    // The sectors of a chain of the file, in its order, up to the bytes wanted, and
    // what the file holds of them. The directory, the mini stream and its table are
    // found so and read where they lie, never copied out: a hostile file may run
    // all three through one chain of every sector.
    bool sectorsOf(u32 start, std::size_t wanted, std::vector<u32>& out, std::size_t& held,
                   std::size_t* claimed = nullptr);

    bool miniStream(u32 start, std::size_t size, QByteArray& out);

    Bytes m_file;
    std::size_t m_sectorSize = 512;
    std::size_t m_sectors = 0;
    unsigned m_miniShift = 6;
    std::vector<u32> m_fat;
    std::vector<u32> m_directory; // its sectors
    std::size_t m_directoryBytes = 0;
    bool m_entriesRead = false;
    bool m_entriesWhole = false;
    std::vector<Bytes> m_entries;
    bool m_miniLoaded = false;
    std::vector<u32> m_miniSectors; // the mini stream's, as far as its size
    std::size_t m_miniBytes = 0;
    std::vector<u32> m_miniFat; // its sectors, as far as the mini stream's sectors
    std::size_t m_miniFatEntries = 0;
    QString m_error;
};

} // namespace platform::workbook
