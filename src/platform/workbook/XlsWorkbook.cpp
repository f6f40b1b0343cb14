#include "platform/workbook/XlsWorkbook.h"

#include "platform/workbook/Limits.h"
#include "platform/workbook/XlsBook.h"
#include "platform/workbook/XlsOlder.h"

#include <algorithm>
#include <utility>

namespace platform::workbook {

using namespace xls;

bool XlsWorkbook::Impl::fail(const char* why)
{
    error = QString::fromUtf8(why);
    return false;
}

// Whatever follows a substream's end record in step: the next substream's BOF,
// or the end of the stream, padded with zeros or not. An end record read out
// of step is followed by anything else.
bool XlsWorkbook::Impl::endsInStep(std::size_t at) const
{
    if (stream.has(at, 4) && anyBof(stream.word(at)))
        return true;
    for (std::size_t i = at; i < stream.size; ++i)
        if (stream.data[i] != 0)
            return false;
    return true;
}

// A string in one record from at: its count of the given size, then in BIFF8
// its option byte (left out by some writers of an empty string), then its
// characters; before BIFF8 so many bytes in the workbook's code page. Where
// they end goes into end when asked. False when they do not fit, or with clip
// those that fit are taken.
bool XlsWorkbook::Impl::recordText(Bytes b, std::size_t at, bool shortCount, QString& out, std::size_t* end, bool clip)
{
    out.clear();
    if (!b.has(at, shortCount ? 1 : 2))
        return false;
    std::size_t count = shortCount ? b.byte(at) : b.word(at);
    std::size_t from = at + (shortCount ? 1 : 2);
    if (clip) {
        const std::size_t room = b.size - std::min(b.size, from + (biff8 ? 1 : 0));
        count = std::min(count, biff8 && (b.byte(from) & 0x01) ? room / 2 : room);
    }
    if (!biff8) {
        if (!b.has(from, count))
            return false;
        out = codePage.decode(b.data + from, count);
        if (end)
            *end = from + count;
        return true;
    }
    if (count == 0 && !b.has(from, 1)) {
        if (end)
            *end = from;
        return true;
    }
    if (!b.has(from, 1))
        return false;
    const bool wide = b.byte(from++) & 0x01;
    const std::size_t width = wide ? 2 : 1;
    if (!b.has(from, count * width))
        return false;
    out.resize(qsizetype(count));
    QChar* o = out.data();
    for (std::size_t i = 0; i < count; ++i)
        o[i] = wide ? QChar(b.word(from + 2 * i)) : QChar(char16_t(b.data[from + i]));
    if (end)
        *end = from + count * width;
    return true;
}

// A FORMAT record: the later versions number their formats by a field, the
// older ones by their order. False when it is not whole.
bool XlsWorkbook::Impl::readFormat(const RecordView& r)
{
    int key = 0;
    QString code;
    if (version >= 5) {
        if (r.type != kFormat)
            return true;
        key = r.body.word(0);
        // A format's code only tells dates from numbers: one cut short by its
        // writer is read as far as it goes, as other readers do.
        if (!recordText(r.body, 2, !biff8, code, nullptr, true))
            return shortRecord();
    } else {
        const int at = olderFormatTextAt(r.type, version);
        if (at < 0)
            return true;
        key = olderFormats++;
        if (!recordText(r.body, std::size_t(at), true, code, nullptr, true))
            return shortRecord();
    }
    if (formats.size() >= kMaxStyles)
        return fail("The workbook has more number formats than can be read");
    formats.insert(key, customFormatKind(code));
    kindsStale = true;
    return true;
}

// An XF record of the stream's version: its number format.
bool XlsWorkbook::Impl::readXf(const RecordView& r)
{
    const int at = version >= 5 ? (r.type == kXf ? 2 : -1) : olderXfFormatAt(r.type, version);
    if (at < 0)
        return true;
    if (!r.body.has(std::size_t(at), version >= 5 ? 2 : 1))
        return shortRecord();
    if (xfFormats.size() >= std::size_t(kMaxStyles))
        return fail("The workbook has more cell formats than can be read");
    const int key =
        version >= 5 ? r.body.word(std::size_t(at)) : r.body.byte(std::size_t(at)) & (version == 2 ? 0x3F : 0xFF);
    xfFormats.push_back(key);
    kindsStale = true;
    return true;
}

// Records the globals and, in the older versions, each sheet give the whole
// workbook: false with the error set when one is not whole.
bool XlsWorkbook::Impl::readSetting(const RecordView& r)
{
    switch (r.type) {
    case kDateMode:
        if (r.body.size < 2)
            return shortRecord();
        date1904 = r.body.word(0) == 1;
        return true;
    case kCodePage:
        if (r.body.size < 2)
            return shortRecord();
        // BIFF8 text is Unicode whatever the page; 1200 says so of it.
        if (!biff8)
            codePage.select(r.body.word(0));
        return true;
    case kFormat:
    case kFormat2:
        return readFormat(r);
    case kXf:
    case kXf2:
    case kXf3:
    case kXf4:
        return readXf(r);
    default:
        return true;
    }
}

FormatKind XlsWorkbook::Impl::kindOf(u16 xf) const
{
    if (xf >= xfFormats.size())
        return FormatKind::General;
    return formatKind(xfFormats[xf]);
}

FormatKind XlsWorkbook::Impl::formatKind(int key) const
{
    const auto custom = formats.constFind(key);
    if (custom != formats.cend())
        return custom.value();
    // The older versions' formats are all in the workbook: their numbers are no built-in ones.
    return version >= 5 ? builtInFormatKind(key) : FormatKind::General;
}

void XlsWorkbook::Impl::findKinds()
{
    xfKinds.resize(xfFormats.size());
    for (std::size_t xf = 0; xf < xfFormats.size(); ++xf)
        xfKinds[xf] = kindOf(u16(xf));
    kindsStale = false;
}

FormatKind XlsWorkbook::Impl::xfKind(u16 xf)
{
    if (kindsStale)
        findKinds();
    return xf < xfKinds.size() ? xfKinds[xf] : FormatKind::General;
}

// A BIFF2 cell's format, from its attributes.
FormatKind XlsWorkbook::Impl::attributesKind(const Bytes& b)
{
    const Biff2Attributes a = biff2Attributes(b);
    if (xfFormats.empty())
        return formatKind(a.format);
    return xfKind(a.xf == 63 ? u16(ixfe) : a.xf);
}

XlsWorkbook::XlsWorkbook() : d(std::make_unique<Impl>()) {}

XlsWorkbook::~XlsWorkbook() = default;

bool XlsWorkbook::open(const QByteArray& data)
{
    d = std::make_unique<Impl>();
    return d->open(data);
}

QStringList XlsWorkbook::sheetNames() const
{
    QStringList names;
    for (const auto& s : d->sheets)
        names << s.name;
    return names;
}

bool XlsWorkbook::readSheet(int index, SheetBuilder& builder)
{
    return d->readSheet(index, builder);
}

const QString& XlsWorkbook::error() const
{
    return d->error;
}
} // namespace platform::workbook
