// The application set up as the forms expect it, and what the program answers without a window.

#include "application.h"

#include "version/version.h"

#include <QApplication>
#include <QProxyStyle>

#include <string_view>

namespace forms {
namespace {

// Changes one timing of the application's style, the delay before a tool tip appears, and answers
// two command line options with text. HintTiming overrides a single style hint and leaves the
// others to the style it wraps; prepareApplication installs it, so a QApplication must exist by
// then. requestedInformation works on the raw arguments alone and can run before that object is
// made.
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

std::string usage()
{
    return "Uso: vornesa [opciones]\n"
           "Abre la ventana del experimento: cada ensayo reparte puntos al azar, busca el\n"
           "camino cerrado más corto que pasa por todos ellos y lo compara con la distancia\n"
           "media entre dos puntos. El marcador de los puntos, punt.bmp, se lee de la\n"
           "carpeta actual.\n"
           "\n"
           "  --help       muestra esta ayuda\n"
           "  --version    muestra la versión y la licencia\n"
           "\n"
           "Acepta además las opciones de Qt, como -platform offscreen o -display :1.\n"
           "Los mismos ensayos sin ventana: vornesa-batch --help.\n";
}

} // namespace

void prepareApplication(QApplication &application)
{
    // The application takes ownership of the style, so nothing here deletes it.
    application.setStyle(new HintTiming);
    QGuiApplication::setDesktopFileName(QString::fromLatin1(version::desktopId));
}

std::optional<std::string> requestedInformation(std::span<const char *const> arguments)
{
    // The first of the two wins, as in GNU programs.
    for (const std::string_view argument : arguments) {
        // The whole argument must match: "--help=x" or "-help" is passed over and leads to
        // nullopt.
        if (argument == "--help") {
            return usage();
        }
        if (argument == "--version") {
            return version::notice("vornesa");
        }
    }
    return std::nullopt;
}

} // namespace forms
