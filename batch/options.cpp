#include "options.h"

#include "experiment/errors.h"
#include "experiment/number_display.h"

#include <string_view>

namespace batch {
namespace {

// Wider areas would overflow the 32-bit squared distance.
constexpr std::int32_t maxAreaSide = 32768;
constexpr std::int32_t maxChartWidth = 1000000;

std::int32_t readSize(std::string_view name, const std::string &text, std::int32_t limit)
{
    const auto wrongSize = [&] {
        return UsageError(std::string(name) + " espera un número entero de 0 a "
                          + std::to_string(limit) + ", no '" + text + "'");
    };
    std::int32_t value = 0;
    try {
        value = experiment::readWholeNumber(text);
    } catch (const experiment::ConvertError &) {
        throw wrongSize();
    }
    if (value < 0 || value > limit) {
        throw wrongSize();
    }
    return value;
}

} // namespace

Options parseOptions(std::span<const char *const> arguments)
{
    Options options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string_view argument = arguments[i];
        if (argument == "--help" || argument == "-h") {
            options.help = true;
            continue;
        }
        std::string_view name = argument;
        std::optional<std::string> value;
        if (const std::size_t equals = argument.find('='); equals != std::string_view::npos) {
            name = argument.substr(0, equals);
            value = std::string(argument.substr(equals + 1));
        }
        const bool known = name == "--points" || name == "--trials" || name == "--width"
                           || name == "--height" || name == "--chart-width";
        if (!known) {
            throw UsageError("opción desconocida: " + std::string(argument));
        }
        if (!value) {
            if (i + 1 == arguments.size()) {
                throw UsageError("falta el valor de " + std::string(name));
            }
            value = arguments[++i];
        }
        if (name == "--points") {
            options.points = *value;
        } else if (name == "--trials") {
            options.trials = *value;
        } else if (name == "--width") {
            options.width = readSize(name, *value, maxAreaSide);
        } else if (name == "--height") {
            options.height = readSize(name, *value, maxAreaSide);
        } else {
            options.chartWidth = readSize(name, *value, maxChartWidth);
        }
    }
    return options;
}

std::string usage()
{
    return "Uso: vornesa-batch [opciones]\n"
           "Hace los ensayos sin ventana y escribe en la salida estándar una fila CSV por\n"
           "ensayo; al final, en la salida de errores, los valores mínimo y máximo de v.\n"
           "\n"
           "  --points N        puntos por ensayo, como el campo \"Número de puntos\" (7)\n"
           "  --trials N        número de ensayos, como el campo \"Número de ensayos\" (100)\n"
           "  --width N         ancho del área de los puntos, en píxeles, de 0 a 32768 (422)\n"
           "  --height N        alto del área de los puntos, en píxeles, de 0 a 32768 (464)\n"
           "  --chart-width N   ancho del gráfico de distribución, en píxeles (369)\n"
           "  --help            muestra esta ayuda\n"
           "\n"
           "Termina con 0 si hizo todos los ensayos, 1 si un error detuvo los ensayos y 2 si\n"
           "las opciones no son válidas.\n";
}

} // namespace batch
