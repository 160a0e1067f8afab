// The program icon, from its XPM images.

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
    return icon;
}

} // namespace forms
