#pragma once

// The picture control and its canvas.

#include "bitmap.h"

#include <QImage>
#include <QPoint>
#include <QWidget>

namespace forms {

struct Marker;

// A picture control and its canvas. The first time anything is drawn on it or read from it, it
// receives a bitmap of its size at that moment, white all over, and keeps that bitmap and its size
// from then on, however the control is resized; whatever falls outside the bitmap is lost. It shows
// the bitmap unscaled from its top-left corner; beyond the bitmap, and before its first use, the
// window's colour shows through. Drawing only marks the control for repainting.
//
// The drawing tools are the platform's defaults, never changed: a black pen one pixel wide, a
// solid white brush, and the form's font in the window-text colour.
class Picture : public QWidget
{
    Q_OBJECT

public:
    explicit Picture(QWidget *parent);

    bool hasBitmap() const { return made_; }
    // The bitmap, made on first use. A control of no width or height gets a bitmap of no pixels,
    // and keeps that one too.
    const QImage &bitmap();

    // Fills the columns left .. right - 1 and rows top .. bottom - 1 with the brush, and outlines
    // them with the pen on their outermost columns and rows.
    void rectangle(int left, int top, int right, int bottom);
    // Draws the marker unscaled with its top-left corner at (x, y).
    void draw(int x, int y, const Marker &marker);
    // Writes the text with its top-left corner at (x, y), on an opaque box of the brush's colour.
    void textOut(int x, int y, const QString &text);
    void moveTo(int x, int y);
    // A line with the pen from the pen's position to (x, y), which becomes the pen's position; the
    // end pixel itself is not set.
    void lineTo(int x, int y);
    TColor pixel(int x, int y);
    void setPixel(int x, int y, TColor colour);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage &canvas();
    void plot(int x, int y, TColor colour);

    QImage bitmap_;
    bool made_ = false;
    QPoint penPosition_;
};

} // namespace forms
