// The makers of the forms' controls, at their design places and sizes.

#include "controls.h"

#include <QCheckBox>
#include <QEvent>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace forms {
namespace {

constexpr int designTextHeight = 13;
constexpr int hintDurationMs = 2500;

// Debian's package fonts-wine has a free "MS Sans Serif" with the original's metrics.
constexpr const char *msSansSerifFile = "/usr/share/wine/fonts/ms_sans_serif.ttf";

// Sizes a label to its caption when it comes into view, so that the captions of a hidden label
// cost no text layout.
class SizeWhenShown : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            static_cast<QLabel *>(watched)->adjustSize();
        }
        return false;
    }
};

void loadMsSansSerif()
{
    static const bool loaded = [] {
        if (!QFontDatabase::hasFamily(QStringLiteral("MS Sans Serif"))) {
            QFontDatabase::addApplicationFont(QString::fromLatin1(msSansSerifFile));
        }
        return true;
    }();
    (void)loaded;
}

} // namespace

QFont msSansSerif(int pointSize)
{
    loadMsSansSerif();
    QFont font(QStringLiteral("MS Sans Serif"), pointSize);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

DesignScale::DesignScale(const QFont &font)
    : textHeight_(QFontMetrics(font).height())
{}

int DesignScale::operator()(int designPixels) const
{
    return (designPixels * textHeight_ + designTextHeight / 2) / designTextHeight;
}

QRect DesignScale::operator()(QRect design) const
{
    return QRect((*this)(design.left()), (*this)(design.top()), (*this)(design.width()),
                 (*this)(design.height()));
}

void setHint(QWidget *control, const QString &hint)
{
    control->setToolTip(hint);
    control->setToolTipDuration(hintDurationMs);
}

QPushButton *makeButton(QWidget *parent, const DesignScale &scale, QRect design,
                        const QString &caption, const QString &hint)
{
    auto *button = new QPushButton(caption, parent);
    button->setGeometry(scale(design));
    setHint(button, hint);
    return button;
}

QCheckBox *makeCheckBox(QWidget *parent, const DesignScale &scale, QRect design,
                        const QString &caption, const QString &hint)
{
    auto *box = new QCheckBox(caption, parent);
    box->setGeometry(scale(design));
    box->setChecked(true);
    setHint(box, hint);
    return box;
}

QLineEdit *makeDigitField(QWidget *parent, const DesignScale &scale, QRect design, int digits,
                          const QString &text)
{
    auto *field = new QLineEdit(parent);
    field->setGeometry(scale(design));
    // "0" takes a digit or nothing at its position; "_" shows an empty position.
    field->setInputMask(QString(digits, u'0') + QStringLiteral(";_"));
    field->setText(text);
    return field;
}

QLabel *makeLabel(QWidget *parent, const DesignScale &scale, QPoint design, const QString &caption,
                  QColor colour)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->installEventFilter(new SizeWhenShown(label));
    label->move(scale(design.x()), scale(design.y()));
    if (colour.isValid()) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, colour);
        label->setPalette(palette);
    }
    setCaption(label, caption);
    return label;
}

void setCaption(QLabel *label, const QString &caption)
{
    if (label->text() == caption) {
        return;
    }
    label->setText(caption);
    if (!label->isHidden()) {
        label->adjustSize();
    }
}

QString digitFieldText(const QLineEdit *field)
{
    // The mask admits digits only, so every "_" on display is an empty position.
    return field->displayText().replace(u'_', u' ');
}

} // namespace forms
