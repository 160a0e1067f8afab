// The program icon: its XPM images at their own sizes, the scalable one at the larger ones.

#include "program_icon.h"

#include <QPixmap>

#include "vornesa-16.xpm"
#include "vornesa-32.xpm"

namespace forms {

QIcon programIcon()
{
    QIcon icon;
    icon.addPixmap(QPixmap(vornesa_32_xpm));
    icon.addPixmap(QPixmap(vornesa_16_xpm));
    // Drawn by Qt's SVG icon engine; without it (no libqt6svg6) they are null, and not added.
    const QIcon scalable(QStringLiteral(":/vornesa.svg"));
    for (const int size : scalableIconSizes) {
        icon.addPixmap(scalable.pixmap(size, size));
    }
    return icon;
}

} // namespace forms
