/*
 * Turns a comma-separated code list into the bytes of a drawer kick and writes them to a character
 * device within a time limit. bytesLaciKas builds the bytes. BukaLaciKas opens the port
 * non-blocking and checks that it is a character device. It then hands the bytes to
 * tulisDalamBatas, which waits for room and writes until every byte is out or the time runs out.
 * The Port guard owns the descriptor from the open onward, so each return after it closes the
 * port.
 */
#include "settings/CahDrawer.h"

#include "core/AngkaDepan.h"

#include <QElapsedTimer>
#include <QFile>
#include <QStringList>

#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace settings {

namespace {

// Closes the port however the kick ends.
class Port
{
public:
    explicit Port(int fd) : m_fd(fd) {}
    ~Port()
    {
        // A failed open leaves -1 here, and that is never passed to close.
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // Copying is deleted so that only one guard ever closes a given descriptor.
    Port(const Port&) = delete;
    Port& operator=(const Port&) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

// The limit covers the whole write, not each call. Each round lets poll wait only for what is
// left: with batasMs 2000 and 1500 ms gone, poll waits at most 500 ms. A partial write moves sent
// forward and the loop goes round again for the rest.
bool tulisDalamBatas(int fd, const QByteArray& bytes, int batasMs)
{
    QElapsedTimer waktu;
    waktu.start();
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        const qint64 sisa = batasMs - waktu.elapsed();
        if (sisa <= 0)
            return false;
        pollfd p{fd, POLLOUT, 0};
        const int ready = ::poll(&p, 1, int(sisa));
        // A signal during poll retries the round, with the remaining time worked out afresh.
        if (ready < 0 && errno == EINTR)
            continue;
        // A timeout (poll returning 0), or an error or hangup reported on the port, ends the kick
        // as failed.
        if (ready <= 0 || (p.revents & (POLLERR | POLLHUP | POLLNVAL)))
            return false;
        const ssize_t n = ::write(fd, bytes.constData() + sent, std::size_t(bytes.size() - sent));
        if (n < 0) {
            // The port took nothing this time; the next poll waits for room instead of spinning.
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
                continue;
            return false;
        }
        sent += n;
    }
    return true;
}

} // namespace

std::optional<QByteArray> bytesLaciKas(const QString& kode)
{
    // The two reset bytes open every kick, even when the code list is empty.
    QByteArray bytes("\x1b@", 2);
    if (kode.isEmpty())
        return bytes;
    for (const QString& piece : kode.split(QLatin1Char(','))) {
        // Each piece's leading number is made whole, so a piece reading 27 appends the byte 27. A
        // value outside 0 to 255 rejects the whole list, so a partial kick is never built.
        const double value = core::bulatkan(core::angkaDepan(piece));
        if (!std::isfinite(value) || value < 0 || value > 255)
            return std::nullopt;
        bytes.append(char(static_cast<unsigned char>(value)));
    }
    return bytes;
}

bool BukaLaciKas(const QString& port, const QString& kode, int batasMs)
{
    const std::optional<QByteArray> bytes = bytesLaciKas(kode);
    if (!bytes || port.isEmpty())
        return false;
    // Never O_CREAT or O_TRUNC: a mistyped name must not make or empty a file.
    // Non-blocking, so neither the open nor a port that takes nothing can hold the window.
    const QByteArray path = QFile::encodeName(port);
    Port p(::open(path.constData(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (p.fd() < 0)
        return false;
    // Anything other than a character device, such as a regular file of that name, is refused
    // before a byte is written.
    struct stat st;
    if (::fstat(p.fd(), &st) != 0 || !S_ISCHR(st.st_mode))
        return false;
    return tulisDalamBatas(p.fd(), *bytes, batasMs);
}

} // namespace settings
