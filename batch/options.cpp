// The console's options read from the command line, checked, and its help text.

#include "options.h"

#include "experiment/errors.h"
#include "experiment/number_display.h"
#include "experiment/point_set.h"
#include "experiment/run_state.h"
#include "study/chart_image.h"
#include "study/number_text.h"

#include <algorithm>
#include <limits>
#include <set>
#include <string_view>

namespace batch {
namespace {

using experiment::largestAreaSide;
constexpr std::int32_t maxChartWidth = 1000000;
// At this limit the product threads * 32, by which ordered_run.cpp divides the trials to size its
// chunks, is 32768.
constexpr std::int32_t maxThreads = 1024;

// Returns the error and leaves the throw to readNumber. The hint follows the closing quote
// directly, so it has to bring its own leading space. For --threads 0 the text is "--threads
// espera un número entero de 1 a 1024, no '0'".
UsageError outOfRange(std::string_view name, const std::string &text, std::int32_t lowest,
                      std::int32_t highest, std::string_view hint = {})
{
    return UsageError(std::string(name) + " espera un número entero de " + std::to_string(lowest)
                      + " a " + std::to_string(highest) + ", no '" + text + "'"
                      + std::string(hint));
}

// `aboveHighest` says where to go for more than `highest`; it follows only a number above it.
std::int32_t readNumber(std::string_view name, const std::string &text, std::int32_t lowest,
                        std::int32_t highest, std::string_view aboveHighest = {})
{
    std::int32_t value = 0;
    try {
        value = experiment::readWholeNumber(text);
    } catch (const experiment::ConvertError &) {
        // Text that cannot be converted gets the same message as a number out of range, but no
        // hint, since there is no value to compare with the highest.
        throw outOfRange(name, text, lowest, highest);
    }
    // Both ends are allowed values. Only a number above the highest earns the hint: with the
    // search method, --points 200 is told how far the exact method goes, while --points 1 just
    // gets the range.
    if (value < lowest || value > highest) {
        throw outOfRange(name, text, lowest, highest, value > highest ? aboveHighest : "");
    }
    return value;
}

// The most points a trial of the method may have; the search's refusal of more says where the
// exact method stops.
struct PointLimit
{
    // Inclusive: a trial with exactly this many points is accepted.
    std::int32_t most;
    // Appended to the message as it is, hence the space it starts with; empty when no other method
    // takes more points.
    std::string hint;
};

// readPoints asks for this once and passes it on to both ways of reading, so a single count and a
// sweep are held to the same limit for the chosen method.
PointLimit pointLimit(study::Method method)
{
    if (method == study::Method::exact) {
        return {experiment::largestTrial, {}};
    }
    return {experiment::MaxPunts,
            " (--method exact llega a " + std::to_string(experiment::largestTrial) + ")"};
}

// A list or a range of counts, as opposed to a single count that is read as the window reads its
// field (where "-5" is a negative number).
bool isSweep(std::string_view text)
{
    // The dash is looked for from the second character, so "-5" is a single count while "5-30" is
    // a range. A comma anywhere makes a list. An empty text is neither and goes on to readNumber.
    return text.find(',') != std::string_view::npos || text.find('-', 1) != std::string_view::npos;
}

// Takes the text apart at its commas and writes out each item in the order given, so "5-7,10"
// becomes 5, 6, 7, 10. The order is kept and not sorted; any item that fails refuses the whole
// text.
std::vector<std::int32_t> readSweep(const std::string &text, const PointLimit &limit)
{
    // Quotes the whole text after --points, not just the item at fault; a reason that concerns one
    // item names it itself.
    const auto invalid = [&](const std::string &why) {
        return UsageError("--points: " + why + " en '" + text + "'");
    };
    const auto count = [&](std::string_view digits) {
        const std::optional<std::int32_t> value = study::numberIn<std::int32_t>(digits);
        if (!value) {
            throw invalid("se espera un número de puntos, una serie 5-30 o una lista 5,10,20");
        }
        // Both ends of a range pass through here before the range is written out, so a huge upper
        // end is refused before a single count is stored.
        if (*value < experiment::fewestPoints || *value > limit.most) {
            throw UsageError("--points: cada número de puntos ha de ir de "
                             + std::to_string(experiment::fewestPoints) + " a "
                             + std::to_string(limit.most) + " en '" + text + "'"
                             + (*value > limit.most ? limit.hint : std::string()));
        }
        return *value;
    };
    std::vector<std::int32_t> counts;
    std::string_view rest = text;
    while (true) {
        // When no comma is left, find gives npos and substr takes all that remains, which makes
        // the last item need no case of its own.
        const std::string_view item = rest.substr(0, rest.find(','));
        // The first dash splits the item. Without one, dash is npos, substr(0, dash) is the whole
        // item, and the item is a range of one count. In "5-6-7" the second part would be "6-7".
        const std::size_t dash = item.find('-');
        const std::int32_t first = count(item.substr(0, dash));
        const std::int32_t last
            = dash == std::string_view::npos ? first : count(item.substr(dash + 1));
        // Equal ends are accepted, so "5-5" is the same as "5"; "30-5" is refused instead of
        // giving an empty range.
        if (last < first) {
            throw invalid("la serie " + std::string(item) + " va hacia atrás");
        }
        // The loop ends without overflow because last is at most limit.most, far below the largest
        // 32-bit number.
        for (std::int32_t points = first; points <= last; ++points) {
            // A count may appear once in the whole text, also across items: "5-10,8" is refused
            // for its second 8. A study names its pictures F-N by the count N, so a repeated count
            // would mean the same file name twice. The linear search is bounded by the point
            // limit.
            if (std::find(counts.begin(), counts.end(), points) != counts.end()) {
                throw invalid(std::to_string(points) + " puntos salen dos veces");
            }
            counts.push_back(points);
        }
        // An item as long as what remains was the last one. Otherwise a comma follows it, so
        // removing one character more stays within the text. After a trailing comma, as in "5,",
        // the loop goes round again with an empty item.
        if (item.size() == rest.size()) {
            return counts;
        }
        rest.remove_prefix(item.size() + 1);
    }
}

// The point count or counts, once the method that sets their limit is known.
void readPoints(Options &options, const std::string &text)
{
    // Reads options.method, so it gives the right limit only after every --method has been read;
    // parseOptions calls this after its loop for that reason.
    const PointLimit limit = pointLimit(options.method);
    if (isSweep(text)) {
        options.sweep = readSweep(text, limit);
        return;
    }
    // A single count leaves options.sweep empty, which is how the two cases are told apart; with a
    // sweep, options.points keeps its default of 7.
    options.points = readNumber("--points", text, experiment::fewestPoints, limit.most, limit.hint);
}

study::Method readMethod(const std::string &text)
{
    if (const std::optional<study::Method> method = study::methodNamed(text)) {
        return *method;
    }
    // The accepted names are joined from study::methodNames, so a method added to that table
    // appears in this message without a change here.
    std::string names;
    for (const auto &[method, name] : study::methodNames) {
        names += (names.empty() ? "" : " o ") + std::string(name);
    }
    throw UsageError("--method espera " + names + ", no '" + text + "'");
}

// A file name that is more than its extension, such as "plot.svg", but not ".svg" alone.
std::string withExtension(std::string_view name, const std::string &file,
                          std::initializer_list<std::string_view> extensions)
{
    // The part after the last slash, or the whole text when there is none. Directories are cut off
    // first so that "plots/.svg" is judged as ".svg" and refused.
    const std::string_view baseName = std::string_view(file).substr(
        file.rfind('/') == std::string::npos ? 0 : file.rfind('/') + 1);
    for (const std::string_view extension : extensions) {
        // The size must be strictly greater, which leaves at least one character before the
        // extension. The comparison minds case: "plot.SVG" does not pass for ".svg".
        if (baseName.size() > extension.size() && baseName.ends_with(extension)) {
            return file;
        }
    }
    std::string expected;
    for (const std::string_view extension : extensions) {
        expected += expected.empty() ? "" : " o ";
        expected += extension;
    }
    throw UsageError(std::string(name) + " espera un archivo " + expected + ", no '" + file + "'");
}

// Options that make no sense together are refused rather than ignored.
void checkCombinations(const Options &options, const std::set<std::string, std::less<>> &given)
{
    // Looks at which options were typed, not at their values: --trials 100 is refused beside
    // --points-file although 100 is also the default. An option must therefore be entered in given
    // under its bare name for these rules to see it.
    const auto refuse = [&](std::string_view option, std::string_view with) {
        if (given.contains(option) && given.contains(with)) {
            throw UsageError(std::string(option) + " no va con " + std::string(with));
        }
    };
    for (const std::string_view drawn : {"--points", "--trials", "--first-trial"}) {
        refuse(drawn, "--points-file");
        refuse(drawn, "--merge");
    }
    // --points-file is not refused with --merge, because chunks made over a file's points are
    // merged with that same file.
    refuse("--method", "--merge");
    refuse("--trace", "--merge");
    if (given.contains("--verify") && !given.contains("--merge")) {
        throw UsageError("--verify solo va con --merge");
    }
    // Widened to 64 bits before multiplying: the widest chart, 1000000, by a height of 32768 is
    // 32768000000, which 32 bits cannot hold. The defaults give 369 * 464 = 171216.
    const std::int64_t chartPixels = std::int64_t{options.chartWidth} * options.height;
    // Applies only when --chart is given, so a width or height of 0 remains valid for a run that
    // draws no such picture.
    if (options.chartFile && (chartPixels == 0 || chartPixels > study::largestChartPicture)) {
        throw UsageError(
            "--chart necesita un gráfico de 1 a " + std::to_string(study::largestChartPicture)
            + " píxeles, y --chart-width por --height son " + std::to_string(chartPixels));
    }
}

// The files that follow "--merge", up to the next option; the first may follow an equals sign.
void readMergeFiles(Options &options, std::span<const char *const> arguments, std::size_t &i)
{
    // On return i stands on the last argument used, and the caller's loop steps past it. For
    // "--merge a.csv b.csv --quiet" with i at 0, it ends at 2 and --quiet is read next.
    const std::string_view argument = arguments[i];
    // A bare "--merge=" adds no empty name; files may still follow it as separate arguments.
    if (argument.size() > std::string_view("--merge=").size()) {
        options.mergeFiles.emplace_back(argument.substr(std::string_view("--merge=").size()));
    }
    // Only two dashes end the list, so a name that starts with a single dash is taken as a file,
    // and so is "-h" in this place.
    while (i + 1 < arguments.size() && !std::string_view(arguments[i + 1]).starts_with("--")) {
        options.mergeFiles.emplace_back(arguments[++i]);
    }
    if (options.mergeFiles.empty()) {
        throw UsageError("falta el valor de --merge");
    }
}

} // namespace

// One pass stores each value as it is met; what depends on more than one option waits until the
// loop is over. A repeated option replaces its earlier value, except --merge, whose files add up.
Options parseOptions(std::span<const char *const> arguments, std::int32_t cores)
{
    Options options;
    // The core count may come in as 0 or less; a run needs at least one thread, and --threads
    // replaces this default.
    options.threads = std::max(cores, 1);
    // The bare names of the options typed. std::less<> lets checkCombinations look up a
    // string_view without building a string.
    std::set<std::string, std::less<>> given;
    std::optional<std::string> pointsText;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        // Reading goes on after --help and --version, so a faulty option later in the line still
        // throws.
        if (argument == "--help" || argument == "-h") {
            options.help = true;
            continue;
        }
        if (argument == "--version") {
            options.version = true;
            continue;
        }
        if (argument == "--torus") {
            given.emplace(argument);
            options.torus = true;
            continue;
        }
        if (argument == "--quiet" || argument == "--trace" || argument == "--verify") {
            // The nested conditional yields the chosen field itself, not a copy of it, which is
            // why it can be assigned to.
            given.emplace(argument);
            (argument == "--quiet"   ? options.quiet
             : argument == "--trace" ? options.trace
                                     : options.verify)
                = true;
            continue;
        }
        // The equals sign is part of the prefix, so that a longer name such as "--merged" falls
        // through to the unknown options. The name is recorded without its value for
        // checkCombinations.
        if (argument == "--merge" || argument.starts_with("--merge=")) {
            given.emplace("--merge");
            readMergeFiles(options, arguments, i);
            continue;
        }
        std::string_view name = argument;
        std::optional<std::string> value;
        // Splits at the first equals sign only: "--summary=a=b.csv" names the file "a=b.csv".
        // "--trials=" has an empty value, which is not a missing one, so the next argument is left
        // alone.
        if (const std::size_t equals = argument.find('='); equals != std::string_view::npos) {
            name = argument.substr(0, equals);
            value = std::string(argument.substr(equals + 1));
        }
        // This list and the chain of branches below have to agree: the chain ends in a plain else
        // for --histogram, so a name added here without a branch of its own would set the
        // histogram's file.
        const bool known = name == "--points" || name == "--trials" || name == "--width"
                           || name == "--height" || name == "--chart-width" || name == "--threads"
                           || name == "--first-trial" || name == "--method"
                           || name == "--points-file" || name == "--summary" || name == "--chart"
                           || name == "--plot" || name == "--ratio-plot" || name == "--histogram";
        // Comes before the value is fetched, so an unknown option at the end of the line is
        // reported as unknown, not as lacking a value. A switch given a value, such as
        // "--quiet=1", also ends here.
        if (!known) {
            throw UsageError("opción desconocida: " + std::string(argument));
        }
        if (!value) {
            if (i + 1 == arguments.size()) {
                throw UsageError("falta el valor de " + std::string(name));
            }
            // The next argument is taken as it stands, even with a leading dash, so "--points -5"
            // is judged as a number and not as an option.
            value = arguments[++i];
        }
        given.emplace(name);
        if (name == "--points") {
            pointsText = *value;
        } else if (name == "--trials") {
            // Zero is accepted: runInOrder returns at once for a plan without trials.
            options.trials = readNumber(name, *value, 0, std::numeric_limits<std::int32_t>::max());
        } else if (name == "--width") {
            options.width = readNumber(name, *value, 0, largestAreaSide);
        } else if (name == "--height") {
            options.height = readNumber(name, *value, 0, largestAreaSide);
        } else if (name == "--chart-width") {
            options.chartWidth = readNumber(name, *value, 0, maxChartWidth);
        } else if (name == "--threads") {
            options.threads = readNumber(name, *value, 1, maxThreads);
        } else if (name == "--first-trial") {
            // Trials are numbered from 1. The first trial plus the number of trials may exceed 32
            // bits, and the ordered run therefore numbers them in 64.
            options.firstTrial
                = readNumber(name, *value, 1, std::numeric_limits<std::int32_t>::max());
        } else if (name == "--method") {
            options.method = readMethod(*value);
        } else if (name == "--points-file") {
            options.pointsFile = *value;
        } else if (name == "--summary") {
            options.summaryFile = *value;
        } else if (name == "--chart") {
            options.chartFile = withExtension(name, *value, {".png"});
        } else if (name == "--plot") {
            options.plotFile = withExtension(name, *value, {".svg", ".png"});
        } else if (name == "--ratio-plot") {
            options.ratioPlotFile = withExtension(name, *value, {".svg", ".png"});
        } else {
            options.histogramFile = withExtension(name, *value, {".svg", ".png"});
        }
    }
    // Held back until here so that "--points 500 --method exact" and the same options in reverse
    // order are both judged by the exact method's limit.
    if (pointsText) {
        readPoints(options, *pointsText);
    }
    // Needs the complete set of names and the final chart width and height, so it comes after all
    // values are stored.
    checkCombinations(options, given);
    return options;
}

std::string usage()
{
    // The defaults and limits in this text are written by hand, such as 7 points, 422 by 464
    // pixels and 32768. A change to Options or to a limit has to be repeated here.
    return "Uso: vornesa-batch [opciones]\n"
           "Hace los ensayos sin ventana y escribe en la salida estándar una fila CSV por\n"
           "ensayo; al final, en la salida de errores, los valores mínimo y máximo de v,\n"
           "su media y el error típico de la media (en un estudio, una tabla con una fila\n"
           "por número de puntos).\n"
           "\n"
           "  --points N        puntos por ensayo, como el campo \"Número de puntos\" (7),\n"
           "                    de 2 a 100 (a 1000 con --method exact); una serie 5-30 o\n"
           "                    una lista 5,10,20 hace un estudio: una serie de ensayos por\n"
           "                    cada número de puntos, cada una desde el principio\n"
           "  --trials N        número de ensayos, como el campo \"Número de ensayos\" (100)\n"
           "  --width N         ancho del área de los puntos, en píxeles, de 0 a 32768 (422)\n"
           "  --height N        alto del área de los puntos, en píxeles, de 0 a 32768 (464)\n"
           "  --chart-width N   ancho del gráfico de distribución, en píxeles (369)\n"
           "  --first-trial K   empieza por el ensayo K de la serie, como si se hubieran\n"
           "                    hecho los anteriores (1)\n"
           "  --threads N       hilos que buscan a la vez; la salida es la misma con\n"
           "                    cualquier número (los núcleos que puede usar: todos, o\n"
           "                    los que dejen taskset o el contenedor)\n"
           "  --method M        search: la búsqueda exhaustiva de la ventana (por omisión);\n"
           "                    exact: ramificación y corte, el mismo camino, hasta 1000\n"
           "                    puntos\n"
           "  --torus           el área es un toro: sus lados opuestos se unen, y la\n"
           "                    distancia en cada eje es la más corta de las dos vueltas\n"
           "  --points-file F   un solo ensayo sobre los puntos del archivo F: TSPLIB\n"
           "                    (EUC_2D) o una línea \"x y\" por punto, enteros de 0 a 32767\n"
           "  --summary F       escribe en F una fila CSV por número de puntos; en un\n"
           "                    estudio que llega a 50 puntos, el ajuste de β en\n"
           "                    F-beta.csv (de F.csv o de F)\n"
           "  --chart F.png     escribe el gráfico de distribución como imagen, de\n"
           "                    --chart-width por --height píxeles (con un estudio, un\n"
           "                    archivo F-N.png por número de puntos N)\n"
           "  --plot F.svg      dibuja con gnuplot la media de v frente al número de puntos\n"
           "                    (también F.png)\n"
           "  --ratio-plot F.svg\n"
           "                    dibuja con gnuplot el camino cerrado más corto medio entre\n"
           "                    √(n · W · H) frente al número de puntos, con el ajuste de β\n"
           "                    (también F.png)\n"
           "  --histogram F.svg dibuja con gnuplot el histograma de v, con su media y su\n"
           "                    error típico (también F.png; con un estudio, un archivo\n"
           "                    F-N.svg por número de puntos N); de más de 1000000 de\n"
           "                    ensayos, el de los 1000000 primeros\n"
           "  --merge F...      junta los CSV de trozos de una misma serie (hechos con\n"
           "                    --first-trial y --trials) como si fueran una sola; con\n"
           "                    el --chart-width, --width y --height de los trozos, o su\n"
           "                    --points-file; resuelve de nuevo los ensayos de hasta 12\n"
           "                    puntos, y rechaza una fila si Lin-Kernighan acorta su camino\n"
           "  --verify          con --merge, resuelve de nuevo cada ensayo por el método\n"
           "                    exacto\n"
           "  --trace           escribe en la salida de errores cada mejora de cada ensayo;\n"
           "                    con --method exact, cada segundo cómo va el ensayo en curso\n"
           "                    y cuánto tiempo lleva\n"
           "  --quiet           sin barra de progreso\n"
           "  --help            muestra esta ayuda\n"
           "  --version         muestra la versión y la licencia\n"
           "\n"
           "Los archivos de --summary (también el del ajuste de β), --chart, --plot,\n"
           "--ratio-plot y --histogram aparecen enteros o no aparecen; un enlace simbólico\n"
           "se sigue, un dispositivo o una FIFO se escribe directamente, y un archivo que\n"
           "ya existe conserva sus permisos, o se rechaza antes de empezar si no se puede\n"
           "escribir, como un nombre demasiado largo (en una carpeta que no admite archivos\n"
           "nuevos se escribe en su sitio al final, como lo hace >). Una salida que pisaría\n"
           "a otra, a un archivo leído, a la salida estándar o a la de errores se rechaza\n"
           "antes de empezar.\n"
           "\n"
           "Termina con 0 si hizo todos los ensayos; 1 si un error detuvo los ensayos (un\n"
           "ensayo sin v, la memoria que se acaba) o no pudo escribir su salida, sus cifras\n"
           "o sus archivos; 2 si las opciones no son válidas; 129, 130 o 143 si SIGHUP,\n"
           "Ctrl+C o SIGTERM lo interrumpieron: las filas de los ensayos acabados quedan\n"
           "escritas, con sus cifras y sus archivos, y las cifras dicen en qué ensayo se\n"
           "interrumpió y, de un ensayo exacto sin acabar, su mejor camino, su cota y la\n"
           "diferencia. Una interrupción que se repite en medio segundo es la misma; una\n"
           "posterior termina en el acto, sin cortar ninguna fila.\n";
}

} // namespace batch
