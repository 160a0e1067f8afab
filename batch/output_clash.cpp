// Refuses outputs that would overwrite one another, an input, or standard output or error.

#include "output_clash.h"

#include "file_output.h"

#include "study/beta_fit.h"
#include "study/chart_image.h"

#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace batch {
namespace {

// A file as the system knows it: its device and inode when it exists, else its folder's and its
// name in that folder.
struct FileIdentity
{
    dev_t device = 0;
    ino_t inode = 0;
    std::string name; // only for a file that does not exist yet
    bool takesAnything = false;

    bool operator==(const FileIdentity &other) const
    {
        return device == other.device && inode == other.inode && name == other.name;
    }
};

FileIdentity identityOf(const struct stat &status)
{
    return {status.st_dev, status.st_ino, {}, S_ISCHR(status.st_mode)};
}

// A file named as the user named it, read as the file output reads it: a symbolic link stands for
// its target, even one that does not exist yet.
std::optional<FileIdentity> identityOf(const std::string &name)
{
    struct stat status = {};
    if (stat(name.c_str(), &status) == 0) {
        return identityOf(status);
    }
    std::string file;
    try {
        file = linkTarget(name);
    } catch (const WriteError &) {
        return std::nullopt; // it can't be written, and the write will say why
    }
    const std::size_t slash = file.rfind('/');
    const std::string folder
        = slash == std::string::npos ? "." : (slash == 0 ? "/" : file.substr(0, slash));
    if (stat(folder.c_str(), &status) != 0) {
        return std::nullopt; // it can't be written, and the write will say why
    }
    return FileIdentity{status.st_dev, status.st_ino, file.substr(slash + 1), false};
}

std::optional<FileIdentity> identityOf(int descriptor)
{
    struct stat status = {};
    if (fstat(descriptor, &status) != 0) {
        return std::nullopt;
    }
    return identityOf(status);
}

struct Known
{
    std::string what; // as the message names it
    FileIdentity identity;
};

// A file of the run, and the option that names it.
struct NamedFile
{
    std::string option;
    std::string file;
};

// The pictures of an option that draws one a count: FILE-N for each count of a sweep, else FILE.
void addPictures(std::vector<NamedFile> &files, const char *option, const std::string &file,
                 const std::vector<std::int32_t> &sweep)
{
    if (sweep.empty()) {
        files.push_back({option, file});
    }
    for (const std::int32_t points : sweep) {
        files.push_back({option, study::chartFileForCount(file, points)});
    }
}

// What the run writes into files: the summary, every chart picture and histogram, the plots.
std::vector<NamedFile> outputFiles(const Options &options)
{
    std::vector<NamedFile> files;
    if (options.summaryFile) {
        files.push_back({"--summary", *options.summaryFile});
    }
    if (options.summaryFile && (!options.sweep.empty() || !options.mergeFiles.empty())) {
        files.push_back(
            {"--summary", study::fitFileFor(*options.summaryFile)}); // a study's fit of beta
    }
    if (options.chartFile) {
        addPictures(files, "--chart", *options.chartFile, options.sweep);
    }
    if (options.plotFile) {
        files.push_back({"--plot", *options.plotFile});
    }
    if (options.histogramFile) {
        addPictures(files, "--histogram", *options.histogramFile, options.sweep);
    }
    if (options.ratioPlotFile) {
        files.push_back({"--ratio-plot", *options.ratioPlotFile});
    }
    return files;
}

// What it reads: the merge's chunks, the points file.
std::vector<NamedFile> inputFiles(const Options &options)
{
    std::vector<NamedFile> files;
    for (const std::string &chunk : options.mergeFiles) {
        files.push_back({"--merge", chunk});
    }
    if (options.pointsFile) {
        files.push_back({"--points-file", *options.pointsFile});
    }
    return files;
}

} // namespace

std::optional<std::string> outputClash(const Options &options)
{
    std::vector<Known> known;
    for (const auto &[descriptor, what] : {std::pair{STDOUT_FILENO, "la salida estándar"},
                                           {STDERR_FILENO, "la salida de errores"}}) {
        if (const std::optional<FileIdentity> identity = identityOf(descriptor)) {
            known.push_back({what, *identity});
        }
    }
    for (const NamedFile &input : inputFiles(options)) {
        if (const std::optional<FileIdentity> identity = identityOf(input.file)) {
            known.push_back({input.option + ' ' + input.file, *identity});
        }
    }
    for (const NamedFile &output : outputFiles(options)) {
        const std::optional<FileIdentity> identity = identityOf(output.file);
        if (!identity || identity->takesAnything) {
            continue;
        }
        for (const Known &other : known) {
            if (other.identity == *identity) {
                return output.option + ' ' + output.file + " escribiría en el mismo archivo que "
                       + other.what;
            }
        }
        known.push_back({output.option + ' ' + output.file, *identity});
    }
    return std::nullopt;
}

std::optional<std::string> unwritableOutput(const Options &options)
{
    for (const NamedFile &output : outputFiles(options)) {
        try {
            checkMayWrite(output.file);
        } catch (const WriteError &error) {
            return error.what();
        }
    }
    return std::nullopt;
}

} // namespace batch
