#include "marker.h"

#include <QFile>

#include <span>

namespace forms {

namespace {

// Larger files are no marker; they are refused before they are read whole.
constexpr qint64 maxMarkerFileSize = 64 * 1024 * 1024;

} // namespace

Marker loadMarker(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error("Cannot open file " + fileName.toStdString());
    }
    if (file.size() > maxMarkerFileSize) {
        throw BitmapError();
    }
    const QByteArray bytes = file.readAll();
    Marker marker;
    marker.image = decodeBmp(std::as_bytes(std::span(bytes.constData(), bytes.size())));
    marker.transparentColour = marker.image.pixel(1, 10);
    return marker;
}

} // namespace forms
