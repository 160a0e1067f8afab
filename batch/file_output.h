#pragma once

// The program's outputs: standard streams and the study's files, and how a write fails.

#include "interrupts.h"
#include "output.h"

#include <optional>
#include <string>

namespace batch {

// The file that the name stands for once every symbolic link on its end is followed; a link to
// a file that does not exist yet names the file that it is to become. Throws WriteError.
std::string linkTarget(const std::string &fileName);

// Throws the WriteError that writing the file would end in, as the shell's ">" refuses it before
// the command runs: a name (past every symbolic link) longer than its folder takes, a folder, a
// file that the user may not write, or a new file in a folder where the user may make none. So
// that a run refuses its outputs before its trials, not after.
void checkMayWrite(const std::string &fileName);

// A file of the program's output, written as a careful program writes it:
// - a regular file appears whole or not at all: it is written under a temporary name beside it
//   (its own name, cut where the folder would not take it whole, and a random ending) and takes
//   its own name only when commit() is called, so that a run that fails or is interrupted leaves
//   no half-written file behind, nor a file of that name that is not its own. A file that is
//   already there is refused when the user may not write it, as the shell's ">" refuses it, and
//   its replacement keeps its mode (and its owner where the program may set it);
// - one of several hard links is written in place at commit(), so that every name shows it, and
//   so is a file that the user may write in a folder that takes no new file, as ">" writes it
//   (but only once the run is over); it is then not replaced whole;
// - a symbolic link is followed, and its target is the file written;
// - a device, FIFO or socket is opened and written directly, without a temporary file.
class FileReplacement
{
public:
    explicit FileReplacement(std::string fileName); // throws WriteError
    ~FileReplacement();
    FileReplacement(const FileReplacement &) = delete;
    FileReplacement &operator=(const FileReplacement &) = delete;

    // The open file, for writing: the temporary one, or the device itself.
    TextOutput &output() { return output_; }
    // Throws WriteError.
    void commit();

private:
    enum class Way { replaced, copiedInPlace, direct };

    void open();
    void copyIntoTarget();
    void removeTemporaryFile() const;

    std::string fileName_;      // as the user named it
    std::string target_;        // the file it names, past every symbolic link
    std::string temporaryName_; // empty for one held in memory
    Way way_ = Way::replaced;
    int descriptor_ = -1;
    std::optional<RemovedOnInterrupt> removal_;
    FileOutput output_;
};

} // namespace batch
