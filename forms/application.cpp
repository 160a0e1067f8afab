// The application set up as the forms expect it.

#include "application.h"

#include <QApplication>
#include <QProxyStyle>

namespace forms {
namespace {

class HintTiming : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_ToolTip_WakeUpDelay) {
            return 500;
        }
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

void prepareApplication(QApplication &application)
{
    application.setStyle(new HintTiming);
}

} // namespace forms
