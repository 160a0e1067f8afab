#pragma once

// The splitter between the path picture and the chart.

#include <QWidget>

#include <functional>

namespace forms {

// The width that a drag gives a control on the right of its window: at most the client width less
// 33 (the splitter's 3 pixels and 30 for the control on the left), and 0 for a drag to 30 or less,
// which collapses it.
int snappedRightWidth(int proposedWidth, int clientWidth);

// A bevelled bar between a picture on the left and a control on the right that it resizes. While
// the mouse drags it, a pattern line follows the mouse; the new width is applied when the button is
// released, and Escape cancels the drag.
class Splitter : public QWidget
{
    Q_OBJECT

public:
    using WidthAccess = std::function<int()>;
    using WidthChange = std::function<void(int)>;

    Splitter(QWidget *parent, WidthAccess rightWidth, WidthChange applyRightWidth);

    bool dragging() const { return line_ != nullptr; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    int widthForMouse(int globalX) const;
    void endDrag();

    WidthAccess rightWidth_;
    WidthChange applyRightWidth_;
    QWidget *line_ = nullptr; // the pattern line, while a drag lasts
    int dragStartX_ = 0;
    int widthAtStart_ = 0;
};

} // namespace forms
