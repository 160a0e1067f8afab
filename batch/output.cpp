// Writes to a descriptor whole or with a reason; the partial line after a failed write.

#include "output.h"

#include "interrupts.h"

#include "platform/error_text.h"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace batch {

FileOutput::FileOutput(int descriptor, std::string name)
    : descriptor_(descriptor)
    , name_(std::move(name))
{}

void FileOutput::write(std::string_view text)
{
    // A second interrupt ends the program between two lines, never in the middle of a row.
    const UninterruptedWrite lines;
    std::size_t done = 0;
    while (done < text.size()) {
        std::size_t end = text.size();
        if (lines.endRequested()) {
            if (done == 0 || text[done - 1] == '\n') {
                lines.endNow();
            }
            end = std::min(text.find('\n', done), text.size() - 1) + 1; // the line under way
        }
        const ssize_t written = ::write(descriptor_, text.data() + done, end - done);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written < 0) {
            throw WriteError("vornesa-batch: no se pudo escribir en " + name_ + ": "
                             + platform::errorText(errno));
        }
        done += static_cast<std::size_t>(written);
    }
}

bool FileOutput::isTerminal() const
{
    return isatty(descriptor_) == 1;
}

std::size_t FileOutput::columns() const
{
    winsize size = {};
    return ioctl(descriptor_, TIOCGWINSZ, &size) == 0 ? size.ws_col : 0;
}

void BestEffortOutput::write(std::string_view text)
{
    try {
        output_.write(text);
    } catch (const WriteError &) {
        failed_ = true; // nowhere left to say it
    }
}

void occupyClosedStandardDescriptors()
{
    for (const int descriptor : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (fcntl(descriptor, F_GETFD) == -1 && errno == EBADF) {
            // open() takes the lowest free descriptor, which is this one.
            open("/dev/null", O_RDONLY);
        }
    }
}

} // namespace batch
