#include "options.h"

#include "experiment/errors.h"
#include "experiment/number_display.h"

#include <limits>
#include <optional>
#include <string_view>

namespace batch {
namespace {

// Wider areas would overflow the 32-bit squared distance.
constexpr std::int32_t maxAreaSide = 32768;
constexpr std::int32_t maxChartWidth = 1000000;
constexpr std::int32_t maxThreads = 1024;

std::int32_t readNumber(std::string_view name, const std::string &text, std::int32_t lowest,
                        std::int32_t highest)
{
    const auto outOfRange = [&] {
        return UsageError(std::string(name) + " espera un número entero de "
                          + std::to_string(lowest) + " a " + std::to_string(highest) + ", no '"
                          + text + "'");
    };
    std::int32_t value = 0;
    try {
        value = experiment::readWholeNumber(text);
    } catch (const experiment::ConvertError &) {
        throw outOfRange();
    }
    if (value < lowest || value > highest) {
        throw outOfRange();
    }
    return value;
}

} // namespace

Options parseOptions(std::span<const char *const> arguments, std::int32_t cores)
{
    Options options;
    options.threads = std::max(cores, 1);
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (argument == "--help" || argument == "-h") {
            options.help = true;
            continue;
        }
        if (argument == "--quiet") {
            options.quiet = true;
            continue;
        }
        if (argument == "--trace") {
            options.trace = true;
            continue;
        }
        std::string_view name = argument;
        std::optional<std::string> value;
        if (const std::size_t equals = argument.find('='); equals != std::string_view::npos) {
            name = argument.substr(0, equals);
            value = std::string(argument.substr(equals + 1));
        }
        const bool known = name == "--points" || name == "--trials" || name == "--width"
                           || name == "--height" || name == "--chart-width" || name == "--threads"
                           || name == "--first-trial";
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
            options.width = readNumber(name, *value, 0, maxAreaSide);
        } else if (name == "--height") {
            options.height = readNumber(name, *value, 0, maxAreaSide);
        } else if (name == "--chart-width") {
            options.chartWidth = readNumber(name, *value, 0, maxChartWidth);
        } else if (name == "--threads") {
            options.threads = readNumber(name, *value, 1, maxThreads);
        } else {
            options.firstTrial
                = readNumber(name, *value, 1, std::numeric_limits<std::int32_t>::max());
        }
    }
    return options;
}

std::string usage()
{
    return "Uso: vornesa-batch [opciones]\n"
           "Hace los ensayos sin ventana y escribe en la salida estándar una fila CSV por\n"
           "ensayo; al final, en la salida de errores, los valores mínimo y máximo de v, su\n"
           "media y el error típico de la media.\n"
           "\n"
           "  --points N        puntos por ensayo, como el campo \"Número de puntos\" (7)\n"
           "  --trials N        número de ensayos, como el campo \"Número de ensayos\" (100)\n"
           "  --width N         ancho del área de los puntos, en píxeles, de 0 a 32768 (422)\n"
           "  --height N        alto del área de los puntos, en píxeles, de 0 a 32768 (464)\n"
           "  --chart-width N   ancho del gráfico de distribución, en píxeles (369)\n"
           "  --first-trial K   empieza por el ensayo K de la serie, como si se hubieran\n"
           "                    hecho los anteriores (1)\n"
           "  --threads N       hilos que buscan a la vez; la salida es la misma con\n"
           "                    cualquier número (todos los núcleos)\n"
           "  --trace           escribe en la salida de errores cada mejora de cada ensayo\n"
           "  --quiet           sin barra de progreso\n"
           "  --help            muestra esta ayuda\n"
           "\n"
           "Termina con 0 si hizo todos los ensayos, 1 si un error detuvo los ensayos o no pudo\n"
           "escribir su salida, 2 si las opciones no son válidas, 130 si se interrumpió con\n"
           "Ctrl+C y 143 con SIGTERM: las filas de los ensayos acabados quedan escritas, y una\n"
           "segunda interrupción termina en el acto, sin cortar ninguna fila.\n";
}

} // namespace batch
