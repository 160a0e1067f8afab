// The application set up as the forms expect it, and what the program answers without a window.

#include "application.h"

#include "version/version.h"

#include <QApplication>
#include <QProxyStyle>

#include <cstdlib>
#include <string_view>
#include <vector>

#include <unistd.h>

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

// An option that Qt takes out of the arguments itself: QGuiApplication's, QApplication's and the
// X11 platform's. A value follows it as the next argument, or after "=" for the few that Qt
// also reads so.
struct QtOption
{
    std::string_view name;
    bool takesValue;
    bool takesValueAfterEquals = false;
};
constexpr QtOption qtOptions[] = {
    {"platform", true},
    {"platformpluginpath", true},
    {"platformtheme", true},
    {"plugin", true, true},
    {"qwindowgeometry", true},
    {"qwindowicon", true},
    {"qwindowtitle", true},
    {"session", true},
    {"style", true, true},
    {"stylesheet", true, true},
    {"qmljsdebugger", true, true},
    {"display", true},
    {"geometry", true},
    {"title", true},
    {"icon", true},
    {"name", true},
    {"visual", true},
    {"reverse", false},
    {"widgetcount", false},
    {"testability", false},
    {"nograb", false},
    {"dograb", false},
};

// The Qt option that the argument is, with one dash or two; with its value after "=", one that
// takes no further argument.
std::optional<QtOption> qtOption(std::string_view argument)
{
    argument.remove_prefix(argument.starts_with("--") ? 2 : 1);
    const std::size_t equals = argument.find('=');
    for (const QtOption &option : qtOptions) {
        if (argument == option.name) {
            return option;
        }
        if (option.takesValueAfterEquals && equals != std::string_view::npos
            && argument.substr(0, equals) == option.name) {
            return QtOption{option.name, false};
        }
    }
    return std::nullopt;
}

// What Qt says while it starts, held until it has started; a fatal message then is its failure
// to open the display.
struct HeldMessage
{
    QtMsgType type;
    std::string category;
    QString text;
};
std::vector<HeldMessage> &heldQtMessages()
{
    static std::vector<HeldMessage> messages;
    return messages;
}

std::string environment(const char *variable)
{
    const char *value = std::getenv(variable);
    return value != nullptr ? value : "";
}

// The value of the last of Qt's options of that name among the (well formed) arguments, or else
// of the variable.
std::string askedOf(std::span<const char *const> arguments, std::string_view name,
                    const char *variable)
{
    std::string asked;
    for (std::size_t i = 0; i + 1 < arguments.size(); ++i) {
        const std::optional<QtOption> option = qtOption(arguments[i]);
        if (option && option->takesValue) {
            ++i;
            if (option->name == name) {
                asked = arguments[i];
            }
        }
    }
    return asked.empty() ? environment(variable) : asked;
}

// What the program says, and then ends with status 1, when Qt can't start: set before it starts.
std::string &noDisplayMessage()
{
    static std::string message;
    return message;
}

std::string whyNoDisplay(std::span<const char *const> arguments)
{
    const std::string platform = askedOf(arguments, "platform", "QT_QPA_PLATFORM");
    if (!platform.empty() && !platform.starts_with("xcb") && !platform.starts_with("wayland")) {
        return "Qt no pudo iniciar su plataforma " + platform;
    }
    if (const std::string display = askedOf(arguments, "display", "DISPLAY"); !display.empty()) {
        return "Qt no pudo abrir la pantalla " + display;
    }
    if (const std::string wayland = environment("WAYLAND_DISPLAY"); !wayland.empty()) {
        return "Qt no pudo abrir la pantalla Wayland " + wayland;
    }
    return "no hay DISPLAY ni WAYLAND_DISPLAY";
}

void holdQtMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtFatalMsg) {
        const std::string &message = noDisplayMessage();
        [[maybe_unused]] const ssize_t told = write(STDERR_FILENO, message.data(), message.size());
        _exit(1); // within Qt's half-made application, which nothing may destroy
    }
    heldQtMessages().push_back(
        {type, context.category != nullptr ? context.category : "default", text});
}

} // namespace

void prepareApplication(QApplication &application)
{
    application.setStyle(new HintTiming);
    // What ties the window to its menu entry: on X11 the class of its WM_CLASS, which the entry's
    // StartupWMClass names (whatever the executable's name), and the entry's own name, which
    // Wayland takes as the window's app id.
    QCoreApplication::setApplicationName(QStringLiteral("vornesa"));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(version::desktopId));
}

ProgramRequest readArguments(std::span<const char *const> arguments)
{
    const auto wrong = [](const std::string &why) {
        return ProgramRequest{ProgramRequest::wrongUsage,
                              "vornesa: " + why
                                  + "\nPruebe 'vornesa --help' para más información.\n"};
    };
    // Whatever comes first wins, as in GNU programs.
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (argument == "--help") {
            return {ProgramRequest::showText, usage()};
        }
        if (argument == "--version") {
            return {ProgramRequest::showText, version::notice("vornesa")};
        }
        if (!argument.starts_with('-') || argument == "-" || argument == "--") {
            return wrong("argumento de más: " + std::string(argument));
        }
        const std::optional<QtOption> option = qtOption(argument);
        if (!option) {
            return wrong("opción desconocida: " + std::string(argument));
        }
        if (option->takesValue && ++i == arguments.size()) {
            return wrong("falta el valor de " + std::string(argument));
        }
    }
    return {};
}

std::unique_ptr<QApplication> startApplication(int &argc, char **argv)
{
    noDisplayMessage() = "vornesa: no se encontró ninguna pantalla en que abrir la ventana ("
                         + whyNoDisplay(std::span<const char *const>(argv + 1, argc - 1))
                         + ").\nvornesa-batch hace los mismos ensayos sin pantalla: "
                           "vornesa-batch --help.\n";
    heldQtMessages().clear();
    const QtMessageHandler previous = qInstallMessageHandler(holdQtMessage);
    auto application = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(previous);
    for (const HeldMessage &message : heldQtMessages()) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.c_str());
        qt_message_output(message.type, context, message.text);
    }
    heldQtMessages().clear();
    return application;
}

} // namespace forms
