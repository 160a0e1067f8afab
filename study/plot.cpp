#include "plot.h"

#include "batch/file_output.h"
#include "batch/interrupts.h"
#include "csv.h"

#include "platform/error_text.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <optional>

#include <csignal>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace batch {

std::string quoted(std::string_view text)
{
    std::string result = "'";
    for (const char c : text) {
        result += c == '\'' ? "''" : std::string(1, c);
    }
    return result + "'";
}

namespace {

std::string number(double value)
{
    return roundTrip(value);
}

// The script's own file, removed once gnuplot has read it.
class ScriptFile
{
public:
    explicit ScriptFile(const std::string &script)
    {
        const char *folder = std::getenv("TMPDIR");
        name_ = std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp")
                + "/vornesa-plot.XXXXXX";
        const int descriptor = mkstemp(name_.data());
        if (descriptor < 0) {
            throw PlotError("vornesa-batch: no se pudo preparar el dibujo: "
                            + platform::errorText(errno));
        }
        removal_.emplace(name_);
        FileOutput output(descriptor, name_);
        try {
            output.write(script);
        } catch (...) {
            close(descriptor);
            unlink(name_.c_str());
            throw;
        }
        close(descriptor);
    }
    ~ScriptFile() { unlink(name_.c_str()); }
    ScriptFile(const ScriptFile &) = delete;
    ScriptFile &operator=(const ScriptFile &) = delete;

    const std::string &name() const { return name_; }

private:
    std::string name_;
    std::optional<RemovedOnInterrupt> removal_;
};

// What gnuplot says on its error output, to tell why it failed.
std::string readAll(int descriptor)
{
    std::string text;
    char buffer[4096];
    for (ssize_t got; (got = read(descriptor, buffer, sizeof buffer)) != 0;) {
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            break;
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
    return text;
}

std::string firstLine(const std::string &text)
{
    const std::size_t start = text.find_first_not_of("\n ");
    if (start == std::string::npos) {
        return {};
    }
    return text.substr(start, text.find('\n', start) - start);
}

} // namespace

double meanDistanceInRectangle(double width, double height)
{
    const double a = width;
    const double b = height;
    if (a <= 0 || b <= 0) {
        return std::max(a, b) / 3; // a segment
    }
    const double d = std::hypot(a, b);
    return (a * a * a / (b * b) + b * b * b / (a * a) + d * (3 - a * a / (b * b) - b * b / (a * a)))
               / 15
           + (b * b / a * std::log((a + d) / b) + a * a / b * std::log((b + d) / a)) / 6;
}

std::string plotScript(std::span<const CountResult> counts, experiment::Area area,
                       const std::string &fileName, const std::string &decimalSeparator)
{
    const bool svg = fileName.ends_with(".svg");
    std::string script
        = svg ? "set terminal svg size 900,600 dynamic\n" : "set terminal pngcairo size 900,600\n";
    script += "set encoding utf8\n"
              "set decimalsign "
              + quoted(decimalSeparator) + "\n" + "set title "
              + quoted("v frente al número de puntos, área de " + std::to_string(area.width) + " × "
                       + std::to_string(area.height) + " píxeles")
              + "\n"
                "set xlabel 'Número de puntos'\n"
                "set ylabel 'v = camino cerrado más corto / distancia media'\n"
                "set key below\n"
                "set grid\n";
    // Points, mean of v, standard error (0 for a count of fewer than two trials).
    std::int32_t fewest = experiment::MaxPunts;
    std::int32_t most = 0;
    script += "$study << EOD\n";
    for (const CountResult &count : counts) {
        if (count.statistics.count() == 0) {
            continue;
        }
        fewest = std::min(fewest, count.points);
        most = std::max(most, count.points);
        script += std::to_string(count.points) + ' '
                  + number(static_cast<double>(count.statistics.meanV())) + ' '
                  + number(static_cast<double>(count.statistics.standardError().value_or(0)))
                  + '\n';
    }
    script += "EOD\n";
    script += "set xrange [" + std::to_string(fewest - 1) + ":" + std::to_string(most + 1) + "]\n"
              + "set xtics " + std::to_string(std::max(1, (most - fewest + 9) / 10)) + "\n";
    const double meanDistance = meanDistanceInRectangle(area.width, area.height);
    std::string plot = "plot $study using 1:2:3 with yerrorbars pointtype 7 linecolor rgb "
                       "'#1f4e9c' title 'Media de v, con su error típico', \\\n"
                       "     $study using 1:2 with lines linecolor rgb '#1f4e9c' notitle";
    if (meanDistance > 0) {
        script += "law(n) = " + number(shortestPathConstant) + " * sqrt(n * "
                  + std::to_string(area.width) + " * " + std::to_string(area.height) + ") / "
                  + number(meanDistance) + "\n";
        std::string beta = number(shortestPathConstant);
        beta.replace(beta.find('.'), 1, decimalSeparator);
        plot += ", \\\n     law(x) with lines dashtype 2 linecolor rgb '#b03030' title "
                + quoted("Ley para n grande: " + beta + " · √(n · " + std::to_string(area.width)
                         + " · " + std::to_string(area.height) + ") / distancia media del área");
    }
    return script + plot + "\n";
}

void drawPlot(std::span<const CountResult> counts, experiment::Area area,
              const std::string &fileName, const std::string &decimalSeparator)
{
    if (std::none_of(counts.begin(), counts.end(),
                     [](const CountResult &count) { return count.statistics.count() > 0; })) {
        throw PlotError("vornesa-batch: no se dibuja " + fileName + ": no hay ningún ensayo");
    }
    drawWithGnuplot(plotScript(counts, area, fileName, decimalSeparator), fileName);
}

void drawWithGnuplot(const std::string &script, const std::string &fileName)
{
    const ScriptFile scriptFile(script);
    FileReplacement picture(fileName);
    int errors[2];
    if (pipe2(errors, O_CLOEXEC) != 0) {
        throw PlotError("vornesa-batch: no se pudo dibujar " + fileName + ": "
                        + platform::errorText(errno));
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, picture.descriptor(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errors[1], STDERR_FILENO);
    std::string program = "gnuplot";
    std::string scriptName = scriptFile.name();
    char *arguments[] = {program.data(), scriptName.data(), nullptr};
    // A group of its own, so that a Ctrl+C on the terminal, which reaches this program's group,
    // does not end gnuplot halfway; and the signals as a program has them by default.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setpgroup(&attributes, 0);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, "gnuplot", &actions, &attributes, arguments, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    close(errors[1]);
    if (spawned != 0) {
        close(errors[0]);
        throw PlotError("vornesa-batch: no se pudo dibujar " + fileName
                        + (spawned == ENOENT ? std::string(": falta gnuplot (paquete gnuplot-nox)")
                                             : ": " + platform::errorText(spawned)));
    }
    const std::string said = readAll(errors[0]);
    close(errors[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        const std::string why = firstLine(said);
        throw PlotError("vornesa-batch: gnuplot no pudo dibujar " + fileName
                        + (why.empty() ? std::string() : ": " + why));
    }
    picture.commit();
}

} // namespace batch
