// The picture control and its canvas.

#include "picture.h"

#include "marker.h"

#include <QPaintEvent>
#include <QPainter>

#include <cstdlib>

namespace forms {
namespace {

// The top byte is ignored, so 0x0000FF becomes pure red and outsideColour would come out as white.
QRgb toRgb(TColor colour)
{
    return qRgb(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

TColor toTColor(QRgb rgb)
{
    // Alpha is dropped and the top byte stays 0, so a pixel inside the bitmap can never read as
    // outsideColour.
    return TColor(qRed(rgb)) | TColor(qGreen(rgb)) << 8 | TColor(qBlue(rgb)) << 16;
}

} // namespace

Picture::Picture(QWidget *parent)
    : QWidget(parent)
{}

const QImage &Picture::bitmap()
{
    return canvas();
}

QImage &Picture::canvas()
{
    // The flag decides, not bitmap_.isNull(): an image of no pixels is null too, and would be made
    // anew after a resize.
    if (!made_) {
        made_ = true;
        bitmap_ = QImage(size(), QImage::Format_RGB32); // 32 bits a pixel, as the screen's
        bitmap_.fill(Qt::white);
        update(); // the window's colour gives way to white
    }
    return bitmap_;
}

// Sets the pixel without asking for a repaint; lineTo and setPixel each call update() for what
// they touched.
void Picture::plot(int x, int y, TColor colour)
{
    QImage &image = canvas();
    if (image.valid(x, y)) {
        image.setPixel(x, y, toRgb(colour));
    }
}

void Picture::rectangle(int left, int top, int right, int bottom)
{
    // Fetched before the size check, so that even an empty rectangle makes the bitmap.
    QImage &image = canvas();
    if (right <= left || bottom <= top) {
        return;
    }
    QPainter painter(&image);
    // A QRect built from two points includes both, hence the - 1: rectangle(0, 0, 10, 5) fills
    // columns 0 to 9 and rows 0 to 4.
    painter.fillRect(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)), Qt::white);
    painter.fillRect(QRect(left, top, right - left, 1), Qt::black);
    painter.fillRect(QRect(left, bottom - 1, right - left, 1), Qt::black);
    painter.fillRect(QRect(left, top, 1, bottom - top), Qt::black);
    painter.fillRect(QRect(right - 1, top, 1, bottom - top), Qt::black);
    update(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)));
}

void Picture::draw(int x, int y, const Marker &marker)
{
    QImage &image = canvas();
    // Clipping to the image's own rectangle keeps setPixel within its valid range, so no check is
    // needed for each pixel.
    marker.forEachVisiblePixel({x, y}, image.rect(), [&image](int column, int row, TColor colour) {
        image.setPixel(column, row, toRgb(colour));
    });
    update(x, y, marker.image.width, marker.image.height);
}

void Picture::textOut(int x, int y, const QString &text)
{
    QPainter painter(&canvas());
    painter.setFont(font());
    const QFontMetrics metrics(font());
    const QRect box(x, y, metrics.horizontalAdvance(text), metrics.height());
    painter.fillRect(box, Qt::white);
    painter.setPen(palette().color(QPalette::Text));
    // drawText takes the baseline, so the ascent is added to put the top of the text at y.
    painter.drawText(x, y + metrics.ascent(), text);
    update(box);
}

void Picture::moveTo(int x, int y)
{
    penPosition_ = QPoint(x, y);
}

void Picture::lineTo(int x, int y)
{
    // A line of no length plots nothing, yet it still has to make the bitmap.
    canvas();
    // Bresenham's walk from the pen's position, stopping short of the end pixel.
    const int dx = std::abs(x - penPosition_.x());
    // dy is kept negative, so one error term serves both axes. From (0, 0) to (3, 1), dx is 3, dy
    // is -1 and error starts at 2; the walk sets (0, 0), (1, 0) and (2, 1).
    const int dy = -std::abs(y - penPosition_.y());
    const int stepX = penPosition_.x() < x ? 1 : -1;
    const int stepY = penPosition_.y() < y ? 1 : -1;
    int error = dx + dy;
    const QPoint start = penPosition_;
    QPoint at = start;
    while (at != QPoint(x, y)) {
        plot(at.x(), at.y(), clBlack);
        // Both tests use the value from before either step, so one pass can move along both axes
        // and give a diagonal step.
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            at.rx() += stepX;
        }
        if (twice <= dx) {
            error += dx;
            at.ry() += stepY;
        }
    }
    penPosition_ = at;
    // The pixels of both ends and all between: a reversed rectangle's normalized() would drop its
    // ends.
    update(QRect(start, QSize(1, 1)).united(QRect(at, QSize(1, 1))));
}

TColor Picture::pixel(int x, int y)
{
    const QImage &image = canvas();
    return image.valid(x, y) ? toTColor(image.pixel(x, y)) : outsideColour;
}

void Picture::setPixel(int x, int y, TColor colour)
{
    plot(x, y, colour);
    update(x, y, 1, 1);
}

void Picture::paintEvent(QPaintEvent *event)
{
    // Only what has changed: the chart, say, repaints one pixel a trial.
    if (!bitmap_.isNull()) {
        // The same rectangle serves as source and target, which keeps the bitmap unscaled at the
        // top-left corner.
        const QRect changed = event->rect() & bitmap_.rect();
        QPainter(this).drawImage(changed.topLeft(), bitmap_, changed);
    }
}

} // namespace forms
