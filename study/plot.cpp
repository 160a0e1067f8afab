// The plot of v against the point count, drawn by gnuplot, and the runner of gnuplot.

#include "plot.h"

#include "csv.h"
#include "picture_axes.h"
#include "torus_distance.h"

#include "platform/error_text.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

#include <csignal>

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

// Turns a study's counts into a gnuplot script and runs gnuplot on it to get a picture file. The
// script is built first, as one string, then lent to a child process through a file in memory,
// while pipes bring back the picture and the error text. A loop drains both pipes and watches the
// child, the clock and the interrupt flag at once, and the picture is written only after the exit
// status and the first bytes have been checked. One flag outlives a run: a plot cut short by an
// interrupt keeps later ones from starting.
extern char **environ;

namespace study {
namespace {

std::string number(double value)
{
    return roundTrip(value);
}

// The script in a file of memory alone, which gnuplot reads as /dev/fd/N: it has no name on a
// disk, so nothing is left behind however the program ends, even when it is killed outright.
class ScriptFile
{
public:
    // The write position is left at the end of the script, but opening /dev/fd/N on Linux opens
    // the file anew, so gnuplot reads from the first byte.
    explicit ScriptFile(const std::string &script)
        : descriptor_(memfd_create("vornesa-plot", MFD_CLOEXEC))
    {
        if (descriptor_ < 0) {
            throw StudyFileError("vornesa-batch: no se pudo preparar el dibujo: "
                                 + platform::errorText(errno));
        }
        if (!writeAll(script)) {
            // A constructor that throws gets no destructor call, so the descriptor is closed by
            // hand; errno is saved first because close may change it.
            const int error = errno;
            close(descriptor_);
            throw StudyFileError("vornesa-batch: no se pudo preparar el dibujo: "
                                 + platform::errorText(error));
        }
    }
    ~ScriptFile() { close(descriptor_); }
    ScriptFile(const ScriptFile &) = delete;
    ScriptFile &operator=(const ScriptFile &) = delete;

    // Kept open across gnuplot's exec (and there alone, as it is closed on exec elsewhere).
    int descriptor() const { return descriptor_; }
    std::string name() const { return "/dev/fd/" + std::to_string(descriptor_); }

private:
    // A write may take only part of the text, so what it took is cut off the front and the rest is
    // tried again. An interrupted write counts as 0 bytes and is repeated; another error ends the
    // loop with errno still set for the constructor's message.
    bool writeAll(std::string_view text) const
    {
        while (!text.empty()) {
            const ssize_t written = write(descriptor_, text.data(), text.size());
            if (written < 0 && errno != EINTR) {
                return false;
            }
            text.remove_prefix(static_cast<std::size_t>(std::max<ssize_t>(written, 0)));
        }
        return true;
    }

    int descriptor_;
};

// Both ends of a pipe, closed when it goes.
struct Pipe
{
    // -1 marks an end that is closed, which lets closeRead and closeWrite be called again, by the
    // destructor too, without closing a number that has since been given to another file.
    int read = -1;
    int write = -1;

    Pipe()
    {
        int ends[2];
        // Close-on-exec keeps these ends out of the program started; gnuplot gets its output
        // through the copies that dup2 makes, which don't carry the flag.
        if (pipe2(ends, O_CLOEXEC) != 0) {
            throw StudyFileError("vornesa-batch: no se pudo dibujar: "
                                 + platform::errorText(errno));
        }
        read = ends[0];
        write = ends[1];
    }
    ~Pipe()
    {
        closeRead();
        closeWrite();
    }
    Pipe(const Pipe &) = delete;
    Pipe &operator=(const Pipe &) = delete;

    void closeRead()
    {
        if (read >= 0) {
            close(read);
            read = -1;
        }
    }
    void closeWrite()
    {
        if (write >= 0) {
            close(write);
            write = -1;
        }
    }
};

// The program on PATH, as a shell finds it; empty when there is none.
std::string programOnPath(const std::string &program)
{
    const char *path = std::getenv("PATH");
    std::string_view folders = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
    while (true) {
        const std::size_t colon = folders.find(':');
        const std::string_view folder = folders.substr(0, colon);
        const std::string candidate
            = (folder.empty() ? std::string(".") : std::string(folder)) + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        if (colon == std::string_view::npos) {
            return {};
        }
        folders.remove_prefix(colon + 1);
    }
}

// gnuplot at work: a process in a group of its own, so that a Ctrl+C on the terminal, which
// reaches this program's group, leaves the plot of what was done to be finished; the kernel
// ends it should this program end first, and the group is ended when the run is over, however
// it ends.
class Gnuplot
{
public:
    // Forks and comes back only once exec has either succeeded or failed. A failure crosses back
    // as an errno value through the `failure` pipe, so that a program that couldn't be started
    // gives the system's reason and not just exit code 127.
    Gnuplot(const std::string &program, const ScriptFile &script, int out, int errors)
    {
        Pipe failure; // what exec failed with, if it did
        // These strings are made before the fork because the child should not allocate memory;
        // they give the argument array writable characters that live until exec.
        std::string programName = program;
        std::string scriptName = script.name();
        char *arguments[] = {programName.data(), scriptName.data(), nullptr};
        // Taken before the fork, so that the child can tell whether its parent has already gone.
        const pid_t parent = getpid();
        pid_ = fork();
        if (pid_ < 0) {
            throw StudyFileError("vornesa-batch: no se pudo dibujar: "
                                 + platform::errorText(errno));
        }
        if (pid_ == 0) {
            startInChild(parent, arguments, script.descriptor(), out, errors, failure.write);
        }
        setpgid(pid_, pid_); // also here, so that the group exists before the parent goes on
        // The parent's copy of the writing end has to go first, or the read below would wait for
        // ever: the pipe ends only when no writer is left.
        failure.closeWrite();
        int error = 0;
        ssize_t got = 0;
        // A successful exec closes the child's end, so 0 bytes mean that gnuplot is running; bytes
        // are the errno that startInChild sent.
        while ((got = ::read(failure.read, &error, sizeof error)) < 0 && errno == EINTR) {
        }
        if (got > 0) {
            // The destructor won't run after this throw, so the child, which is on its way out, is
            // waited for here and leaves no zombie.
            reap();
            throw StudyFileError("vornesa-batch: no se pudo dibujar: "
                                 + platform::errorText(error));
        }
    }
    // Kills before it waits: with the order turned round, a gnuplot that hangs would hold the
    // program here. The group is killed even when gnuplot itself has ended, for the children it
    // may have left.
    ~Gnuplot()
    {
        end();
        if (!status_) {
            reap();
        }
    }
    Gnuplot(const Gnuplot &) = delete;
    Gnuplot &operator=(const Gnuplot &) = delete;

    // Its exit status once it has ended, without waiting.
    std::optional<int> status()
    {
        if (!status_) {
            // waitpid gives a child's status only once, so it is kept in `status_`; later calls,
            // and the destructor, go by that and don't wait again.
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                status_ = status;
            }
        }
        return status_;
    }
    // Ends its whole group.
    void end() const { kill(-pid_, SIGKILL); }

private:
    // Runs in the child and either becomes gnuplot or exits. It uses _exit, which skips the
    // parent's exit handlers and the flushing of buffers copied by the fork.
    [[noreturn]] static void startInChild(pid_t parent, char **arguments, int script, int out,
                                          int errors, int failure)
    {
        // Only what is safe between fork and exec.
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The parent may have ended before prctl took effect, and then no signal would come; a
        // changed parent number shows that. Checked before prctl, it would leave a gap between the
        // two.
        if (getppid() != parent) {
            _exit(127);
        }
        struct sigaction byDefault = {};
        byDefault.sa_handler = SIG_DFL;
        sigemptyset(&byDefault.sa_mask);
        // Ignored signals stay ignored across exec, and so does the signal mask cleared below, so
        // gnuplot would otherwise inherit this program's settings.
        for (const int signal : {SIGPIPE, SIGINT, SIGTERM}) {
            sigaction(signal, &byDefault, nullptr);
        }
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        // The script's descriptor loses its close-on-exec flag here, in the child alone, so that
        // /dev/fd/N still exists when gnuplot opens it.
        if (fcntl(script, F_SETFD, 0) == 0 && dup2(out, STDOUT_FILENO) >= 0
            && dup2(errors, STDERR_FILENO) >= 0) {
            execve(arguments[0], arguments, environ);
        }
        // Reached only when one of the calls above failed, since a successful execve doesn't
        // return.
        const int error = errno;
        [[maybe_unused]] const ssize_t told = write(failure, &error, sizeof error);
        _exit(127);
    }

    // Waits for the end without a limit, so it is called only where the child has been killed or
    // is already exiting.
    void reap()
    {
        int status = 0;
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        status_ = status;
    }

    pid_t pid_ = -1;
    std::optional<int> status_;
};

// What gnuplot gave back.
struct GnuplotOutput
{
    std::string picture;
    std::string errors; // its first keptGnuplotErrors bytes
    int status = 0;
    // Why the watching stopped; `status` holds gnuplot's own only for `ended`.
    enum { ended, timedOut, interrupted, tooLarge } end = ended;
};

// Reads a buffer of what gnuplot has written into the pipe, if there is any, without waiting,
// and keeps the first `room` bytes of all it has read: whether there was any.
bool readSome(Pipe &pipe, std::string &kept, std::size_t room)
{
    pollfd watched{pipe.read, POLLIN, 0};
    // A closed pipe is skipped, and the timeout of 0 makes poll answer at once, so the read below
    // doesn't block on an empty pipe.
    if (pipe.read < 0 || poll(&watched, 1, 0) <= 0) {
        return false;
    }
    char buffer[64 * 1024];
    const ssize_t got = read(pipe.read, buffer, sizeof buffer);
    if (got < 0) {
        // A read cut by a signal counts as "there was some", which makes the caller try again.
        return errno == EINTR;
    }
    if (got == 0) {
        // The end of the pipe: closed here so that watch stops polling it, as a pipe without
        // writers would wake each poll at once.
        pipe.closeRead();
        return false;
    }
    // Bytes beyond the room are read and dropped, since gnuplot would block on a full pipe. With
    // room for 4096 and 4000 kept, a read of 500 adds 96; once 4096 are kept, it adds none.
    kept.append(buffer,
                std::min(room - std::min(room, kept.size()), static_cast<std::size_t>(got)));
    return true;
}

// Reads gnuplot's picture and errors until its process has ended, within its limits: then the
// pipes hold all it wrote, whoever else still holds them open.
GnuplotOutput watch(Gnuplot &gnuplot, Pipe &out, Pipe &errors, const std::atomic<int> &interrupt,
                    PlotLimits limits)
{
    using Clock = std::chrono::steady_clock;
    Clock::time_point deadline = Clock::now() + limits.time;
    bool stopSeen = false;
    // Looks at the clock and at the interrupt together. The first sight of an interrupt can only
    // bring the deadline nearer: with 60 s and 2 s, a stop at 10 s moves it to 12 s, while one at
    // 59 s leaves it at 60 s. `stopSeen` keeps it from being moved again and later tells an
    // interruption from a timeout.
    const auto overdue = [&] {
        const Clock::time_point now = Clock::now();
        if (!stopSeen && interrupt != 0) {
            stopSeen = true;
            deadline = std::min(deadline, now + limits.afterInterrupt);
        }
        return now >= deadline;
    };
    GnuplotOutput output;
    while (true) {
        // Asked before the pipes are drained: what gnuplot wrote before it ended is then already
        // in them. Asked afterwards, it could miss bytes written between the last read and the
        // end.
        const bool ended = gnuplot.status().has_value();
        for (bool more = true; more;) {
            // One byte over the limit is let in, so that a picture of exactly `largestPlot` bytes
            // can be told from a larger one.
            more = readSome(out, output.picture, largestPlot + 1);
            // The read stands on the left of ||, so the errors are drained in each round even when
            // the picture had more; otherwise gnuplot could block on a full error pipe.
            more = readSome(errors, output.errors, keptGnuplotErrors) || more;
            if (output.picture.size() > largestPlot) {
                output.end = GnuplotOutput::tooLarge;
                return output;
            }
            // Checked within the drain too, as a gnuplot that writes without a pause would keep
            // this loop going past its time.
            if (overdue()) {
                break;
            }
        }
        if (ended) {
            output.status = *gnuplot.status();
            return output;
        }
        if (overdue()) {
            output.end = stopSeen ? GnuplotOutput::interrupted : GnuplotOutput::timedOut;
            return output;
        }
        // Until either pipe has something, or for a moment, to see whether gnuplot has ended.
        pollfd watched[2];
        nfds_t count = 0;
        for (const int descriptor : {out.read, errors.read}) {
            if (descriptor >= 0) {
                watched[count++] = {descriptor, POLLIN, 0};
            }
        }
        // With both pipes closed the count is 0, and poll is then just a sleep of 10 ms. Its
        // result isn't needed, since the next round reads without waiting.
        poll(watched, count, 10);
    }
}

// The SVG tag is searched for, not expected at the start, because an XML declaration and comments
// may come before it; a PNG has to begin with its signature.
bool isPicture(const std::string &picture, bool svg)
{
    if (svg) {
        return picture.substr(0, 4096).find("<svg") != std::string::npos;
    }
    return picture.starts_with("\x89PNG\r\n\x1a\n");
}

// Whole seconds are written as such: 60000 ms reads "60 s", 1500 ms reads "1500 ms".
std::string durationText(std::chrono::milliseconds duration)
{
    return duration.count() % 1000 == 0 ? std::to_string(duration.count() / 1000) + " s"
                                        : std::to_string(duration.count()) + " ms";
}

// Leading blank lines and spaces are skipped; text with nothing else gives an empty string, which
// draw takes as no reason to add. Without a later line break the length is larger than the rest,
// and substr cuts it there.
std::string firstLine(const std::string &text)
{
    const std::size_t start = text.find_first_not_of("\n ");
    if (start == std::string::npos) {
        return {};
    }
    return text.substr(start, text.find('\n', start) - start);
}

} // namespace

// For example, it's becomes 'it''s'.
std::string quoted(std::string_view text)
{
    std::string result = "'";
    for (const char c : text) {
        result += c == '\'' ? "''" : std::string(1, c);
    }
    return result + "'";
}

std::string gnuplotPreamble(const std::string &fileName, const std::string &decimalSeparator)
{
    return std::string(fileName.ends_with(".svg")
                           ? "set terminal svg size 900,600 dynamic\n"
                           : "set terminal pngcairo size 900,600 font ',9'\n")
           + "set encoding utf8\n" + "set decimalsign " + quoted(decimalSeparator) + "\n";
}

// For a 1 x 1 square the first term is (2 + 1.4142) / 15 = 0.2276 and the second 2 * ln(2.4142) /
// 6 = 0.2938, together 0.5214.
double meanDistanceInRectangle(double width, double height)
{
    const double a = width;
    const double b = height;
    // The closed form divides by both sides, so a side of 0 is handled apart: a segment of 300 has
    // a mean distance of 100, and a single point has 0, for which plotScript leaves the law out.
    if (a <= 0 || b <= 0) {
        return std::max(a, b) / 3; // a segment
    }
    const double d = std::hypot(a, b);
    return (a * a * a / (b * b) + b * b * b / (a * a) + d * (3 - a * a / (b * b) - b * b / (a * a)))
               / 15
           + (b * b / a * std::log((a + d) / b) + a * a / b * std::log((b + d) / a)) / 6;
}

// The order of the text matters to gnuplot: the $study block, the ranges and law(n) have to stand
// before the plot command that uses them. The command is therefore gathered in `plot` and added
// last, once the law has also widened the y range.
std::string plotScript(std::span<const CountResult> counts, const experiment::Geometry &geometry,
                       const std::string &fileName, const std::string &decimalSeparator)
{
    const experiment::Area area = geometry.area;
    std::string script = gnuplotPreamble(fileName, decimalSeparator);
    script
        += "set title "
           + quoted("v frente al número de puntos, " + std::string(geometry.torus ? "toro" : "área")
                    + " de " + std::to_string(area.width) + " × " + std::to_string(area.height)
                    + " píxeles")
           + "\n"
             "set xlabel 'Número de puntos'\n"
             "set ylabel 'v = camino cerrado más corto / distancia media'\n"
             "set grid\n"
           + keyUnderTheAxes(2);
    // Points, mean of v, standard error (0 for a count of fewer than two trials).
    std::vector<std::int32_t> measured;
    std::optional<Extent> drawn; // of the means and their errors
    script += "$study << EOD\n";
    for (const CountResult &count : counts) {
        if (count.statistics.count() == 0) {
            continue;
        }
        measured.push_back(count.points);
        const double mean = static_cast<double>(count.statistics.meanV());
        const double error = static_cast<double>(count.statistics.standardError().value_or(0));
        // The first count measured starts the extent at its own mean; starting from 0 would
        // stretch the y axis down to 0.
        drawn = drawn.value_or(Extent::of(mean));
        drawn->include(mean - error);
        drawn->include(mean + error);
        script += std::to_string(count.points) + ' ' + number(mean) + ' ' + number(error) + '\n';
    }
    script += "EOD\n";
    // Also guards what follows: without a measured count, `drawn` is empty and there is no
    // smallest or largest count to take.
    if (measured.empty()) {
        throw StudyFileError("vornesa-batch: no se dibuja " + fileName + ": no hay ningún ensayo");
    }
    const std::int32_t fewest = *std::min_element(measured.begin(), measured.end());
    const std::int32_t most = *std::max_element(measured.begin(), measured.end());
    // Counts from 100 to 1000 give a range from 55 to 1045, 5 % of 900 on each side.
    const Extent points = withMargin({static_cast<double>(fewest), static_cast<double>(most)});
    // ticksFit wants the counts from low to high; a count that repeats or goes back leaves no
    // distance between its ticks, and the axis then gets round steps. Over 55 to 1045 the rough
    // step of 99 becomes 100, and the least step of 1 keeps the ticks at whole numbers.
    script += axisRange("x", points)
              + (measured.size() <= mostCountTicks && ticksFit(measured, points, false)
                     ? ticksAt("x", measured)
                     : linearTicks("x", points, tickStep(points, 10, 1)));
    const double meanDistance = geometry.torus ? meanDistanceOnTorus(area.width, area.height)
                                               : meanDistanceInRectangle(area.width, area.height);
    std::string plot = "plot $study using 1:2:3 with yerrorbars pointtype 7 linecolor rgb "
                       "'#1f4e9c' title 'Media de v, con su error típico', \\\n"
                       "     $study using 1:2 with lines linecolor rgb '#1f4e9c' notitle";
    if (meanDistance > 0) {
        // Drawn over the measured counts, where it grows with n: it is lowest and highest at
        // their ends.
        const auto law = [&](double n) {
            // n is a double, so the whole product is worked out in floating point and can't
            // overflow an integer.
            return shortestPathConstant * std::sqrt(n * area.width * area.height) / meanDistance;
        };
        drawn->include(law(fewest));
        drawn->include(law(most));
        // 1/0 is undefined to gnuplot, which draws nothing there, so the dashed line stops at the
        // smallest and largest counts and doesn't run into the margins.
        script += "law(n) = n < " + std::to_string(fewest) + " || n > " + std::to_string(most)
                  + " ? 1/0 : " + number(shortestPathConstant) + " * sqrt(n * "
                  + std::to_string(area.width) + " * " + std::to_string(area.height) + ") / "
                  + number(meanDistance) + "\n";
        plot += ", \\\n     law(x) with lines dashtype 2 linecolor rgb '#b03030' title "
                + quoted("Ley para n grande: "
                         + pictureNumber(shortestPathConstant, decimalSeparator) + " · √(n · "
                         + std::to_string(area.width) + " · " + std::to_string(area.height)
                         + ") / distancia media del " + (geometry.torus ? "toro" : "área"));
    }
    const Extent v = withMargin(*drawn);
    script += axisRange("y", v) + linearTicks("y", v, tickStep(v, 10));
    return script + plot + "\n";
}

void drawPlot(std::span<const CountResult> counts, const experiment::Geometry &geometry,
              const std::string &fileName, const std::string &decimalSeparator, FileSink &files,
              Gnuplots &gnuplots)
{
    // The script is built before draw is entered, so a study without trials throws before any
    // gnuplot is started.
    gnuplots.draw(plotScript(counts, geometry, fileName, decimalSeparator), fileName, files);
}

// The flag is held by reference, so it has to outlive this object.
Gnuplots::Gnuplots(const std::atomic<int> &interrupt, PlotLimits limits)
    : interrupt_(interrupt)
    , limits_(limits)
{}

void Gnuplots::draw(const std::string &plotText, const std::string &fileName, FileSink &files)
{
    if (cutShort_) {
        throw PlotInterrupted("vornesa-batch: no se dibuja " + fileName
                              + ": una interrupción paró los dibujos");
    }
    const std::string program = programOnPath("gnuplot");
    if (program.empty()) {
        throw StudyFileError("vornesa-batch: no se pudo dibujar " + fileName
                             + ": falta gnuplot (paquete gnuplot-nox)");
    }
    const ScriptFile script(plotText);
    Pipe out;
    Pipe errors;
    GnuplotOutput output;
    {
        // The braces bound gnuplot's life: at their end its group has been killed and its process
        // waited for, whichever way watch returned or threw, before the output is judged.
        Gnuplot gnuplot(program, script, out.write, errors.write);
        // With the parent's copies closed, the reading side can meet the end of a pipe once
        // gnuplot and its children have closed theirs.
        out.closeWrite();
        errors.closeWrite();
        output = watch(gnuplot, out, errors, interrupt_, limits_);
    }
    const std::string failed = "vornesa-batch: gnuplot no pudo dibujar " + fileName;
    switch (output.end) {
    case GnuplotOutput::interrupted:
        // Set only for an interruption; after a timeout or a failure the study's next plot is
        // still tried.
        cutShort_ = true;
        throw PlotInterrupted("vornesa-batch: no se dibuja " + fileName
                              + ": una interrupción paró gnuplot");
    case GnuplotOutput::timedOut:
        throw StudyFileError(failed + ": no terminó en " + durationText(limits_.time));
    case GnuplotOutput::tooLarge:
        throw StudyFileError(failed + ": dio más de " + std::to_string(largestPlot / 1024 / 1024)
                             + " MiB");
    case GnuplotOutput::ended:
        break;
    }
    // A gnuplot ended by a signal has no exit code and counts as failed too.
    if (!WIFEXITED(output.status) || WEXITSTATUS(output.status) != 0) {
        const std::string why = firstLine(output.errors);
        throw StudyFileError(failed + (why.empty() ? std::string() : ": " + why));
    }
    const bool svg = fileName.ends_with(".svg");
    // An exit code of 0 isn't enough, as gnuplot can end well without having drawn anything.
    if (!isPicture(output.picture, svg)) {
        throw StudyFileError(failed + ": no dio ninguna imagen " + (svg ? "SVG" : "PNG"));
    }
    files.write(fileName, output.picture);
}

} // namespace study
