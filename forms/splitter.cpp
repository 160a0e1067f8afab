// The splitter between the path picture and the chart.

#include "splitter.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <qdrawutil.h>

namespace forms {
namespace {

// Serves both as the least width left of the splitter and as the width at which the right control
// collapses.
constexpr int minimumSize = 30;

// The line that stands for the splitter while it is dragged: a dotted pattern, as wide as the
// splitter, above everything else in the window.
class PatternLine : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), QBrush(Qt::black, Qt::Dense4Pattern));
    }
};

} // namespace

int snappedRightWidth(int proposedWidth, int clientWidth)
{
    // With a client width of 794 the limit is 761: a proposed 800 gives 761, 31 stays 31 and 30
    // gives 0. At a client width of 63 or less the result is always 0.
    const int largest = clientWidth - 3 - minimumSize;
    const int width = std::min(proposedWidth, largest);
    return width <= minimumSize ? 0 : width;
}

Splitter::Splitter(QWidget *parent, WidthAccess rightWidth, WidthChange applyRightWidth)
    : QWidget(parent)
    , rightWidth_(std::move(rightWidth))
    , applyRightWidth_(std::move(applyRightWidth))
{
    setCursor(Qt::SplitHCursor);
}

void Splitter::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    qDrawShadePanel(&painter, rect(), palette(), false, 1);
}

int Splitter::widthForMouse(int globalX) const
{
    // Moving left widens the right control: from a width of 369, a drag from x 500 to 480 proposes
    // 389.
    return snappedRightWidth(widthAtStart_ - (globalX - dragStartX_), parentWidget()->width());
}

void Splitter::mousePressEvent(QMouseEvent *event)
{
    // A second press during a drag must not replace line_, which endDrag deletes.
    if (event->button() != Qt::LeftButton || dragging()) {
        return;
    }
    dragStartX_ = event->globalPosition().toPoint().x();
    // Read once, so that every move is measured from the same starting width and rounding or
    // snapping never adds up.
    widthAtStart_ = rightWidth_();
    line_ = new PatternLine(parentWidget());
    line_->setGeometry(geometry());
    line_->setAttribute(Qt::WA_TransparentForMouseEvents);
    line_->show();
    line_->raise();
    // Escape has to arrive here whichever control has the focus; endDrag gives the keyboard back.
    grabKeyboard();
}

void Splitter::mouseMoveEvent(QMouseEvent *event)
{
    if (!dragging()) {
        return;
    }
    const int rightWidth = widthForMouse(event->globalPosition().toPoint().x());
    // The line's left edge: a parent 794 wide, a right width of 369 and a splitter of 3 put it at
    // 422.
    line_->move(parentWidget()->width() - rightWidth - width(), y());
}

void Splitter::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !dragging()) {
        return;
    }
    const int width = widthForMouse(event->globalPosition().toPoint().x());
    // The drag ends before the width is applied, so the callback runs with the line gone and
    // dragging() false.
    endDrag();
    applyRightWidth_(width);
}

void Splitter::keyPressEvent(QKeyEvent *event)
{
    if (dragging() && event->key() == Qt::Key_Escape) {
        // The width is not applied, and the later button release is ignored because dragging() is
        // already false.
        endDrag();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Splitter::endDrag()
{
    releaseKeyboard();
    delete line_;
    line_ = nullptr;
}

} // namespace forms
