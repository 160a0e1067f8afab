#pragma once

// The makers of the forms' controls, at their design places and sizes.

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace forms {

// "MS Sans Serif" at a point size. Where the font itself is not installed, the system's sans
// serif font stands in.
QFont msSansSerif(int pointSize);

// The forms' design data is in pixels for 96 dots per inch and a text height of 13 pixels; a form
// scales it in proportion to the text height of its own font on this screen.
class DesignScale
{
public:
    explicit DesignScale(const QFont &font);

    int operator()(int designPixels) const;
    QRect operator()(QRect design) const;

private:
    int textHeight_;
};

// The controls of a form, at their design positions. Hints appear after the mouse has rested
// 500 ms on the control and disappear after 2.5 s.
QPushButton *makeButton(QWidget *parent, const DesignScale &scale, QRect design,
                        const QString &caption, const QString &hint);
QCheckBox *makeCheckBox(QWidget *parent, const DesignScale &scale, QRect design,
                        const QString &caption, const QString &hint);
// A field of digits: `digits` positions, each a digit or empty, shown as "_" while empty.
QLineEdit *makeDigitField(QWidget *parent, const DesignScale &scale, QRect design, int digits,
                          const QString &text);
// A label that sizes itself to its text, with its top-left corner fixed.
QLabel *makeLabel(QWidget *parent, const DesignScale &scale, QPoint design, const QString &caption,
                  QColor colour = {});
void setHint(QWidget *control, const QString &hint);

// A label's new caption, with the label resized to fit it (a hidden one when it is shown).
void setCaption(QLabel *label, const QString &caption);

// A digit field's text as the experiment reads it: every position, an empty one as a space.
QString digitFieldText(const QLineEdit *field);

} // namespace forms
