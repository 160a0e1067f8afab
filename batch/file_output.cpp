// Output files replaced whole, or devices and FIFOs written directly, as a careful program does.

#include "file_output.h"

#include "platform/error_text.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace batch {
namespace {

// As the system follows links before it gives up (its ELOOP).
constexpr int mostLinks = 40;

[[noreturn]] void failWith(const std::string &fileName, int error)
{
    throw WriteError("vornesa-batch: no se pudo escribir " + fileName + ": "
                     + platform::errorText(error));
}

// Read as any file that the user makes, whatever the umask allows.
void giveNewFileMode(int descriptor)
{
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(descriptor, 0666 & ~mask);
}

// The replacement of a file takes its owner, where the program may give it, and its mode.
void giveModeOf(int descriptor, const struct stat &replaced)
{
    if (fchown(descriptor, replaced.st_uid, replaced.st_gid) != 0) {
        // Only the superuser may give a file away; the user's own file stays the user's.
    }
    fchmod(descriptor, replaced.st_mode & 07777);
}

// The longest name that the folder of `target` takes.
std::size_t longestNameBeside(const std::string &target)
{
    const std::string folder = target.substr(0, target.rfind('/') + 1); // "" without a folder
    const long longest = pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
    return longest > 0 ? static_cast<std::size_t>(longest) : NAME_MAX;
}

std::size_t nameLength(const std::string &target)
{
    return target.size() - (target.rfind('/') + 1);
}

// The name of a new file beside the target, for mkostemp: the target's name and a random
// ending, its name cut where the two would not fit in the folder. A name that does not fit
// itself is refused.
std::string temporaryNameFor(const std::string &target, const std::string &fileName)
{
    constexpr std::string_view ending = ".XXXXXX";
    const std::size_t fits = longestNameBeside(target);
    if (nameLength(target) > fits) {
        failWith(fileName, ENAMETOOLONG);
    }
    const std::size_t start = target.rfind('/') + 1;
    std::string name = target.substr(start);
    name.resize(std::min(name.size(), fits - ending.size()));
    return target.substr(0, start) + name + std::string(ending);
}

} // namespace

std::string linkTarget(const std::string &fileName)
{
    std::string name = fileName;
    for (int links = 0; links <= mostLinks; ++links) {
        struct stat status = {};
        if (lstat(name.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
            return name;
        }
        std::vector<char> text(static_cast<std::size_t>(status.st_size) + 1);
        const ssize_t length = readlink(name.c_str(), text.data(), text.size());
        if (length < 0) {
            failWith(fileName, errno);
        }
        const std::string link(text.data(), static_cast<std::size_t>(length));
        const std::size_t slash = name.rfind('/');
        name = link.starts_with('/') || slash == std::string::npos
                   ? link
                   : name.substr(0, slash + 1) + link;
    }
    failWith(fileName, ELOOP);
}

void checkMayWrite(const std::string &fileName)
{
    const std::string target = linkTarget(fileName);
    if (nameLength(target) > longestNameBeside(target)) {
        failWith(fileName, ENAMETOOLONG);
    }
    struct stat existing = {};
    if (stat(target.c_str(), &existing) == 0) {
        if (S_ISDIR(existing.st_mode)) {
            failWith(fileName, EISDIR);
        }
        if (S_ISREG(existing.st_mode)
            && faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
            failWith(fileName, errno);
        }
        return;
    }
    const std::string folder = target.substr(0, target.rfind('/') + 1);
    if (errno == ENOENT
        && faccessat(AT_FDCWD, folder.empty() ? "." : folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0
        && errno == EACCES) {
        failWith(fileName, EACCES);
    }
}

FileReplacement::FileReplacement(std::string fileName)
    : fileName_(std::move(fileName))
    , target_(linkTarget(fileName_))
    , output_(-1, fileName_)
{
    open();
    output_ = FileOutput(descriptor_, fileName_);
}

void FileReplacement::open()
{
    struct stat existing = {};
    const bool exists = stat(target_.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode)) {
        failWith(fileName_, EISDIR);
    }
    if (exists && !S_ISREG(existing.st_mode)) {
        way_ = Way::direct;
        descriptor_ = ::open(target_.c_str(), O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC);
        if (descriptor_ < 0) {
            failWith(fileName_, errno);
        }
        return;
    }
    if (exists && faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0) {
        failWith(fileName_, errno);
    }
    way_ = exists && existing.st_nlink > 1 ? Way::copiedInPlace : Way::replaced;
    temporaryName_ = temporaryNameFor(target_, fileName_);
    descriptor_ = mkostemp(temporaryName_.data(), O_CLOEXEC);
    if (descriptor_ < 0 && exists && (errno == EACCES || errno == EPERM)) {
        // The folder takes no new file, but the file may be written: it is written in place at
        // commit, as the shell's ">" writes it, and held in memory until then.
        way_ = Way::copiedInPlace;
        temporaryName_.clear();
        descriptor_ = memfd_create("vornesa-output", MFD_CLOEXEC);
    }
    if (descriptor_ < 0) {
        failWith(fileName_, errno);
    }
    if (temporaryName_.empty()) {
        return;
    }
    removal_.emplace(temporaryName_);
    if (exists) {
        giveModeOf(descriptor_, existing);
    } else {
        giveNewFileMode(descriptor_);
    }
}

FileReplacement::~FileReplacement()
{
    if (descriptor_ >= 0) {
        close(descriptor_);
        removeTemporaryFile();
    }
}

void FileReplacement::removeTemporaryFile() const
{
    if (!temporaryName_.empty()) {
        unlink(temporaryName_.c_str());
    }
}

void FileReplacement::commit()
{
    if (way_ == Way::copiedInPlace) {
        copyIntoTarget();
    }
    int error = close(std::exchange(descriptor_, -1)) == 0 ? 0 : errno;
    if (way_ == Way::replaced && error == 0
        && std::rename(temporaryName_.c_str(), target_.c_str()) != 0) {
        error = errno;
    }
    if (way_ == Way::copiedInPlace || (way_ == Way::replaced && error != 0)) {
        removeTemporaryFile();
    }
    if (error != 0) {
        failWith(fileName_, error);
    }
}

// The whole of the temporary file, written over the one that several names share.
void FileReplacement::copyIntoTarget()
{
    const int target = ::open(target_.c_str(), O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC);
    if (target < 0) {
        failWith(fileName_, errno);
    }
    FileOutput copy(target, fileName_);
    try {
        char buffer[65536];
        for (off_t offset = 0;;) {
            const ssize_t got = pread(descriptor_, buffer, sizeof buffer, offset);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got < 0) {
                failWith(fileName_, errno);
            }
            if (got == 0) {
                break;
            }
            copy.write(std::string_view(buffer, static_cast<std::size_t>(got)));
            offset += got;
        }
    } catch (...) {
        close(target);
        throw;
    }
    if (close(target) != 0) {
        failWith(fileName_, errno);
    }
}

} // namespace batch
