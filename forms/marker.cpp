// The point marker, read from its file.

#include "marker.h"

#include <QFile>
#include <QScopeGuard>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <span>

namespace forms {

namespace {

[[noreturn]] void cannotOpen(const QString &fileName)
{
    throw std::runtime_error("Cannot open file " + fileName.toStdString());
}

// The first `limit` bytes of a regular file, or all of it when it is shorter. Anything else under
// the name (a FIFO, a device, a folder) can't be opened as a file: it is opened without waiting
// for a FIFO's writer, and closed again unread.
QByteArray readRegularFile(const QString &fileName, qsizetype limit)
{
    const int file = ::open(QFile::encodeName(fileName).constData(),
                            O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (file < 0) {
        cannotOpen(fileName);
    }
    const auto closeFile = qScopeGuard([file] { ::close(file); });
    struct stat status = {};
    if (::fstat(file, &status) != 0 || !S_ISREG(status.st_mode)) {
        cannotOpen(fileName);
    }
    QByteArray bytes(limit, Qt::Uninitialized);
    qsizetype length = 0;
    while (length < limit) {
        const ssize_t got = ::read(file, bytes.data() + length, std::size_t(limit - length));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            cannotOpen(fileName);
        }
        if (got == 0) {
            break;
        }
        length += got;
    }
    bytes.truncate(length);
    return bytes;
}

} // namespace

Marker loadMarker(const QString &fileName)
{
    // One byte more than the ceiling tells a file over it from one that just fits.
    const QByteArray bytes = readRegularFile(fileName, maxMarkerFileSize + 1);
    if (bytes.size() > maxMarkerFileSize) {
        throw BitmapError();
    }
    Marker marker;
    marker.image = decodeBmp(std::as_bytes(std::span(bytes.constData(), bytes.size())));
    marker.transparentColour = marker.image.pixel(1, 10);
    return marker;
}

} // namespace forms
